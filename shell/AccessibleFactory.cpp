#include "AccessibleFactory.h"

#include "AccessibleSwatch.h"
#include "AccessibleTabBar.h"
#include "AccessibleTabStrip.h"
#include "AccessibleTextBox.h"
#include "ControlTree.h"
#include "PictureBox.h"
#include "frmMain.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

namespace korvix {

namespace {

// The window's own controls only: the dialogs it opens keep Qt's interfaces.
frmMain* WindowOf(const QWidget& w) {
    return qobject_cast<frmMain*>(w.window());
}

// A page of the window: a named pane, so that a reader says which page the focus went into.
class AccessiblePage : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QAccessible::Role role() const override {
        const ControlDecl* decl = AccessibleFactory::DeclarationOf(*widget());
        return decl != nullptr && decl->kind == ControlKind::Page ? QAccessible::Pane
                                                                  : QAccessible::Client;
    }
};

} // namespace

void AccessibleFactory::Install() {
    QAccessible::installFactory(&AccessibleFactory::Create);
}

const ControlDecl* AccessibleFactory::DeclarationOf(const QWidget& w) {
    const frmMain* window = WindowOf(w);
    return window != nullptr && window->HasTree() ? window->Tree().DeclarationOf(&w) : nullptr;
}

QAccessibleInterface* AccessibleFactory::Create(const QString& key, QObject* object) {
    if (!object->isWidgetType() || WindowOf(*static_cast<QWidget*>(object)) == nullptr) {
        return nullptr;
    }
    if (key == QLatin1String(PictureBox::staticMetaObject.className())) {
        return new AccessibleSwatch(static_cast<PictureBox*>(object));
    }
    if (key == QLatin1String("QTabBar")) {
        return new AccessibleTabBar(static_cast<QTabBar*>(object));
    }
    if (key == QLatin1String("QTabWidget")) {
        return new AccessibleTabStrip(static_cast<QTabWidget*>(object));
    }
    if (key == QLatin1String("QWidget")) {
        return new AccessiblePage(static_cast<QWidget*>(object));
    }
    if (key == QLatin1String("QLineEdit")) {
        auto* box = static_cast<QLineEdit*>(object);
        // A reader hears the value of the number box it is in, whichever way it changed.
        QObject::connect(box, &QLineEdit::textChanged, box, [box] {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
            if (iface != nullptr && iface->valueInterface() != nullptr) {
                QAccessibleValueChangeEvent event(iface, iface->valueInterface()->currentValue());
                QAccessible::updateAccessibility(&event);
            }
        });
        return new AccessibleTextBox(box);
    }
    return nullptr;
}

} // namespace korvix

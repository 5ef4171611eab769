#pragma once

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

namespace korvix {

struct ControlDecl;

// Gives the window's own controls the accessible interfaces that Qt has no template for.
class AccessibleFactory {
public:
    // Once is enough; a second call changes nothing.
    static void Install();
    static QAccessibleInterface* Create(const QString& key, QObject* object);

    // What the window's tables say of a control; null outside the window and while the window
    // is still being built (an interface may be asked for that early, so it asks each time).
    static const ControlDecl* DeclarationOf(const QWidget& w);
};

} // namespace korvix

/*
 * Builds the window's widgets from declaration rows. WindowDeclarations joins the tab strip, one
 * page per tab and then each tab's own rows into one list; the constructor creates each widget in
 * that order under its container, places it in pixels converted from twips, and records it by name
 * and by row. A second pass links buddies and spoken names once every control exists, and
 * DeclarationOf maps a widget back to its row.
 */
#include "ControlTree.h"

#include "BoxTextFit.h"
#include "Frame.h"
#include "PictureBox.h"
#include "Twips.h"
#include "TypedLengthValidator.h"
#include "UpDown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <limits>
#include <stdexcept>

namespace korvix {

namespace {

using K = ControlKind;
using S = ControlDecl::Setting;

} // namespace

std::vector<ControlDecl> ControlTree::WindowDeclarations(std::span<const TabDefinition> tabs) {
    std::vector<ControlDecl> d;
    d.push_back({.name = "TabStrip1",
                 .kind = K::TabStrip,
                 .container = "frmMain",
                 .width = 7455,
                 .height = 6495});
    // Every page sits at the same place over the strip, differing only in height, and all come
    // before any tab's rows so those rows find their container.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        d.push_back({.name = PageName(int(i)),
                     .kind = K::Page,
                     .container = "frmMain",
                     .left = 120,
                     .top = 360,
                     .width = 7215,
                     .height = tabs[i].pageHeight});
    }
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Each tab builds its rows given its page's name, which those rows use as their container.
        for (ControlDecl& row : tabs[i].declarations(PageName(int(i)))) {
            d.push_back(std::move(row));
        }
    }
    return d;
}

std::string ControlTree::PageName(int index) {
    // Index 2 gives "frmTabStrip(2)", the container name that tab's rows carry.
    return "frmTabStrip(" + std::to_string(index) + ")";
}

ControlTree::ControlTree(QWidget& root, std::span<const TabDefinition> tabs)
    : m_tabs(tabs), m_declarations(WindowDeclarations(tabs)) {
    const std::vector<ControlDecl>& declarations = m_declarations;
    // Rows are made in order, so a container declared after a control it holds is not yet found
    // and the constructor throws.
    for (const ControlDecl& decl : declarations) {
        QWidget* container =
            decl.container == "frmMain" ? &root : Find(QString::fromStdString(decl.container));
        if (container == nullptr) {
            throw std::logic_error("control " + decl.name + " declared before its container " +
                                   decl.container);
        }
        QWidget* w = Create(decl, *container);
        w->setObjectName(QString::fromStdString(decl.name));
        w->setGeometry(Twips::ToPixels(decl.left), Twips::ToPixels(decl.top),
                       Twips::ToPixels(decl.width), Twips::ToPixels(decl.height));
        if (!decl.toolTip.empty()) {
            w->setToolTip(QString::fromStdString(decl.toolTip));
        }
        m_byName.insert(w->objectName(), w);
        // The row index is also the widget's position in m_all, as both grow together once per
        // row; DeclarationOf reads it back.
        m_rowOf.insert(w, m_all.size());
        m_all.push_back(w);
    }
    // Buddies may come later in the declaration than the controls that name them.
    for (const ControlDecl& decl : declarations) {
        if (!decl.spokenAs.empty()) {
            // Recorded in this second pass because the control named may be declared after the
            // box.
            m_spokenAs.insert(Find(QString::fromStdString(decl.name)),
                              Find(QString::fromStdString(decl.spokenAs)));
        }
        if (decl.buddy.empty()) {
            continue;
        }
        QWidget* buddy = Find(QString::fromStdString(decl.buddy));
        QWidget* w = Find(QString::fromStdString(decl.name));
        // Only a label or an up-down uses its buddy; an up-down's buddy that is not a text box
        // reaches SetBuddy as null.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setBuddy(buddy);
        } else if (auto* upDown = qobject_cast<UpDown*>(w)) {
            upDown->SetBuddy(qobject_cast<QLineEdit*>(buddy));
        }
    }
}

const ControlDecl* ControlTree::DeclarationOf(const QWidget* w) const {
    const auto it = m_rowOf.constFind(w);
    // Widgets made without a row, such as the tab strip's own empty pages, give null.
    return it == m_rowOf.constEnd() ? nullptr : &m_declarations[*it];
}

QWidget* ControlTree::Create(const ControlDecl& decl, QWidget& container) {
    const QString caption = QString::fromStdString(decl.caption);
    // Tests one setting bit of the row.
    const auto is = [&decl](unsigned s) { return (decl.settings & s) != 0; };
    switch (decl.kind) {
    case K::TabStrip: {
        auto* tabs = new QTabWidget(&container);
        for (const TabDefinition& tab : m_tabs) {
            // The pages are frmTabStrip(n), which lie over the strip; its own are empty.
            const int i = tabs->addTab(new QWidget(tabs), QString::fromUtf8(tab.caption));
            tabs->setTabToolTip(i, QString::fromUtf8(tab.toolTip));
        }
        m_tabStrip = tabs;
        return tabs;
    }
    case K::Page:
        m_pages.push_back(new QWidget(&container));
        return m_pages.back();
    case K::Frame: {
        auto* frame = new Frame(&container);
        frame->setTitle(caption);
        return frame;
    }
    case K::Label: {
        auto* label = new QLabel(caption, &container);
        label->setTextFormat(Qt::PlainText);
        if (is(S::WordWrap)) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else {
            label->setAlignment((is(S::RightAligned) ? Qt::AlignRight : Qt::AlignLeft) |
                                Qt::AlignVCenter);
        }
        if (is(S::SingleBorder)) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
        }
        if (is(S::WindowColors)) {
            label->setAutoFillBackground(true);
            label->setBackgroundRole(QPalette::Base);
            label->setForegroundRole(QPalette::Text);
        }
        return label;
    }
    case K::TextBox: {
        auto* box = new QLineEdit(&container);
        // Qt's own limit cuts what a load puts in; the box's limit holds for typing alone.
        box->setMaxLength(std::numeric_limits<int>::max());
        if (decl.maxLength > 0) {
            box->setValidator(new TypedLengthValidator(decl.maxLength, box));
        }
        // The fitter is parented to the box, so it lives and dies with it and needs no pointer
        // kept here.
        if (is(S::NumberBox)) {
            new BoxTextFit(box);
        }
        return box;
    }
    case K::OptionButton: {
        auto* option = new QRadioButton(caption, &container);
        option->setChecked(is(S::Selected));
        return option;
    }
    case K::CommandButton: {
        auto* button = new QPushButton(caption, &container);
        // Without this, a focused button would become the default that Enter presses.
        button->setAutoDefault(false);
        return button;
    }
    case K::PictureBox: {
        auto* box = new PictureBox(&container);
        box->SetIndex(decl.index);
        if (is(S::WindowColors)) {
            box->SetSystemBackColor(QPalette::Base);
        }
        box->SetFlat(is(S::Flat));
        box->SetDragMode(is(S::AutoDrag) ? PictureBox::DragMode::Automatic
                                         : PictureBox::DragMode::Manual);
        // The AutoDrag setting drives both dragging and keyboard copying.
        box->SetCopyable(is(S::AutoDrag)); // what a drag carries, the keyboard copies
        box->SetDropTarget(is(S::DropTarget));
        return box;
    }
    case K::Slider: {
        auto* slider = new QSlider(Qt::Horizontal, &container);
        slider->setRange(decl.minimum, decl.maximum);
        slider->setSingleStep(decl.increment);
        // Page step and tick spacing stay 16 whatever the row's range; only the single step comes
        // from the row.
        slider->setPageStep(16);
        slider->setTickInterval(16);
        return slider;
    }
    case K::UpDown: {
        auto* upDown = new UpDown(&container);
        upDown->SetRange(decl.minimum, decl.maximum);
        upDown->SetIncrement(decl.increment);
        upDown->SetValue(decl.value);
        return upDown;
    }
    }
    // Reached only for a kind value outside the listed members, since every case returns.
    throw std::logic_error("unknown kind of control " + decl.name);
}

} // namespace korvix

#pragma once

#include "ControlDecl.h"

#include <QHash>
#include <QString>

#include <array>
#include <vector>

class QWidget;

namespace korvix {

// The window's controls, declared once as the window's tables give them, and built from that
// declaration. Every control carries its own name as its object name, arrays as "picArray(3)".
class ControlTree {
public:
    struct TabDecl {
        const char* caption;
        const char* toolTip;
    };

    static std::vector<ControlDecl> Declarations();
    static const std::array<TabDecl, 3>& Tabs();

    // Builds every declared control, in order, under root (the window's client area). Containers
    // come before what they hold.
    ControlTree(QWidget& root, const std::vector<ControlDecl>& declarations);

    QWidget* Find(const QString& name) const { return m_byName.value(name, nullptr); }
    const std::vector<QWidget*>& All() const { return m_all; }

private:
    QWidget* Create(const ControlDecl& decl, QWidget& container);

    QHash<QString, QWidget*> m_byName;
    std::vector<QWidget*> m_all;
};

} // namespace korvix

#pragma once

#include "ControlDecl.h"
#include "TabDefinition.h"

#include <QHash>
#include <QString>

#include <span>
#include <string>
#include <vector>

class QTabWidget;
class QWidget;

namespace korvix {

// The window's controls, declared once as the window's tables give them (the tab strip and the
// pages here, each tab's rows in its folder), and built from that declaration. Every control
// carries its own name as its object name, arrays as "picArray(3)".
class ControlTree {
public:
    // The strip, one page for each tab, then each tab's rows.
    static std::vector<ControlDecl> WindowDeclarations(std::span<const TabDefinition> tabs);
    // "frmTabStrip(1)"
    static std::string PageName(int index);

    // Builds every declared control, in order, under root (the window's client area). Containers
    // come before what they hold.
    ControlTree(QWidget& root, std::span<const TabDefinition> tabs);

    const std::vector<ControlDecl>& Declarations() const { return m_declarations; }
    std::span<const TabDefinition> Tabs() const { return m_tabs; }

    QWidget* Find(const QString& name) const { return m_byName.value(name, nullptr); }
    QTabWidget* TabStrip() const { return m_tabStrip; }
    QWidget* Page(int index) const { return m_pages.at(std::size_t(index)); }
    const std::vector<QWidget*>& All() const { return m_all; }
    // The row that declared w; nullptr for a widget not in the tree.
    const ControlDecl* DeclarationOf(const QWidget* w) const;
    // The control whose spoken name w shares (its row's spokenAs), or nullptr.
    QWidget* SpokenAs(const QWidget* w) const { return m_spokenAs.value(w, nullptr); }

private:
    QWidget* Create(const ControlDecl& decl, QWidget& container);

    std::span<const TabDefinition> m_tabs;
    std::vector<ControlDecl> m_declarations;
    QHash<QString, QWidget*> m_byName;
    QHash<const QWidget*, std::size_t> m_rowOf;
    QHash<const QWidget*, QWidget*> m_spokenAs;
    std::vector<QWidget*> m_all;
    QTabWidget* m_tabStrip = nullptr;
    std::vector<QWidget*> m_pages;
};

} // namespace korvix

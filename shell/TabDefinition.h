#pragma once

#include "ControlDecl.h"

#include <memory>
#include <string>
#include <vector>

namespace korvix {

class TabView;
class frmMain;

// One tab of the window, as its folder gives it. The window lists its tabs; a tab is its caption,
// its rows of the control table and the view that shows its part of a load.
struct TabDefinition {
    const char* caption;
    const char* toolTip;
    int pageHeight; // twips; every page lies at (120, 360) and is 7215 wide
    // The tab's rows, under page (its page's name).
    std::vector<ControlDecl> (*declarations)(const std::string& page);
    // Built by the window once the controls exist.
    std::unique_ptr<TabView> (*view)(frmMain& window);
    // Makes the tab editable: its editor connects its handlers (the window owns it).
    void (*attachEditor)(frmMain& window);
};

// The definition of a tab whose class gives its rows (Tab::Rows) and shows its fields, edited by
// Editor.
template <class Tab, class Editor>
TabDefinition TabDefinitionOf(const char* caption, const char* toolTip, int pageHeight) {
    return TabDefinition{
        caption,
        toolTip,
        pageHeight,
        [](const std::string& page) { return Tab::Rows(page).Declarations(); },
        [](frmMain& window) -> std::unique_ptr<TabView> { return std::make_unique<Tab>(window); },
        [](frmMain& window) { new Editor(&window); }};
}

} // namespace korvix

/*
 * Declares the Color Table tab view. Controls holds a pointer to each control the tab's rows name,
 * and ControlsOf fills it by binding the rows of an empty page to a control tree. The overrides
 * show colours and switch editing on and off through those pointers.
 */
#pragma once

#include "Globals.h"
#include "TabDefinition.h"
#include "TabRows.h"
#include "TabView.h"

#include <array>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;

namespace korvix {

class PictureBox;
class frmMain;

// The Color Table tab: its rows of the control table, and what a load shows on it.
class ColorTab : public TabView {
public:
    struct Controls {
        // One swatch per color table entry; picClrIndex below has the same count.
        std::array<PictureBox*, kColorTableSize> picArray;
        PictureBox* picShowColor;
        QAbstractButton* cmdAdvColor;
        QLabel* lblRed;
        QSlider* sldRed;
        QLineEdit* txtRed;
        QLabel* lblGreen;
        QSlider* sldGreen;
        QLineEdit* txtGreen;
        QLabel* lblBlue;
        QSlider* sldBlue;
        QLineEdit* txtBlue;
        std::array<PictureBox*, kColorTableSize> picClrIndex;
    };

    static const TabDefinition& Definition();
    static TabRows<Controls> Rows(const std::string& page);
    static Controls ControlsOf(const ControlTree& tree) { return Rows({}).Bind(tree); }

    explicit ColorTab(frmMain& window);

    void ShowColorTableEntry(int entry, std::uint32_t color) override;
    void ShowColorIndexEntry(int entry, std::uint32_t color) override;
    void EnableEntryEdit(bool enabled) override;

private:
    Controls m_c;
};

} // namespace korvix

#pragma once

#include "TabDefinition.h"
#include "TabRows.h"
#include "TabView.h"

#include <cstdint>
#include <span>

class QLineEdit;
class QRadioButton;

namespace korvix {

class UpDown;
class frmMain;

// The Start Up Options tab: its rows of the control table, and what a load shows on it.
class StartupTab : public TabView {
public:
    struct Controls {
        QLineEdit* txtMaxElements;
        UpDown* updwnMaxElements;
        QLineEdit* txtMaxSteps;
        UpDown* updwnMaxSteps;
        QRadioButton* rdMouseButtons0;
        QRadioButton* rdMouseButtons1;
        QLineEdit* txtUName;
        QLineEdit* txtCompany;
        QLineEdit* txtTimeMemory;
        QLineEdit* txtArtificialMemoryLimit;
    };

    // A box that holds a whole-number field: the load shows the field in it, and the editor
    // checks what the user types there before it goes into the field.
    struct NumberBox {
        QLineEdit* Controls::*box;
        UpDown* Controls::*upDown; // null: none
        const char* subject;       // how the messages name the value
        std::int32_t Globals::*field;
        bool confirmed; // a technical-support value: a change must be confirmed
    };

    static const TabDefinition& Definition();
    static TabRows<Controls> Rows(const std::string& page);
    static Controls ControlsOf(const ControlTree& tree) { return Rows({}).Bind(tree); }
    static std::span<const NumberBox> NumberBoxes();

    explicit StartupTab(frmMain& window);

    void ShowUserName(const std::string& text) override;
    void ShowCompanyName(const std::string& text) override;
    void ShowNumber(std::int32_t Globals::*field, std::int32_t value) override;

private:
    Controls m_c;
};

} // namespace korvix

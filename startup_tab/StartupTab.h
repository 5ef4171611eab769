#pragma once

#include "TabDefinition.h"
#include "TabRows.h"
#include "TabView.h"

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

    static const TabDefinition& Definition();
    static TabRows<Controls> Rows(const std::string& page);
    static Controls ControlsOf(const ControlTree& tree) { return Rows({}).Bind(tree); }

    explicit StartupTab(frmMain& window);

    void ShowUserName(const std::string& text) override;
    void ShowCompanyName(const std::string& text) override;
    void ShowMaxElements(std::int32_t value) override;
    void ShowMaxSteps(std::int32_t value) override;
    void ShowSwapMouse(std::int32_t value) override;
    void ShowTimeMemory(std::int32_t value) override;
    void ShowMemoryLimit(std::int32_t value) override;

private:
    Controls m_c;
};

} // namespace korvix

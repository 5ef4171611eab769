#pragma once

#include "BoxNumber.h"
#include "StartupTab.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QLineEdit;

namespace korvix {

class DialogService;
class SettingsDocument;
class frmMain;
struct Globals;

// The editors of the Start Up Options tab. It connects to its tab's controls and makes every
// change through the settings document.
class StartupOptionsEditor : public QObject {
    Q_OBJECT
public:
    explicit StartupOptionsEditor(frmMain* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A number box of the tab's list, with its control.
    struct NumberBox {
        QLineEdit* box;
        const StartupTab::NumberBox& row;
    };

    static std::vector<NumberBox> BindNumbers(const StartupTab::Controls& c);
    // The box's number, or nothing after telling the user why it is none.
    std::optional<BoxNumber> ReadNumber(const NumberBox& number);
    // Each returns false when the value was refused or not confirmed.
    bool LimitLostFocus(const NumberBox& number);
    bool ConfirmedLostFocus(const NumberBox& number);
    void UpDownChange(QLineEdit* buddy, std::int32_t Globals::*field);
    void MouseButtonsClick(std::int32_t value);
    void IdentificationChange(QLineEdit* box, std::string Globals::*field);
    // Tells of the characters the edit dropped, once.
    bool IdentificationLeft(QLineEdit* box);
    void InputError(const QString& text);

    frmMain& m_window;
    const Globals& m_g;
    SettingsDocument& m_doc;
    DialogService& m_dialogs;
    const StartupTab::Controls m_c;
    const std::vector<NumberBox> m_numbers; // fixed once built: the handlers hold its elements
    QHash<QLineEdit*, QString> m_refused;   // dropped since the box was last left
};

} // namespace korvix

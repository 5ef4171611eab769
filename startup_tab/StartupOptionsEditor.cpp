#include "StartupOptionsEditor.h"

#include "AnsiText.h"
#include "AppServices.h"
#include "BoxNumber.h"
#include "DialogService.h"
#include "Globals.h"
#include "UpDown.h"
#include "Windows1252.h"
#include "frmMain.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <limits>

namespace korvix {

namespace {

// Typed characters other than digits are discarded; Backspace and Enter pass, and so do the
// other control codes and Ctrl combinations, which are the editing keys and the clipboard
// shortcuts. Ctrl with Alt is AltGr on some keyboards, which types characters.
bool DigitFilterDiscards(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier)) {
        return false;
    }
    const QString typed = event.text();
    return std::any_of(typed.begin(), typed.end(), [](QChar c) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || u == 0x7F;
        return !control && !(u >= u'0' && u <= u'9');
    });
}

QString TooLargeText(const char* subject) {
    return QStringLiteral("%1 value is too large: it must lie between %2 and %3")
        .arg(QLatin1String(subject))
        .arg(std::numeric_limits<std::int32_t>::min())
        .arg(std::numeric_limits<std::int32_t>::max());
}

} // namespace

std::vector<StartupOptionsEditor::NumberBox>
StartupOptionsEditor::BindNumbers(const StartupTab::Controls& c) {
    std::vector<NumberBox> numbers;
    for (const StartupTab::NumberBox& row : StartupTab::NumberBoxes()) {
        numbers.push_back({c.*row.box, row});
    }
    return numbers;
}

StartupOptionsEditor::StartupOptionsEditor(frmMain* window)
    : QObject(window), m_window(*window), m_g(window->G()), m_doc(window->Document()),
      m_dialogs(window->Services().dialogs), m_c(StartupTab::ControlsOf(window->Tree())),
      m_numbers(BindNumbers(m_c)) {
    setObjectName(QStringLiteral("StartupOptionsEditor"));
    for (const NumberBox& number : m_numbers) {
        number.box->installEventFilter(this);
        // Composed input would get past the digit filter.
        number.box->setAttribute(Qt::WA_InputMethodEnabled, false);
        m_window.OnLostFocus(number.box, [this, &number] {
            return number.row.confirmed ? ConfirmedLostFocus(number) : LimitLostFocus(number);
        });
    }

    for (const StartupTab::NumberBox& row : StartupTab::NumberBoxes()) {
        if (row.upDown != nullptr) {
            UpDown* upDown = m_c.*row.upDown;
            QLineEdit* buddy = upDown->Buddy();
            connect(upDown, &UpDown::changed, this,
                    [this, buddy, field = row.field] { UpDownChange(buddy, field); });
        }
    }

    // Clicks only: a load selects a button without choosing a value, so a loaded 2 stays 2.
    connect(m_c.rdMouseButtons0, &QRadioButton::clicked, this, [this] { MouseButtonsClick(0); });
    connect(m_c.rdMouseButtons1, &QRadioButton::clicked, this, [this] { MouseButtonsClick(1); });

    const auto connectText = [this](QLineEdit* box, std::string Globals::*field) {
        connect(box, &QLineEdit::textChanged, this,
                [this, box, field] { IdentificationChange(box, field); });
        m_window.OnLostFocus(box, [this, box] { return IdentificationLeft(box); });
    };
    connectText(m_c.txtUName, &Globals::UserName);
    connectText(m_c.txtCompany, &Globals::CompanyName);
}

bool StartupOptionsEditor::eventFilter(QObject* watched, QEvent* event) {
    const auto number = std::find_if(m_numbers.begin(), m_numbers.end(),
                                     [watched](const NumberBox& n) { return n.box == watched; });
    if (number == m_numbers.end()) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        return DigitFilterDiscards(*static_cast<QKeyEvent*>(event));
    }
    return false;
}

void StartupOptionsEditor::InputError(const QString& text) {
    m_dialogs.Beep();
    m_dialogs.MessageBox(&m_window, text, QStringLiteral("Input error"), DialogService::Buttons::Ok,
                         DialogService::Answer::Ok, DialogService::Icon::None);
}

std::optional<BoxNumber> StartupOptionsEditor::ReadNumber(const NumberBox& number) {
    const BoxNumber read = BoxNumber::Read(number.box->text().toStdString());
    switch (read.kind) {
    case BoxNumber::Kind::NotANumber:
        InputError(
            QStringLiteral("%1 value must be a number").arg(QLatin1String(number.row.subject)));
        return std::nullopt;
    case BoxNumber::Kind::TooLarge:
        InputError(TooLargeText(number.row.subject));
        return std::nullopt;
    case BoxNumber::Kind::Number:
        break;
    }
    return read;
}

bool StartupOptionsEditor::LimitLostFocus(const NumberBox& number) {
    const auto read = ReadNumber(number);
    if (!read) {
        return false;
    }
    // The window reads a box only when the user changed its text: then it is an edit even
    // when the number is the same.
    m_doc.Edit([&](Globals& g) { g.*number.row.field = read->value; });
    return true;
}

bool StartupOptionsEditor::ConfirmedLostFocus(const NumberBox& number) {
    const auto read = ReadNumber(number);
    if (!read) {
        return false;
    }
    // Zero is the default: going back to it needs no confirmation.
    if (read->zero) {
        if (m_g.*number.row.field != 0) {
            m_doc.Edit([&](Globals& g) { g.*number.row.field = 0; });
        }
        return true;
    }
    const QString subject = QLatin1String(number.row.subject);
    const QString text = QStringLiteral("The %1 value should only be modified with Technical "
                                        "Support's input.\rAre you sure you want to modify the "
                                        "value?")
                             .arg(subject);
    const DialogService::Answer answer = m_dialogs.MessageBox(
        &m_window, text, QStringLiteral("Modify %1").arg(subject), DialogService::Buttons::YesNo,
        DialogService::Answer::Yes, DialogService::Icon::None);
    if (answer == DialogService::Answer::Yes) {
        m_doc.Edit([&](Globals& g) { g.*number.row.field = read->value; });
        return true;
    }
    // No keeps the stored value, and whatever asked goes on with it.
    number.box->setText(QString::number(m_g.*number.row.field));
    return true;
}

void StartupOptionsEditor::UpDownChange(QLineEdit* buddy, std::int32_t Globals::*field) {
    // The up-down has written its value into the box, always plain digits within its range.
    const BoxNumber read = BoxNumber::Read(buddy->text().toStdString());
    m_doc.Edit([&](Globals& g) {
        if (read.kind == BoxNumber::Kind::Number) {
            g.*field = read.value;
        }
    });
}

void StartupOptionsEditor::MouseButtonsClick(std::int32_t value) {
    m_doc.Edit([value](Globals& g) { g.SwapMouse = value; });
}

void StartupOptionsEditor::IdentificationChange(QLineEdit* box, std::string Globals::*field) {
    const QString text = box->text();
    const Windows1252::Filtered filtered =
        Windows1252::FilterUtf16(text.toStdU16String(), std::size_t(box->cursorPosition()));
    if (!filtered.refused.empty()) {
        // The file holds ANSI text: a character without a byte would come back as "?". Take it
        // out of the box; the change that this causes stores what is left. The user hears of it
        // once, when the edit ends: a message box now would take the keys typed after it.
        const QString refused = QString::fromStdU32String(filtered.refused);
        QString& pending = m_refused[box];
        if (pending.isEmpty()) {
            m_dialogs.Beep();
        }
        for (const QChar c : refused) {
            if (!pending.contains(c)) {
                pending += c;
            }
        }
        box->setText(QString::fromStdU16String(filtered.kept));
        box->setCursorPosition(int(filtered.cursor));
        box->setModified(true); // still the user's edit, to be told of when it ends
        return;
    }
    // A load fills the boxes with what it has just read; only the user's edits are changes.
    if (!m_window.Loading()) {
        m_doc.Edit([&](Globals& g) { g.*field = AnsiText::ToAnsi(text); });
    }
}

bool StartupOptionsEditor::IdentificationLeft(QLineEdit* box) {
    const QString refused = m_refused.take(box);
    if (!refused.isEmpty()) {
        m_dialogs.MessageBox(&m_window,
                             AnsiText::RefusalMessage(refused) +
                                 QStringLiteral(" They have been removed."),
                             QStringLiteral("Input error"), DialogService::Buttons::Ok,
                             DialogService::Answer::Ok, DialogService::Icon::Warning);
    }
    return true; // what is left in the box is stored already
}

} // namespace korvix

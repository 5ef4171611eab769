#pragma once

#include "CommonDialog.h"
#include "DialogService.h"
#include "FileDialog.h"

#include <QColor>
#include <QFileInfo>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace korvix {

// A dialog service for tests: every dialog and message box takes the next scripted answer and
// returns at once. What was asked, and with which properties, is recorded. A call with no
// answer scripted for it is recorded as unexpected and cancelled (a message box takes its
// default button); an OK-only message box needs no script.
class ScriptedDialogService : public DialogService {
public:
    enum class Kind { Open, Save, Color, Font };

    struct MessageCall {
        QString text{};
        QString title;
        Buttons buttons;
        Answer defaultButton;
        Icon icon;
    };
    struct DialogCall {
        Kind kind;
        CommonDialogProperties properties; // as the caller set them
    };

    // The next open or save dialog returns this name as it is.
    void ChooseFile(const QString& fileName) {
        m_dialogAnswers.push_back({Choice::File, fileName});
    }
    // The name is typed into the tool's own file dialog, built from the caller's properties,
    // which then accepts it (or refuses it, asking its questions here).
    void TypeFile(const QString& fileName) {
        m_dialogAnswers.push_back({Choice::TypedFile, fileName});
    }
    void ChooseColor(std::uint32_t color) {
        Step s{Choice::Color};
        s.color = color;
        m_dialogAnswers.push_back(s);
    }
    void ChooseFont(const QString& name, float size, bool bold) {
        Step s{Choice::Font, name};
        s.size = size;
        s.bold = bold;
        m_dialogAnswers.push_back(s);
    }
    // The next dialog of any kind is cancelled.
    void CancelDialog() { m_dialogAnswers.push_back({Choice::Cancel}); }
    void AnswerMessage(Answer answer) { m_messageAnswers.push_back(answer); }

    // Runs as each message box is asked, before it is answered: what the window shows then.
    std::function<void(const MessageCall&)> OnMessage;

    const std::vector<MessageCall>& Messages() const { return m_messages; }
    const std::vector<DialogCall>& Dialogs() const { return m_dialogs; }
    int Beeps() const { return m_beeps; }
    // Calls that found no answer, and answers that no call took.
    QStringList Unexpected() const {
        QStringList all = m_unexpected;
        if (!m_dialogAnswers.empty()) {
            all << QStringLiteral("%1 dialog answer(s) left over").arg(m_dialogAnswers.size());
        }
        if (!m_messageAnswers.empty()) {
            all << QStringLiteral("%1 message answer(s) left over").arg(m_messageAnswers.size());
        }
        return all;
    }
    void Clear() {
        m_messages.clear();
        m_dialogs.clear();
        m_unexpected.clear();
        m_dialogAnswers.clear();
        m_messageAnswers.clear();
        m_beeps = 0;
    }

    bool ShowOpen(QWidget*, CommonDialog& dialog) override { return Show(Kind::Open, dialog); }
    bool ShowSave(QWidget*, CommonDialog& dialog) override { return Show(Kind::Save, dialog); }
    bool ShowColor(QWidget*, CommonDialog& dialog) override { return Show(Kind::Color, dialog); }
    bool ShowFont(QWidget*, CommonDialog& dialog) override { return Show(Kind::Font, dialog); }

    Answer MessageBox(QWidget*, const QString& text, const QString& title, Buttons buttons,
                      Answer defaultButton, Icon icon) override {
        m_messages.push_back({text, title, buttons, defaultButton, icon});
        if (OnMessage) {
            OnMessage(m_messages.back());
        }
        if (buttons == Buttons::Ok) {
            return Answer::Ok;
        }
        if (m_messageAnswers.empty()) {
            m_unexpected << QStringLiteral("message box \"%1\" without an answer").arg(title);
            return defaultButton;
        }
        const Answer answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return answer;
    }

    void Beep() override { ++m_beeps; }

private:
    enum class Choice { Cancel, File, TypedFile, Color, Font };
    struct Step {
        Choice choice;
        QString text{};
        std::uint32_t color = 0;
        float size = 0;
        bool bold = false;
    };

    bool Show(Kind kind, CommonDialog& dialog) {
        m_dialogs.push_back({kind, dialog});
        if (m_dialogAnswers.empty()) {
            m_unexpected << QStringLiteral("dialog %1 without an answer").arg(int(kind));
            return false;
        }
        const Step step = m_dialogAnswers.front();
        m_dialogAnswers.pop_front();
        const bool fits = ((step.choice == Choice::File || step.choice == Choice::TypedFile) &&
                           (kind == Kind::Open || kind == Kind::Save)) ||
                          (step.choice == Choice::Color && kind == Kind::Color) ||
                          (step.choice == Choice::Font && kind == Kind::Font);
        if (step.choice == Choice::Cancel) {
            return false;
        }
        if (!fits) {
            m_unexpected
                << QStringLiteral("dialog %1 got an answer of another kind").arg(int(kind));
            return false;
        }
        switch (step.choice) {
        case Choice::File:
            dialog.FileName = step.text;
            break;
        case Choice::TypedFile:
            return Type(kind, step.text, dialog);
        case Choice::Color:
            dialog.Color = step.color;
            break;
        case Choice::Font:
            dialog.FontName = step.text;
            dialog.FontSize = step.size;
            dialog.FontBold = step.bold;
            break;
        case Choice::Cancel:
            break;
        }
        return true;
    }

    bool Type(Kind kind, const QString& fileName, CommonDialog& dialog) {
        FileDialog fileDialog(
            dialog, kind == Kind::Open ? FileDialog::Mode::Open : FileDialog::Mode::Save, *this);
        auto* name = fileDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            m_unexpected << QStringLiteral("the file dialog has no name box");
            return false;
        }
        // As the user goes to the folder and types the name there.
        const QFileInfo typed(fileName);
        fileDialog.setDirectory(typed.absolutePath());
        name->setText(typed.fileName());
        fileDialog.accept();
        if (fileDialog.result() != QDialog::Accepted) {
            return false;
        }
        fileDialog.ReadBack(dialog);
        return true;
    }

    std::vector<MessageCall> m_messages;
    std::vector<DialogCall> m_dialogs;
    QStringList m_unexpected;
    std::deque<Step> m_dialogAnswers;
    std::deque<Answer> m_messageAnswers;
    int m_beeps = 0;
};

} // namespace korvix

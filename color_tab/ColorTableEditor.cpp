#include "ColorTableEditor.h"

#include "AppServices.h"
#include "ColorEntryTwins.h"
#include "CommonDialog.h"
#include "DialogService.h"
#include "Globals.h"
#include "PictureBox.h"
#include "ValueFormats.h"
#include "frmMain.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

namespace korvix {

ColorTableEditor::ColorTableEditor(frmMain* window)
    : QObject(window), m_window(*window), m_g(window->G()), m_doc(window->Document()),
      m_dialog(window->Dialog()), m_c(ColorTab::ControlsOf(window->Tree())),
      m_picArray(m_c.picArray), m_picClrIndex(m_c.picClrIndex), m_picShowColor(m_c.picShowColor),
      m_twins(window->TabOffering<ColorEntryTwins>()),
      m_rows{{{m_c.sldRed, m_c.txtRed, &RGBColor::Red, "Red"},
              {m_c.sldGreen, m_c.txtGreen, &RGBColor::Green, "Green"},
              {m_c.sldBlue, m_c.txtBlue, &RGBColor::Blue, "Blue"}}} {
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        Row& row = m_rows[r];
        // actionTriggered comes from the user only (keys, clicks on the track, the thumb, the
        // wheel); setValue from the program raises nothing here.
        connect(row.slider, &QAbstractSlider::actionTriggered, this,
                [this, r] { SliderMoved(m_rows[r]); });
        m_window.OnLostFocus(row.box, [this, r] { return BoxLeft(m_rows[r]); });
    }

    for (int i = 0; i < kColorTableSize; ++i) {
        // Clicks must give the swatch the focus, since the focus is what selects it.
        m_picArray[i]->setFocusPolicy(Qt::StrongFocus);
        connect(m_picArray[i], &PictureBox::gotFocus, this, [this, i] { SelectEntry(i); });
        connect(m_picArray[i], &PictureBox::mouseDown, this, [this, i] { PressEntry(i); });
        // Copied by the keyboard, an entry swatch pastes on an index swatch as it drops there.
        m_picArray[i]->SetCopyable(true);
        connect(m_picClrIndex[i], &PictureBox::dropped, this,
                [this, i](PictureBox* source) { DropOnIndex(i, source); });
        // Index swatches take entry swatches only; the twins on the other tab go elsewhere.
        m_picClrIndex[i]->SetDropFilter(
            [this](const PictureBox& source) { return EntryOfSource(&source) >= 0; });
    }

    connect(m_c.cmdAdvColor, &QAbstractButton::clicked, this, &ColorTableEditor::AdvancedColor);
    connect(window, &frmMain::loadCompleted, this, &ColorTableEditor::LoadCompleted);
}

void ColorTableEditor::SelectEntry(int i) {
    m_window.EnableColorEdit();
    if (i != m_previousEntry) {
        PictureBox* previous = m_picArray[m_previousEntry];
        previous->SetFlat(true);
        previous->SetBackColor(m_g.ColorTable[m_previousEntry].Value());
        m_previousEntry = i;
    }
    m_g.SelectedEntry = std::int16_t(i);
    m_picArray[i]->SetFlat(false);
    m_picArray[i]->SetBackColor(m_g.ColorTable[i].Value());
    m_picShowColor->SetBackColor(m_g.ColorTable[i].Value());
    Mirror(i, m_picShowColor->BackColor(), false);
    UpdateColorTableIndex();
    ShowComponents();
    // Selecting alone marks the settings as changed.
    m_doc.MarkDirty();
    m_hasSelection = true;
}

void ColorTableEditor::PressEntry(int i) {
    // A press normally comes after the focus, and so after the selection; a press on a window
    // that is not active gets no focus, and the sample would still show another entry.
    if (!m_hasSelection || m_g.SelectedEntry != i) {
        SelectEntry(i);
    }
    Mirror(i, m_picShowColor->BackColor(), true);
    UpdateColorTableIndex();
    // From the next press on, the swatch is a drag source for the index swatches.
    m_picArray[i]->SetDragMode(PictureBox::DragMode::Automatic);
}

void ColorTableEditor::SliderMoved(const Row& row) {
    // Before the action is applied the slider's value is still the old one.
    const int position = row.slider->sliderPosition();
    row.box->setText(QString::number(position));
    m_picShowColor->SetBackColor(ColorFromBoxes());
    const int entry = m_g.SelectedEntry;
    m_doc.Edit([&](Globals& g) { g.ColorTable[entry].*row.component = std::uint8_t(position); });
    Mirror(entry, m_picShowColor->BackColor(), true);
    UpdateColorTableIndex();
}

bool ColorTableEditor::BoxLeft(const Row& row) {
    const int entry = m_g.SelectedEntry;
    const std::uint8_t stored = m_g.ColorTable[entry].*row.component;
    // The range test is made before rounding, so every accepted value rounds into 0 to 255.
    const std::optional<double> number =
        ValueFormats::ParseBoxNumber(row.box->text().toStdString());
    if (!number || *number < 0 || *number > 255) {
        const QString restored = QString::number(stored);
        const bool refused = row.box->text() != restored;
        row.box->setText(restored);
        // Moving on, the box goes back silently; a command it stops says why.
        if (refused && m_window.CommittingForCommand()) {
            DialogService& dialogs = m_window.Services().dialogs;
            dialogs.Beep();
            dialogs.MessageBox(&m_window,
                               tr("%1 value must be a number from 0 to 255. The box shows the "
                                  "stored value again.")
                                   .arg(QLatin1String(row.subject)),
                               tr("Input error"), DialogService::Buttons::Ok,
                               DialogService::Answer::Ok, DialogService::Icon::None);
        }
        return !refused;
    }
    const double whole = RoundHalfEven(*number);
    row.slider->setValue(int(whole));
    m_picShowColor->SetBackColor(ColorFromBoxes());
    m_doc.Edit([&](Globals& g) { g.ColorTable[entry].*row.component = std::uint8_t(whole); });
    Mirror(entry, m_picShowColor->BackColor(), true);
    UpdateColorTableIndex();
    return true;
}

void ColorTableEditor::AdvancedColor() {
    // The dialog starts from whatever colour it last held, not from the entry's.
    m_dialog.CancelError = true;
    m_dialog.Flags = DialogFlags::ColorRgbInit;
    if (!m_dialog.ShowColor()) {
        return;
    }
    const std::uint32_t color = m_dialog.Color & 0xFFFFFF;
    const int entry = m_g.SelectedEntry;
    Mirror(entry, color, true);
    m_picShowColor->SetBackColor(color);
    m_doc.Edit([&](Globals& g) { g.ColorTable[entry] = RGBColor::FromValue(color); });
    ShowComponents();
    UpdateColorTableIndex();
}

void ColorTableEditor::DropOnIndex(int k, PictureBox* source) {
    const int entry = EntryOfSource(source);
    if (entry < 0) {
        return;
    }
    m_doc.Edit([&](Globals& g) { g.ColorTableIndex[k] = std::uint8_t(entry); });
    m_picClrIndex[k]->SetBackColor(source->BackColor());
    source->SetDragMode(PictureBox::DragMode::Manual);
}

void ColorTableEditor::LoadCompleted() {
    if (!m_hasSelection) {
        return;
    }
    // The next slider move builds the sample from all three boxes, so they must hold the
    // loaded entry, not the one from before the load.
    m_picShowColor->SetBackColor(m_g.ColorTable[m_g.SelectedEntry].Value());
    ShowComponents();
}

void ColorTableEditor::UpdateColorTableIndex() {
    for (std::size_t k = 0; k < m_picClrIndex.size(); ++k) {
        const std::uint8_t entry = m_g.ColorTableIndex[k];
        // Entry 16 is the spare that stays black.
        m_picClrIndex[k]->SetBackColor(entry < kColorTableSize ? m_g.ColorTable[entry].Value() : 0);
    }
}

void ColorTableEditor::Mirror(int entry, std::uint32_t color, bool ownSwatch) {
    if (ownSwatch) {
        m_picArray[entry]->SetBackColor(color);
    }
    if (m_twins != nullptr) {
        m_twins->ShowEntryColor(entry, color);
    }
}

std::uint32_t ColorTableEditor::ColorFromBoxes() const {
    RGBColor color = m_g.ColorTable[m_g.SelectedEntry];
    for (const Row& row : m_rows) {
        const auto number = ValueFormats::ParseBoxNumber(row.box->text().toStdString());
        const double whole = number ? RoundHalfEven(*number) : -1;
        if (whole >= 0 && whole <= 255) {
            color.*row.component = std::uint8_t(whole);
        }
    }
    return color.Value();
}

void ColorTableEditor::ShowComponents() {
    const RGBColor& color = m_g.ColorTable[m_g.SelectedEntry];
    for (const Row& row : m_rows) {
        row.slider->setValue(color.*row.component);
        row.box->setText(QString::number(color.*row.component));
    }
}

int ColorTableEditor::EntryOfSource(const PictureBox* source) const {
    for (std::size_t i = 0; i < m_picArray.size(); ++i) {
        if (source != nullptr && m_picArray[i] == source) {
            return int(i);
        }
    }
    return -1;
}

} // namespace korvix

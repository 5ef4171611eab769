#pragma once

#include "ColorTab.h"

#include <QObject>

#include <array>
#include <cstdint>

class QAbstractSlider;
class QLineEdit;
class QWidget;

namespace korvix {

class ColorEntryTwins;
class CommonDialog;
class PictureBox;
class SettingsDocument;
class frmMain;
struct Globals;
struct RGBColor;

// The Color Table tab: the editor of the sixteen colour-table entries and of the sixteen
// colour-index entries. It connects its own handlers to its tab's controls; the twins of the
// entries on another tab hear of each change through ColorEntryTwins.
class ColorTableEditor : public QObject {
    Q_OBJECT
public:
    explicit ColorTableEditor(frmMain* window);

    // Repaints every index swatch from the tables.
    void UpdateColorTableIndex();

    // The entry whose swatch was last raised.
    int PreviousEntry() const { return m_previousEntry; }

private:
    // One slider row: the slider, its box and the component of an entry they edit.
    struct Row {
        QAbstractSlider* slider = nullptr;
        QLineEdit* box = nullptr;
        std::uint8_t RGBColor::*component = nullptr;
        const char* subject = ""; // how a message names the component
    };

    void SelectEntry(int i);
    void PressEntry(int i);
    void SliderMoved(const Row& row);
    // False when the box's text was no component and the stored one went back into it.
    bool BoxLeft(const Row& row);
    void AdvancedColor();
    void DropOnIndex(int k, PictureBox* source);
    void LoadCompleted();

    // The entry's colour into its swatch (with ownSwatch), its twin and the two view swatches
    // that use it.
    void Mirror(int entry, std::uint32_t color, bool ownSwatch);
    // The three boxes' whole-number values joined; a box that holds none gives its stored
    // component.
    std::uint32_t ColorFromBoxes() const;
    // Sliders first, then boxes, from the selected entry.
    void ShowComponents();
    // The entry that a dragged swatch stands for, or -1 when it is no entry swatch of ours.
    int EntryOfSource(const PictureBox* source) const;

    frmMain& m_window;
    Globals& m_g; // read, and the selected entry
    SettingsDocument& m_doc;
    CommonDialog& m_dialog;
    const ColorTab::Controls m_c;
    const std::array<PictureBox*, kColorTableSize>& m_picArray;
    const std::array<PictureBox*, kColorTableSize>& m_picClrIndex;
    PictureBox* const m_picShowColor;
    ColorEntryTwins* const m_twins; // null in a window without them
    std::array<Row, 3> m_rows{};
    int m_previousEntry = 0;
    bool m_hasSelection = false;
};

} // namespace korvix

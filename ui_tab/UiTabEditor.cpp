/*
 * Wires the User Interface tab's controls to the settings document and paints the host-window
 * preview. Each handler changes one setting through m_doc.Edit, updates its own swatch or label
 * directly, and then calls RefreshPreview. RefreshPreview repaints the preview box and rewrites
 * its accessible description. Painting and hover naming both read m_g and go through DrawKorvix,
 * which lays its regions out again only while LayoutDirty is set. The editor's QObject parent is
 * the window.
 */
#include "UiTabEditor.h"

#include "AnsiText.h"
#include "AppServices.h"
#include "CommonDialog.h"
#include "DialogService.h"
#include "DrawKorvix.h"
#include "Frame.h"
#include "Globals.h"
#include "PictureBox.h"
#include "QPainterCanvas.h"
#include "frmMain.h"

#include <QPushButton>
#include <QRadioButton>

namespace korvix {

namespace {

constexpr std::uint32_t kFontFlags = DialogFlags::ScreenFonts | DialogFlags::PrinterFonts;

} // namespace

UiTabEditor::UiTabEditor(frmMain* window)
    : QObject(window), m_window(*window), m_g(window->G()), m_doc(window->Document()),
      m_c(UiTab::ControlsOf(window->Tree())), m_preview(*m_c.picKorvixWindow) {
    // Each picker swatch is paired with a member pointer to the RGBColor setting it edits, so one
    // PickColor serves all five.
    const std::pair<PictureBox*, RGBColor Globals::*> pickers[] = {
        {m_c.picFixedFace, &Globals::FixedFaceColor},
        {m_c.picFixedShadow, &Globals::FixedShadowColor},
        {m_c.picBlack, &Globals::BlackColor},
        {m_c.picGray, &Globals::GrayColor},
        {m_c.picSelectedPanelItemText, &Globals::SelectedPanelItemTextColor},
    };
    for (const auto& [swatch, field] : pickers) {
        // The init-captures copy swatch and field because a C++17 lambda cannot capture structured
        // bindings.
        connect(swatch, &PictureBox::clicked, this,
                [this, swatch = swatch, field = field] { PickColor(*swatch, field); });
    }

    // These targets store a colour-table entry number into a float index setting, not a colour.
    const std::pair<PictureBox*, float Globals::*> dropTargets[] = {
        {m_c.picGRView, &Globals::BackgroundColorIndex},
        {m_c.picCoord, &Globals::ForegroundColorIndex},
    };
    for (const auto& [target, index] : dropTargets) {
        // The view swatches take the colour-table swatches of this tab only, by drop or paste.
        target->SetDropFilter(
            [this](const PictureBox& source) { return IsColorTableSwatch(source); });
        connect(target, &PictureBox::dropped, this,
                [this, target = target, index = index](PictureBox* source, QPointF) {
                    // The same test runs here as in the filter, so only a non-null swatch from
                    // this tab's table reaches DropEntry.
                    if (source != nullptr && IsColorTableSwatch(*source)) {
                        DropEntry(*target, *source, index);
                    }
                });
    }

    // toggled, not clicked: a load that selects a side runs the handler too.
    connect(m_c.rdLeft, &QRadioButton::toggled, this, [this](bool selected) {
        // Only the newly selected button acts; the button being cleared also emits toggled, with
        // false.
        if (selected) {
            ChooseMenuSide(false);
        }
    });
    connect(m_c.rdRight, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected) {
            ChooseMenuSide(true);
        }
    });

    connect(m_c.btnFonts, &QPushButton::clicked, this, &UiTabEditor::ChooseMenuFont);
    // A load that keeps the menu side toggles no button, yet its colours must show.
    connect(window, &frmMain::loadCompleted, this, &UiTabEditor::RefreshPreview);

    // Described before the first paint, so the preview has a description from the start.
    DescribePreview();
    m_preview.SetPaintHandler([this](QPainter& painter, const QRect& drawingArea) {
        PaintPreviewArea(painter, drawingArea);
    });
    // Both already track the mouse, so moves without a pressed button reach us too.
    connect(&m_preview, &PictureBox::mouseMoved, this, &UiTabEditor::NameRegionUnderPointer);
    connect(m_c.frmKorvixWindow, &Frame::mouseMoved, this, &UiTabEditor::ClearRegionName);
}

void UiTabEditor::PickColor(PictureBox& swatch, RGBColor Globals::*field) {
    CommonDialog& dialog = m_window.Dialog();
    dialog.CancelError = true;
    dialog.Flags = DialogFlags::ColorRgbInit;
    dialog.Color = swatch.BackColor();
    // If ShowColor returns false, the method returns before anything changes: the swatch, the
    // setting and the preview stay as they were.
    if (!dialog.ShowColor()) {
        return;
    }
    const std::uint32_t c = dialog.Color;
    swatch.SetBackColor(c);
    // The swatch takes the colour before the edit and the refresh comes after it, so the preview
    // paints the stored value.
    m_doc.Edit([&](Globals& g) { g.*field = RGBColor::FromValue(c); });
    RefreshPreview();
}

void UiTabEditor::DropEntry(PictureBox& target, const PictureBox& source, float Globals::*index) {
    // Stores the source swatch's Index, its colour-table entry number, as a float; DescribePreview
    // and UiTab::ShowEntryColor resolve it later through ColorEntryOf.
    m_doc.Edit([&](Globals& g) { g.*index = float(source.Index()); });
    target.SetBackColor(source.BackColor());
    RefreshPreview();
}

// Called from both toggled handlers. The layout flag is set directly on m_g, outside Edit; the
// next PaintPreview recomputes the regions for MenuOnRight and then clears the flag.
void UiTabEditor::ChooseMenuSide(bool onRight) {
    // The preview lays its regions out again for the side.
    m_g.LayoutDirty = true;
    // A load selects the side it has just read: no edit.
    if (!m_window.Loading()) {
        m_doc.Edit([onRight](Globals& g) { g.MenuOnRight = onRight; });
    }
    RefreshPreview();
}

void UiTabEditor::ChooseMenuFont() {
    CommonDialog& dialog = m_window.Dialog();
    dialog.CancelError = true;
    dialog.Flags = kFontFlags;
    dialog.FontName = AnsiText::FromAnsi(m_g.FontName);
    dialog.FontSize = float(m_g.FontSizeValue);
    // A weight of 6 or more counts as bold; the edit below stores 7 for bold and 3 for regular, so
    // a choice survives a round trip.
    dialog.FontBold = m_g.FontWeightValue >= 6;
    if (!dialog.ShowFont()) {
        return;
    }
    // The file holds ANSI text: a family named outside the code page would be saved as "?".
    const QString refused = AnsiText::Unencodable(dialog.FontName);
    // A refusal beeps, shows a warning naming the characters that cannot be encoded, and leaves
    // every font setting unchanged.
    if (!refused.isEmpty()) {
        m_window.Services().dialogs.Beep();
        m_window.Services().dialogs.MessageBox(
            &m_window,
            AnsiText::RefusalMessage(refused) + QStringLiteral(" The font was not changed."),
            QStringLiteral("Input error"), DialogService::Buttons::Ok, DialogService::Answer::Ok,
            DialogService::Icon::Warning);
        return;
    }

    // The three values and their three Set flags all change in one Edit call.
    m_doc.Edit([&dialog](Globals& g) {
        g.FontSizeValue = dialog.FontSize;
        g.FontName = AnsiText::ToAnsi(dialog.FontName);
        g.FontWeightValue = dialog.FontBold ? 7.0f : 3.0f;
        g.FontNameSet = true;
        g.FontSizeSet = true;
        g.FontWeightSet = true;
    });
    // The label shows the stored values as a load would.
    UiTab::ShowFont(*m_c.lblMenu, m_g.FontName, m_g.FontSizeValue, m_g.FontWeightValue >= 6);
}

void UiTabEditor::PaintPreviewArea(QPainter& painter, const QRect& drawingArea) {
    // The canvas clips to drawingArea and moves the origin to its top-left corner, so the scale
    // starts at 0, 0 and only the size varies.
    QPainterCanvas canvas(painter, drawingArea);
    const PreviewScale scale{0, 0, double(drawingArea.width()), double(drawingArea.height())};
    DrawKorvix::PaintPreview(m_g, canvas, scale);
}

void UiTabEditor::NameRegionUnderPointer(QPointF position) {
    // position is in the preview box's own coordinates, which match the canvas origin. The
    // returned view's size is passed explicitly rather than relying on a terminator.
    const std::string_view name =
        DrawKorvix::NameRegionAt(m_g, float(position.x()), float(position.y()));
    m_window.SetStatusText(QString::fromLatin1(name.data(), qsizetype(name.size())));
}

void UiTabEditor::ClearRegionName() {
    // Runs on moves that the surrounding frame receives, so moving the pointer from the preview
    // onto the frame clears the region name.
    m_window.SetStatusText(QString());
}

void UiTabEditor::RefreshPreview() {
    m_preview.Refresh();
    DescribePreview();
}

void UiTabEditor::DescribePreview() {
    // What the picture shows, for those who cannot see it.
    const QString text =
        tr("Regions: Icon Bar, Insert Bar, Scroll bar, List View, Work Bench, and Graphics View "
           "with its Coordinate Lines. Toolbox and Work Bench on the %1 side; Graphics View in "
           "color table entry %2, Coordinate Lines in entry %3.")
            .arg(m_g.MenuOnRight ? tr("right") : tr("left"))
            .arg(ColorEntryOf(m_g.BackgroundColorIndex))
            .arg(ColorEntryOf(m_g.ForegroundColorIndex));
    // The text is set only when it differs, so a refresh that changes nothing raises no
    // description change.
    if (m_preview.accessibleDescription() != text) {
        m_preview.setAccessibleDescription(text); // Qt reports the change
    }
}

bool UiTabEditor::IsColorTableSwatch(const PictureBox& box) const {
    const int i = box.Index();
    // Both tests are needed: Index alone would also match a swatch from another grid that has the
    // same index.
    return i >= 0 && i < kColorTableSize && m_c.picCTbl[std::size_t(i)] == &box;
}

} // namespace korvix

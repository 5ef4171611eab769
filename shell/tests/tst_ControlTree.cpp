/*
 * Checks that the main window builds its controls as laid out, one data row per control with its
 * type, parent, twip rectangle converted to pixels, caption and tooltip. It also checks swatch
 * drag and drop roles and colours, label alignment and buddies, line-edit limits, up-down ranges
 * and text margins, tab pages, menus, status panels, the fixed window size and caption fitting.
 * One WindowHarness held by the test object gives the window, and all slots but the last read it
 * through W(), so every test sees the same instance. Data-driven slots use the row tag as the
 * object name to look the control up.
 */
#include "CaptionFit.h"
#include "PictureBox.h"
#include "StatusBar.h"
#include "TypedLengthValidator.h"
#include "UpDown.h"
#include "WindowHarness.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include <limits>

#include <cmath>

using namespace korvix;

namespace {

// Converts twips to pixels at 15 twips per pixel, rounding to nearest with halves away from zero.
// For example 7455 gives 497, and 4561 gives 304.07, which rounds to 304. Tests compare widget
// geometry to these rounded values exactly.
int Px(int twips) {
    return int(std::lround(twips / 15.0));
}

// Returns the visible caption for labels, any QAbstractButton (push and radio buttons) and group
// boxes, and an empty string for every other widget. Rows for sliders, line edits and picture
// boxes therefore expect "". A frame row's title only matches if that frame is a QGroupBox.
QString Caption(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        return button->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
        return frame->title();
    }
    return {};
}

} // namespace

// Every slot after initTestCase works on the single window owned by m_harness, so a change one
// test makes stays visible to the tests that run after it.
class tst_ControlTree : public QObject {
    Q_OBJECT

private slots:
    // Touches the harness's window before the first test and discards the result.
    void initTestCase() { m_harness.Window(); }

    void controls_data();
    void controls();
    void swatchArrays_data();
    void swatchArrays();
    void colorBoxes();
    void settings();
    void upDowns_data();
    void upDowns();
    void tabs();
    void menus();
    void statusPanels();
    void window();
    void captionsFit();
    void captionThatNeverFitsGetsTheSmallestFont();

private:
    // Short accessor used throughout; each call goes back to the same harness.
    frmMain& W() { return m_harness.Window(); }
    WindowHarness m_harness;
};

// Every control with its kind, container, place and size in twips, caption and tooltip.
void tst_ControlTree::controls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");

    // The tag passed to newRow is the control's object name; controls() reads it back with
    // currentDataTag() to find the widget. The rect holds left, top, width and height in twips.
    // The strings are converted to QString at once, so the char pointers only need to live through
    // the call.
    const auto row = [](const QString& name, const char* kind, const char* container, int l, int t,
                        int w, int h, const char* caption, const char* tip) {
        QTest::newRow(name.toUtf8().constData())
            << QString::fromLatin1(kind) << QString::fromLatin1(container) << QRect(l, t, w, h)
            << QString::fromLatin1(caption) << QString::fromLatin1(tip);
    };
    // The three tab pages serve as containers for the controls placed on each page.
    const char* P0 = "frmTabStrip(0)";
    const char* P1 = "frmTabStrip(1)";
    const char* P2 = "frmTabStrip(2)";

    // Rows whose container is "frmMain" are checked against the central widget, not the window
    // itself.
    row("TabStrip1", "QTabWidget", "frmMain", 0, 0, 7455, 6495, "", "");
    row("frmTabStrip(0)", "QWidget", "frmMain", 120, 360, 7215, 6015, "", "");
    row("frmTabStrip(1)", "QWidget", "frmMain", 120, 360, 7215, 5895, "", "");
    row("frmTabStrip(2)", "QWidget", "frmMain", 120, 360, 7215, 5895, "", "");

    row("frmFonts", "korvix::Frame", P0, 120, 240, 6975, 1335, "Korvix Font Selection",
        "Use this group to configure your Korvix font and font size");
    row("lblMenu", "QLabel", "frmFonts", 120, 360, 6735, 375,
        "File  Edit  Create  View  Utility  WorkPlan   Process  Macro  Help",
        "Simulation of Korvix main menu, to see effect of Font changes");
    row("btnFonts", "QPushButton", "frmFonts", 120, 840, 1695, 375, "F&onts...",
        "Use to select a new text font and font size");
    row("frmMenuSide", "korvix::Frame", P0, 120, 1680, 2895, 615, "&Select Menu Side",
        "Use this group to select which side to place the Toolbox and Work bench");
    row("rdLeft", "QRadioButton", "frmMenuSide", 120, 240, 1455, 255, "&Left side",
        "Put Toolbox and Workbench on left side of window");
    row("rdRight", "QRadioButton", "frmMenuSide", 1680, 240, 1095, 255, "&Right side",
        "Put Toolbox and Workbench on right side of window");
    row("frmUIClr", "korvix::Frame", P0, 120, 2400, 2895, 3495, "&UI Colors",
        "Use this group to configure your Korvix User Interface colors");
    // Shared tooltips: the two drop-target boxes get the drag text, and the others get the picker
    // text.
    const char* drop = "Drag and drop Color Table color to change this color";
    const char* pick = "Click on color box to display Color Picker";
    row("lblGrView", "QLabel", "frmUIClr", 120, 300, 2055, 255,
        "&Graphics View / List View:", "Set color for Graphics and List views");
    row("picGRView", "korvix::PictureBox", "frmUIClr", 2280, 240, 495, 375, "", drop);
    row("lblCoordLines", "QLabel", "frmUIClr", 480, 720, 1695, 255,
        "&Coordinate Lines:", "Set color for Coordinate lines and pointer");
    row("picCoord", "korvix::PictureBox", "frmUIClr", 2280, 660, 495, 375, "", drop);
    row("lblFixedFace", "QLabel", "frmUIClr", 600, 1260, 1575, 255, "Fi&xed Face:",
        "Set main color for dialog boxes, tool bars, Workbench, etc. Will use current Windows "
        "Theme color if not set. Not used in version v15.0 and above.");
    row("picFixedFace", "korvix::PictureBox", "frmUIClr", 2280, 1200, 495, 375, "", pick);
    row("lblFixedShadow", "QLabel", "frmUIClr", 480, 1680, 1695, 255, "Fixed S&hadow:",
        "Set shadow color for dialog boxes, tool bars, Workbench, etc. Not used in V15.x and "
        "above.");
    row("picFixedShadow", "korvix::PictureBox", "frmUIClr", 2280, 1620, 495, 375, "", pick);
    row("lblBlack", "QLabel", "frmUIClr", 480, 2160, 1695, 255,
        "&Black:", "Set color for button, scrollbar, icon borders");
    row("picBlack", "korvix::PictureBox", "frmUIClr", 2280, 2100, 495, 375, "", pick);
    row("lblGray", "QLabel", "frmUIClr", 480, 2580, 1695, 255,
        "&Gray:", "Set color for scrollbar thumbwheel");
    row("picGray", "korvix::PictureBox", "frmUIClr", 2280, 2520, 495, 375, "", pick);
    row("lblSelectedPanelItemText", "QLabel", "frmUIClr", 120, 3060, 2055, 255,
        "&Selected Panel Item Text:", "Set color for scrollbar thumbwheel");
    row("picSelectedPanelItemText", "korvix::PictureBox", "frmUIClr", 2280, 3000, 495, 375, "",
        pick);
    row("frmKorvixWindow", "korvix::Frame", P0, 3120, 1680, 3975, 2775, "Korvix Main Window",
        "Simulation of Korvix application window, to see effects of changes");
    row("picKorvixWindow", "korvix::PictureBox", "frmKorvixWindow", 120, 240, 3735, 2415, "", "");
    row("frmClrTable", "korvix::Frame", P0, 3120, 4560, 3975, 1335,
        "Color Table - Drag and Drop on GView or Coords",
        "Color Table Index list, drag and drop colors from here to set User Interface colors");

    row("frmColorTable", "korvix::Frame", P1, 120, 240, 6975, 1815, "Color Table",
        "Configure the Korvix Color Table");
    row("frmColorEdit(0)", "korvix::Frame", P1, 120, 2160, 6975, 1815,
        "No Color Table Entries Selected",
        "Use this group to change the currently selected Color Table entry");
    row("picShowColor", "korvix::PictureBox", "frmColorEdit(0)", 5160, 240, 1695, 975, "",
        "Shows changes to the currently selected color");
    row("cmdAdvColor", "QPushButton", "frmColorEdit(0)", 5160, 1320, 1695, 375,
        "&Advanced Color...", "Use Advanced Color picker to select color");
    // Each colour yields a label, a slider and a text box at the same top. For Green at 840 this
    // gives lblGreen at (120, 840), sldGreen at (840, 840) and txtGreen at (4080, 840).
    const struct {
        const char* color;
        int top;
    } sliders[] = {{"Red", 360}, {"Green", 840}, {"Blue", 1320}};
    for (const auto& s : sliders) {
        const QString color = QString::fromLatin1(s.color);
        // The byte arrays keep the Latin-1 text alive while row() reads their constData().
        const QByteArray tip = ("Adjust the amount of " + color + " in the color").toLatin1();
        const QByteArray caption = ("&" + color + ":").toLatin1();
        row("lbl" + color, "QLabel", "frmColorEdit(0)", 120, s.top, 615, 255, caption.constData(),
            tip.constData());
        row("sld" + color, "QSlider", "frmColorEdit(0)", 840, s.top, 3255, 255, "",
            tip.constData());
        row("txt" + color, "QLineEdit", "frmColorEdit(0)", 4080, s.top, 615, 375, "",
            tip.constData());
    }
    row("frmColorTableIndex", "korvix::Frame", P1, 120, 4080, 6975, 1695,
        "Color Table Index - Drag and Drop a Color Table entry to set the index color",
        "Korvix Color Table Index, each index points to a Color Table color");

    // The swatch grids: member n in column n mod 8 and row n div 8.
    for (int n = 0; n < 16; ++n) {
        // For n = 11, c = 3 and r = 1. picCTbl(11) is then at (120+1440, 240+480) = (1560, 720),
        // and picArray(11) is at (2640, 960).
        const int c = n % 8;
        const int r = n / 8;
        row(QStringLiteral("picCTbl(%1)").arg(n), "korvix::PictureBox", "frmClrTable",
            120 + 480 * c, 240 + 480 * r, 375, 375, "", "");
        const QByteArray entryTip = QStringLiteral("Color Table index %1").arg(n).toLatin1();
        row(QStringLiteral("picArray(%1)").arg(n), "korvix::PictureBox", "frmColorTable",
            120 + 840 * c, 240 + 720 * r, 735, 615, "", entryTip.constData());
        const QByteArray indexTip = QStringLiteral("Color Table Index %1").arg(n).toLatin1();
        row(QStringLiteral("picClrIndex(%1)").arg(n), "korvix::PictureBox", "frmColorTableIndex",
            120 + 840 * c, 240 + 720 * r, 735, 615, "", indexTip.constData());
    }

    const char* elements = "Enter the maximum number of elements allowed in a Process Model";
    const char* steps = "Enter the maximum number of Steps allowed in a Process Model";
    row("lblMaxElements", "QLabel", P2, 240, 360, 3495, 255,
        "&Maximum Number of Elements in Process Model:", elements);
    row("txtMaxElements", "QLineEdit", P2, 3840, 345, 975, 285, "", elements);
    // The up-down starts at 4561, inside the text box's span of 3840 to 4815. upDowns() checks the
    // margin that this overlap needs.
    row("updwnMaxElements", "korvix::UpDown", P2, 4561, 345, 255, 285, "", elements);
    row("lblMaxSteps", "QLabel", P2, 720, 735, 3015, 255,
        "Maximum Number of &Steps in a single job:", steps);
    row("txtMaxSteps", "QLineEdit", P2, 3840, 720, 465, 285, "", steps);
    row("updwnMaxSteps", "korvix::UpDown", P2, 4305, 720, 255, 285, "", steps);
    row("frmSwapMouse", "korvix::Frame", P2, 120, 1080, 6975, 1935,
        "Swap Mouse Buttons (applies to 2 and 3 button mouses)", "Configure multi-button mouses");
    const char* mouse = "Select option for how 2nd and 3rd mouse buttons behave";
    row("rdMouseButtons0", "QRadioButton", "frmSwapMouse", 240, 240, 6375, 375,
        "Left button is Select, Right button is Accept (Default)", mouse);
    row("rdMouseButtons1", "QRadioButton", "frmSwapMouse", 240, 600, 6495, 375,
        "Left button is Select, Right button is Group pop-up", mouse);
    row("lblSwapMouse", "QLabel", "frmSwapMouse", 120, 1080, 6735, 735,
        "For a 2-button mouse, when the Right-button is configured to be the Group pop-up "
        "button, there is not Accept button. For a 3-button mouse, in the same configuration, "
        "the middle button becomes the Accept button.",
        "");
    row("frmCDErr", "korvix::Frame", P2, 120, 3120, 6975, 1815, "User Identification Information",
        "Configure user identification information");
    row("lblUName", "QLabel", "frmCDErr", 240, 360, 1215, 255,
        "&User Name:", "Name of Korvix User");
    row("txtUName", "QLineEdit", "frmCDErr", 1560, 345, 5175, 285, "", "Name of Korvix User");
    row("lblCompany", "QLabel", "frmCDErr", 240, 855, 1215, 255, "&Company:", "Name of Company");
    row("txtCompany", "QLineEdit", "frmCDErr", 1560, 840, 5175, 285, "", "Name of Company");
    const char* support =
        "Technical Support debugging options. Do not change unless instructed by Halverd";
    row("frmTechSupp", "korvix::Frame", P2, 120, 5040, 6975, 735,
        "Technical Support Settings - do not modify unless asked by Halverd", support);
    row("lblTimeMemory", "QLabel", "frmTechSupp", 240, 255, 1215, 255, "Time Memory:", support);
    row("txtTimeMemory", "QLineEdit", "frmTechSupp", 1560, 240, 1095, 285, "", support);
    row("lblArtificialMemoryLimit", "QLabel", "frmTechSupp", 3840, 255, 1575, 255,
        "Artificial Memory Limit:", support);
    row("txtArtificialMemoryLimit", "QLineEdit", "frmTechSupp", 5520, 240, 1095, 285, "", support);
}

// Finds the control named by the row tag and checks five things. Its class is tested with
// inherits(), so a subclass of the named type also passes. Then it checks the parent, the pixel
// geometry, the caption and the tooltip.
void tst_ControlTree::controls() {
    QFETCH(QString, kind);
    QFETCH(QString, container);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);

    QWidget* w = W().Control(QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(w != nullptr);
    // On failure the message shows the actual class name.
    QVERIFY2(w->inherits(kind.toLatin1().constData()), w->metaObject()->className());
    QWidget* expectedParent =
        container == QLatin1String("frmMain") ? W().centralWidget() : W().Control(container);
    QCOMPARE(w->parentWidget(), expectedParent);
    // Each component is rounded on its own, so the expected width is Px(w), not Px(l+w)-Px(l).
    QCOMPARE(w->geometry(),
             QRect(Px(twips.left()), Px(twips.top()), Px(twips.width()), Px(twips.height())));
    QCOMPARE(Caption(w), caption);
    QCOMPARE(w->toolTip(), toolTip);
}

// picCTbl boxes start drags by themselves, picClrIndex boxes accept drops, and picArray boxes do
// neither.
void tst_ControlTree::swatchArrays_data() {
    QTest::addColumn<QString>("array");
    QTest::addColumn<bool>("automaticDrag");
    QTest::addColumn<bool>("dropTarget");
    QTest::newRow("picCTbl") << "picCTbl" << true << false;
    QTest::newRow("picArray") << "picArray" << false << false;
    QTest::newRow("picClrIndex") << "picClrIndex" << false << true;
}

// Flat, in the window background colour, with the drag and drop roles the tables give.
void tst_ControlTree::swatchArrays() {
    QFETCH(QString, array);
    QFETCH(bool, automaticDrag);
    QFETCH(bool, dropTarget);
    const QColor base = W().palette().color(QPalette::Base);
    for (int n = 0; n < 16; ++n) {
        PictureBox* box = W().Pic(QStringLiteral("%1(%2)").arg(array).arg(n));
        QVERIFY(box != nullptr);
        // A box's Index must equal the number in its name.
        QCOMPARE(box->Index(), n);
        QVERIFY(box->IsFlat());
        QCOMPARE(box->GetDragMode() == PictureBox::DragMode::Automatic, automaticDrag);
        QCOMPARE(box->IsDropTarget(), dropTarget);
        // BackColor packs red in the low byte, green in the next and blue in the third. The colour
        // (255, 128, 0) becomes 0x0080FF.
        QCOMPARE(box->BackColor(),
                 std::uint32_t(base.red() | base.green() << 8 | base.blue() << 16));
    }
}

// The boxes of frmUIClr, the preview and the sample: three-dimensional in the button face.
void tst_ControlTree::colorBoxes() {
    // Unlike the flat swatches, these boxes use the palette's button colour.
    const QColor face = W().palette().color(QPalette::Button);
    for (const char* name :
         {"picGRView", "picCoord", "picFixedFace", "picFixedShadow", "picBlack", "picGray",
          "picSelectedPanelItemText", "picKorvixWindow", "picShowColor"}) {
        PictureBox* box = W().Pic(QLatin1String(name));
        QVERIFY2(!box->IsFlat(), name);
        QCOMPARE(box->GetDragMode(), PictureBox::DragMode::Manual);
        // Only picGRView and picCoord accept drops, the two whose tooltip asks for drag and drop.
        const bool dropTarget = QLatin1String(name) == QLatin1String("picGRView") ||
                                QLatin1String(name) == QLatin1String("picCoord");
        QCOMPARE(box->IsDropTarget(), dropTarget);
        QCOMPARE(box->BackColor(),
                 std::uint32_t(face.red() | face.green() << 8 | face.blue() << 16));
    }
    // The preview's drawing area inside its sunken border.
    QCOMPARE(W().Pic(QStringLiteral("picKorvixWindow"))->DrawingArea().size(), QSize(245, 157));
}

void tst_ControlTree::settings() {
    // Labels that sit to the left of a box are right-aligned against it.
    for (const char* name :
         {"lblGrView", "lblCoordLines", "lblFixedFace", "lblFixedShadow", "lblBlack", "lblGray",
          "lblSelectedPanelItemText", "lblRed", "lblGreen", "lblBlue", "lblUName", "lblCompany",
          "lblTimeMemory", "lblArtificialMemoryLimit"}) {
        QVERIFY2(W().Control<QLabel>(QLatin1String(name))->alignment() & Qt::AlignRight, name);
    }
    // Headline and explanatory labels keep left alignment.
    for (const char* name : {"lblMenu", "lblMaxElements", "lblMaxSteps", "lblSwapMouse"}) {
        QVERIFY2(!(W().Control<QLabel>(QLatin1String(name))->alignment() & Qt::AlignRight), name);
    }
    QVERIFY(W().Control<QLabel>(QStringLiteral("lblSwapMouse"))->wordWrap());

    // Access keys reach the control beside the label.
    QCOMPARE(W().Control<QLabel>(QStringLiteral("lblUName"))->buddy(),
             W().Control(QStringLiteral("txtUName")));
    // A buddy can be a picture box and not only a text box.
    QCOMPARE(W().Control<QLabel>(QStringLiteral("lblGray"))->buddy(),
             W().Control(QStringLiteral("picGray")));

    auto* menu = W().Control<QLabel>(QStringLiteral("lblMenu"));
    // The menu simulation label is framed and uses the Base and Text roles, so it looks like a
    // field.
    QVERIFY(menu->frameShape() != QFrame::NoFrame);
    QCOMPARE(menu->backgroundRole(), QPalette::Base);
    QCOMPARE(menu->foregroundRole(), QPalette::Text);

    // Ten characters hold for typing only; what a load puts in stays whole in every box.
    for (const char* name : {"txtMaxElements", "txtMaxSteps"}) {
        auto* box = W().Control<QLineEdit>(QLatin1String(name));
        const auto* limit = qobject_cast<const TypedLengthValidator*>(box->validator());
        QVERIFY(limit != nullptr);
        QCOMPARE(limit->Limit(), 10);
    }
    // QLineEdit's default maxLength is 32767, so int max here means each box had its limit raised.
    for (const char* name : {"txtMaxElements", "txtMaxSteps", "txtTimeMemory",
                             "txtArtificialMemoryLimit", "txtUName", "txtCompany", "txtRed"}) {
        QCOMPARE(W().Control<QLineEdit>(QLatin1String(name))->maxLength(),
                 std::numeric_limits<int>::max());
    }
    // The time-memory box accepts any text; only the two numeric boxes get a validator.
    QCOMPARE(W().Control<QLineEdit>(QStringLiteral("txtTimeMemory"))->validator(), nullptr);

    // Default choices: left side and the first mouse mode.
    QVERIFY(W().Control<QRadioButton>(QStringLiteral("rdLeft"))->isChecked());
    QVERIFY(!W().Control<QRadioButton>(QStringLiteral("rdRight"))->isChecked());
    QVERIFY(W().Control<QRadioButton>(QStringLiteral("rdMouseButtons0"))->isChecked());
    QVERIFY(!W().Control<QRadioButton>(QStringLiteral("rdMouseButtons1"))->isChecked());

    // Colour sliders run from 0 to 255 across one byte per channel and start at 0.
    for (const char* name : {"sldRed", "sldGreen", "sldBlue"}) {
        auto* slider = W().Control<QSlider>(QLatin1String(name));
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 255);
        QCOMPARE(slider->value(), 0);
    }
}

// The tag names the up-down; buddy is the line edit it drives.
void tst_ControlTree::upDowns_data() {
    QTest::addColumn<QString>("buddy");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("increment");
    QTest::newRow("updwnMaxElements") << "txtMaxElements" << 5000 << 999000000 << 1000;
    QTest::newRow("updwnMaxSteps") << "txtMaxSteps" << 1 << 9999 << 100;
}

void tst_ControlTree::upDowns() {
    QFETCH(QString, buddy);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, increment);
    auto* upDown = W().Control<UpDown>(QString::fromUtf8(QTest::currentDataTag()));
    QCOMPARE(upDown->Buddy(), W().Control<QLineEdit>(buddy));
    QCOMPARE(upDown->Minimum(), minimum);
    QCOMPARE(upDown->Maximum(), maximum);
    QCOMPARE(upDown->Increment(), increment);
    // The box's text stays clear of an up-down that lies over its right end.
    const QRect box = upDown->Buddy()->geometry();
    // Counts the pixels of the box that lie under the up-down. txtMaxElements spans x 256 to 320
    // and its up-down starts at 304, so 320-304+1 = 17. txtMaxSteps ends at 286 and its up-down
    // starts at 287, which gives 0.
    const int covered = std::max(0, box.right() - upDown->geometry().left() + 1);
    QCOMPARE(upDown->Buddy()->textMargins().right(), covered);
    // Before a load the boxes are empty.
    QCOMPARE(upDown->Buddy()->text(), QString());
}

// Expects three tabs with fixed captions and tooltips, in order.
void tst_ControlTree::tabs() {
    QTabWidget* strip = W().TabStrip1();
    const QStringList captions{"User Interface", "Color Table", "Start Up Options"};
    const QStringList tips{"Configure User Interface options", "Configuration Color Table",
                           "Configure settings for application start up"};
    QCOMPARE(strip->count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(strip->tabText(i), captions[i]);
        QCOMPARE(strip->tabToolTip(i), tips[i]);
    }
    // The pages lie over the strip.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(strip->geometry().contains(W().frmTabStrip(i)->geometry()));
        // The pages are siblings of the strip under the central widget. Coming later in the
        // children list puts each page above the strip in stacking order.
        QVERIFY(W().centralWidget()->children().indexOf(W().frmTabStrip(i)) >
                W().centralWidget()->children().indexOf(strip));
    }
}

// Menus and menu items are looked up by 1-based index.
void tst_ControlTree::menus() {
    QCOMPARE(W().MainMenu(1)->title(), QStringLiteral("&File"));
    QCOMPARE(W().MainMenu(2)->title(), QStringLiteral("&Help"));
    const struct {
        const char* caption;
        const char* shortcut;
    } file[] = {{"&Open Korvix INI...", "Ctrl+O"},
                {"&Save", "Ctrl+S"},
                {"Save &As...", ""},
                {"", ""},
                {"E&xit", ""}};
    const QList<QAction*> actions = W().MainMenu(1)->actions();
    // Index 3 is a separator with empty text and no shortcut; an empty string gives an empty
    // QKeySequence.
    QCOMPARE(actions.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QAction* item = W().FileMenu(i + 1);
        QCOMPARE(actions[i], item);
        QCOMPARE(item->isSeparator(), i == 3);
        QCOMPARE(item->text(), QString::fromLatin1(file[i].caption));
        QCOMPARE(item->shortcut(), QKeySequence(QString::fromLatin1(file[i].shortcut)));
    }
    QCOMPARE(W().MainMenu(2)->actions(), QList<QAction*>{W().HelpMenu(1)});
    QCOMPARE(W().HelpMenu(1)->text(), QStringLiteral("&About Configuration Tool"));
    // Triggering the About action must emit aboutRequested exactly once.
    QSignalSpy about(&W(), &frmMain::aboutRequested);
    W().HelpMenu(1)->trigger();
    QCOMPARE(about.count(), 1);
}

void tst_ControlTree::statusPanels() {
    StatusBar* bar = W().Status();
    QCOMPARE(bar->objectName(), QStringLiteral("statusBar"));
    // In pixels the widths are 357, 57 and 80, a total of 494. That fits inside Px(7470) = 498,
    // which the loop checks panel by panel.
    const int widths[] = {5355, 850, 1200};
    const char* tips[] = {"Displays the current active task", "Current time", "Current Date"};
    int left = 0;
    for (int i = 0; i < 3; ++i) {
        QLabel* panel = bar->Panel(i + 1);
        QCOMPARE(panel->width(), Px(widths[i]));
        QCOMPARE(panel->toolTip(), QString::fromLatin1(tips[i]));
        // Panels must run left to right without overlap.
        QVERIFY(panel->x() >= left);
        left = panel->geometry().right() + 1;
        QVERIFY(left <= Px(7470));
    }
    // The task panel starts empty.
    QCOMPARE(bar->Panel(1)->text(), QString());
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
    bar->UpdateClock();
    if (bar->Panel(3)->text() != date) { // midnight passed just now
        bar->UpdateClock();
    }
    // The date is computed again, so a day change after the date was first taken still compares
    // against today.
    QCOMPARE(bar->Panel(3)->text(), locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    // Only non-empty is checked for the time, since its text changes with the clock.
    QVERIFY(!bar->Panel(2)->text().isEmpty());
}

void tst_ControlTree::window() {
    QCOMPARE(W().windowTitle(), QStringLiteral("Korvix Configuration Tool"));
    const Qt::WindowFlags flags = W().windowFlags();
    // A close button only; minimise and maximise are absent.
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!W().windowIcon().isNull());

    // Showing the window and waiting for exposure gives the menu bar a real geometry to measure
    // from.
    W().show();
    QVERIFY(QTest::qWaitForWindowExposed(&W()));
    // Fixed: the client area below the menu bar is 7470 x 7155 twips, the status bar at its
    // bottom from 6780.
    QCOMPARE(W().minimumSize(), W().maximumSize());
    const int menuBottom = W().menuBar()->geometry().bottom() + 1;
    // Equal minimum and maximum sizes make the window fixed. If the menu bar ends at y = 21, then
    // menuBottom is 22 and the height is 22 + 477.
    QCOMPARE(W().size(), QSize(Px(7470), menuBottom + Px(7155)));
    QCOMPARE(W().centralWidget()->geometry(), QRect(0, menuBottom, Px(7470), Px(6780)));
    // The status bar takes the last Px(375) = 25 px under the 452 px central area, filling the 477
    // px client height.
    QCOMPARE(W().Status()->geometry(), QRect(0, menuBottom + Px(6780), Px(7470), Px(375)));
    // The window is hidden again before later tests run.
    W().hide();
}

// No caption is cut off at the size the window chose.
void tst_ControlTree::captionsFit() {
    // Every widget in the window's tree must pass CaptionFit::Fits; a failure names the widget.
    for (QWidget* w : W().Tree().All()) {
        QVERIFY2(CaptionFit::Fits(*w), qPrintable(w->objectName()));
    }
    // The longest label of its box, measured directly.
    auto* steps = W().Control<QLabel>(QStringLiteral("lblMaxSteps"));
    // Measures the text without the '&' access-key marker against the label's contents width.
    QVERIFY(steps->fontMetrics().horizontalAdvance(QStringLiteral(
                "Maximum Number of Steps in a single job:")) <= steps->contentsRect().width());
}

// A standalone 20 x 20 label that no font can fit shows the fallback CaptionFit picks.
void tst_ControlTree::captionThatNeverFitsGetsTheSmallestFont() {
    QWidget root;
    auto* label = new QLabel(QStringLiteral("A caption far too long for its box"), &root);
    label->setFixedSize(20, 20);
    QFont platform = QApplication::font();
    // Starts from the application font at 9 points.
    platform.setPointSizeF(9);
    const QFont chosen = CaptionFit::ApplyFittingFont(root, platform, {label});
    // The returned font and the font applied to the label must both be the 6-point semi-condensed
    // fallback.
    QCOMPARE(chosen.pointSizeF(), 6.0);
    QCOMPARE(chosen.stretch(), int(QFont::SemiCondensed));
    QCOMPARE(label->font().pointSizeF(), 6.0);
    QCOMPARE(label->font().stretch(), int(QFont::SemiCondensed));
}

// QTEST_MAIN supplies main() and the application object. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_ControlTree)
#include "tst_ControlTree.moc"

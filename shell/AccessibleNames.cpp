/*
 * Sets the screen-reader names and descriptions of the window's controls and keeps them current.
 * The constructor names pages, the tab strip, labelled controls, controls that share another's
 * name and up-downs, in an order where each later step reads names that an earlier one set. It
 * then names every swatch, renames a single swatch when its shown value changes outside a load,
 * and renames all of them when a load completes. Event filters on the window and the tab bar
 * report what Qt leaves out: a title change when the unsaved mark flips, and focus on the current
 * tab rather than on the list. Spoken and ColorWords are static helpers that the accessible
 * interfaces also use.
 */
#include "AccessibleNames.h"

#include "ControlTree.h"
#include "Globals.h"
#include "PictureBox.h"
#include "UpDown.h"
#include "frmMain.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace korvix {

namespace {

using Swatch = ControlDecl::Swatch;

// One row of kUiSwatches: the swatch kind it describes, the words that start its name, and the
// description a reader gives after the name.
struct SwatchWords {
    Swatch swatch;
    const char* name;
    const char* description;
};

// The swatches of the User Interface colours, in words. The two view colours name an entry.
const SwatchWords kUiSwatches[] = {
    {Swatch::GraphicsView, "Graphics View color", "Ctrl+V pastes a copied color table entry here."},
    {Swatch::CoordinateLines, "Coordinate Lines color",
     "Ctrl+V pastes a copied color table entry here."},
    {Swatch::FixedFace, "Fixed Face color", "Space or Enter opens the color picker."},
    {Swatch::FixedShadow, "Fixed Shadow color", "Space or Enter opens the color picker."},
    {Swatch::Black, "Black color", "Space or Enter opens the color picker."},
    {Swatch::Gray, "Gray color", "Space or Enter opens the color picker."},
    {Swatch::SelectedPanelItemText, "Selected Panel Item Text color",
     "Space or Enter opens the color picker."},
};

// Qt reports each change itself; a second report would have a reader say it twice.
void SetName(QWidget& w, const QString& name, const QString& description) {
    // Because each value is compared before it is set, a repeat call with the same words does
    // nothing, so NameSwatches can run over every box and only the swatches that actually changed
    // are announced.
    if (w.accessibleDescription() != description) {
        w.setAccessibleDescription(description);
    }
    if (w.accessibleName() != name) {
        w.setAccessibleName(name);
    }
}

} // namespace

AccessibleNames::AccessibleNames(frmMain& window) : QObject(&window), m_window(window) {
    NameControls();
    // The lambda's context is this, so each connection ends with this object or with its box.
    for (QWidget* w : m_window.Tree().All()) {
        if (auto* box = qobject_cast<PictureBox*>(w)) {
            connect(box, &PictureBox::shownChanged, this, [this, box] {
                // A load shows every value before it completes, and then names every swatch.
                if (!m_window.Loading()) {
                    NameSwatch(*box);
                }
            });
        }
    }
    // It also runs once now, so swatches have names even if no load ever completes.
    connect(&m_window, &frmMain::loadCompleted, this, &AccessibleNames::NameSwatches);
    NameSwatches();
    // The window filter is what lets ModifiedChange reach eventFilter.
    m_window.installEventFilter(this);
    // Without a tab strip, no tab-focus correction is installed.
    if (QTabWidget* strip = m_window.TabStrip1()) {
        strip->tabBar()->installEventFilter(this);
    }
}

bool AccessibleNames::eventFilter(QObject* watched, QEvent* event) {
    // The unsaved-changes mark changes the title without Qt saying so; a save is heard by it.
    // Qt sends the event at every setWindowModified, changed or not.
    if (watched == &m_window && event->type() == QEvent::ModifiedChange &&
        m_window.isWindowModified() != m_modified) {
        // m_modified starts false, so the first event that marks the window modified is reported,
        // and any event that repeats the known state is not.
        m_modified = m_window.isWindowModified();
        QAccessibleEvent changed(&m_window, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    // Qt reports the tab list as focused, after this event; a reader then says the list, not the
    // page it shows. The current tab takes the focus once Qt is done.
    auto* bar = qobject_cast<QTabBar*>(watched);
    if (bar != nullptr && event->type() == QEvent::FocusIn) {
        // A zero-delay timer runs after the current event and Qt's own focus report. With the bar
        // as context, the call is dropped if the bar is destroyed first.
        QTimer::singleShot(0, bar, [bar] {
            // The check is repeated because focus may have moved on in the meantime. currentIndex
            // is -1 on an empty bar.
            if (bar->hasFocus() && bar->currentIndex() >= 0) {
                QAccessibleEvent focus(bar, QAccessible::Focus);
                focus.setChild(bar->currentIndex());
                QAccessible::updateAccessibility(&focus);
            }
        });
    }
    // Nothing is filtered out: every event still reaches its target.
    return QObject::eventFilter(watched, event);
}

// Example: "&Red level: " becomes "Red level:" after the loop and trim, and then "Red level". "A
// && B" becomes "A & B". A lone trailing '&' is kept because no character follows it.
QString AccessibleNames::Spoken(const QString& caption) {
    QString s;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skipping the '&' keeps the character after it, so "&F" gives "F" and "&&" gives one "&".
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i; // "&&" is a plain ampersand
        }
        s += caption[i];
    }
    s = s.trimmed();
    while (s.endsWith(QLatin1Char(':'))) {
        s.chop(1);
    }
    return s.trimmed();
}

QString AccessibleNames::ColorWords(std::uint32_t color) {
    const RGBColor c = RGBColor::FromValue(color);
    return tr("red %1, green %2, blue %3").arg(c.Red).arg(c.Green).arg(c.Blue);
}

// The order matters: the label loop sets names, the SpokenAs loop copies them, and the up-down
// loop copies its buddy's name.
void AccessibleNames::NameControls() {
    const auto tabs = m_window.Tree().Tabs();
    // Tab i's caption and tooltip go to page i. A page that frmTabStrip returns as null is
    // skipped.
    for (int i = 0; i < int(tabs.size()); ++i) {
        if (QWidget* page = m_window.frmTabStrip(i)) {
            SetName(*page, QString::fromUtf8(tabs[std::size_t(i)].caption),
                    QString::fromUtf8(tabs[std::size_t(i)].toolTip));
        }
    }
    if (QWidget* strip = m_window.TabStrip1()) {
        SetName(*strip, tr("Pages"), tr("Ctrl+Tab and Ctrl+Shift+Tab change the page."));
    }

    // A labelled control speaks its label's caption; the slider rows' boxes share their row's.
    const ControlTree& tree = m_window.Tree();
    for (QWidget* w : tree.All()) {
        auto* label = qobject_cast<QLabel*>(w);
        // A label with no buddy names nothing. PictureBox buddies are left to NameSwatch.
        QWidget* target = label != nullptr ? label->buddy() : nullptr;
        if (target == nullptr || qobject_cast<PictureBox*>(target) != nullptr) {
            continue; // swatches say more than their label
        }
        SetName(*target, Spoken(QString::fromStdString(tree.DeclarationOf(label)->caption)),
                target->toolTip());
    }
    for (QWidget* w : tree.All()) {
        if (QWidget* like = tree.SpokenAs(w)) {
            SetName(*w, like->accessibleName(), w->toolTip());
        }
    }
    for (QWidget* w : m_window.Tree().All()) {
        auto* upDown = qobject_cast<UpDown*>(w);
        if (upDown == nullptr || upDown->Buddy() == nullptr) {
            continue;
        }
        // Example: a buddy named "Red" makes the up-down "Red" and its buttons "Increase Red" and
        // "Decrease Red". The buttons get no description.
        const QString spoken = upDown->Buddy()->accessibleName();
        SetName(*upDown, spoken, upDown->toolTip());
        SetName(*upDown->UpButton(), tr("Increase %1").arg(spoken), QString());
        SetName(*upDown->DownButton(), tr("Decrease %1").arg(spoken), QString());
    }
}

void AccessibleNames::NameSwatches() {
    for (QWidget* w : m_window.Tree().All()) {
        if (auto* box = qobject_cast<PictureBox*>(w)) {
            NameSwatch(*box);
        }
    }
}

// A box missing from the tables, or of kind None, keeps whatever name it already has.
void AccessibleNames::NameSwatch(PictureBox& box) {
    const Globals& g = m_window.G();
    const ControlDecl* decl = m_window.Tree().DeclarationOf(&box);
    if (decl == nullptr) {
        return;
    }
    const int index = decl->index;
    // The colour words are computed once, before the switch, because every named case uses them.
    const QString color = ColorWords(box.BackColor());
    switch (decl->swatch) {
    case Swatch::None:
        return;
    case Swatch::ColorTableEntry:
        SetName(box, tr("Color table entry %1: %2").arg(index).arg(color),
                tr("Focus selects the entry for editing. Space arms it for dragging; Ctrl+C "
                   "copies it to paste on a Color Table Index swatch."));
        return;
    case Swatch::ColorTableCopy:
        SetName(box, tr("Color table entry %1: %2").arg(index).arg(color),
                tr("Ctrl+C copies it to paste on the Graphics View or Coordinate Lines color."));
        return;
    // Example: with index 3, entry 12 in ColorTableIndex and a black fill, the name reads "Color
    // table index 3: entry 12, red 0, green 0, blue 0".
    case Swatch::ColorIndex:
        SetName(box,
                tr("Color table index %1: entry %2, %3")
                    .arg(index)
                    .arg(g.ColorTableIndex[std::size_t(index)])
                    .arg(color),
                tr("Ctrl+V pastes a copied color table entry here."));
        return;
    case Swatch::SelectedColor:
        SetName(box, tr("Selected color: %1").arg(color), box.toolTip());
        return;
    // The remaining kinds are looked up in kUiSwatches. A kind that is not listed there gets no
    // name.
    default:
        break;
    }
    for (const SwatchWords& words : kUiSwatches) {
        if (words.swatch != decl->swatch) {
            continue;
        }
        const QString what = QString::fromLatin1(words.name);
        if (words.swatch == Swatch::GraphicsView || words.swatch == Swatch::CoordinateLines) {
            // The name gives the entry number, taken through ColorEntryOf from the settings'
            // index. The description gives the colour first, e.g. "Shows red 0, green 0, blue 0.
            // Ctrl+V pastes a copied color table entry here."
            const float entry = words.swatch == Swatch::GraphicsView ? g.BackgroundColorIndex
                                                                     : g.ForegroundColorIndex;
            SetName(box, tr("%1: entry %2").arg(what).arg(ColorEntryOf(entry)),
                    tr("Shows %1. %2").arg(color, QString::fromLatin1(words.description)));
        } else {
            // Example: "Black color: red 0, green 0, blue 0", followed by the row's picker
            // description.
            SetName(box, tr("%1: %2").arg(what, color), QString::fromLatin1(words.description));
        }
    }
}

} // namespace korvix

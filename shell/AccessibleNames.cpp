#include "AccessibleNames.h"

#include "ControlTree.h"
#include "Globals.h"
#include "PictureBox.h"
#include "UpDown.h"
#include "frmMain.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace korvix {

namespace {

struct SwatchWords {
    const char* box;
    const char* name;
    const char* description;
};

// The swatches of the User Interface colours, in words. The two view colours name an entry.
const SwatchWords kUiSwatches[] = {
    {"picGRView", "Graphics View color", "Ctrl+V pastes a copied color table entry here."},
    {"picCoord", "Coordinate Lines color", "Ctrl+V pastes a copied color table entry here."},
    {"picFixedFace", "Fixed Face color", "Space or Enter opens the color picker."},
    {"picFixedShadow", "Fixed Shadow color", "Space or Enter opens the color picker."},
    {"picBlack", "Black color", "Space or Enter opens the color picker."},
    {"picGray", "Gray color", "Space or Enter opens the color picker."},
    {"picSelectedPanelItemText", "Selected Panel Item Text color",
     "Space or Enter opens the color picker."},
};

void SetName(QWidget& w, const QString& name, const QString& description) {
    bool changed = false;
    if (w.accessibleName() != name) {
        w.setAccessibleName(name);
        changed = true;
    }
    if (w.accessibleDescription() != description) {
        w.setAccessibleDescription(description);
        QAccessibleEvent event(&w, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (changed) {
        QAccessibleEvent event(&w, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// "picArray(3)" gives ("picArray", 3); a box of its own gives (name, -1).
std::pair<QString, int> ArrayMember(const QString& name) {
    // By hand: a regular expression here cost more than the rest of naming a swatch.
    const qsizetype open = name.indexOf(QLatin1Char('('));
    if (open <= 0 || !name.endsWith(QLatin1Char(')')) || open + 2 >= name.size()) {
        return {name, -1};
    }
    for (qsizetype i = 0; i < open; ++i) {
        if (!name[i].isLetterOrNumber() && name[i] != QLatin1Char('_')) {
            return {name, -1};
        }
    }
    int index = 0;
    for (qsizetype i = open + 1; i + 1 < name.size(); ++i) {
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9')) {
            return {name, -1};
        }
        index = index * 10 + (name[i].unicode() - '0');
    }
    return {name.left(open), index};
}

} // namespace

AccessibleNames::AccessibleNames(frmMain& window) : QObject(&window), m_window(window) {
    NameControls();
    for (QWidget* w : m_window.Tree().All()) {
        if (auto* box = qobject_cast<PictureBox*>(w)) {
            connect(box, &PictureBox::shownChanged, this, [this, box] { NameSwatch(*box); });
        }
    }
    connect(&m_window, &frmMain::loadCompleted, this, &AccessibleNames::NameSwatches);
    NameSwatches();
}

QString AccessibleNames::Spoken(const QString& caption) {
    QString s;
    for (qsizetype i = 0; i < caption.size(); ++i) {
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

void AccessibleNames::NameControls() {
    const auto tabs = m_window.Tree().Tabs();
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
    for (const ControlDecl& decl : m_window.Tree().Declarations()) {
        if (decl.kind != ControlKind::Label || decl.buddy.empty()) {
            continue;
        }
        const QString spoken = Spoken(QString::fromStdString(decl.caption));
        const QString buddy = QString::fromStdString(decl.buddy);
        QWidget* target = m_window.Control(buddy);
        if (target == nullptr || qobject_cast<PictureBox*>(target) != nullptr) {
            continue; // swatches say more than their label
        }
        SetName(*target, spoken, target->toolTip());
        if (buddy.startsWith(QLatin1String("sld"))) {
            if (QWidget* box = m_window.Control(QStringLiteral("txt") + buddy.mid(3))) {
                SetName(*box, spoken, box->toolTip());
            }
        }
    }
    for (QWidget* w : m_window.Tree().All()) {
        auto* upDown = qobject_cast<UpDown*>(w);
        if (upDown == nullptr || upDown->Buddy() == nullptr) {
            continue;
        }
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

void AccessibleNames::NameSwatch(PictureBox& box) {
    const Globals& g = m_window.G();
    const auto [array, index] = ArrayMember(box.objectName());
    const QString color = ColorWords(box.BackColor());
    if (array == QLatin1String("picArray")) {
        SetName(box, tr("Color table entry %1: %2").arg(index).arg(color),
                tr("Focus selects the entry for editing. Space arms it for dragging; Ctrl+C "
                   "copies it to paste on a Color Table Index swatch."));
    } else if (array == QLatin1String("picCTbl")) {
        SetName(box, tr("Color table entry %1: %2").arg(index).arg(color),
                tr("Ctrl+C copies it to paste on the Graphics View or Coordinate Lines color."));
    } else if (array == QLatin1String("picClrIndex")) {
        SetName(box,
                tr("Color table index %1: entry %2, %3")
                    .arg(index)
                    .arg(g.ColorTableIndex[std::size_t(index)])
                    .arg(color),
                tr("Ctrl+V pastes a copied color table entry here."));
    } else if (array == QLatin1String("picShowColor")) {
        SetName(box, tr("Selected color: %1").arg(color), box.toolTip());
    } else {
        for (const SwatchWords& words : kUiSwatches) {
            if (array != QLatin1String(words.box)) {
                continue;
            }
            const QString what = QString::fromLatin1(words.name);
            if (array == QLatin1String("picGRView") || array == QLatin1String("picCoord")) {
                const float entry = array == QLatin1String("picGRView") ? g.BackgroundColorIndex
                                                                        : g.ForegroundColorIndex;
                SetName(box, tr("%1: entry %2").arg(what).arg(ColorEntryOf(entry)),
                        tr("Shows %1. %2").arg(color, QString::fromLatin1(words.description)));
            } else {
                SetName(box, tr("%1: %2").arg(what, color), QString::fromLatin1(words.description));
            }
        }
    }
}

} // namespace korvix

#pragma once

#include "AppServices.h"
#include "ColorTableEditor.h"
#include "FileServices.h"
#include "Globals.h"
#include "IniProfile.h"
#include "MemoryRegistry.h"
#include "PathMapper.h"
#include "PictureBox.h"
#include "ScriptedDialogService.h"
#include "WindowTabs.h"
#include "frmMain.h"

#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvix {

// The table and index of a small settings file, distinct enough that a wrong entry shows.
struct SampleTables {
    std::array<RGBColor, 16> colors{};
    std::array<int, 16> index{};
    int background = 5;
    int foreground = 9;

    SampleTables() {
        for (int i = 0; i < 16; ++i) {
            colors[i] = RGBColor{std::uint8_t(16 * i + 5), std::uint8_t(250 - 14 * i),
                                 std::uint8_t((40 + 29 * i) % 256)};
            index[i] = i;
        }
        // Entry 5 is named by three index entries, entry 9 by two, entry 16 (black) by one.
        index[2] = 5;
        index[11] = 5;
        index[14] = 9;
        index[13] = 16;
    }

    std::string IniText() const {
        std::string s = "[Host]\r\nKeep=this\r\n[ColorTable]\r\n";
        for (int i = 0; i < 16; ++i) {
            s += std::to_string(i) + "Color=" + std::to_string(colors[i].Red) + " " +
                 std::to_string(colors[i].Green) + " " + std::to_string(colors[i].Blue) + "\r\n";
        }
        s += "[ColorTableIndex]\r\n";
        for (int k = 0; k < 16; ++k) {
            s += std::to_string(k) + "Color=" + std::to_string(index[k]) + "\r\n";
        }
        s += "[Defaults]\r\nForegroundColor=" + std::to_string(foreground) +
             "\r\nBackgroundColor=" + std::to_string(background) + "\r\n";
        return s;
    }
};

// Everything the Color Table tab shows or stores, to tell "nothing changed" with one compare.
struct TabState {
    std::array<RGBColor, 17> table{};
    std::array<std::uint8_t, 17> index{};
    bool isDirty = false;
    int selectedEntry = 0;
    std::array<std::uint32_t, 16> picArray{}, picCTbl{}, picClrIndex{};
    std::array<bool, 16> flat{};
    std::array<bool, 16> armed{};
    std::uint32_t showColor = 0, grView = 0, coord = 0;
    std::array<int, 3> sliders{};
    std::array<QString, 3> boxes{};

    // The names of the fields that differ, for a readable failure.
    friend QStringList Differences(const TabState& a, const TabState& b) {
        QStringList d;
        const auto check = [&d](bool same, const char* name) {
            if (!same) {
                d << QLatin1String(name);
            }
        };
        check(a.table == b.table, "ColorTable");
        check(a.index == b.index, "ColorTableIndex");
        check(a.isDirty == b.isDirty, "IsDirty");
        check(a.selectedEntry == b.selectedEntry, "SelectedEntry");
        check(a.picArray == b.picArray, "picArray colours");
        check(a.picCTbl == b.picCTbl, "picCTbl colours");
        check(a.picClrIndex == b.picClrIndex, "picClrIndex colours");
        check(a.flat == b.flat, "picArray appearance");
        check(a.armed == b.armed, "picArray drag modes");
        check(a.showColor == b.showColor, "picShowColor");
        check(a.grView == b.grView, "picGRView");
        check(a.coord == b.coord, "picCoord");
        check(a.sliders == b.sliders, "sliders");
        check(a.boxes == b.boxes, "boxes");
        return d;
    }
};

// The main window with the Color Table editor attached, as main() builds them, and nothing found
// at start. Open() loads a file through File > Open.
class ColorTabHarness {
public:
    // attach adds the other tabs' editors, as main() does before the load step.
    explicit ColorTabHarness(const std::function<void(frmMain*)>& attach = {})
        : ini(PathMapper{}), files(PathMapper{}), services{ini, registry, files, dialogs,
                                                           [] { return std::string(); }} {
        window = std::make_unique<frmMain>(g, services, WindowTabs());
        editor = new ColorTableEditor(window.get());
        if (attach) {
            attach(window.get());
        }
        window->RunLoadStep();
    }

    // Shows the window on the Color Table tab, so that focus and mouse work as for the user.
    bool ShowColorTab() { return ShowTab(1); }
    bool ShowTab(int index) {
        window->TabStrip1()->setCurrentIndex(index);
        window->show();
        return QTest::qWaitForWindowActive(window.get());
    }
    // A click on a tab, as the user switches pages.
    void ClickTab(int index) {
        QTabBar* bar = window->TabStrip1()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    void Open(const SampleTables& tables, const QString& name = QStringLiteral("Halverd.ini")) {
        const QString path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const std::string text = tables.IniText();
        f.write(text.data(), qint64(text.size()));
        f.close();
        if (g.IsDirty) {
            dialogs.AnswerMessage(DialogService::Answer::No);
        }
        dialogs.ChooseFile(path);
        window->FileMenuClick(1);
        QCOMPARE(QString::fromStdString(g.IniPath), path);
    }

    // Selects an entry as the keyboard does: the focus alone, no press.
    void Focus(int entry) { picArray(entry)->setFocus(Qt::TabFocusReason); }

    TabState State() const {
        TabState s;
        s.table = g.ColorTable;
        s.index = g.ColorTableIndex;
        s.isDirty = g.IsDirty;
        s.selectedEntry = g.SelectedEntry;
        for (int i = 0; i < 16; ++i) {
            s.picArray[i] = picArray(i)->BackColor();
            s.picCTbl[i] = picCTbl(i)->BackColor();
            s.picClrIndex[i] = picClrIndex(i)->BackColor();
            s.flat[i] = picArray(i)->IsFlat();
            s.armed[i] = picArray(i)->GetDragMode() == PictureBox::DragMode::Automatic;
        }
        s.showColor = Pic("picShowColor")->BackColor();
        s.grView = Pic("picGRView")->BackColor();
        s.coord = Pic("picCoord")->BackColor();
        const char* colors[] = {"Red", "Green", "Blue"};
        for (int c = 0; c < 3; ++c) {
            s.sliders[c] = Slider(colors[c])->value();
            s.boxes[c] = Box(colors[c])->text();
        }
        return s;
    }

    // Points the two view swatches at entries, as a drop on the other tab does.
    void SetViewEntries(int background, int foreground) {
        g.BackgroundColorIndex = float(background);
        g.ForegroundColorIndex = float(foreground);
        Pic("picGRView")->SetBackColor(g.ColorTable[background].Value());
        Pic("picCoord")->SetBackColor(g.ColorTable[foreground].Value());
    }

    PictureBox* picArray(int i) const { return window->picArray(i); }
    PictureBox* picCTbl(int i) const { return window->picCTbl(i); }
    PictureBox* picClrIndex(int i) const { return window->picClrIndex(i); }
    PictureBox* Pic(const char* name) const { return window->Pic(QLatin1String(name)); }
    QSlider* Slider(const char* color) const {
        return window->Control<QSlider>(QStringLiteral("sld") + QLatin1String(color));
    }
    QLineEdit* Box(const char* color) const {
        return window->Control<QLineEdit>(QStringLiteral("txt") + QLatin1String(color));
    }

    QTemporaryDir dir;
    Globals g;
    MemoryRegistry registry;
    IniProfile ini;
    FileServices files;
    ScriptedDialogService dialogs;
    AppServices services;
    std::unique_ptr<frmMain> window; // goes first, before what it refers to
    ColorTableEditor* editor = nullptr;
};

} // namespace korvix

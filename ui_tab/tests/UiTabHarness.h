#pragma once

#include "AppServices.h"
#include "FileServices.h"
#include "Globals.h"
#include "IniProfile.h"
#include "MemoryRegistry.h"
#include "PaintCounter.h"
#include "PictureBox.h"
#include "ScriptedDialogService.h"
#include "UiTabEditor.h"
#include "WindowTabs.h"
#include "frmMain.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <string>

namespace korvix {

// The main window with the User Interface tab's editor attached, as the program builds it, over
// an empty registry and scripted dialogs. It is shown and has painted the preview once.
class UiTabHarness {
public:
    UiTabHarness() {
        new UiTabEditor(&window); // the window owns it
        window.RunLoadStep();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            qFatal("the window was never exposed");
        }
        QCoreApplication::processEvents();
        paints.Count = 0;
    }

    PictureBox& Pic(const char* name) const { return *window.Pic(QLatin1String(name)); }

    // A value shown as a load shows it: on every tab.
    void ShowLoaded(const std::function<void(SettingsDisplay&)>& show) const {
        for (int i = 0; i < window.TabCount(); ++i) {
            show(window.View(i));
        }
    }

    Globals g;
    MemoryRegistry registry;
    FileServices files{PathMapper()};
    IniProfile ini{PathMapper()};
    ScriptedDialogService dialogs;
    AppServices services{ini, registry, files, dialogs, [] { return std::string(); }};
    frmMain window{g, services, WindowTabs()};
    PaintCounter paints{window.Pic(QStringLiteral("picKorvixWindow"))};
};

} // namespace korvix

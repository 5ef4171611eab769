#pragma once

#include <functional>

namespace korvix {

enum class StartupMode {
    Interactive,
    // Shows the window, lets every pending event run, then ends: the start-up benchmark's probe.
    QuitWhenIdle,
};

class frmMain;

// Runs once, when the window is shown and the loop idle: a tool driving the real window (the
// README's screenshots).
using WhenShown = std::function<void(frmMain&)>;

// Reads the command line, builds the one Globals, the platform services, the window and its
// editors, runs the load step and the event loop.
int RunKorvixApplication(int argc, char** argv, StartupMode mode, const WhenShown& whenShown = {});

} // namespace korvix

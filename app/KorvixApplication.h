#pragma once

namespace korvix {

enum class StartupMode {
    Interactive,
    // Shows the window, lets every pending event run, then ends: the start-up benchmark's probe.
    QuitWhenIdle,
};

// Builds the one Globals, the platform services, the window and its editors, runs the load step
// and the event loop.
int RunKorvixApplication(int argc, char** argv, StartupMode mode);

} // namespace korvix

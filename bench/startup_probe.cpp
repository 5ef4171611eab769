// The tool itself, ending as soon as its window is shown and idle.
#include "KorvixApplication.h"

int main(int argc, char** argv) {
    return korvix::RunKorvixApplication(argc, argv, korvix::StartupMode::QuitWhenIdle);
}

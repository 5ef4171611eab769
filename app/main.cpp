/*
 * Starts the program in interactive mode, with no hook for the shown window.
 */
#include "KorvixApplication.h"

int main(int argc, char** argv) {
    return korvix::RunKorvixApplication(argc, argv, korvix::StartupMode::Interactive);
}

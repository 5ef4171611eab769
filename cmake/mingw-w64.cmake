# Cross-compiling the plain-C++ layers for 64-bit Windows with Debian's MinGW-w64.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)
# Self-contained test programs: wine finds no MinGW runtime DLLs on its own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

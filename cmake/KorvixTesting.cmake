# Plain-C++ layers test with GoogleTest (it builds for Windows too); Qt layers with QtTest.
# A cross build (MinGW for Windows) has no prebuilt GoogleTest: build Debian's sources with it.
if(NOT KORVIX_BUILD_TESTS)
    # Nothing to find: the test functions below return at once.
elseif(CMAKE_CROSSCOMPILING AND EXISTS /usr/src/googletest/CMakeLists.txt)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()

# Under wine64 Qt's offscreen platform finds no fonts; tests that measure text or open the font
# dialog run on the windows platform there (the tests have an X server under Wine anyway).
set(KORVIX_TESTS_NEEDING_FONTS tst_ControlTree tst_CommonDialog)

function(korvix_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

function(korvix_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    if(WIN32)
        # Under wine64 neither QT_QPA_PLATFORM reaches the program nor its standard output the
        # caller: the platform goes on the command line (where the test makes an application to
        # take it), the results into <name>.txt as well.
        file(STRINGS ${ARG_SOURCES} appless REGEX "QTEST_APPLESS_MAIN")
        set(platform -platform offscreen)
        if(appless)
            set(platform)
        elseif(name IN_LIST KORVIX_TESTS_NEEDING_FONTS AND CMAKE_CROSSCOMPILING)
            set(platform -platform windows)
        endif()
        add_test(NAME ${name} COMMAND ${name} ${platform} -o -,txt
                                      -o ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt,txt)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The named functions of QtTest program NAME once more at twice the size, as NAME_scale2. Not under
# wine64: it keeps QT_* variables from the programs it runs, so the scale factor would not reach.
function(korvix_add_scale2_test name)
    if(WIN32 AND CMAKE_CROSSCOMPILING)
        return()
    endif()
    add_test(NAME ${name}_scale2 COMMAND ${name} ${ARGN})
    set_tests_properties(${name}_scale2 PROPERTIES
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
endfunction()

# Sources are listed by name. A file on disk that no list names would be left out of the build
# without a word (a test most of all), so configuring stops on one.
# SOURCES: the folder's *.cpp; TESTS: the names of its tests/*.cpp.
function(korvix_check_listed)
    cmake_parse_arguments(ARG "" "" "SOURCES;TESTS" ${ARGN})
    set(listed ${ARG_SOURCES})
    foreach(name ${ARG_TESTS})
        list(APPEND listed tests/${name}.cpp)
    endforeach()
    file(GLOB found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp tests/*.cpp)
    foreach(file ${found})
        if(NOT file IN_LIST listed)
            message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${file} is in no source list: "
                                "name it in ${CMAKE_CURRENT_LIST_FILE}")
        endif()
    endforeach()
endfunction()

# GoogleTest programs tests/<name>.cpp, one a name.
function(korvix_gtests)
    cmake_parse_arguments(ARG "" "" "TESTS;LIBS" ${ARGN})
    if(NOT KORVIX_BUILD_TESTS)
        return()
    endif()
    foreach(name ${ARG_TESTS})
        korvix_add_gtest(${name} SOURCES tests/${name}.cpp LIBS ${ARG_LIBS})
        target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    endforeach()
endfunction()

# QtTest programs tests/<name>.cpp (tst_*), one a name.
function(korvix_qtests)
    cmake_parse_arguments(ARG "" "" "TESTS;LIBS" ${ARGN})
    if(NOT KORVIX_BUILD_TESTS)
        return()
    endif()
    foreach(name ${ARG_TESTS})
        korvix_add_qtest(${name} SOURCES tests/${name}.cpp LIBS ${ARG_LIBS})
        target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    endforeach()
endfunction()

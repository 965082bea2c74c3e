# What makes the builds quicker without changing what they build: a faster linker, line tables only
# where nothing reads more, ccache for every compile, and precompiled framework headers. Every source of ours parses the
# framework's module headers first, which takes most of its compile time; a precompiled header does
# that once per target.

# mold links the big test programs with their debug information in a fraction of GNU ld's time.
# MinGW keeps its own linker: mold makes no Windows programs.
if(NOT WIN32)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=mold QUORVEL_LINKER_MOLD)
    if(QUORVEL_LINKER_MOLD)
        add_link_options(-fuse-ld=mold)
    endif()
endif()

# ccache caches a compile that uses a precompiled header only when told not to compare the macros
# defined before it (nothing is defined before it), and the framework's juce_core only when told
# not to look for the time macros: its compilation date, which nothing here reads, would otherwise
# make every build directory compile it again.
# A compile ccache has not seen cost an eighth more than the compile itself: it ran the preprocessor
# once more to look the result up, and read each source's precompiled header (300 MB in the
# sanitizer builds) anew. It takes the files a compile read from the compiler's own list (-MD, which
# every compile here passes) and remembers the hash of a file it read before.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    foreach(lang C CXX)
        set(CMAKE_${lang}_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros
            CCACHE_DEPEND=true CCACHE_INODECACHE=true ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endforeach()
endif()

# How much the RelWithDebInfo builds describe: "full", or "lines" (functions and line tables:
# backtraces, sanitizer reports and profiles as with full, but no variables for a debugger). The
# debug information takes a third of the framework's compile time; tools/test.sh, whose builds no
# debugger reads, asks for lines.
set(QUORVEL_DEBUG_INFO full CACHE STRING "Debug information of RelWithDebInfo builds: full or lines")
set_property(CACHE QUORVEL_DEBUG_INFO PROPERTY STRINGS full lines)
if(QUORVEL_DEBUG_INFO STREQUAL "lines")
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
elseif(NOT QUORVEL_DEBUG_INFO STREQUAL "full")
    message(FATAL_ERROR "QUORVEL_DEBUG_INFO must be full or lines")
endif()

# The sanitizer builds only run the unit tests: their reports need the functions and lines of each
# frame (inlined ones included), which line tables give; the variables' descriptions are never read.
if(QUORVEL_SANITIZER_FLAGS)
    list(APPEND QUORVEL_SANITIZER_FLAGS -g1)
endif()

# quorvel_compile_as_driver(<target>... [UNOPTIMISED])
#
# The test programs and the hosts they load the instrument into only drive the code under test,
# which keeps its own optimisation (the plug-in's libraries, the framework's modules in it). At -O1
# the drivers compile in seven tenths of the time under the sanitizers and in three quarters in the
# plain build. The linker keeps the first copy of shared inline code it meets, often the driver's
# own, and unoptimised copies of the framework's renderer made the tests that draw half again as
# slow under ThreadSanitizer; so -O0 (UNOPTIMISED) only for a program that links the code under test
# first (quorvel_link_code_under_test_first), where it compiles in three quarters of the time of
# -O1 under the sanitizers. Call it after the target's other options: the last level given is the
# one the compiler keeps.
function(quorvel_compile_as_driver)
    cmake_parse_arguments(arg "UNOPTIMISED" "" "" ${ARGN})
    if(arg_UNOPTIMISED)
        set(level -O0)
    else()
        set(level -O1)
    endif()
    foreach(target IN LISTS arg_UNPARSED_ARGUMENTS)
        target_compile_options(${target} PRIVATE ${level})
    endforeach()
endfunction()

# quorvel_link_code_under_test_first(<target> <library>...)
#
# The linker keeps the first copy it meets of an inline function that several objects define, and
# a program's own objects come before its libraries: the test program's copies of the framework's
# software renderer (its image and edge-table fillers, instantiated by the tests' recording
# contexts) ran in place of the framework's own, at the drivers' level and, under ThreadSanitizer,
# instrumented, which made the drawing tests ten times as slow there. Naming the libraries' objects
# (the instrument's and the framework's modules) before the program's keeps their copies, so the
# code under test runs as it was compiled; the archive members they stand for are then not loaded
# again.
function(quorvel_link_code_under_test_first target)
    foreach(library IN LISTS ARGN)
        # (not the precompiled header, which CMake counts among a target's objects)
        target_link_options(${target} PRIVATE "$<FILTER:$<TARGET_OBJECTS:${library}>,INCLUDE,\\.(o|obj)$>")
    endforeach()
endfunction()

# quorvel_precompile(<target> [GROUP <name> SCAN <folder>...])
#
# Precompiles the framework and test library headers (<juce_*/juce_*.h>, GoogleTest, GoogleMock,
# Google Benchmark) that the target's sources include, or the files under SCAN include. Targets of
# one GROUP compile with the same flags and share the first one's precompiled header, which then
# holds what any of them includes.
function(quorvel_precompile target)
    cmake_parse_arguments(arg "" "GROUP" "SCAN" ${ARGN})

    if(arg_GROUP)
        get_property(first GLOBAL PROPERTY QUORVEL_PRECOMPILED_${arg_GROUP})
        if(first)
            target_precompile_headers(${target} REUSE_FROM ${first})
            _quorvel_precompile_skip_definers(${target})
            return()
        endif()
        set_property(GLOBAL PROPERTY QUORVEL_PRECOMPILED_${arg_GROUP} ${target})
    endif()

    set(files)
    if(arg_SCAN)
        foreach(folder IN LISTS arg_SCAN)
            file(GLOB_RECURSE found ${folder}/*.cpp ${folder}/*.h)
            list(APPEND files ${found})
        endforeach()
    else()
        # The target's sources, and the headers beside them (test support headers are no sources).
        get_target_property(sources ${target} SOURCES)
        get_target_property(sourceDir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir})
            cmake_path(GET source PARENT_PATH folder)
            file(GLOB beside ${folder}/*.h)
            list(APPEND files ${source} ${beside})
        endforeach()
    endif()
    list(REMOVE_DUPLICATES files)

    set(headers)
    foreach(file IN LISTS files)
        if(EXISTS ${file})
            file(STRINGS ${file} includes REGEX "^#include <(juce_[a-z_]+/juce_[a-z_]+|gtest/gtest|gmock/gmock|benchmark/benchmark)\\.h>")
            list(APPEND headers ${includes})
        endif()
    endforeach()
    list(TRANSFORM headers REPLACE "^#include (<.+>).*$" "\\1")
    list(REMOVE_DUPLICATES headers)
    list(SORT headers)

    if(headers)
        target_precompile_headers(${target} PRIVATE ${headers})
    endif()
    _quorvel_precompile_skip_definers(${target})
endfunction()

# A source that defines a macro before it includes something (NOMINMAX before windows.h, say)
# compiles without the precompiled header, which would come before the definition.
function(_quorvel_precompile_skip_definers target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir} OUTPUT_VARIABLE path)
        if(NOT path MATCHES "\\.cpp$" OR NOT EXISTS ${path})
            continue()
        endif()
        file(STRINGS ${path} directives REGEX "^[ \t]*#[ \t]*(define|include)[ \t]")
        set(defined FALSE)
        foreach(directive IN LISTS directives)
            if(directive MATCHES "^[ \t]*#[ \t]*define")
                set(defined TRUE)
            elseif(defined)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
                break()
            endif()
        endforeach()
    endforeach()
endfunction()


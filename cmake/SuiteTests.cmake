# quorvel_add_suite_tests(<target> [FILTER <GoogleTest filter>] [NAME_SUFFIX <text>]
#                         [PROPERTIES <name> <value>...])
#
# Like gtest_discover_tests, but one CTest test per suite: it runs the suite's cases that FILTER
# selects in one process, named after the suite (and NAME_SUFFIX, for a suite that two calls share).
# The sanitizer builds use it: an instrumented test program takes longer to start and to check its
# heap at exit than most of its cases take to run, and the whole program run once per case spent more
# than half of those builds' test time starting and stopping. The cases are listed when the program
# is built, as gtest_discover_tests lists them.
set(QUORVEL_SUITE_LISTER ${CMAKE_CURRENT_LIST_DIR}/SuiteTestsList.cmake)

function(quorvel_add_suite_tests target)
    cmake_parse_arguments(arg "" "FILTER;NAME_SUFFIX" "PROPERTIES" ${ARGN})

    get_property(calls TARGET ${target} PROPERTY QUORVEL_SUITE_TEST_CALLS)
    if(NOT calls)
        set(calls 0)
    endif()
    math(EXPR calls "${calls} + 1")
    set_property(TARGET ${target} PROPERTY QUORVEL_SUITE_TEST_CALLS ${calls})

    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_${calls})
    set(properties)
    foreach(item IN LISTS arg_PROPERTIES)
        string(APPEND properties " [==[${item}]==]")
    endforeach()
    # What the lister reads: the program's path is known only at generation time.
    file(GENERATE OUTPUT ${base}_arguments.cmake CONTENT
"set(executable [==[$<TARGET_FILE:${target}>]==])
set(filter [==[${arg_FILTER}]==])
set(suffix [==[${arg_NAME_SUFFIX}]==])
set(properties${properties})
set(output [==[${base}_tests.cmake]==])
")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D arguments=${base}_arguments.cmake -P ${QUORVEL_SUITE_LISTER}
        BYPRODUCTS ${base}_tests.cmake
        VERBATIM)

    # Before the first build there is no list yet: a test that says so stands in for it.
    file(WRITE ${base}_include.cmake
"if(EXISTS [==[${base}_tests.cmake]==])
    include([==[${base}_tests.cmake]==])
else()
    add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# Debian's JUCE 7.0.5 with the project's mends (cmake/juce-*.patch, each hunk commented with what it
# mends). A patched module is copied into the build tree and patched there at configure time, only
# when its patch or one of the system's files it changes changed; the system's files stay as they
# are. The module's targets then compile the patched copy, in the Linux and the Windows build alike.
set(QUORVEL_PATCHED_JUCE ${CMAKE_BINARY_DIR}/juce-patched)

# quorvel_patch_juce_module(<module> <patch> FILES <the module's files it changes> TARGETS <targets>)
function(quorvel_patch_juce_module module patch)
    cmake_parse_arguments(arg "" "" "FILES;TARGETS" ${ARGN})
    set(source ${JUCE_MODULES_DIR}/${module})
    set(copy ${QUORVEL_PATCHED_JUCE}/${module})
    set(stamp_file ${QUORVEL_PATCHED_JUCE}/${module}.stamp)

    file(SHA256 ${patch} stamp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch})

    foreach(changed IN LISTS arg_FILES)
        file(SHA256 ${source}/${changed} changed_hash)
        string(APPEND stamp " ${changed_hash}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source}/${changed})
    endforeach()

    set(previous_stamp)
    if(EXISTS ${stamp_file})
        file(READ ${stamp_file} previous_stamp)
    endif()

    if(NOT previous_stamp STREQUAL stamp)
        find_program(QUORVEL_PATCH_PROGRAM patch REQUIRED)
        file(REMOVE_RECURSE ${copy})
        file(REMOVE ${stamp_file})
        file(COPY ${source} DESTINATION ${QUORVEL_PATCHED_JUCE})
        execute_process(COMMAND ${QUORVEL_PATCH_PROGRAM} -p1 --forward --batch --quiet -i ${patch}
                        WORKING_DIRECTORY ${copy}
                        RESULT_VARIABLE patch_result)

        if(NOT patch_result EQUAL 0)
            file(REMOVE_RECURSE ${copy})
            message(FATAL_ERROR "${patch} does not apply to ${source}")
        endif()

        file(WRITE ${stamp_file} "${stamp}")
    endif()

    foreach(target IN LISTS arg_TARGETS)
        get_target_property(sources ${target} INTERFACE_SOURCES)
        list(TRANSFORM sources REPLACE "^${source}/" "${copy}/")
        set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
    endforeach()
endfunction()

# Faults the VST3 client shows in real hosts.
quorvel_patch_juce_module(juce_audio_plugin_client ${CMAKE_CURRENT_LIST_DIR}/juce-vst3-client.patch
                          FILES VST3/juce_VST3_Wrapper.cpp
                          TARGETS juce_audio_plugin_client_VST3)

# Work every frame's paint does that changes no pixel: the Linux window clearing what an opaque
# editor paints over, and the clip copied for each child its repaint misses.
quorvel_patch_juce_module(juce_gui_basics ${CMAKE_CURRENT_LIST_DIR}/juce-gui-basics.patch
                          FILES native/juce_linux_Windowing.cpp components/juce_Component.cpp
                          TARGETS juce_gui_basics)

# Debian's JUCE 7.0.5 VST3 client with the project's mends for faults it shows in real hosts
# (cmake/juce-vst3-client.patch, each hunk commented with the fault it mends). The client module is
# copied into the build tree and patched there at configure time, only when the patch or the
# system's copy changed; the system's files stay as they are. The VST3 wrapper target then compiles
# the patched copy, in the Linux and the Windows build alike.
set(QUORVEL_CLIENT_PATCH ${CMAKE_CURRENT_LIST_DIR}/juce-vst3-client.patch)
set(QUORVEL_CLIENT_SOURCE ${JUCE_MODULES_DIR}/juce_audio_plugin_client)
set(QUORVEL_CLIENT_COPY ${CMAKE_BINARY_DIR}/juce-patched)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${QUORVEL_CLIENT_PATCH} ${QUORVEL_CLIENT_SOURCE}/VST3/juce_VST3_Wrapper.cpp)

file(SHA256 ${QUORVEL_CLIENT_PATCH} patch_hash)
file(SHA256 ${QUORVEL_CLIENT_SOURCE}/VST3/juce_VST3_Wrapper.cpp source_hash)
set(stamp "${patch_hash} ${source_hash}")
set(stamp_file ${QUORVEL_CLIENT_COPY}/patched.stamp)

if(EXISTS ${stamp_file})
    file(READ ${stamp_file} previous_stamp)
endif()

if(NOT previous_stamp STREQUAL stamp)
    find_program(QUORVEL_PATCH_PROGRAM patch REQUIRED)
    file(REMOVE_RECURSE ${QUORVEL_CLIENT_COPY})
    file(COPY ${QUORVEL_CLIENT_SOURCE} DESTINATION ${QUORVEL_CLIENT_COPY})
    execute_process(COMMAND ${QUORVEL_PATCH_PROGRAM} -p1 --forward --batch --quiet -i ${QUORVEL_CLIENT_PATCH}
                    WORKING_DIRECTORY ${QUORVEL_CLIENT_COPY}/juce_audio_plugin_client
                    RESULT_VARIABLE patch_result)

    if(NOT patch_result EQUAL 0)
        file(REMOVE_RECURSE ${QUORVEL_CLIENT_COPY})
        message(FATAL_ERROR "${QUORVEL_CLIENT_PATCH} does not apply to ${QUORVEL_CLIENT_SOURCE}")
    endif()

    file(WRITE ${stamp_file} "${stamp}")
endif()

get_target_property(client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM client_sources REPLACE "^${QUORVEL_CLIENT_SOURCE}/" "${QUORVEL_CLIENT_COPY}/juce_audio_plugin_client/")
set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${client_sources}")

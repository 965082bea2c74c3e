# quorvel_add_layer(<folder> [<folder it builds on>...])
#
# Makes src/<folder> the static library Quorvel<Folder> (QuorvelEngine, QuorvelUi, and QuorvelLxText
# for the folder lx/text), which sees only its own folder and the folders named: src itself is no
# include directory; the library's include root, <build>/layers/<folder> (layers/lx-text for lx/text),
# holds a symbolic link to each of those folders at its own path and nothing else, so an include of
# "editor/..." in src/engine does not compile, nor one of "lx/controls/..." in src/lx/text. Every
# header of the folder is compiled too (<build>/layers/<folder>Headers.cpp), so a header no source of
# the folder includes is held to the same root.
#
# The JUCE modules are compiled once, in Quorvel (the plug-in's shared code): the libraries take its
# include directories and definitions and link it for its symbols. Quorvel in turn links the top
# library (the plug-in's factory creates the processor, which creates the editor): a cycle of static
# libraries, which CMake repeats on the link line (LINK_INTERFACE_MULTIPLICITY).
function(quorvel_layer_target folder result)
    set(target Quorvel)
    string(REPLACE "/" ";" parts ${folder})
    foreach(part ${parts})
        string(SUBSTRING ${part} 0 1 first)
        string(TOUPPER ${first} first)
        string(SUBSTRING ${part} 1 -1 rest)
        string(APPEND target ${first}${rest})
    endforeach()
    set(${result} ${target} PARENT_SCOPE)
endfunction()

function(quorvel_add_layer folder)
    quorvel_layer_target(${folder} target)

    set(src ${PROJECT_SOURCE_DIR}/src)
    string(REPLACE "/" "-" name ${folder})
    set(root ${PROJECT_BINARY_DIR}/layers/${name})
    file(REMOVE_RECURSE ${root}) # removes the links only, never what they point to
    file(MAKE_DIRECTORY ${root})
    foreach(seen ${folder} ${ARGN})
        get_filename_component(parent ${root}/${seen} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${src}/${seen} ${root}/${seen} SYMBOLIC)
    endforeach()

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${src}/${folder}/*.cpp ${src}/${folder}/*.h)
    file(GLOB_RECURSE headers RELATIVE ${src} CONFIGURE_DEPENDS ${src}/${folder}/*.h)
    list(TRANSFORM headers REPLACE "(.+)" "#include \"\\1\"")
    list(JOIN headers "\n" headers)
    set(allHeaders ${PROJECT_BINARY_DIR}/layers/${name}Headers.cpp)
    file(GENERATE OUTPUT ${allHeaders} CONTENT "${headers}\n")

    add_library(${target} STATIC ${sources} ${allHeaders})
    set_property(GLOBAL APPEND PROPERTY QUORVEL_LAYER_TARGETS ${target})
    target_include_directories(${target} PRIVATE ${root} $<TARGET_PROPERTY:Quorvel,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Quorvel,COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE ${QUORVEL_SANITIZER_FLAGS})
    # As the plug-in's shared code: hidden, so the module exports only its entry points.
    set_target_properties(${target} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
                                               VISIBILITY_INLINES_HIDDEN ON LINK_INTERFACE_MULTIPLICITY 3)

    foreach(seen ${ARGN})
        quorvel_layer_target(${seen} seenTarget)
        target_link_libraries(${target} PRIVATE ${seenTarget})
    endforeach()
    target_link_libraries(${target} PRIVATE Quorvel)

    # The layers compile with the same flags: one precompiled header of what any of them includes.
    quorvel_precompile(${target} GROUP layers SCAN ${src})
endfunction()

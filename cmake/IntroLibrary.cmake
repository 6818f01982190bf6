# SPDX-License-Identifier: MIT
# intro_library(<name> DEPS <targets...>): a static library of every .cpp in the calling
# folder (not its subfolders), with the project root as the include root, so that code
# includes "runtime/numbers.h", "graphics/graphics_kit.h" and so on.
function(intro_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} "${PROJECT_SOURCE_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
endfunction()

# intro_node_program(<target>): with emscripten, a program run by node, on node's own file
# system (NODERAWFS), so that paths, standard output and exit codes behave as a native
# program's. The module is compiled at start-up from the file beside the script: node's
# fetch takes no plain path.
function(intro_node_program target)
  target_link_options(${target} PRIVATE
    -fexceptions -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=32MB -sTOTAL_STACK=4MB)
  # emcc runs its JavaScript tools with the machine's Node; Debian keeps their modules here.
  if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs)
    set_target_properties(${target} PROPERTIES
      CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
  endif()
endfunction()

# intro_test(<name> DEPS <targets...> [NOT_UNDER_NODE <files...>]): one GoogleTest executable
# of every .cpp in the calling folder, registered with CTest test by test. The files named
# after NOT_UNDER_NODE are left out of the WebAssembly build, which runs one thread.
function(intro_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;NOT_UNDER_NODE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(EMSCRIPTEN)
    foreach(file ${ARG_NOT_UNDER_NODE})
      list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    endforeach()
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(EMSCRIPTEN)
    intro_node_program(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# intro_windows_resource(<target> <description> [ICON <file.ico>]): version information, and
# the icon when its file is there, compiled into a Windows program. Configuring again picks
# up an icon added later.
function(intro_windows_resource target description)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "ICON" "" ${ARGN})
  enable_language(RC)
  set(INTRO_PROGRAM ${target})
  set(INTRO_DESCRIPTION "${description}")
  set(INTRO_ICON_LINE "")
  if(ARG_ICON)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ARG_ICON}")
    if(EXISTS "${ARG_ICON}")
      set(INTRO_ICON_LINE "1 ICON \"${ARG_ICON}\"")
    endif()
  endif()
  configure_file("${PROJECT_SOURCE_DIR}/apps/program_resource.rc.in"
                 "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc" @ONLY)
  target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
endfunction()

# Shared CMake helpers.

# Adds every immediate sub-folder of the current source folder that has a
# CMakeLists.txt, so a new area never needs an edit of its parent.
function(vireo_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vireo_add_gtest(NAME SOURCES a.cpp ... LIBS lib ... [XVFB] [FIXTURES name ...])
# A GoogleTest executable whose main creates the Qt application object.
# XVFB: the test needs a real display (run under xvfb-run, xcb platform).
# FIXTURES: ctest fixtures its tests require (a peer started by a setup test).
function(vireo_add_gtest name)
  cmake_parse_arguments(T "XVFB" "TIMEOUT" "SOURCES;LIBS;FIXTURES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE vireo_test_main ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_XVFB)
    # One window at a time on the shared virtual display: with no window manager, windows
    # opened side by side take the focus from each other.
    list(APPEND props LABELS display RUN_SERIAL TRUE ENVIRONMENT "VIREO_TEST_DISPLAY=1")
  endif()
  if(T_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ${props})
endfunction()

# vireo_add_bench(NAME SOURCES ... LIBS ...): a benchmark executable, not run by ctest.
function(vireo_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
endfunction()

# vireo_add_qml_module(<target> URI <uri> [QML_FILES ...] [SOURCES ...] [RESOURCES ...]
#                      [DEPENDENCIES ...] [IMPORTS ...])
# The QML module of a library, the same way everywhere: resources under /qt/qml, the module's
# files in the build folder under its URI's path (so that qmllint and the other modules find
# it), version 1.0, depending on QtQuick and the given modules.
# The URI is "Vireo." followed by the library's folder path in UpperCamelCase segments:
# ui/ is Vireo.Ui, screens/home is Vireo.Screens.Home, player/livetv is Vireo.Player.LiveTv.
function(vireo_add_qml_module target)
  cmake_parse_arguments(M "NO_LINT" "URI" "QML_FILES;SOURCES;RESOURCES;DEPENDENCIES;IMPORTS" ${ARGN})
  if(NOT M_URI)
    message(FATAL_ERROR "vireo_add_qml_module(${target}): URI is missing")
  endif()
  string(REPLACE "." "/" uri_path ${M_URI})
  set(extra)
  foreach(kind QML_FILES SOURCES RESOURCES IMPORTS)
    if(M_${kind})
      list(APPEND extra ${kind} ${M_${kind}})
    endif()
  endforeach()
  if(M_NO_LINT)
    list(APPEND extra NO_LINT)
  endif()
  qt_add_qml_module(${target}
    URI ${M_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${uri_path}
    DEPENDENCIES QtQuick ${M_DEPENDENCIES}
    ${extra}
  )
endfunction()

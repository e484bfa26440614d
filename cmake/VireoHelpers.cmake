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

# vireo_add_gtest(NAME SOURCES a.cpp ... LIBS lib ... [XVFB])
# A GoogleTest executable whose main creates the Qt application object.
# XVFB: the test needs a real display (run under xvfb-run, xcb platform).
function(vireo_add_gtest name)
  cmake_parse_arguments(T "XVFB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE vireo_test_main ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_XVFB)
    list(APPEND props LABELS display ENVIRONMENT "VIREO_TEST_DISPLAY=1")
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

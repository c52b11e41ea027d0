# Helpers shared by every folder's CMakeLists.txt.

# Adds the CMakeLists.txt of each listed subfolder. A listed folder without one is an error: a module folder
# appears together with its module, so a missing one is a typo or a half-landed change.
function(skystairs_add_subdirectories)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed as a module folder but has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# skystairs_add_test(NAME <exe> LABEL <unit|integration|playthrough|render> SOURCES ... LIBS ...)
# One GoogleTest executable; each test case is registered with CTest under the given label.
function(skystairs_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  # A test's own sources are set-up and checks: at -O1 (-O0 under the sanitizers) they compile a quarter
  # faster, and the code under test keeps its configuration's optimisation.
  if(SKYSTAIRS_SANITIZE)
    target_compile_options(${T_NAME} PRIVATE -O0)
  else()
    target_compile_options(${T_NAME} PRIVATE $<$<CONFIG:Release>:-O1>)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# skystairs_add_bench(NAME <exe> SOURCES ... LIBS ...)
function(skystairs_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# gw_library(name DIRS dir... [RECURSE] [EXCLUDE regex...] [EXTRA file...] LIBS lib...)
# A static library of every .cpp in the given folders. An empty folder yields an
# interface library, so later folders can be linked before they hold code.
function(gw_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DIRS;LIBS;EXCLUDE;EXTRA" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    if(ARG_RECURSE)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    else()
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    endif()
    list(APPEND sources ${found})
  endforeach()
  if(name STREQUAL "gw_platform")
    list(FILTER sources EXCLUDE REGEX "/platform/sdl/")
  endif()
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  list(APPEND sources ${ARG_EXTRA})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# gw_test_suite(name DIR dir LIBS lib...): one GoogleTest binary per tests/ folder.
function(gw_test_suite name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock gw_test_support)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_TIMEOUT 60
    # A test that calls GTEST_SKIP (no GL context, no audio device) is reported as skipped.
    PROPERTIES ENVIRONMENT "GW_SOURCE_DIR=${CMAKE_SOURCE_DIR};GW_BINARY_DIR=${CMAKE_BINARY_DIR}"
               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  add_dependencies(${name} gw_assets)
endfunction()

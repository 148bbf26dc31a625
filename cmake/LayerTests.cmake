# One GoogleTest binary per layer, from the *_test.cpp files of the
# directory's tests/ folder; in the Windows cross build the same binary runs
# under Wine (with the warm wineserver of the Wine fixture).
#
#   k4t_layer_tests(<name> [FROM <folder>] LINK <libraries>...)   FROM: tests/ by default
include_guard(GLOBAL)

function(k4t_layer_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FROM" "LINK")
  if(NOT arg_FROM)
    set(arg_FROM tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${arg_FROM}/*_test.cpp)
  add_executable(${name} ${sources})
  if(WIN32)
    # tests/support/windows/thread_watcher.h says why not gtest_main.
    target_link_libraries(${name} PRIVATE ${arg_LINK} k4t_test_main)
  else()
    target_link_libraries(${name} PRIVATE ${arg_LINK} GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE K4T_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(CMAKE_CROSSCOMPILING)
    include(${CMAKE_SOURCE_DIR}/cmake/WineTests.cmake)
    k4t_wine_test_target(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${K4T_WINE_TEST_PROPERTIES})
  else()
    gtest_discover_tests(${name})
  endif()
endfunction()

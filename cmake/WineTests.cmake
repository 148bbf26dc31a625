# Running cross-built Windows tests under Wine, in a private prefix of the
# build tree (<build>/wineprefix, the prefix that CMAKE_CROSSCOMPILING_EMULATOR
# of cmake/toolchain-mingw32.cmake names).  ~/.wine is never used.
#
# Use from any CMakeLists.txt of a cross build:
#
#   include(${CMAKE_SOURCE_DIR}/cmake/WineTests.cmake)
#
#   add_executable(my_tests ...)
#   k4t_wine_test_target(my_tests)        # prefix exists before the
#                                          # POST_BUILD test discovery runs
#   gtest_discover_tests(my_tests DISCOVERY_TIMEOUT 60
#       PROPERTIES ${K4T_WINE_TEST_PROPERTIES})
#
#   add_test(NAME my_script COMMAND ${K4T_WINE} cscript //nologo x.vbs)
#   k4t_wine_tests(my_script)              # same properties for plain tests
#
#   # Tests that need a COM server registered in the prefix (regsvr32 before,
#   # regsvr32 /u after; the fixture is named after the target):
#   k4t_wine_registered_dll(K4Tprep)       # defines fixture "registered_K4Tprep"
#   set_tests_properties(my_script PROPERTIES FIXTURES_REQUIRED registered_K4Tprep)
#
# What it provides:
#   target k4t_wineprefix       makes the prefix once (wineboot -i, null
#                               graphics driver); a stamp file marks it done.
#   K4T_WINE                    the command prefix that runs a Windows program
#                               in the prefix (env WINEPREFIX=... wine).
#   K4T_WINESERVER              the same for wineserver.
#   fixture k4t_wineserver      tests "wineserver_start" (wineserver -p) and
#                               "wineserver_stop" (wineserver -k): one warm
#                               server for the whole run (a cold Wine process
#                               takes seconds, a warm one a fraction).
#   K4T_WINE_TEST_PROPERTIES    FIXTURES_REQUIRED k4t_wineserver,
#                               RESOURCE_LOCK wineprefix (Wine tests run one
#                               at a time: they share one registry), LABELS wine.
#
# Running: ctest --test-dir <build> -L wine   (or plain ctest).
#
# Include it in every directory that declares Wine tests: the variables and
# functions are set in each including scope, the target and the fixture
# tests are made once.
if(NOT CMAKE_CROSSCOMPILING OR NOT WIN32)
  return()
endif()

find_program(K4T_WINE_PROGRAM wine REQUIRED)
find_program(K4T_WINESERVER_PROGRAM NAMES wineserver
             PATHS /usr/lib/wine /usr/lib/i386-linux-gnu/wine REQUIRED)

if(NOT K4T_WINEPREFIX)
  set(K4T_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
endif()
# win32, or win64 for the 64-bit tree (a WoW64 prefix: it runs 32- and 64-bit
# programs); the toolchain file says which.
if(NOT K4T_WINEARCH)
  set(K4T_WINEARCH win32)
endif()
if(NOT K4T_WINE_LOCALE)
  set(K4T_WINE_LOCALE LC_ALL=C.UTF-8)  # as the toolchain file says why
endif()
set(K4T_WINE_ENV env WINEPREFIX=${K4T_WINEPREFIX} WINEARCH=${K4T_WINEARCH} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= ${K4T_WINE_LOCALE})
set(K4T_WINE ${K4T_WINE_ENV} ${K4T_WINE_PROGRAM})
set(K4T_WINESERVER ${K4T_WINE_ENV} ${K4T_WINESERVER_PROGRAM})

get_property(_k4t_wine_made GLOBAL PROPERTY K4T_WINE_INFRASTRUCTURE)
if(NOT _k4t_wine_made)
  set_property(GLOBAL PROPERTY K4T_WINE_INFRASTRUCTURE TRUE)
  set(_k4t_wine_stamp ${K4T_WINEPREFIX}/.k4t-prefix-ready)
  add_custom_command(
    OUTPUT ${_k4t_wine_stamp}
    COMMAND ${CMAKE_COMMAND} -DPREFIX=${K4T_WINEPREFIX} -DSTAMP=${_k4t_wine_stamp}
            -DWINEARCH=${K4T_WINEARCH}
            -DWINE=${K4T_WINE_PROGRAM} -DWINESERVER=${K4T_WINESERVER_PROGRAM}
            -P ${CMAKE_CURRENT_LIST_DIR}/WinePrefixSetup.cmake
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/WinePrefixSetup.cmake
    COMMENT "Creating the private Wine prefix"
    VERBATIM)
  add_custom_target(k4t_wineprefix ALL DEPENDS ${_k4t_wine_stamp})

  # The server detaches, and so do the prefix's system processes (services,
  # winedevice, rpcss) that the first Wine program starts: started here with
  # their output on /dev/null, they cannot hold the pipes of a later test open,
  # which would make CTest wait for ever.  Exit status 2 of wineserver -p means
  # a server of this prefix is running already, which is fine.
  string(JOIN " " _k4t_wineserver_line ${K4T_WINESERVER})
  string(JOIN " " _k4t_wine_line ${K4T_WINE})
  add_test(NAME wineserver_start
    COMMAND sh -c "${_k4t_wineserver_line} -p </dev/null >/dev/null 2>&1; rc=$?; { [ $rc -eq 0 ] || [ $rc -eq 2 ]; } && ${_k4t_wine_line} wineboot </dev/null >/dev/null 2>&1")
  add_test(NAME wineserver_stop COMMAND ${K4T_WINESERVER} -k)
  set_tests_properties(wineserver_start PROPERTIES FIXTURES_SETUP k4t_wineserver
                       RESOURCE_LOCK wineprefix LABELS wine)
  # -k fails when the server is already gone; that is not a test failure.
  set_tests_properties(wineserver_stop PROPERTIES FIXTURES_CLEANUP k4t_wineserver
                       RESOURCE_LOCK wineprefix LABELS wine
                       PASS_REGULAR_EXPRESSION ".*")

endif()

set(K4T_WINE_TEST_PROPERTIES
    FIXTURES_REQUIRED k4t_wineserver RESOURCE_LOCK wineprefix LABELS wine)

# Makes the prefix a prerequisite of a test binary, so that the POST_BUILD
# discovery of gtest_discover_tests finds it ready.
function(k4t_wine_test_target target)
  add_dependencies(${target} k4t_wineprefix)
endfunction()

# Gives plain add_test() tests the Wine test properties.
function(k4t_wine_tests)
  set_tests_properties(${ARGN} PROPERTIES ${K4T_WINE_TEST_PROPERTIES})
endfunction()

# Fixture "registered_<target>": the DLL of <target> registered in the prefix
# with Wine's regsvr32 before the tests that require it, removed after them.
# Defined once per build however many directories ask for it.
function(k4t_wine_registered_dll target)
  k4t_wine_registered_file(registered_${target} Z:$<TARGET_FILE:${target}>)
endfunction()

# The same for a DLL given by its Windows path: fixture <fixture>.  In a
# WoW64 prefix, regsvr32 puts a 32-bit DLL in the 32-bit view by itself.
function(k4t_wine_registered_file fixture dll)
  get_property(defined GLOBAL PROPERTY K4T_WINE_FIXTURE_${fixture})
  if(defined)
    return()
  endif()
  set_property(GLOBAL PROPERTY K4T_WINE_FIXTURE_${fixture} TRUE)
  add_test(NAME ${fixture}_setup COMMAND ${K4T_WINE} regsvr32 /s ${dll})
  add_test(NAME ${fixture}_cleanup COMMAND ${K4T_WINE} regsvr32 /s /u ${dll})
  set_tests_properties(${fixture}_setup PROPERTIES FIXTURES_SETUP ${fixture}
                       ${K4T_WINE_TEST_PROPERTIES})
  set_tests_properties(${fixture}_cleanup PROPERTIES FIXTURES_CLEANUP ${fixture}
                       ${K4T_WINE_TEST_PROPERTIES})
endfunction()

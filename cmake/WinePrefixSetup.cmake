# Creates (or brings up to date) the private Wine prefix of a build tree.
# Run by cmake/WineTests.cmake as:
#   cmake -DPREFIX=<dir> -DSTAMP=<file> -DWINE=<wine> -DWINESERVER=<wineserver>
#         [-DWINEARCH=win32|win64]
#         -P WinePrefixSetup.cmake
# WINE and WINESERVER are the programs WineTests.cmake found (wineserver
# need not be on PATH).  Never touches ~/.wine: WINEPREFIX is always set
# explicitly.
if(NOT PREFIX OR NOT STAMP OR NOT WINE OR NOT WINESERVER)
  message(FATAL_ERROR "WinePrefixSetup.cmake needs -DPREFIX=... -DSTAMP=... -DWINE=... -DWINESERVER=...")
endif()

set(ENV{WINEPREFIX} "${PREFIX}")
if(NOT WINEARCH)
  set(WINEARCH win32)
endif()
set(ENV{WINEARCH} ${WINEARCH})
set(ENV{WINEDEBUG} -all)
# No Mono/Gecko installer prompts while the prefix is made.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")

function(run_step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Wine prefix set-up failed (${rc}): ${ARGN}")
  endif()
endfunction()

message(STATUS "Creating Wine prefix ${PREFIX}")
run_step(${WINE} wineboot -i)
run_step(${WINESERVER} -w)
# The null graphics driver: windows can be created and driven by messages
# with no display at all.
run_step(${WINE} reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f)
run_step(${WINESERVER} -w)
file(TOUCH "${STAMP}")

# regsvr32 registers K4Tprep.dll and removes it again; the registry shows it.
#   cmake -DWINE=<wine command, '|'-separated> -DDLL=<Windows path> [-DREG_VIEW=/reg:64]
#         -P regsvr32_round_trip.cmake
# REG_VIEW: the registry view that reg reads (a 64-bit DLL in a WoW64 prefix).
string(REPLACE "|" ";" wine "${WINE}")

function(run expect_success)
  set(view)
  if(ARGV1 STREQUAL "reg")
    set(view ${REG_VIEW})
  endif()
  execute_process(COMMAND ${wine} ${ARGN} ${view} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_success AND NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}${err}")
  elseif(NOT expect_success AND rc EQUAL 0)
    message(FATAL_ERROR "unexpectedly succeeded: ${ARGN}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run(TRUE regsvr32 /s "${DLL}")
run(TRUE reg query "HKCR\\K4Tprep.Parser\\CLSID" /ve)
string(REGEX MATCH "{[0-9A-Fa-f-]+}" clsid "${output}")
if(NOT clsid)
  message(FATAL_ERROR "no class id under K4Tprep.Parser\\CLSID:\n${output}")
endif()
run(TRUE reg query "HKCR\\CLSID\\${clsid}\\InprocServer32" /ve)
string(REPLACE "/" "\\" dll_backslashed "${DLL}")
string(FIND "${output}" "${dll_backslashed}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "InprocServer32 does not name ${dll_backslashed}:\n${output}")
endif()

run(TRUE regsvr32 /s /u "${DLL}")
run(FALSE reg query "HKCR\\K4Tprep.Parser")
run(FALSE reg query "HKCR\\K4Tprep.Parser.1")
run(FALSE reg query "HKCR\\CLSID\\${clsid}")
run(TRUE reg query "HKCR\\CLSID" /ve)
message(STATUS "registered and removed ${clsid}")

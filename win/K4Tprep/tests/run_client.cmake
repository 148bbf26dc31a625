# Runs one client of K4Tprep and judges it by its output, since Wine's
# cscript exits with 0 whatever the script says.
#   cmake -DCOMMAND=<command, '|'-separated> [-DSERVED_BY=<Windows path of the DLL>]
#         -P run_client.cmake
# Passes when the output says "all checks passed", has no "FAILED:" line
# and, with SERVED_BY, names that DLL as the one that served the client.
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(out MATCHES "FAILED:" OR NOT out MATCHES "all checks passed")
  message(FATAL_ERROR "client failed (${rc}):\n${out}${err}")
endif()
if(SERVED_BY)
  string(REPLACE "/" "\\" expected "${SERVED_BY}")
  string(TOLOWER "${expected}" expected)
  string(TOLOWER "${out}" lower)
  string(FIND "${lower}" "served by ${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not served by ${SERVED_BY}:\n${out}")
  endif()
endif()
message(STATUS "${out}")

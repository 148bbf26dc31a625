# Both DLLs registered side by side in the WoW64 prefix of the 64-bit tree:
# the 64-bit one in the 64-bit view, the 32-bit one (K4T_PREP32_DLL, from the
# 32-bit tree) in the 32-bit view.  Each kind of client gets the DLL of its
# own kind, in process, and both write the same bytes.
set(dll64 "Z:$<TARGET_FILE:K4Tprep>")
set(dll32 "Z:${K4T_PREP32_DLL}")
k4t_wine_registered_file(registered_64 ${dll64})
k4t_wine_registered_file(registered_32 ${dll32})
set(both "registered_64;registered_32")

k4t_client_test(side_by_side.client64 "${both}" SERVED_BY ${dll64}
  COMMAND ${K4T_WINE} $<TARGET_FILE:k4tprep_client> ${k4t_client_data} "Z:${k4t_client_out}" 64)
k4t_client_test(side_by_side.client32 "${both}" SERVED_BY ${dll32}
  COMMAND ${K4T_WINE} ${K4T_PREP32_CLIENT} ${k4t_client_data} "Z:${k4t_client_out}" 32)

# The 64-bit script host is System32's cscript, the 32-bit one SysWOW64's.
set(cscript64 "C:\\windows\\system32\\cscript.exe")
set(cscript32 "C:\\windows\\syswow64\\cscript.exe")
foreach(bits 64 32)
  foreach(language vbs js)
    k4t_client_test(side_by_side.${language}${bits} "${both}"
      COMMAND ${K4T_WINE} ${cscript${bits}} //nologo "Z:${CMAKE_CURRENT_SOURCE_DIR}/client.${language}"
              ${k4t_client_data} "Z:${k4t_client_out}")
  endforeach()
endforeach()

add_test(NAME side_by_side.same_bytes
  COMMAND sh -c "cmp early-64.txt early-32.txt && cmp late-64.txt late-32.txt && cmp early-64.txt late-64.txt"
  WORKING_DIRECTORY ${k4t_client_out})
set_tests_properties(side_by_side.same_bytes PROPERTIES
  DEPENDS "side_by_side.client64;side_by_side.client32" LABELS wine)

# The installer's test (msi_test.sh) in the WoW64 prefix of the 64-bit tree,
# which gets the installers and the 32-bit DLL and client from the 32-bit
# tree: K4T_MSI, K4T_MSI_PREVIOUS, K4T_PREP32_DLL, K4T_PREP32_CLIENT, and
# K4T_RELEASE_DIR, the files the installer holds.
# Included by win/K4Tprep/tests, beside the clients it runs.
if(NOT (K4T_MSI AND K4T_MSI_PREVIOUS AND K4T_PREP32_DLL AND K4T_PREP32_CLIENT AND K4T_RELEASE_DIR))
  return()
endif()
add_executable(wait_for_window ${CMAKE_SOURCE_DIR}/packaging/msi/tests/wait_for_window.cpp)
target_link_libraries(wait_for_window PRIVATE shell32)
string(JOIN " " wine_line ${K4T_WINE})
set(wine_runner ${CMAKE_CURRENT_BINARY_DIR}/wine-run.sh)
file(GENERATE OUTPUT ${wine_runner}
     CONTENT "#!/bin/sh\nexec ${wine_line} \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
add_test(NAME installer.install_upgrade_uninstall
  COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/msi/tests/msi_test.sh ${wine_runner} ${K4T_WINEPREFIX}
          ${K4T_MSI} ${K4T_MSI_PREVIOUS} ${PROJECT_VERSION}
          $<TARGET_FILE:k4tprep_client> ${K4T_PREP32_CLIENT} ${CMAKE_CURRENT_SOURCE_DIR}/data
          ${CMAKE_CURRENT_SOURCE_DIR}/client.vbs $<TARGET_FILE:K4Tprep> ${K4T_PREP32_DLL}
          $<TARGET_FILE:wait_for_window> ${K4T_RELEASE_DIR})
k4t_wine_tests(installer.install_upgrade_uninstall)
# Not while the side-by-side tests have the built DLLs registered: the
# uninstall must find the registry as the install found it.
set_tests_properties(installer.install_upgrade_uninstall PROPERTIES
  DEPENDS "registered_64_cleanup;registered_32_cleanup" TIMEOUT 300
  PASS_REGULAR_EXPRESSION "all checks passed" FAIL_REGULAR_EXPRESSION "FAILED:")

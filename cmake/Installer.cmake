# The Windows installer (MSI, x64, built with wixl from msitools) of the
# release files that the ZIP archive holds: target "msi" makes
# <build>/K4T-<version>-x64.msi from packaging/msi/K4T.wxs with
# packaging/msi/build_msi.py, with the registry rows of both K4Tprep.dll
# generated from the registry script and the IDL
# (packaging/msi/component_registry.py).
# With it comes the same installer under the previous version number (in
# msi-previous/), for the upgrade test.  Only for the 32-bit cross build that also
# builds the 64-bit DLL (cmake/Component64.cmake).
include_guard(GLOBAL)
if(NOT TARGET k4tprep64 OR NOT TARGET K4TConvert OR NOT TARGET k4t)
  return()
endif()
find_program(K4T_WIXL wixl REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The version before this one: the patch number less one, or the minor one.
if(PROJECT_VERSION_PATCH GREATER 0)
  math(EXPR previous_patch "${PROJECT_VERSION_PATCH} - 1")
  set(K4T_PREVIOUS_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${previous_patch})
else()
  math(EXPR previous_minor "${PROJECT_VERSION_MINOR} - 1")
  set(K4T_PREVIOUS_VERSION ${PROJECT_VERSION_MAJOR}.${previous_minor}.99)
endif()

# The installer's sources: K4T.wxs and the generated registry rows, beside
# the release files (cmake/Package.cmake) that it installs.
set(msi_build ${CMAKE_BINARY_DIR}/msi-build)
set(msi_sources ${CMAKE_SOURCE_DIR}/packaging/msi)
set(component_sources ${CMAKE_SOURCE_DIR}/win/K4Tprep)
set(registry_rows ${Python3_EXECUTABLE} ${msi_sources}/component_registry.py
    ${component_sources}/K4Tprep.rgs ${component_sources}/K4Tprep.idl)
add_custom_command(
  OUTPUT ${msi_build}/registry32.wxi ${msi_build}/registry64.wxi
  COMMAND ${CMAKE_COMMAND} -E make_directory ${msi_build}
  # The 32-bit DLL writes the type library's help folder (the programs' one).
  COMMAND ${registry_rows} ${msi_build}/registry32.wxi "[#K4Tprep32.dll]" win32 "[INSTALLDIR]"
  COMMAND ${registry_rows} ${msi_build}/registry64.wxi "[#K4Tprep64.dll]" win64
  DEPENDS ${msi_sources}/component_registry.py ${component_sources}/K4Tprep.rgs
          ${component_sources}/K4Tprep.idl
  COMMENT "The installer's registry rows"
  VERBATIM)

# Each installer appears complete or not at all (build_msi.py).  One rule
# makes both (a rule must belong to one target only, or parallel builds race).
find_program(K4T_MSIBUILD msibuild REQUIRED)
set(build_msi ${Python3_EXECUTABLE} ${msi_sources}/build_msi.py ${K4T_WIXL} ${K4T_MSIBUILD}
    ${msi_sources}/K4T.wxs ${K4T_RELEASE_DIR} ${msi_build})
get_filename_component(previous_dir ${K4T_MSI_PREVIOUS} DIRECTORY)
add_custom_command(
  OUTPUT ${K4T_MSI} ${K4T_MSI_PREVIOUS}
  COMMAND ${build_msi} ${PROJECT_VERSION} ${K4T_MSI}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${previous_dir}
  COMMAND ${build_msi} ${K4T_PREVIOUS_VERSION} ${K4T_MSI_PREVIOUS}
  DEPENDS ${K4T_RELEASE_STAMP} ${msi_build}/registry32.wxi ${msi_build}/registry64.wxi
          ${msi_sources}/K4T.wxs ${msi_sources}/build_msi.py
  COMMENT "wixl: ${K4T_MSI} and the previous version's installer"
  VERBATIM)
add_custom_target(msi ALL DEPENDS ${K4T_MSI} ${K4T_MSI_PREVIOUS})
add_dependencies(msi release_files)

# Both packages against the release files, and the installer's own rows.
find_program(K4T_NM64 x86_64-w64-mingw32-nm REQUIRED)
add_test(NAME packaging.release_files
  COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/tests/release_files_test.sh ${CMAKE_BINARY_DIR}
          ${K4T_RELEASE_DIR} ${K4T_MSI} ${PROJECT_VERSION} ${CMAKE_NM} ${K4T_NM64})
set_tests_properties(packaging.release_files PROPERTIES
  PASS_REGULAR_EXPRESSION "all checks passed" FAIL_REGULAR_EXPRESSION "FAILED:" TIMEOUT 300)

# The Windows installer (MSI, x64, built with wixl from msitools) beside the
# ZIP archive: target "msi" makes <build>/K4T-<version>-x64.msi from
# packaging/msi/K4T.wxs, with the registry rows of both K4Tprep.dll generated
# from the registry script and the IDL (packaging/msi/component_registry.py).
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

# The staging folder: the files under the names K4T.wxs uses, and the
# generated registry rows.
set(stage ${CMAKE_BINARY_DIR}/msi-stage)
file(GLOB_RECURSE k4t_examples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*)
set(msi_sources ${CMAKE_SOURCE_DIR}/packaging/msi)
set(component_sources ${CMAKE_SOURCE_DIR}/prep/component)
set(registry_rows ${Python3_EXECUTABLE} ${msi_sources}/component_registry.py
    ${component_sources}/K4Tprep.rgs ${component_sources}/K4Tprep.idl)
add_custom_command(
  OUTPUT ${stage}/staged
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:K4TConvert> ${stage}/K4TConvert.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:k4t> ${stage}/k4t.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:K4Tprep> ${stage}/K4Tprep32.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${K4T_WIN64_DLL} ${stage}/K4Tprep64.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/packaging/LIESMICH-README.txt ${stage}/
  COMMAND ${CMAKE_COMMAND} -E copy ${msi_sources}/K4T.wxs ${stage}/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/examples ${stage}/Beispiele
  # The 32-bit DLL writes the type library's help folder (the programs' one).
  COMMAND ${registry_rows} ${stage}/registry32.wxi "[#K4Tprep32.dll]" win32 "[INSTALLDIR]"
  COMMAND ${registry_rows} ${stage}/registry64.wxi "[#K4Tprep64.dll]" win64
  COMMAND ${CMAKE_COMMAND} -E touch ${stage}/staged
  DEPENDS K4TConvert k4t K4Tprep k4tprep64 ${K4T_WIN64_DLL} ${msi_sources}/K4T.wxs
          ${msi_sources}/component_registry.py ${component_sources}/K4Tprep.rgs
          ${component_sources}/K4Tprep.idl ${CMAKE_BINARY_DIR}/packaging/LIESMICH-README.txt
          ${k4t_examples}
  COMMENT "Staging the installer's files"
  VERBATIM)

# Each installer appears complete or not at all.  One rule makes both (the
# staging rule must belong to one target only, or parallel builds race).
set(wixl_command ${K4T_WIXL} -a x64 -I ${stage})
get_filename_component(previous_dir ${K4T_MSI_PREVIOUS} DIRECTORY)
add_custom_command(
  OUTPUT ${K4T_MSI} ${K4T_MSI_PREVIOUS}
  COMMAND ${wixl_command} -D Version=${PROJECT_VERSION} -o ${K4T_MSI}.part K4T.wxs
  COMMAND ${CMAKE_COMMAND} -E rename ${K4T_MSI}.part ${K4T_MSI}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${previous_dir}
  COMMAND ${wixl_command} -D Version=${K4T_PREVIOUS_VERSION} -o ${K4T_MSI_PREVIOUS}.part K4T.wxs
  COMMAND ${CMAKE_COMMAND} -E rename ${K4T_MSI_PREVIOUS}.part ${K4T_MSI_PREVIOUS}
  DEPENDS ${stage}/staged
  WORKING_DIRECTORY ${stage}
  COMMENT "wixl: ${K4T_MSI} and the previous version's installer"
  VERBATIM)
add_custom_target(msi ALL DEPENDS ${K4T_MSI} ${K4T_MSI_PREVIOUS})

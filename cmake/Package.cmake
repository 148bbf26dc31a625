# The Windows release archive (CPack ZIP) of the release files: K4Tprep.dll,
# K4TConvert.exe, k4t.exe when it is built, the 64-bit K4Tprep.dll in x64\,
# the K4T example files in Beispiele\ and the German/English read-me,
# stripped; the installer of the same files beside it (cmake/Installer.cmake).
# Only for the cross build; after building:
#   cpack --config <build>/CPackConfig.cmake
# (or: cmake --build <build> --target package).
include_guard(GLOBAL)
if(NOT (CMAKE_CROSSCOMPILING AND WIN32))
  return()
endif()

# The read-me with Windows line ends and a UTF-8 signature, so that every
# Notepad shows its umlauts.
file(READ ${CMAKE_SOURCE_DIR}/packaging/LIESMICH-README.txt _k4t_readme)
string(REPLACE "\n" "\r\n" _k4t_readme "${_k4t_readme}")
string(ASCII 239 187 191 _k4t_bom)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/LIESMICH-README.txt "${_k4t_bom}${_k4t_readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/LIESMICH-README.txt)

# The release files: the one set that both packages ship, in their layout,
# the programs and DLLs stripped.  Made afresh by target release_files.
if(NOT K4T_RELEASE_DIR)  # Component64.cmake names it for the installer's tests
  set(K4T_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
endif()
set(K4T_RELEASE_STAMP ${CMAKE_BINARY_DIR}/release.stamp)
# The examples are the K4T files of both kinds; examples/cmake-project (a
# project over the Linux CMake package) stays out.
set(k4t_examples "")
set(copy_examples "")
foreach(folder legacy numbered)
  file(GLOB_RECURSE folder_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/${folder}/*)
  list(APPEND k4t_examples ${folder_files})
  list(APPEND copy_examples COMMAND ${CMAKE_COMMAND} -E copy_directory
       ${CMAKE_SOURCE_DIR}/examples/${folder} ${K4T_RELEASE_DIR}/Beispiele/${folder})
endforeach()
set(release_commands COMMAND ${CMAKE_COMMAND} -E remove_directory ${K4T_RELEASE_DIR}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${K4T_RELEASE_DIR})
set(release_inputs ${CMAKE_BINARY_DIR}/packaging/LIESMICH-README.txt ${k4t_examples})
foreach(deliverable K4Tprep K4TConvert k4t)
  if(TARGET ${deliverable})
    list(APPEND release_commands
         COMMAND ${CMAKE_STRIP} -o ${K4T_RELEASE_DIR}/$<TARGET_FILE_NAME:${deliverable}> $<TARGET_FILE:${deliverable}>)
    list(APPEND release_inputs ${deliverable})
  endif()
endforeach()
if(DEFINED K4T_WIN64_DLL)
  find_program(K4T_STRIP64 x86_64-w64-mingw32-strip REQUIRED)
  list(APPEND release_commands
       COMMAND ${CMAKE_COMMAND} -E make_directory ${K4T_RELEASE_DIR}/x64
       COMMAND ${K4T_STRIP64} -o ${K4T_RELEASE_DIR}/x64/K4Tprep.dll ${K4T_WIN64_DLL})
  list(APPEND release_inputs k4tprep64 ${K4T_WIN64_DLL})
endif()
add_custom_command(
  OUTPUT ${K4T_RELEASE_STAMP}
  ${release_commands}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/packaging/LIESMICH-README.txt ${K4T_RELEASE_DIR}/
  ${copy_examples}
  COMMAND ${CMAKE_COMMAND} -E touch ${K4T_RELEASE_STAMP}
  DEPENDS ${release_inputs}
  COMMENT "The release files, stripped"
  VERBATIM)
add_custom_target(release_files ALL DEPENDS ${K4T_RELEASE_STAMP})

install(DIRECTORY ${K4T_RELEASE_DIR}/ DESTINATION . USE_SOURCE_PERMISSIONS)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME K4T)
set(CPACK_PACKAGE_VENDOR "K4T-Konverter-Projekt")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "K4T converter: K4Tprep.dll (32- and 64-bit), K4TConvert.exe, k4t.exe")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME K4T-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

include(${CMAKE_SOURCE_DIR}/cmake/Installer.cmake)

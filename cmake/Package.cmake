# The Windows release archive (CPack ZIP): K4Tprep.dll, K4TConvert.exe,
# k4t.exe when it is built, the 64-bit K4Tprep.dll in x64\, the examples in
# Beispiele\ and the German/English read-me; the installer beside it
# (cmake/Installer.cmake).  Only for the cross build; after building:
#   cpack --config <build>/CPackConfig.cmake
# (or: cmake --build <build> --target package).
include_guard(GLOBAL)
if(NOT (CMAKE_CROSSCOMPILING AND WIN32))
  return()
endif()

foreach(deliverable K4Tprep K4TConvert k4t)
  if(TARGET ${deliverable})
    install(TARGETS ${deliverable} RUNTIME DESTINATION . LIBRARY DESTINATION .)
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION Beispiele)
if(DEFINED K4T_WIN64_DLL)
  install(FILES ${K4T_WIN64_DLL} DESTINATION x64)
endif()

# The read-me with Windows line ends and a UTF-8 signature, so that every
# Notepad shows its umlauts.
file(READ ${CMAKE_SOURCE_DIR}/packaging/LIESMICH-README.txt _k4t_readme)
string(REPLACE "\n" "\r\n" _k4t_readme "${_k4t_readme}")
string(ASCII 239 187 191 _k4t_bom)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/LIESMICH-README.txt "${_k4t_bom}${_k4t_readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/LIESMICH-README.txt)
install(FILES ${CMAKE_BINARY_DIR}/packaging/LIESMICH-README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME K4T)
set(CPACK_PACKAGE_VENDOR "K4T-Konverter-Projekt")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "K4T converter: K4Tprep.dll (32- and 64-bit), K4TConvert.exe, k4t.exe")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME K4T-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

include(${CMAKE_SOURCE_DIR}/cmake/Installer.cmake)

# The 64-bit K4Tprep.dll for 64-bit clients (PowerShell, Office, the default
# script host): the same sources built with toolchain-mingw64.cmake in the
# tree <build>/win64, which holds only the DLL, its tests and the tests of
# both DLLs side by side in a WoW64 prefix (those get the 32-bit DLL and the
# 32-bit client from here).  Its tests run with
#   ctest --test-dir <build>/win64
# K4T_WIN64_DLL names the built 64-bit DLL for the packages; K4T_MSI and
# K4T_MSI_PREVIOUS the installers (cmake/Installer.cmake), K4T_RELEASE_DIR the
# files they install (cmake/Package.cmake); the installer's tests run in
# the WoW64 prefix of the 64-bit tree too.
include_guard(GLOBAL)
option(K4T_BUILD_WIN64 "Also build the 64-bit K4Tprep.dll (32-bit cross builds)" ON)
if(NOT (CMAKE_CROSSCOMPILING AND WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND K4T_BUILD_WIN64))
  return()
endif()

include(ExternalProject)
set(K4T_WIN64_DIR ${CMAKE_BINARY_DIR}/win64)
set(K4T_WIN64_DLL ${K4T_WIN64_DIR}/bin/K4Tprep.dll)
set(K4T_MSI ${CMAKE_BINARY_DIR}/K4T-${PROJECT_VERSION}-x64.msi)
set(K4T_MSI_PREVIOUS ${CMAKE_BINARY_DIR}/msi-previous/K4T-previous-x64.msi)
set(K4T_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)  # the files both packages ship (Package.cmake)
ExternalProject_Add(k4tprep64
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${K4T_WIN64_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw64.cmake
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -DK4T_COMPONENT_ONLY=ON
             -DK4T_PREP32_DLL=$<TARGET_FILE:K4Tprep>
             -DK4T_PREP32_CLIENT=$<TARGET_FILE:k4tprep_client>
             -DK4T_MSI=${K4T_MSI} -DK4T_MSI_PREVIOUS=${K4T_MSI_PREVIOUS}
             -DK4T_RELEASE_DIR=${K4T_RELEASE_DIR}
  BUILD_BYPRODUCTS ${K4T_WIN64_DLL}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS K4Tprep k4tprep_client)

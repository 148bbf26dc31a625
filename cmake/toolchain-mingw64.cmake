# Cross build for 64-bit Windows: the same as toolchain-mingw32.cmake but for
# the x86_64 target.  The 32-bit build makes this tree itself (the 64-bit
# K4Tprep.dll and its tests, see cmake/Component64.cmake).
#
# Packages: g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64, wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(K4T_MINGW_TRIPLE x86_64-w64-mingw32)
set(K4T_WIDL_ARCH_FLAGS -m64 -L /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
set(K4T_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)

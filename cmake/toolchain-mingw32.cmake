# Cross build for 32-bit Windows with Debian's mingw-w64 (posix thread model:
# GoogleTest needs std::thread and std::mutex, which the win32 model lacks).
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
#
# Packages: g++-mingw-w64-i686 binutils-mingw-w64-i686 (compilers, windres),
# wine64-tools (widl) with libwine-dev (the IDL files it imports), googletest
# (sources in /usr/src/googletest), wine wine32:i386 (running the tests).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(K4T_MINGW_TRIPLE i686-w64-mingw32)
set(K4T_WIDL_ARCH_FLAGS -m32 -L /usr/lib/i386-linux-gnu/wine/i386-windows)
set(K4T_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)

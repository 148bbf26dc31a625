# Cross build for 32-bit Windows with Debian's mingw-w64 (posix thread model:
# GoogleTest needs std::thread and std::mutex, which the win32 model lacks).
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
#
# Packages: g++-mingw-w64-i686 binutils-mingw-w64-i686 (compilers, windres),
# wine64-tools (widl) with libwine-dev (the IDL files it imports), googletest
# (sources in /usr/src/googletest), wine wine32:i386 (running the tests).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(K4T_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${K4T_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${K4T_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${K4T_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${K4T_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# ONLY, or the host's GTest and libraries would be found.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything links statically against libgcc/libstdc++/winpthread so the
# binaries import nothing but system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# widl (wine64-tools) generates headers, GUID files and type libraries; the
# stdole2.tlb that IDL files import lives with Wine's 32-bit DLLs.
find_program(K4T_WIDL widl REQUIRED)
set(K4T_WIDL_FLAGS -m32 -L /usr/lib/i386-linux-gnu/wine/i386-windows
    -I /usr/include/wine/wine/windows)

# Tests run under Wine in a prefix inside the build tree, never in ~/.wine.
# cmake/WineTests.cmake creates it before the first test binary is run.
set(K4T_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${K4T_WINEPREFIX} WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wine)

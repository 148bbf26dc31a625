# The part of the Windows cross toolchains that does not depend on the
# target: included by toolchain-mingw32.cmake and toolchain-mingw64.cmake
# after they set K4T_MINGW_TRIPLE, CMAKE_SYSTEM_PROCESSOR, K4T_WIDL_ARCH_FLAGS
# and K4T_WINEARCH.
set(CMAKE_SYSTEM_NAME Windows)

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
# stdole2.tlb that IDL files import lives with Wine's DLLs of the target.
find_program(K4T_WIDL widl REQUIRED)
set(K4T_WIDL_FLAGS ${K4T_WIDL_ARCH_FLAGS} -I /usr/include/wine/wine/windows)

# Tests run under Wine in a prefix inside the build tree, never in ~/.wine.
# cmake/WineTests.cmake creates it before the first test binary is run.
# Wine takes the ANSI code page and the encoding of Unix file names from the
# locale: the tests set theirs (UTF-8 names, code page 1252), whatever the
# shell that runs them has (none at all in a new root).
set(K4T_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(K4T_WINE_LOCALE LC_ALL=C.UTF-8)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${K4T_WINEPREFIX} WINEARCH=${K4T_WINEARCH} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    ${K4T_WINE_LOCALE} wine)

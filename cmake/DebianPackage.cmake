# The Debian package of what `cmake --install` installs (cli/CMakeLists.txt,
# cmake/K4TInstall.cmake), made by CPack's DEB generator:
#   cmake --build build --target deb    # build/k4t_<version>_<architecture>.deb
#   sudo dpkg -i build/k4t_*.deb
# k4t in /usr/bin, stripped; its man page, compressed as Debian ships man
# pages; the bash completion; the CMake package in /usr/lib/cmake/K4T.  The
# architecture is dpkg's, the dependencies are what dpkg-shlibdeps finds in
# k4t (nothing when it is linked statically, as the gcc builds link it).
#
# The package is staged from the tree as built by its install rules, with
# cmake/DebianStage.cmake in place of CPack's own install step, which
# would first build every target of the tree (the tests, the fuzz
# replays): target deb builds k4t, and k4t's build makes every file the
# rules install.  Native builds only; the cross build's CPack makes the
# Windows ZIP (cmake/Package.cmake), in a tree of its own.
include_guard(GLOBAL)
if(CMAKE_CROSSCOMPILING OR K4T_COMPONENT_ONLY)
  return()
endif()

set(K4T_DEB_MAINTAINER "K4T-Konverter-Projekt <k4t@localhost>" CACHE STRING
    "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME k4t)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "K4T-Konverter-Projekt")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${K4T_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"converter of K4T files into the marker format V7.5
k4t translates K4T files, C and C++ sources whose structure is carried by
/*~...*/ tags, into the VarnoKIT marker format V7.5: files with legacy tags
(k4t prep) or with numbered tags (k4t numbered), many files at once (k4t
convert); k4t check tells where and why a file would not convert.
.
With the man page, the bash completion and a CMake package:
find_package(K4T) gives K4T::k4t and k4t_convert(), which converts K4T files
as part of a project's build.")

set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALL_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianStage.cmake)
set(CPACK_K4T_INSTALL_RULES ${CMAKE_BINARY_DIR}/cmake_install.cmake)
include(CPack)

add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -G DEB
          $<$<BOOL:$<CONFIG>>:-C$<SEMICOLON>$<CONFIG>>
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "The Debian package k4t_${PROJECT_VERSION}"
  COMMAND_EXPAND_LISTS
  VERBATIM)
add_dependencies(deb k4t)

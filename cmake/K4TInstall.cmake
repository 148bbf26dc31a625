# The CMake package that `cmake --install` puts beside k4t, in
# <prefix>/lib/cmake/K4T: K4TConfig.cmake (K4T::k4t and k4t_convert(); its
# header tells how to use them), K4TConfigVersion.cmake and K4TTargets.cmake,
# which finds the imported k4t from where the files lie, so the package works
# under any prefix.  Native builds only: the Windows packages ship the
# programs alone.
include_guard(GLOBAL)
if(CMAKE_CROSSCOMPILING OR K4T_COMPONENT_ONLY)
  return()
endif()
include(CMakePackageConfigHelpers)

set(K4T_CMAKE_PACKAGE_DIR lib/cmake/K4T)
install(EXPORT K4TTargets NAMESPACE K4T:: DESTINATION ${K4T_CMAKE_PACKAGE_DIR})
# The minor version is the marker format's (V7.5): a request for 7.5 takes
# any 7.5.x.  k4t runs where the build runs, whatever the project compiles for.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/K4TConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/K4TConfig.cmake ${CMAKE_BINARY_DIR}/K4TConfigVersion.cmake
        DESTINATION ${K4T_CMAKE_PACKAGE_DIR})

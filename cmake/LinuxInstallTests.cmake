# k4t installed as a Linux user installs it (packaging/tests/linux_install_test.sh):
# each test works in <build>/package-tests, on a tree of its own in which
# only target k4t is built, as scripts/run-examples.sh builds it.
#   package.install_after_k4t   cmake --install of that tree into a prefix
#   package.cmake_find_package  examples/cmake-project built against that prefix
#   package.deb                 the Debian package of that tree (target deb),
#                               installed into a scratch root and removed
# Native builds only, and not the sanitizer builds: the tree is configured
# with the defaults whatever this one's options are, so there it would repeat
# the same run.
include_guard(GLOBAL)
if(CMAKE_CROSSCOMPILING OR K4T_COMPONENT_ONLY OR K4T_SANITIZE)
  return()
endif()

set(k4t_install_test bash ${CMAKE_SOURCE_DIR}/packaging/tests/linux_install_test.sh)
set(k4t_install_args ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/package-tests ${PROJECT_VERSION}
                     ${CMAKE_GENERATOR})
add_test(NAME package.install_after_k4t
  COMMAND ${k4t_install_test} install_after_k4t ${k4t_install_args})
# The tree builds with two jobs.
set_tests_properties(package.install_after_k4t PROPERTIES
  FIXTURES_SETUP k4t_installed PROCESSORS 2 TIMEOUT 300 SKIP_RETURN_CODE 77)
add_test(NAME package.cmake_find_package
  COMMAND ${k4t_install_test} cmake_find_package ${k4t_install_args})
set_tests_properties(package.cmake_find_package PROPERTIES
  FIXTURES_REQUIRED k4t_installed TIMEOUT 300 SKIP_RETURN_CODE 77)
add_test(NAME package.deb COMMAND ${k4t_install_test} deb ${k4t_install_args})
set_tests_properties(package.deb PROPERTIES
  FIXTURES_REQUIRED k4t_installed TIMEOUT 300 SKIP_RETURN_CODE 77)

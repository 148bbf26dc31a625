# Stages the Debian package (CPACK_INSTALL_SCRIPTS of cmake/DebianPackage.cmake):
# runs the build tree's install rules as `cmake --install --strip` does,
# into the packaging prefix (/usr) under the staging folder that CPack
# names in DESTDIR, then compresses the man pages (gzip -9n, as Debian's
# packages have them: no name, no time stamp).
if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
  message(FATAL_ERROR "DebianStage.cmake stages into DESTDIR, which cpack sets")
endif()
set(CMAKE_INSTALL_PREFIX "${CPACK_PACKAGING_INSTALL_PREFIX}")
set(CMAKE_INSTALL_DO_STRIP TRUE)
if(CPACK_BUILD_CONFIG)
  set(CMAKE_INSTALL_CONFIG_NAME "${CPACK_BUILD_CONFIG}")
endif()
include("${CPACK_K4T_INSTALL_RULES}")

file(GLOB man_pages "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/man/man[1-9]/*.[1-9]")
foreach(page IN LISTS man_pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page}: ${status}")
  endif()
endforeach()

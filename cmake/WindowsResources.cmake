# What the .rc files of the Windows binaries share: the project's version
# (packaging/resources/k4t_version.h, configured from project()), the one
# version block and the application manifest.
#   k4t_windows_resources(<file.rc> ...)   in each directory that compiles one
include_guard(GLOBAL)
set(K4T_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/packaging/resources)
set(K4T_GENERATED_RESOURCES_DIR ${CMAKE_BINARY_DIR}/generated/resources)
configure_file(${K4T_RESOURCES_DIR}/k4t_version.h.in ${K4T_GENERATED_RESOURCES_DIR}/k4t_version.h @ONLY)

function(k4t_windows_resources)
  foreach(rc ${ARGN})
    set_property(SOURCE ${rc} APPEND PROPERTY INCLUDE_DIRECTORIES
                 ${K4T_RESOURCES_DIR} ${K4T_GENERATED_RESOURCES_DIR})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
                 ${K4T_RESOURCES_DIR}/version_block.rc ${K4T_RESOURCES_DIR}/application.manifest
                 ${K4T_GENERATED_RESOURCES_DIR}/k4t_version.h)
  endforeach()
endfunction()

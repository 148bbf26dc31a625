# The K4T converter as a CMake package: the installed k4t as the imported
# executable K4T::k4t, and k4t_convert() to translate K4T files as part of a
# build.
#
#   find_package(K4T 7.5 REQUIRED)
#   k4t_convert(TARGET <name> SOURCES <file>... [NUMBERED]
#               [DESTINATION <dir>] [OUTPUTS <variable>] [EXCLUDE_FROM_ALL])
#
# Every file in SOURCES gets a custom command that writes <dir>/<its file
# name>: `k4t prep INPUT OUTPUT` for legacy-tag files, `k4t numbered INPUT
# OUTPUT` with NUMBERED.  An output depends on its input and on the k4t
# executable, so a build remakes it when either changes, and only then.  A
# translation that fails fails the build; the old output (if any) stays as it
# was and is older than its input, so the next build tries again.
#
#   SOURCES      relative paths are taken from the current source directory.
#   DESTINATION  where the outputs go: by default the current binary
#                directory, a relative path is taken from there.  Outputs
#                keep their inputs' file names, so two sources of the same
#                name need destinations of their own.
#   OUTPUTS      a variable to receive this call's output paths (for
#                install(FILES), say).
#
# <name> is a custom target that builds all the outputs; like a library or an
# executable it is part of the default build unless the call that makes it
# says EXCLUDE_FROM_ALL.  Calling k4t_convert again with the same TARGET in
# the same directory adds that call's files to it (numbered-tag files beside
# legacy ones, or another destination).  A target that needs the outputs says
# add_dependencies(<that target> <name>).  k4t_convert does not add its
# outputs to a library or an executable: the outputs are C/C++ sources that
# such a target would compile, and CMake only attaches a custom command to
# targets of the directory that defines it.
#
# K4T::k4t runs on the machine that builds, whatever the project compiles
# for, so the package does not ask for the project's pointer size.  Its
# version is the converter's: 7.5.x writes the marker format V7.5, so a
# request for 7.5 is met by any 7.5.x and by no other minor version.

if(CMAKE_VERSION VERSION_LESS 3.14)
  set(K4T_FOUND FALSE)
  set(K4T_NOT_FOUND_MESSAGE "K4T needs CMake 3.14 or newer (this is ${CMAKE_VERSION})")
  return()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/K4TTargets.cmake")

function(k4t_convert)
  cmake_parse_arguments(PARSE_ARGV 0 arg "NUMBERED;EXCLUDE_FROM_ALL" "TARGET;DESTINATION;OUTPUTS"
                        "SOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "k4t_convert: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET)
    message(FATAL_ERROR "k4t_convert: TARGET <name> is missing")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "k4t_convert(TARGET ${arg_TARGET}): SOURCES <file>... is missing")
  endif()
  if(arg_NUMBERED)
    set(command numbered)
  else()
    set(command prep)
  endif()
  set(destination "${CMAKE_CURRENT_BINARY_DIR}")
  if(arg_DESTINATION)
    get_filename_component(destination "${arg_DESTINATION}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()

  if(TARGET "${arg_TARGET}")
    get_target_property(directory "${arg_TARGET}" K4T_CONVERT_DIRECTORY)
    if(NOT directory STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      message(FATAL_ERROR "k4t_convert: target ${arg_TARGET} exists and was not made by "
              "k4t_convert in this directory; give the conversion a name of its own and "
              "add_dependencies(${arg_TARGET} <that name>)")
    endif()
    get_target_property(taken "${arg_TARGET}" K4T_CONVERT_OUTPUTS)
  else()
    set(all ALL)
    if(arg_EXCLUDE_FROM_ALL)
      set(all "")
    endif()
    add_custom_target("${arg_TARGET}" ${all})
    set_target_properties("${arg_TARGET}" PROPERTIES
      K4T_CONVERT_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" K4T_CONVERT_OUTPUTS "")
    set(taken "")
  endif()

  set(outputs "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(input "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(name "${input}" NAME)
    set(output "${destination}/${name}")
    if(output IN_LIST taken OR output IN_LIST outputs)
      message(FATAL_ERROR "k4t_convert(TARGET ${arg_TARGET}): two sources would write "
              "${output}; give one of them another DESTINATION")
    endif()
    if(output STREQUAL input)
      message(FATAL_ERROR "k4t_convert(TARGET ${arg_TARGET}): ${input} would be its own "
              "output; give it another DESTINATION")
    endif()
    file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${destination}"
      COMMAND K4T::k4t ${command} "${input}" "${output}"
      DEPENDS "${input}" K4T::k4t
      COMMENT "k4t ${command}: ${shown}"
      VERBATIM)
    list(APPEND outputs "${output}")
  endforeach()
  # Custom-command outputs among a target's sources are built for it.
  target_sources("${arg_TARGET}" PRIVATE ${outputs})
  set_property(TARGET "${arg_TARGET}" APPEND PROPERTY K4T_CONVERT_OUTPUTS ${outputs})
  if(arg_OUTPUTS)
    set(${arg_OUTPUTS} ${outputs} PARENT_SCOPE)
  endif()
endfunction()

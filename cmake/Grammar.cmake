# The grammars: Bison's yacc.c through the project's skeleton (lr/lr_skeleton.c),
# which adds the fast engine's view of each grammar to the generated parser.
# The skeleton is named here for every grammar, wherever its file lies (the
# command line's choice comes before the grammar's %skeleton).
#
#   k4t_grammar(<target> <name>.y)   adds the generated parser to <target>
#
# The generated header <dir>/<name>.tab.h holds the token codes (the %token
# lines are their one definition) and the grammar's entry points; the
# scanner includes it.  -Wno-other: every symbol has a destructor (a listener
# hears what leaves the stack), so Bison would warn of each value an action
# leaves unused; values are handles into an arena, nothing leaks.
include_guard(GLOBAL)

# The skeleton reads Bison's own internals of one version and later, and
# states that version once: its k4t_bison_version line, which it checks
# itself and which find_package asks for here.
set(K4T_SKELETON ${CMAKE_SOURCE_DIR}/lr/lr_skeleton.c)
file(STRINGS ${K4T_SKELETON} K4T_BISON_VERSION REGEX "^m4_define\\(\\[k4t_bison_version\\], \\[[0-9.]+\\]\\)$")
string(REGEX REPLACE "^.*, \\[([0-9.]+)\\]\\)$" "\\1" K4T_BISON_VERSION "${K4T_BISON_VERSION}")
if(NOT K4T_BISON_VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "lr/lr_skeleton.c states no Bison version (its m4_define([k4t_bison_version], [X.Y]) line)")
endif()
find_package(BISON ${K4T_BISON_VERSION} REQUIRED)

function(k4t_grammar target grammar)
  get_filename_component(name ${grammar} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  bison_target(${name} ${grammar} ${out}.cpp
               DEFINES_FILE ${out}.tab.h
               COMPILE_FLAGS "-Wall -Wno-other -Werror=conflicts-sr -Werror=conflicts-rr --skeleton=${K4T_SKELETON}")
  add_custom_command(OUTPUT ${out}.cpp APPEND DEPENDS ${K4T_SKELETON})
  target_sources(${target} PRIVATE ${BISON_${name}_OUTPUTS})
  # yacc.c frees its stack only when it was moved off the one on the frame;
  # gcc's sanitizer builds cannot see that condition and warn of the free.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${out}.cpp PROPERTIES COMPILE_OPTIONS -Wno-free-nonheap-object)
  endif()
endfunction()

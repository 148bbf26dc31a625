# The layers' includes point down as their libraries do: a test reads every
# #include "folder/..." of each layer's sources (its tests/ folder too) and
# fails where it names a folder whose library the layer does not link,
# directly or through the layers below.  The libraries' declared link
# dependencies are the one statement of the layering; this holds the
# sources to it.
#
#   k4t_check_layers(<folder>=<target> ...)   after every layer is declared
include_guard(GLOBAL)

# The targets `target` links, through every library below it.
function(k4t_linked_targets target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(libraries)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND libraries ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND libraries ${interface})
    endif()
    list(APPEND queue ${libraries})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(k4t_check_layers)
  set(rows)
  set(folders)
  foreach(pair ${ARGN})
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 folder)
    list(GET pair 1 target)
    if(TARGET ${target})
      list(APPEND folders ${folder})
      set(target_of_${target} ${folder})
      set(layer_${folder} ${target})
    endif()
  endforeach()
  foreach(folder ${folders})
    k4t_linked_targets(${layer_${folder}} linked)
    set(allowed)
    foreach(target ${linked})
      if(DEFINED target_of_${target})
        list(APPEND allowed ${target_of_${target}})
      endif()
    endforeach()
    string(REPLACE ";" "," allowed "${allowed}")
    list(APPEND rows "${folder}:${allowed}")
  endforeach()
  string(REPLACE ";" "|" rows "${rows}")
  string(REPLACE ";" "," all "${folders}")
  add_test(NAME layers.includes_point_down
           COMMAND ${CMAKE_COMMAND} "-DROOT=${CMAKE_SOURCE_DIR}" "-DLAYERS=${rows}" "-DALL=${all}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake)
endfunction()

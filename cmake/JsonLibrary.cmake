# k4t_json: the JSON library (nlohmann/json, header only) that the reports
# build their documents with.  Its header is the build machine's
# (/usr/include/nlohmann, Debian's nlohmann-json3-dev), the cross builds'
# too: their find root (/usr/<triple>) holds no copy, and /usr/include itself
# cannot be an include folder of theirs, as its C headers would stand in
# front of MinGW's.  So a folder of the build tree that holds nothing but a
# link to nlohmann/ is.
if(TARGET k4t_json)
  return()
endif()
find_path(K4T_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(k4t_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
  set(link_dir ${CMAKE_BINARY_DIR}/k4t_json)
  file(MAKE_DIRECTORY ${link_dir})
  file(CREATE_LINK ${K4T_NLOHMANN_JSON_DIR}/nlohmann ${link_dir}/nlohmann SYMBOLIC)
  target_include_directories(k4t_json SYSTEM INTERFACE ${link_dir})
elseif(NOT K4T_NLOHMANN_JSON_DIR STREQUAL "/usr/include")
  target_include_directories(k4t_json SYSTEM INTERFACE ${K4T_NLOHMANN_JSON_DIR})
endif()

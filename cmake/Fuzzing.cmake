# K4T_BUILD_FUZZ=ON: the libFuzzer targets (fuzz/), built with clang
# (scripts/fuzz.sh).  Every layer is compiled for coverage, and with the
# sanitizers unless K4T_FUZZ_SANITIZE=OFF (coverage alone: several times the
# speed, for the long differential runs of the engines).
include_guard(GLOBAL)
if(NOT K4T_BUILD_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz targets need clang (CC=clang CXX=clang++)")
endif()
option(K4T_FUZZ_SANITIZE "Fuzz targets with AddressSanitizer and UBSan" ON)
if(K4T_FUZZ_SANITIZE)
  set(K4T_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()
add_compile_options(-fsanitize=fuzzer-no-link ${K4T_FUZZ_SANITIZERS})
add_link_options(-fsanitize=fuzzer-no-link ${K4T_FUZZ_SANITIZERS})

# Third-party libraries: GoogleTest from Debian's sources, qrencode and Google Benchmark
# cross-built once by scripts/setup.sh into KV_CACHE.

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources missing: run scripts/setup.sh")
endif()
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(_qr ${KV_CACHE}/qrencode)
if(NOT EXISTS ${_qr}/lib/libqrencode.a)
  message(FATAL_ERROR "qrencode not built: run scripts/setup.sh (looked in ${_qr})")
endif()
add_library(qrencode STATIC IMPORTED GLOBAL)
set_target_properties(qrencode PROPERTIES IMPORTED_LOCATION ${_qr}/lib/libqrencode.a
  INTERFACE_INCLUDE_DIRECTORIES ${_qr}/include)

set(_bm ${KV_CACHE}/benchmark)
if(EXISTS ${_bm}/lib/libbenchmark.a)
  add_library(kvbenchmark INTERFACE)
  target_include_directories(kvbenchmark INTERFACE ${_bm}/include)
  target_compile_definitions(kvbenchmark INTERFACE BENCHMARK_STATIC_DEFINE)
  target_link_libraries(kvbenchmark INTERFACE ${_bm}/lib/libbenchmark_main.a ${_bm}/lib/libbenchmark.a shlwapi)
endif()

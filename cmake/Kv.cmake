# Build helpers shared by every deliverable, stand-in library and test.

set(KV_DIST ${CMAKE_BINARY_DIR}/dist CACHE INTERNAL "installed layout")
set(KV_TESTBIN ${CMAKE_BINARY_DIR}/testbin CACHE INTERNAL "test programs")
set(KV_BENCHBIN ${CMAKE_BINARY_DIR}/bench CACHE INTERNAL "benchmark programs")
set(KV_SCRIPTS ${CMAKE_SOURCE_DIR}/scripts)

# Compile settings for every target of our own.
function(kv_defaults tgt)
  target_compile_options(${tgt} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Wall> $<$<COMPILE_LANGUAGE:C,CXX>:-Wextra>)
  target_compile_definitions(${tgt} PRIVATE _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX STRICT)
  target_include_directories(${tgt} PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
  # No runtime DLLs beside the programs: libgcc, libstdc++ and winpthread go in statically.
  target_link_options(${tgt} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()

# The programs and libraries of the installed layout carry no debug information: the loader
# maps every section of an image, and the DWARF sections are most of each file (Draw.dll 11 of
# its 12 MB), paid for at every start. The debug information goes beside the build instead,
# in build/debug/NAME.debug, named by a debug link in the image (gdb: set debug-file-directory).
set(KV_DEBUGDIR ${CMAKE_BINARY_DIR}/debug CACHE INTERNAL "debug information of the installed layout")
function(kv_split_debug tgt)
  if(NOT CMAKE_OBJCOPY)
    return()
  endif()
  add_custom_command(TARGET ${tgt} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_DEBUGDIR}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${tgt}> ${KV_DEBUGDIR}/$<TARGET_FILE_NAME:${tgt}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=${KV_DEBUGDIR}/$<TARGET_FILE_NAME:${tgt}>.debug
            $<TARGET_FILE:${tgt}>
    VERBATIM)
endfunction()

# Every C and C++ source is compiled with its texts as Shift-JIS (kv_shift_jis_texts below), so
# no file can be left out of a list of the ones with Japanese text (one was, and its menu title
# reached the program as UTF-8). A call that still names files says so at once.
function(kv_sjis_sources)
  message(FATAL_ERROR "kv_sjis_sources(${ARGN}): every source is compiled with its texts as Shift-JIS; drop the call")
endfunction()

# Japanese byte literals come out as Shift-JIS in every C and C++ file of the targets defined
# after this call (the folders of our own, not the third-party libraries before it).
macro(kv_shift_jis_texts)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-finput-charset=UTF-8> $<$<COMPILE_LANGUAGE:C,CXX>:-fexec-charset=CP932>)
endmacro()

# kv_add_dll(Target DEF file.def [OUTPUT_NAME name] [DESTINATION subdir] SOURCES ... [LIBS ...])
function(kv_add_dll tgt)
  cmake_parse_arguments(A "" "DEF;OUTPUT_NAME;DESTINATION" "SOURCES;LIBS" ${ARGN})
  add_library(${tgt} SHARED ${A_SOURCES} ${A_DEF})
  kv_defaults(${tgt})
  set(dest ${KV_DIST})
  if(A_DESTINATION)
    set(dest ${KV_DIST}/${A_DESTINATION})
  endif()
  set_target_properties(${tgt} PROPERTIES PREFIX "" IMPORT_PREFIX "lib"
    RUNTIME_OUTPUT_DIRECTORY ${dest} ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  if(A_OUTPUT_NAME)
    set_target_properties(${tgt} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_LIBS)
    target_link_libraries(${tgt} PRIVATE ${A_LIBS})
  endif()
  target_include_directories(${tgt} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  kv_split_debug(${tgt})
endfunction()

# kv_add_exe(Target [WIN32] [DESTINATION subdir] SOURCES ... [LIBS ...])
function(kv_add_exe tgt)
  cmake_parse_arguments(A "WIN32" "DESTINATION;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  if(A_WIN32)
    add_executable(${tgt} WIN32 ${A_SOURCES})
  else()
    add_executable(${tgt} ${A_SOURCES})
  endif()
  kv_defaults(${tgt})
  set(dest ${KV_DIST})
  if(A_DESTINATION)
    set(dest ${KV_DIST}/${A_DESTINATION})
  endif()
  set_target_properties(${tgt} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dest})
  if(A_OUTPUT_NAME)
    set_target_properties(${tgt} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_LIBS)
    target_link_libraries(${tgt} PRIVATE ${A_LIBS})
  endif()
  kv_split_debug(${tgt})
endfunction()

# kv_sjis(<UTF-8 source> <path inside dist>): Shift-JIS with CR LF, as the program reads it.
function(kv_sjis src dest)
  get_filename_component(src ${src} ABSOLUTE)
  set(out ${KV_DIST}/${dest})
  add_custom_command(OUTPUT ${out}
    COMMAND ${KV_SCRIPTS}/to-sjis.sh ${src} ${out}
    DEPENDS ${src} ${KV_SCRIPTS}/to-sjis.sh VERBATIM)
  string(MAKE_C_IDENTIFIER "data_${dest}" name)
  add_custom_target(${name} ALL DEPENDS ${out})
endfunction()

# kv_copy(<source> <path inside dist>): a file that goes into the layout unchanged.
function(kv_copy src dest)
  get_filename_component(src ${src} ABSOLUTE)
  set(out ${KV_DIST}/${dest})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out} DEPENDS ${src} VERBATIM)
  string(MAKE_C_IDENTIFIER "copy_${dest}" name)
  add_custom_target(${name} ALL DEPENDS ${out})
endfunction()

# kv_add_test(Name SOURCES ... [LIBS ...] [LOCALE ja|en] [GUI] [TIMEOUT s]
#             [LEAKCHECK_SUITES reason | NOLEAKCHECK reason])
# One GoogleTest program, run by CTest under Wine (window tests on a display of their own).
# Every case must leave the counted allocator (Base) as it found it (tests/support/kvleak.cpp),
# so a leak shows at the case that made it. LEAKCHECK_SUITES takes the balance over each whole
# suite instead, for a program whose cases share what their suite set up; NOLEAKCHECK turns the
# check off. Both need their reason, which says why the cases cannot be measured one by one.
# (LEAKCHECK, the default, is still accepted.)
function(kv_add_test tgt)
  cmake_parse_arguments(A "GUI;LEAKCHECK" "LOCALE;TIMEOUT;NOLEAKCHECK;LEAKCHECK_SUITES" "SOURCES;LIBS" ${ARGN})
  foreach(k NOLEAKCHECK LEAKCHECK_SUITES)
    if(k IN_LIST A_KEYWORDS_MISSING_VALUES)
      message(FATAL_ERROR "kv_add_test(${tgt}): ${k} needs its reason")
    endif()
  endforeach()
  if(NOT DEFINED A_NOLEAKCHECK)
    list(APPEND A_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/kvleak.cpp)
    list(APPEND A_LIBS Base)
  endif()
  add_executable(${tgt} ${A_SOURCES})
  kv_defaults(${tgt})
  target_include_directories(${tgt} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${tgt} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock kvtestmain)
  set_target_properties(${tgt} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_TESTBIN})
  # Test programs link statically and would carry 8 MB of DWARF each, nine tenths of a build's
  # size (a clean build ran a small disk full); the object files keep it for a debugger.
  target_link_options(${tgt} PRIVATE -Wl,--strip-debug)
  if(DEFINED A_LEAKCHECK_SUITES)
    target_compile_definitions(${tgt} PRIVATE KV_LEAK_BY_SUITE)
  endif()
  set(gui)
  if(A_GUI)
    set(gui GUI)
  endif()
  kv_test_run(${tgt} PROGRAM ${tgt} LOCALE "${A_LOCALE}" TIMEOUT "${A_TIMEOUT}" ${gui})
endfunction()

# kv_test_run(Name PROGRAM target [LOCALE ja|en] [TIMEOUT s] [GUI] [ARGS ...] [ENV K=V ...]):
# one more CTest run of an already built test program, e.g. the same program in another locale.
function(kv_test_run name)
  cmake_parse_arguments(A "GUI" "PROGRAM;LOCALE;TIMEOUT" "ARGS;ENV" ${ARGN})
  add_test(NAME ${name} COMMAND ${A_PROGRAM} ${A_ARGS})
  set(loc en)
  if(A_LOCALE)
    set(loc ${A_LOCALE})
  endif()
  set(timeout 120)
  if(A_TIMEOUT)
    set(timeout ${A_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED kvwine
    TIMEOUT ${timeout}
    ENVIRONMENT "KV_BUILD=${CMAKE_BINARY_DIR};KV_LOCALE=${loc};KV_DIST_UNIX=${KV_DIST};${A_ENV}")
  if(A_GUI)
    # Each window test on a virtual desktop of its own, so they run side by side.
    set_property(TEST ${name} APPEND PROPERTY LABELS gui)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "KV_DESKTOP=1")
  endif()
endfunction()

# kv_add_benchmark(Name SOURCES ... [LIBS ...]): a Google Benchmark program in build/bench
# (not run by CTest; scripts/bench.sh runs them).
function(kv_add_benchmark tgt)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET kvbenchmark)
    return()
  endif()
  add_executable(${tgt} ${A_SOURCES})
  kv_defaults(${tgt})
  target_include_directories(${tgt} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${tgt} PRIVATE ${A_LIBS} kvbenchmark)
  set_target_properties(${tgt} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_BENCHBIN})
endfunction()

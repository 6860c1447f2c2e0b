# Conventions shared by every library and program:
#   include/zelvan/<lib>/  public headers
#   src/                   sources (every .cpp below it belongs to the library)
#   tests/                 every .cpp is part of one GoogleTest executable per library
#   bench/                 every .cpp is one Google Benchmark executable named after the file

# zelvan_library(<target> [SOURCES_DIR dir])
function(zelvan_library target)
  cmake_parse_arguments(ARG "" "SOURCES_DIR" "" ${ARGN})
  if(NOT ARG_SOURCES_DIR)
    set(ARG_SOURCES_DIR src)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCES_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCES_DIR})
endfunction()

# zelvan_test_code(<target>): compiles <target>, test code, as the tests are. Test bodies are many
# small functions run once: optimising them like the code they test, and describing every
# GoogleTest, Qt and Beast template they instantiate to a debugger, cost about half of a test
# file's compile time and a fifth of its memory. They keep line tables (-g1) for backtraces; the
# code under test keeps its full optimisation and debug information.
function(zelvan_test_code target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")
endfunction()

# zelvan_tests(<target> LIBS ... [DIR dir] [OWN_MAIN] [ONE_PROCESS suite...] [ALONE suite...])
# OWN_MAIN: the tests bring their own main() (e.g. to create a QApplication on the offscreen platform).
# ONE_PROCESS: suites that share a heavy real component (a browser, an office suite, a streaming
# server) run as one test each, so the component starts once rather than once per test.
# ALONE: suites whose verdict rests on keeping up with real time (a recording as long as its
# time on air) run as one test each with no other test beside them: a starved mixer gives up
# ticks, and its recording comes out shorter.
function(zelvan_tests target)
  if(NOT ZELVAN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "OWN_MAIN" "DIR" "LIBS;ONE_PROCESS;ALONE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} zelvan-testing GTest::gtest GTest::gmock)
  zelvan_test_code(${target})
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  # One variable only: discovered tests lose every list entry after the first, so anything else a
  # test needs is compiled in (zelvan-testing) or set by the test's own main.
  set(filter)
  set(whole_suites ${ARG_ONE_PROCESS} ${ARG_ALONE})
  if(whole_suites)
    list(TRANSFORM whole_suites APPEND ".*" OUTPUT_VARIABLE suite_patterns)
    list(JOIN suite_patterns ":" joined)
    set(filter TEST_FILTER "-${joined}")
    foreach(suite ${whole_suites})
      add_test(NAME ${suite} COMMAND ${target} --gtest_filter=${suite}.*)
      set_tests_properties(${suite} PROPERTIES ENVIRONMENT "FONTCONFIG_FILE=${ZELVAN_TEST_FONTCONFIG}")
    endforeach()
    foreach(suite ${ARG_ALONE})
      set_tests_properties(${suite} PROPERTIES RUN_SERIAL TRUE)
    endforeach()
  endif()
  gtest_discover_tests(${target}
    ${filter}
    PROPERTIES ENVIRONMENT "FONTCONFIG_FILE=${ZELVAN_TEST_FONTCONFIG}"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
endfunction()

# zelvan_benchmarks(LIBS ... [QT_APPLICATION name...]): one executable per bench/*.cpp. The
# benchmarks named in QT_APPLICATION drive Qt widgets: their main keeps one QApplication for the
# run and ends it before the exit handlers (zelvan-ui-qt-benchmark-main). With the tests on, each
# is also the smoke test Benchmark.<name>: every benchmark of it once, briefly, to its end.
function(zelvan_benchmarks)
  if(NOT ZELVAN_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;QT_APPLICATION" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    if(name IN_LIST ARG_QT_APPLICATION)
      set(main zelvan-ui-qt-benchmark-main)
    else()
      set(main benchmark::benchmark_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark ${main})
    if(ZELVAN_TESTS)
      add_test(NAME Benchmark.${name} COMMAND ${name} --benchmark_min_time=0.01)
      set_tests_properties(Benchmark.${name} PROPERTIES
        LABELS benchmark ENVIRONMENT "FONTCONFIG_FILE=${ZELVAN_TEST_FONTCONFIG}")
    endif()
  endforeach()
endfunction()

# zelvan_header_check(<target> HEADERS_DIR dir LIBS ...): an object library, built with
# everything else, that compiles each header under `dir` alone in a file of its own with the
# usage of LIBS only. A header that needs an include path those do not give fails the build.
function(zelvan_header_check target)
  cmake_parse_arguments(ARG "" "HEADERS_DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${ARG_HEADERS_DIR} ${ARG_HEADERS_DIR}/*.hpp)
  set(sources)
  foreach(header ${headers})
    string(MAKE_C_IDENTIFIER ${header} name)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${target} OBJECT ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
endfunction()

# zelvan_forbid(<target> [LINKS regex...] [HEADERS regex...]): configuration fails when <target>
# links a library whose name matches a LINKS regex (directly or through any library it links,
# privately too), or compiles with the usage of a library or an include folder that matches a
# HEADERS regex (a static library's private, link-only dependencies bring no headers and are
# not followed for that). Checked once every CMakeLists.txt has run, so no later
# target_link_libraries slips by.
function(zelvan_forbid target)
  cmake_parse_arguments(ARG "" "" "LINKS;HEADERS" ${ARGN})
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
                   CALL _zelvan_check_forbidden [[${target}]] [[${ARG_LINKS}]] [[${ARG_HEADERS}]])")
endfunction()

function(_zelvan_check_forbidden target link_patterns header_patterns)
  foreach(mode LINKS HEADERS)
    if(mode STREQUAL "LINKS")
      set(patterns ${link_patterns})
    else()
      set(patterns ${header_patterns})
    endif()
    if(NOT patterns)
      continue()
    endif()
    _zelvan_reached(${target} ${mode} reached)
    foreach(item ${reached})
      foreach(pattern ${patterns})
        if(item MATCHES "${pattern}")
          message(FATAL_ERROR "${target} must stay free of ${pattern}, but it reaches ${item}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# The libraries <target> links (mode LINKS), or the libraries and include folders whose headers
# it compiles with (mode HEADERS), followed through every library on the way.
function(_zelvan_reached target mode out)
  set(pending ${target})
  set(seen "")
  set(reached "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    list(APPEND reached ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    set(properties INTERFACE_LINK_LIBRARIES)
    set(folder_properties INTERFACE_INCLUDE_DIRECTORIES)
    if(current STREQUAL target OR mode STREQUAL "LINKS")
      list(APPEND properties LINK_LIBRARIES)
    endif()
    if(current STREQUAL target)
      list(APPEND folder_properties INCLUDE_DIRECTORIES)
    endif()
    foreach(property ${properties})
      get_target_property(links ${current} ${property})
      foreach(link ${links})
        if(link MATCHES "^\\$<LINK_ONLY:" AND mode STREQUAL "HEADERS")
          continue()
        endif()
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
        if(link AND NOT link MATCHES "-NOTFOUND$" AND NOT link MATCHES "^::@")
          list(APPEND pending ${link})
        endif()
      endforeach()
    endforeach()
    if(mode STREQUAL "HEADERS")
      foreach(property ${folder_properties})
        get_target_property(folders ${current} ${property})
        if(folders)
          list(APPEND reached ${folders})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# zelvan_application(<program> APP_LIBS ... [PROGRAM_LIBS ...]): the program's library
# <program>-app from src/app/ (state, messages, update, views and what they use), linking the
# interface core and APP_LIBS; the build refuses Qt, the interface's Qt half and GStreamer's
# headers in it. Then the executable <program> from the other sources under src/ (outside
# src/app/ and src/engine/), linking that library, the interface's Qt half and PROGRAM_LIBS.
function(zelvan_application program)
  cmake_parse_arguments(ARG "" "" "APP_LIBS;PROGRAM_LIBS" ${ARGN})
  zelvan_library(${program}-app SOURCES_DIR src/app)
  target_link_libraries(${program}-app PUBLIC zelvan-ui-core ${ARG_APP_LIBS})
  zelvan_forbid(${program}-app LINKS "^Qt[0-9]*::" "^zelvan-ui-qt$"
                HEADERS "^PkgConfig::GST$" "/gstreamer-1\\.0" "/qt6")

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/src/(engine|app)/")
  add_executable(${program} ${sources})
  set_target_properties(${program} PROPERTIES AUTOMOC ON)
  target_include_directories(${program} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${program} PRIVATE ${program}-app zelvan-ui-qt ${ARG_PROGRAM_LIBS})
endfunction()

# zelvan_fuzzers(LIBS ... [INCLUDES dir...]): one target per fuzz/*.cpp, each defining
# LLVMFuzzerTestOneInput. With ZELVAN_FUZZERS it is a libFuzzer binary (the fuzz preset
# instruments every library); with the tests on, the same source links a small driver that
# feeds it every file of fuzz/corpus/<target>/ and is the test Fuzz.<target>, so no target rots.
function(zelvan_fuzzers)
  if(NOT ZELVAN_FUZZERS AND NOT ZELVAN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
    if(ZELVAN_FUZZERS)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
      # Without libFuzzer a target only replays its corpus, as a test: compiled as test code.
      target_link_libraries(${name} PRIVATE zelvan-fuzz-driver)
      zelvan_test_code(${name})
      add_test(NAME Fuzz.${name} COMMAND ${name} ${corpus})
      set_tests_properties(Fuzz.${name} PROPERTIES
        ENVIRONMENT "FONTCONFIG_FILE=${ZELVAN_TEST_FONTCONFIG}")
    endif()
  endforeach()
endfunction()

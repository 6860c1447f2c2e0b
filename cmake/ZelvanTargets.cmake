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

# zelvan_tests(<target> LIBS ... [DIR dir] [QT] [OWN_MAIN])
# QT: the tests need a display; they run on Qt's offscreen platform.
# OWN_MAIN: the tests bring their own main() (e.g. to create a QApplication).
function(zelvan_tests target)
  if(NOT ZELVAN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;OWN_MAIN" "DIR" "LIBS" ${ARGN})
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
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  set(env "FONTCONFIG_FILE=${ZELVAN_TEST_FONTCONFIG}" "ZELVAN_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
  if(ARG_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${target}
    PROPERTIES ENVIRONMENT "${env}"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
endfunction()

# zelvan_benchmarks(LIBS ...): one executable per bench/*.cpp.
function(zelvan_benchmarks)
  if(NOT ZELVAN_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  endforeach()
endfunction()

# zelvan_forbid_links(<target> <regex>...): configuration fails if <target> links, directly or
# through any library it links, a library whose name matches one of the regexes. Checked once
# every CMakeLists.txt has run, so no later target_link_libraries slips by.
function(zelvan_forbid_links target)
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
                   CALL _zelvan_check_links [[${target}]] [[${ARGN}]])")
endfunction()

function(_zelvan_check_links target patterns)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    foreach(pattern ${patterns})
      if(current MATCHES "${pattern}")
        message(FATAL_ERROR "${target} must not link ${current} (found among: ${seen})")
      endif()
    endforeach()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${current} ${property})
      foreach(link ${links})
        # $<LINK_ONLY:x> and similar wrappers still link x.
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
        if(link AND NOT link MATCHES "-NOTFOUND$")
          list(APPEND pending ${link})
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()

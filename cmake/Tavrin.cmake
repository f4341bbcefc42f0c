# Shared compile settings for every target of the project.
add_library(tavrin_options INTERFACE)
target_include_directories(tavrin_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(tavrin_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(TAVRIN_WERROR)
  target_compile_options(tavrin_options INTERFACE -Werror)
endif()
target_compile_definitions(tavrin_options INTERFACE
  TAVRIN_VERSION="${PROJECT_VERSION}"
  TAVRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# tavrin_library(NAME SOURCES ... [LIBS ...]): a static library of the project.
function(tavrin_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A module still being written: keep the target so dependants link.
    set(ARG_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${ARG_SOURCES} "")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC tavrin_options ${ARG_LIBS})
endfunction()

# tavrin_test(NAME SOURCES ... [LIBS ...]): a GoogleTest executable registered with CTest.
# Tests run with the working directory at the source root so they find assets/.
function(tavrin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tavrin_options ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TAVRIN_TEST=1")
endfunction()

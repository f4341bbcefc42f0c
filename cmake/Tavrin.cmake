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

# tavrin_test(NAME SOURCES ... [LIBS ...] [ENV VAR=set:VALUE]): a GoogleTest executable
# registered with CTest; ENV is an environment modification. Tests run with the working directory at the source root so they find
# assets/.
function(tavrin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tavrin_options ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # A discovered test takes one value per property, so an extra variable goes in as a modification.
  set(props ENVIRONMENT "TAVRIN_TEST=1")
  if(ARG_ENV)
    list(APPEND props ENVIRONMENT_MODIFICATION "${ARG_ENV}")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# tavrin_link_everything(TARGET): links every project library that exists, for the executable
# and the benchmarks, which reach all layers.
function(tavrin_link_everything target)
  set(libs)
  foreach(lib tavrin_game tavrin_framework_services tavrin_framework_ui tavrin_framework_tween
      tavrin_framework_table tavrin_framework_core tavrin_platform_services tavrin_platform_ui
      tavrin_platform_anim tavrin_platform_runtime tavrin_platform_audio tavrin_platform_physics
      tavrin_platform_render tavrin_platform_tween tavrin_platform_core)
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE tavrin_options ${libs})
endfunction()

# Shared build helpers: warnings, sanitizers, and one-line library/test declarations.

set(BOULEVARD_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string copies inlined at -O3 as overlapping (a known false positive).
  list(APPEND BOULEVARD_WARNINGS -Wno-restrict)
endif()
if(BOULEVARD_WERROR)
  list(APPEND BOULEVARD_WARNINGS -Werror)
endif()

# Debug information compressed in objects and programs: a build tree is a third of the size.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz BOULEVARD_HAS_GZ)
if(BOULEVARD_HAS_GZ)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-gz>)
  add_link_options(-gz)
endif()

# Linking a test program with its debug information takes up to a gigabyte; a few at a time keeps
# a parallel build (or several builds sharing a machine) out of the kernel's out-of-memory killer.
set(BOULEVARD_LINK_JOBS 3 CACHE STRING "How many programs are linked at once (Ninja)")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS boulevard_link=${BOULEVARD_LINK_JOBS})
set(CMAKE_JOB_POOL_LINK boulevard_link)

if(BOULEVARD_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(BOULEVARD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every library with the fuzzer's coverage and the sanitizers, so that
# a fuzz target explores and checks the code it calls, not only its own file (see tools/fuzz).
if(BOULEVARD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BOULEVARD_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  # clang 14 cannot emit the function-type check's prologue next to the coverage counters in
  # coroutines ("Cannot represent a difference across sections"); that one check is left out.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(BOULEVARD_ASSETS_DIR "${Boulevard_SOURCE_DIR}/assets")
set(BOULEVARD_FIXTURES_DIR "${Boulevard_SOURCE_DIR}/tests/fixtures")

# boulevard_library(NAME name [DEPS ...]) : every .cpp in the calling folder becomes library NAME.
function(boulevard_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;PRIVATE_DEPS;INCLUDES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder with no code yet: a header-only target so that dependants still link.
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${Boulevard_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
    if(ARG_INCLUDES)
      target_include_directories(${ARG_NAME} SYSTEM INTERFACE ${ARG_INCLUDES})
    endif()
    return()
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${Boulevard_SOURCE_DIR}/src)
  target_compile_options(${ARG_NAME} PRIVATE ${BOULEVARD_WARNINGS})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(ARG_INCLUDES)
    target_include_directories(${ARG_NAME} SYSTEM PUBLIC ${ARG_INCLUDES})
  endif()
endfunction()

# boulevard_test(NAME name [SOURCES ...] [DEPS ...]) : a GoogleTest executable registered with ctest.
# Without SOURCES, every .cpp in the calling folder is used.
function(boulevard_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_compile_options(${ARG_NAME} PRIVATE ${BOULEVARD_WARNINGS})
  target_include_directories(${ARG_NAME} PRIVATE ${Boulevard_SOURCE_DIR}/src ${Boulevard_SOURCE_DIR}/tests)
  target_compile_definitions(${ARG_NAME} PRIVATE
    BOULEVARD_ASSETS_DIR="${BOULEVARD_ASSETS_DIR}"
    BOULEVARD_FIXTURES_DIR="${BOULEVARD_FIXTURES_DIR}")
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "BOULEVARD_ASSETS_DIR=${BOULEVARD_ASSETS_DIR}")
endfunction()

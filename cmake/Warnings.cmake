# vlmr_warnings(target): the project's warning set, errors when VLMR_WERROR is on.
function(vlmr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual)
  if(VLMR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vlmr_library(name DIRS d1 d2 ... [DEPS ...]): a static library of every .cpp in those
# folders (relative to the source root), with the project's include root and warnings.
function(vlmr_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(d ${ARG_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vlmr_warnings(${name})
endfunction()

# vlmr_host_tool(NAME SOURCE_DIR): builds the CMake project in SOURCE_DIR with this machine's
# own compiler, for a cross build that must run the tool here. Adds the target NAME_host and
# sets NAME_host_command to the executable it leaves, NAME, in the caller's scope.
include(ExternalProject)
function(vlmr_host_tool name source_dir)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-host)
  ExternalProject_Add(${name}_host
    SOURCE_DIR ${source_dir}
    BINARY_DIR ${dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_BYPRODUCTS ${dir}/${name}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE)
  set(${name}_host_command ${dir}/${name} PARENT_SCOPE)
endfunction()

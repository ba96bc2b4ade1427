# Shared by the mingw-w64 toolchain files: set VLMR_MINGW_TRIPLE before including.
# The posix thread model gives std::thread and std::mutex; GCC 12 gives C++20.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VLMR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VLMR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VLMR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VLMR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A portable folder: the exe needs no DLL but Windows' own (libstdc++, libgcc and
# winpthread are linked in).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The part of the cross builds for Windows that both architectures share;
# ZINTH_MINGW_TRIPLE names the compiler. The POSIX-threads flavour of the
# compiler gives the whole C++ library; the program links it statically (see
# CMakeLists.txt).
find_program(CMAKE_C_COMPILER NAMES ${ZINTH_MINGW_TRIPLE}-gcc-posix ${ZINTH_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZINTH_MINGW_TRIPLE}-g++-posix ${ZINTH_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZINTH_MINGW_TRIPLE}-windres)

# The same source gives the same image: the linker writes no time stamp into
# the headers.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")

# Headers and libraries of the target only, never the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${ZINTH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

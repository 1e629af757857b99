# Cross build for 32-bit Windows with Debian's mingw-w64 compilers
# (g++-mingw-w64-i686); otherwise as cmake/mingw-w64-x86_64.cmake.
# Usage: cmake -S . -B build-windows32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZINTH_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 posix-thread compilers (the win32
# thread variant has no std::thread or std::mutex). KELVANE_WINDOWS_PREFIX (a cache variable,
# or else the environment's) is where scripts/build-windows installed the libraries built for
# Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
if(NOT KELVANE_WINDOWS_PREFIX AND DEFINED ENV{KELVANE_WINDOWS_PREFIX})
    set(KELVANE_WINDOWS_PREFIX $ENV{KELVANE_WINDOWS_PREFIX} CACHE PATH "Libraries built for Windows")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KELVANE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Self-contained executables: no MinGW runtime DLLs to ship beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

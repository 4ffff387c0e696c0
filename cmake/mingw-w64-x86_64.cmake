# Cross-builds for 64-bit Windows with Debian's mingw-w64 compilers, the
# variant with POSIX threads (std::thread and std::mutex on winpthreads).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZEB_WINDOWS_PREFIX=DIR ...
#
# ZEB_WINDOWS_PREFIX is the folder of the Windows libraries the build uses
# (scripts/windows-deps.sh makes it and prints its path): find_package and
# pkg-config look there and in the compilers' own folder, never among the
# build machine's libraries. Programs built here run under Wine, which is
# also how ctest and gtest_discover_tests start them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEB_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEB_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEB_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEB_MINGW_TARGET}-windres)

if(NOT ZEB_WINDOWS_PREFIX)
  message(FATAL_ERROR "ZEB_WINDOWS_PREFIX is not set: pass -DZEB_WINDOWS_PREFIX=\"$(bash scripts/windows-deps.sh)\"")
endif()
# try_compile projects read this file again; they need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEB_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${ZEB_MINGW_TARGET} ${ZEB_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${ZEB_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The build machine's pkg-config, reading only the prefix's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} ${ZEB_WINDOWS_PREFIX}/lib/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# The C and C++ runtimes go into each program and DLL, so that a Windows
# machine needs no MinGW DLLs beside them. A program also takes winpthreads
# whole, before the compiler's own -lpthread would pick its DLL; a DLL keeps
# to the C runtime (it would export what it takes whole).
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${CMAKE_SHARED_LINKER_FLAGS_INIT})
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "${CMAKE_SHARED_LINKER_FLAGS_INIT} -Wl,-Bstatic,--whole-archive -lwinpthread -Wl,--no-whole-archive,-Bdynamic")

find_program(ZEB_WINE NAMES wine wine64)
if(ZEB_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEB_WINE})
endif()

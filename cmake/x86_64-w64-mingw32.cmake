# A build for 64-bit Windows with Debian's mingw-w64 cross compiler, in its
# posix-threads variant (std::thread needs it). SDL2 and libpng come from a
# prefix cross-built from Debian's source packages (scripts/build-windows.sh);
# zlib from libz-mingw-w64-dev. The programs run here under Wine.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
#     -DVELD_WINDOWS_PREFIX=PREFIX -DVELD_NATIVE_BUILD=build
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Debian puts wine64 here; the wine package adds only a wrapper in /usr/bin.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)

set(VELD_WINDOWS_PREFIX "" CACHE PATH "The cross-built SDL2 and libpng")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VELD_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# try_compile reads this file again without the prefix, in the same process.
if(VELD_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${VELD_WINDOWS_PREFIX}/lib/pkgconfig)
endif()
set(ZLIB_USE_STATIC_LIBS ON)

# The C and C++ runtimes and the threads library linked in, so SDL2.dll is
# the only library shipped beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive -lwinpthread -Wl,--no-whole-archive,-Bdynamic")

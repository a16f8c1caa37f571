# Cross build for 64-bit ARM Linux (aarch64) on a Debian x86-64 machine with
# multiarch: the arm64 libraries live beside the host's in
# /usr/lib/aarch64-linux-gnu and share /usr/include. Programs the build or the
# tests run go through qemu-user. Packages: tools/deps/debian-packages-arm64.txt.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
# GCC notes that passing some pairs by value changed ABI in GCC 10; every
# object here is built by the same compiler, so the note is noise.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Headers and libraries are searched in the multiarch layout only; programs on the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config answers for arm64: the target's .pc files, plus ours for the
# libraries that only come as runtime packages (see pkgconfig/).
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_CURRENT_LIST_DIR}/pkgconfig:/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# libpq-dev is not multiarch: the host's headers, the target's runtime library.
set(PostgreSQL_INCLUDE_DIR /usr/include/postgresql CACHE PATH "")
set(PostgreSQL_LIBRARY /usr/lib/aarch64-linux-gnu/libpq.so.5 CACHE FILEPATH "")

# The preset builds Release at -O2 (as the x86-64 release preset does), without
# debug information so the tree stays small; GCC 12's -O3 reports a false
# -Wrestrict inside std::string, which -Werror would turn into a failure.

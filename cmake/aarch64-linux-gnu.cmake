# Cross-build for 64-bit ARM with Debian's cross compiler; the tests run under
# user-mode emulation. Compilers on this target fuse multiply-adds unless told not
# to, which the project's own flags forbid.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The target's libraries from the cross toolchain's folder, ahead of what the builder's
# ld.so.cache lists: with the target's own C library also installed through multiarch
# (the release's build installs it), the loader of one build and the C library of the
# other crash or hang in a second thread and in the child of fork.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E
                                  LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
# Debian's name for the target, which its packages carry.
set(PLLCFG_DEBIAN_ARCHITECTURE arm64)

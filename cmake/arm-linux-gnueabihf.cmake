# Cross-build for 32-bit ARM, ARMv7 with hard float (Debian's armhf), with Debian's cross
# compiler at its defaults: ARMv7-A, Thumb-2, VFPv3-D16, doubles in VFP registers. The
# tests run under user-mode emulation. Like aarch64, it fuses multiply-adds unless told
# not to, which the project's own flags forbid.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The cross toolchain's libraries first, as aarch64-linux-gnu.cmake says why.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf -E
                                  LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib)
# Debian's name for the target, which its packages carry.
set(PLLCFG_DEBIAN_ARCHITECTURE armhf)

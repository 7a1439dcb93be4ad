# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# Cross-compiles for 64-bit Arm Linux with Debian's multiarch: the compilers of
# crossbuild-essential-arm64, and the libraries and headers of the :arm64 packages
# (qt6-base-dev:arm64 and the like) in /usr/lib/aarch64-linux-gnu and /usr/include beside the
# host's own. Used by scripts/package --arch arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VOSTREL_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VOSTREL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VOSTREL_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VOSTREL_CROSS_TRIPLE})

# With CMAKE_LIBRARY_ARCHITECTURE, packages and libraries are found in the target's multiarch
# folders, never in the host's; pkg-config reads the target's files too.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VOSTREL_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)

# moc, rcc and uic are the host's own: Debian's qt6-base-dev-tools, of the same Qt version, with
# their CMake files in the host's multiarch folder.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake CACHE PATH "")

# Test programs run under qemu-user-static; the target's loader and libraries are the
# multiarch ones, in the host's own root.
find_program(VOSTREL_QEMU_AARCH64 qemu-aarch64-static)
if(VOSTREL_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VOSTREL_QEMU_AARCH64})
endif()

# The Debian architecture of the packages CPack makes.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)

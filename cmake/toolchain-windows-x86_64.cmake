# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers (the posix thread model,
# which std::thread and Qt need). Used twice by scripts/windows: to build Qt itself, and to build
# the programs against that Qt, which is then named by VOSTREL_WINDOWS_QT (the Qt prefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VOSTREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VOSTREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOSTREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VOSTREL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VOSTREL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VOSTREL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot (and Qt's prefix); programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VOSTREL_MINGW_TRIPLE})
set(VOSTREL_WINDOWS_QT "$ENV{VOSTREL_WINDOWS_QT}" CACHE PATH "Prefix of Qt built for Windows")
if(VOSTREL_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VOSTREL_WINDOWS_QT}")
  list(APPEND CMAKE_PREFIX_PATH "${VOSTREL_WINDOWS_QT}")
  # moc, uic and rcc are the host's own (Debian's qt6-base-dev-tools, the same Qt version).
  set(QT_HOST_PATH /usr CACHE PATH "")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()
# Qt HTTP Server, where scripts/windows could build it, has a prefix of its own; Qt looks for its
# modules in QT_ADDITIONAL_PACKAGES_PREFIX_PATH besides its own prefix.
set(VOSTREL_WINDOWS_QT_HTTPSERVER "$ENV{VOSTREL_WINDOWS_QT_HTTPSERVER}" CACHE PATH
  "Prefix of Qt HTTP Server built for Windows (empty: none)")
if(VOSTREL_WINDOWS_QT_HTTPSERVER)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VOSTREL_WINDOWS_QT_HTTPSERVER}")
  list(APPEND CMAKE_PREFIX_PATH "${VOSTREL_WINDOWS_QT_HTTPSERVER}")
  set(QT_ADDITIONAL_PACKAGES_PREFIX_PATH "${VOSTREL_WINDOWS_QT_HTTPSERVER}" CACHE STRING "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The programs run under Wine (tests) without a debugger's help: no cross-emulator is set.

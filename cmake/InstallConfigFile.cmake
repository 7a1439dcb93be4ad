# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# Run by `cmake --install` (vostrel_install_config in cmake/Install.cmake), so the prefix is the
# one of this install, not the one the tree was configured with. Installs VOSTREL_CONFIG_SOURCE
# as SYSCONFDIR/VOSTREL_CONFIG_SUBDIR/VOSTREL_CONFIG_NAME, with SYSCONFDIR as GNUInstallDirs
# makes it absolute: /etc for the prefixes / and /usr, /etc/opt/NAME for /opt/NAME, and
# PREFIX/etc under any other prefix. A SYSCONFDIR configured as an absolute path is kept.
set(sysconfdir "${VOSTREL_SYSCONFDIR}")
if(NOT IS_ABSOLUTE "${sysconfdir}")
  if(CMAKE_INSTALL_PREFIX MATCHES "^/(usr/?)?$")
    set(sysconfdir "/${sysconfdir}")
  elseif(CMAKE_INSTALL_PREFIX MATCHES "^(/opt/[^/]+)/?$")
    set(sysconfdir "/${sysconfdir}${CMAKE_MATCH_1}")
  else()
    set(sysconfdir "${CMAKE_INSTALL_PREFIX}/${sysconfdir}")
  endif()
endif()
# file(INSTALL) puts DESTDIR in front and records the file in the install manifest.
file(INSTALL DESTINATION "${sysconfdir}/${VOSTREL_CONFIG_SUBDIR}" TYPE FILE
  RENAME "${VOSTREL_CONFIG_NAME}" FILES "${VOSTREL_CONFIG_SOURCE}")

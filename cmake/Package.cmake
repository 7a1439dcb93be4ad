# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# Only Linux and the BSDs get desktop integration and Debian packages.
if(NOT UNIX OR APPLE)
  return()
endif()

# CPack: one Debian package per install component (cmake/Install.cmake), made by
# scripts/package from a Release build configured with the prefix /usr.
set(VOSTREL_PACKAGE_MAINTAINER
  "Vostrel Network Discoverer maintainers <maintainers@vostrel.invalid>"
  CACHE STRING "The Maintainer field of the Debian packages (name <address>)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VOSTREL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${VOSTREL_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VOSTREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DISCOVERER_PACKAGE_NAME vostrel-discoverer)
# Qt's GUI library only recommends its platform plugins, and without them the window cannot
# start; the vendor registry names manufacturers, xdg-open opens device pages.
set(CPACK_DEBIAN_DISCOVERER_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_DISCOVERER_PACKAGE_RECOMMENDS "ieee-data, xdg-utils")
set(CPACK_DEBIAN_DISCOVERER_DESCRIPTION
  "find devices on the local network and open their web pages
Vostrel Network Discoverer is for people who set up embedded boards and other
small devices on a local IPv4 network. It broadcasts a plain-text discovery
request on UDP port 30303 and lists every device that answers, with its IP
address, host name, MAC address and other information; a click on a row opens
the device's web page, or its upload page, in the default browser.

The package also holds vostrel-scan, which sends the same request from a
terminal or a script and prints the answers as a table, CSV or JSON Lines.")
# The ufw profile is the administrator's to edit.
# (scripts/package configures the prefix /usr, which puts it in /etc/ufw/applications.d.)
file(WRITE ${PROJECT_BINARY_DIR}/packaging/discoverer/conffiles "/etc/ufw/applications.d/vostrel-discoverer\n")
set(CPACK_DEBIAN_DISCOVERER_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/discoverer/conffiles)

set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME vostrel-device-sim)
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_SIMULATOR_DESCRIPTION
  "simulated devices that answer the discovery request
vostrel-device-sim answers the discovery request of Vostrel Network Discoverer
and vostrel-scan like a set of devices: host names, MAC addresses, reported
addresses and web ports, raw payloads, delays and several source addresses.
It is a tool for tests, demonstrations and firmware work; run it inside a
network namespace or on a network of your own.")

include(CPack)

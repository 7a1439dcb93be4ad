# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# Only Linux gets desktop integration and Debian packages.
if(WIN32)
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
# The install runs with the prefix /usr itself (and DESTDIR for the staging folder), so what is
# decided at install time from the prefix, such as the /etc of configuration files, is decided
# as for a system install.
set(CPACK_SET_DESTDIR ON)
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

set(CPACK_DEBIAN_SCAN_PACKAGE_NAME vostrel-scan)
# The scanner and the firewall rules used to be in the window's package. An upgrade from such an
# older version takes their files over instead of failing on them; 0.1.0 was built both ways,
# so only later versions can tell.
set(CPACK_DEBIAN_SCAN_PACKAGE_BREAKS "vostrel-discoverer (<< ${PROJECT_VERSION})")
set(CPACK_DEBIAN_SCAN_PACKAGE_REPLACES "vostrel-discoverer (<< ${PROJECT_VERSION})")
set(CPACK_DEBIAN_SCAN_DESCRIPTION
  "find devices on the local network from a terminal or a script
vostrel-scan is for people who set up embedded boards and other small devices
on a local IPv4 network. It broadcasts a plain-text discovery request on UDP
port 30303 and prints every device that answers, with its IP address, host
name, MAC address and other information, as a table, CSV or JSON Lines. With
--watch it keeps asking and reports the devices that come and go.

It needs no display and no GUI library: the package is meant for headless
bench hosts. It also holds the firewall rules (firewalld and ufw) that let the
devices' answers in. The desktop application is vostrel-discoverer.")

set(CPACK_DEBIAN_DISCOVERER_PACKAGE_NAME vostrel-discoverer)
# The window and the scanner come from one build, so they go together only in the same
# version. Qt's GUI library only recommends its platform plugins, and without them the window
# cannot start; the vendor registry names manufacturers, xdg-open opens device pages.
set(CPACK_DEBIAN_DISCOVERER_PACKAGE_DEPENDS "vostrel-scan (= ${PROJECT_VERSION}), qt6-qpa-plugins")
set(CPACK_DEBIAN_DISCOVERER_PACKAGE_RECOMMENDS "ieee-data, xdg-utils")
set(CPACK_DEBIAN_DISCOVERER_DESCRIPTION
  "find devices on the local network and open their web pages
Vostrel Network Discoverer is for people who set up embedded boards and other
small devices on a local IPv4 network. It broadcasts a plain-text discovery
request on UDP port 30303 and lists every device that answers, with its IP
address, host name, MAC address and other information; a click on a row opens
the device's web page, or its upload page, in the default browser.

It depends on vostrel-scan, which sends the same request from a terminal or a
script and holds the firewall rules.")

set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME vostrel-device-sim)
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_SIMULATOR_DESCRIPTION
  "simulated devices that answer the discovery request
vostrel-device-sim answers the discovery request of Vostrel Network Discoverer
and vostrel-scan like a set of devices: host names, MAC addresses, reported
addresses and web ports, raw payloads, delays and several source addresses.
It is a tool for tests, demonstrations and firmware work; run it inside a
network namespace or on a network of your own.")

# Every file a component installs under /etc is one of its package's conffiles
# (vostrel_install_config in cmake/Install.cmake).
get_property(conffile_components GLOBAL PROPERTY VOSTREL_CONFFILE_COMPONENTS)
list(REMOVE_DUPLICATES conffile_components)
foreach(component IN LISTS conffile_components)
  get_property(conffiles GLOBAL PROPERTY VOSTREL_CONFFILES_${component})
  list(JOIN conffiles "\n" conffiles)
  set(conffile_list ${PROJECT_BINARY_DIR}/packaging/${component}/conffiles)
  file(CONFIGURE OUTPUT ${conffile_list} CONTENT "${conffiles}\n" @ONLY)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA ${conffile_list})
endforeach()

include(CPack)

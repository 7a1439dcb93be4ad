# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# What `cmake --install` puts where (GNUInstallDirs), in three components:
#   scan        vostrel-scan, everything a headless bench host needs: the program, its manual page,
#               the firewall rules for the answers, and whatever else is installed with
#               COMPONENT scan (it needs Qt Core and Network, never a GUI library);
#   discoverer  the desktop application vostrel-discoverer: the desktop entry, AppStream
#               metainfo, icons and its manual page;
#   simulator   vostrel-device-sim, a developer's tool, with its manual page.
# Each component also carries the Debian documents. scripts/package turns each component into a
# .deb (cmake/Package.cmake), so a file joins a package by its component alone.
include(GNUInstallDirs)

# The package of each component (scripts/package makes one .deb of each).
set(VOSTREL_COMPONENTS scan discoverer simulator)
set(VOSTREL_PACKAGES vostrel-scan vostrel-discoverer vostrel-device-sim)

if(WIN32)
  install(TARGETS vostrel-discoverer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT discoverer)
  if(TARGET vostrel-scan)
    install(TARGETS vostrel-scan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT scan)
  endif()
  return()
endif()

# Manual pages and the Debian changelog are installed compressed, as Debian wants them; -n
# leaves the name and time stamp out, so that the same source gives the same bytes.
find_program(VOSTREL_GZIP gzip REQUIRED)
set(compressed)
function(vostrel_gzip source output_dir)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${output_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output_dir}/${name}
    COMMAND ${VOSTREL_GZIP} -9nf ${output_dir}/${name}
    DEPENDS ${source} VERBATIM)
  set(compressed ${compressed} ${output_dir}/${name}.gz PARENT_SCOPE)
endfunction()

# vostrel_install_program(TARGET COMPONENT): the program and its manual page man/TARGET.1.
function(vostrel_install_program target component)
  set(page ${PROJECT_SOURCE_DIR}/man/${target}.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "${page} is missing: every installed program has a manual page")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  vostrel_gzip(${page} ${PROJECT_BINARY_DIR}/man)
  install(FILES ${PROJECT_BINARY_DIR}/man/${target}.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  set(compressed ${compressed} PARENT_SCOPE)
endfunction()

vostrel_install_program(vostrel-discoverer discoverer)
if(TARGET vostrel-scan)
  vostrel_install_program(vostrel-scan scan)
endif()
if(TARGET vostrel-device-sim)
  vostrel_install_program(vostrel-device-sim simulator)
endif()

set(data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${data}/${VOSTREL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT discoverer)
install(FILES ${data}/${VOSTREL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT discoverer)
install(FILES ${PROJECT_SOURCE_DIR}/assets/logo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VOSTREL_APP_ID}.svg COMPONENT discoverer)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${VOSTREL_APP_ID}.png COMPONENT discoverer)
endforeach()

# vostrel_install_config(SOURCE SUBDIR NAME COMPONENT): a configuration file, installed as
# SYSCONFDIR/SUBDIR/NAME with SYSCONFDIR decided by the prefix `cmake --install` runs with
# (cmake/InstallConfigFile.cmake), so an install under another prefix writes nothing outside it.
# The packages' prefix is /usr, which puts it in /etc: there it is one of its package's
# conffiles, the administrator's to edit (cmake/Package.cmake lists them).
set_property(GLOBAL PROPERTY VOSTREL_CONFFILE_COMPONENTS)
function(vostrel_install_config source subdir name component)
  install(CODE "
    set(VOSTREL_CONFIG_SOURCE [[${source}]])
    set(VOSTREL_CONFIG_SUBDIR [[${subdir}]])
    set(VOSTREL_CONFIG_NAME [[${name}]])
    set(VOSTREL_SYSCONFDIR [[${CMAKE_INSTALL_SYSCONFDIR}]])
    include([[${PROJECT_SOURCE_DIR}/cmake/InstallConfigFile.cmake]])
  " COMPONENT ${component})
  set_property(GLOBAL APPEND PROPERTY VOSTREL_CONFFILE_COMPONENTS ${component})
  set_property(GLOBAL APPEND PROPERTY VOSTREL_CONFFILES_${component} /etc/${subdir}/${name})
endfunction()

# Firewall rules for the devices' answers on UDP 30303, which the scanner needs as much as the
# window (the window's package depends on the scanner's). firewalld reads only
# /usr/lib/firewalld/services and ufw only /etc/ufw/applications.d: a package (the prefix /usr)
# puts them exactly there; under any other prefix they land under it, where they harm nothing
# and a non-root install does not fail (the README says how to hand them to the firewalls).
install(FILES ${data}/firewall/vostrel-discoverer.xml
  DESTINATION lib/firewalld/services COMPONENT scan)
vostrel_install_config(${data}/firewall/vostrel-discoverer.ufw ufw/applications.d
  vostrel-discoverer scan)

# The watch as a systemd service, installed but not enabled, and its options file. With the
# prefix /usr (a package) the options are read from /etc/default; under any other prefix from
# the prefix's own etc/default, where the unit then looks for them too. The unit names the
# configured prefix; the options file goes where the prefix of the install puts configuration
# (vostrel_install_config), and is the package's conffile.
if(TARGET vostrel-scan)
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(VOSTREL_DEFAULTS_DIR /etc/default)
  else()
    set(VOSTREL_DEFAULTS_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default)
  endif()
  configure_file(${data}/systemd/vostrel-scan-watch.service.in
    ${PROJECT_BINARY_DIR}/systemd/vostrel-scan-watch.service @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/systemd/vostrel-scan-watch.service
    DESTINATION lib/systemd/system COMPONENT scan)
  vostrel_install_config(${data}/systemd/vostrel-scan-watch.default default vostrel-scan-watch scan)
endif()

# vostrel-scan's completions for bash, zsh and fish, where each shell looks for them. bash and
# fish read every folder of $XDG_DATA_DIRS (/usr/local/share among them); zsh reads the
# vendor-completions folder under /usr only, and site-functions under any other prefix, which is
# known for certain at install time only (cmake --install --prefix).
if(TARGET vostrel-scan)
  set(completions ${PROJECT_SOURCE_DIR}/data/completions)
  install(FILES ${completions}/vostrel-scan.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vostrel-scan
    COMPONENT scan)
  install(FILES ${completions}/vostrel-scan.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT scan)
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(vostrel_zsh_folder vendor-completions)
    else()
      set(vostrel_zsh_folder site-functions)
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${vostrel_zsh_folder}\"
      TYPE FILE FILES \"${completions}/_vostrel-scan\")"
    COMPONENT scan)
endif()

# Each package carries the copyright and the changelog in Debian's formats.
vostrel_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging)
foreach(component package IN ZIP_LISTS VOSTREL_COMPONENTS VOSTREL_PACKAGES)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

add_custom_target(vostrel_compressed_docs ALL DEPENDS ${compressed})

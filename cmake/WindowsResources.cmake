# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# What Explorer, the taskbar and a program's Properties show on Windows: the application icon and
# a version resource, compiled into each executable with windres.

set(VOSTREL_PRODUCT_NAME "Vostrel Network Discoverer")
set(VOSTREL_PUBLISHER "Vostrel Network Discoverer contributors")
set(VOSTREL_COPYRIGHT "Copyright 2026 ${VOSTREL_PUBLISHER}. MIT License.")

# The icon file, made from the same PNGs as the installed hicolor icons (256 px kept as PNG, as
# Windows expects it), so that no binary copy of the logo is kept in the repository.
find_program(VOSTREL_ICOTOOL icotool REQUIRED DOC "icotool from Debian's icoutils")
set(VOSTREL_WINDOWS_ICON ${CMAKE_BINARY_DIR}/windows/vostrel-discoverer.ico)
set(icon_sizes 16 24 32 48 64 128)
set(icon_inputs)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_inputs ${PROJECT_SOURCE_DIR}/assets/icons/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${VOSTREL_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
  COMMAND ${VOSTREL_ICOTOOL} --create --output=${VOSTREL_WINDOWS_ICON} ${icon_inputs}
          --raw=${PROJECT_SOURCE_DIR}/assets/icons/256.png
  DEPENDS ${icon_inputs} ${PROJECT_SOURCE_DIR}/assets/icons/256.png
  COMMENT "Making the Windows application icon"
  VERBATIM)
add_custom_target(vostrel_windows_icon DEPENDS ${VOSTREL_WINDOWS_ICON})

# Gives TARGET (an executable) the icon and a version resource that names it DESCRIPTION.
function(vostrel_add_windows_resources target description)
  set(VOSTREL_RC_NAME ${target})
  set(VOSTREL_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/resources.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${VOSTREL_WINDOWS_ICON})
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} vostrel_windows_icon)
endfunction()

# The same names, version and icon for the installer that scripts/windows builds with makensis.
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/product.nsh.in ${CMAKE_BINARY_DIR}/windows/product.nsh
  @ONLY)

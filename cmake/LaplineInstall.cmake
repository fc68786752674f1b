# Installing and packaging: `cmake --install` lays out
#   bin/lapline, bin/lapline-tools
#   share/lapline/content            the authored content, merged with ${LAPLINE_GENERATED_CONTENT_DIR}
#   share/applications, share/icons/hicolor, share/metainfo   the desktop entry, icons, AppStream data
# and `cpack` (CPackConfig.cmake in the build folder) makes a Debian package of the same tree.
include(GNUInstallDirs)

set(LAPLINE_APP_ID "org.lapline.Lapline")
set(LAPLINE_INSTALL_CONTENT_DIR "${CMAKE_INSTALL_DATADIR}/lapline/content")

# The installed executable finds its content relative to itself, so the tree can be moved
# (a package unpacked anywhere, a different prefix).
file(RELATIVE_PATH content_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${LAPLINE_INSTALL_CONTENT_DIR}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/platform/ContentDir.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  LAPLINE_BINARY_DIR="${CMAKE_BINARY_DIR}"
  LAPLINE_CONTENT_FROM_BIN="${content_from_bin}"
  LAPLINE_GENERATED_CONTENT_DIR="${LAPLINE_GENERATED_CONTENT_DIR}")

install(TARGETS lapline lapline-tools RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${LAPLINE_INSTALL_CONTENT_DIR})
# Build-time content; OPTIONAL while nothing is generated yet.
install(DIRECTORY ${LAPLINE_GENERATED_CONTENT_DIR}/ DESTINATION ${LAPLINE_INSTALL_CONTENT_DIR} OPTIONAL)

# The application icon is the game's own art, drawn as SVG and rasterised here at each size of
# the icon theme.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${CMAKE_SOURCE_DIR}/content/icons/lapline.svg)
set(icon_pngs)
foreach(size 16 24 32 48 64 128 256 512)
  set(png ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${LAPLINE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --format png --output ${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
add_custom_target(lapline_icons ALL DEPENDS ${icon_pngs})
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${LAPLINE_APP_ID}.svg)

set(desktop_dir ${CMAKE_SOURCE_DIR}/apps/lapline/desktop)
install(FILES ${desktop_dir}/${LAPLINE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${desktop_dir}/${LAPLINE_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${LAPLINE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${LAPLINE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian package. Depends is computed from the binaries' libraries (dpkg-shlibdeps); packages
# the game needs that no binary links (OpenGL and EGL, which SDL and epoxy load at run time, a GL
# driver) are named here.
set(LAPLINE_PACKAGE_MAINTAINER "Lapline developers <lapline@localhost>" CACHE STRING "Maintainer of the .deb")
set(LAPLINE_PACKAGE_EXTRA_DEPENDS "libgl1, libegl1, libgl1-mesa-dri | libgl1-amber-dri" CACHE STRING
    "Depends of the .deb beyond the linked libraries")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lapline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lapline")
set(CPACK_PACKAGE_CONTACT "${LAPLINE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "racing game where you draw the route your car drives")
set(CPACK_PACKAGE_DESCRIPTION "Draw the route with the mouse (or a finger, or a gamepad) from the start line\nthrough the checkpoint and back; your car then drives it by itself, lap after lap,\nbeside computer cars. Hold to boost on the straights, let go before tight bends.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LAPLINE_PACKAGE_EXTRA_DEPENDS}")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)

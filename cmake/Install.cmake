# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it.
include(GNUInstallDirs)
set(SCRIVLET_APP_ID org.veltrix.Scrivlet)
set(SCRIVLET_ICON_SIZES 16 32 48 64 128 256)
set(SCRIVLET_ICON_SVG ${CMAKE_SOURCE_DIR}/src/app/icons/scrivlet.svg)

install(TARGETS scrivlet rummager rummager-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the preview pane looks for its plugin, beside PREFIX/bin (not the multiarch LIBDIR).
install(TARGETS scrivlet_webpreview LIBRARY DESTINATION lib/scrivlet)
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/scrivlet)
install(FILES packaging/${SCRIVLET_APP_ID}.desktop packaging/org.veltrix.Rummager.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${SCRIVLET_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/${SCRIVLET_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${SCRIVLET_APP_ID}.xml)
install(FILES ${SCRIVLET_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SCRIVLET_APP_ID}.svg)

# The PNG icons are rendered from the SVG at build time.
add_executable(scrivlet_svg2png packaging/svg2png.cpp)
target_link_libraries(scrivlet_svg2png PRIVATE Qt6::Gui Qt6::Svg)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_pngs)
foreach(size ${SCRIVLET_ICON_SIZES})
  list(APPEND icon_pngs ${icon_dir}/${size}x${size}.png)
  install(FILES ${icon_dir}/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${SCRIVLET_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND scrivlet_svg2png ${SCRIVLET_ICON_SVG} ${icon_dir} ${SCRIVLET_ICON_SIZES}
  DEPENDS scrivlet_svg2png ${SCRIVLET_ICON_SVG}
  COMMENT "Rendering the program's icon")
add_custom_target(scrivlet_icons ALL DEPENDS ${icon_pngs})

# cpack -G DEB in the build folder makes scrivlet_VERSION_ARCH.deb.
set(CPACK_PACKAGE_NAME scrivlet)
set(CPACK_PACKAGE_VENDOR "Veltrix")
set(CPACK_PACKAGE_CONTACT "Veltrix <scrivlet@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Text and HTML editor with projects and a disk tree")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/scrivlet")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins the program loads at run time, which the linker does not see: SVG icons, and the
# SQLite driver the help collection is read with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)

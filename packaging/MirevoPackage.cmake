# The Debian package: `cpack -G DEB` in the build folder, from what is already built.
# dpkg-shlibdeps finds the libraries the programs link; the Qt plugins they load at run time
# (the SQLite driver, the SVG icons) are named by hand. Its only maintainer scripts are
# CPack's ldconfig calls: removing it takes its own files only, never the user's library,
# settings or autostart entry, which live in the user's home.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirevo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quorly)
set(CPACK_PACKAGE_CONTACT "Quorly <support@quorly.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop wallpaper rotation from your own picture library")
set(CPACK_PACKAGE_DESCRIPTION
    "Mirevo keeps a library of pictures grouped into catalogs and puts a new one on the desktop on a timer or on request, in order or at random. It lives in the tray and works on GNOME, KDE Plasma, XFCE, MATE, Cinnamon, LXQt, sway and plain X11.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MIREVO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The build keeps its debugging information; the package does not carry it.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6svg6")
# Qt's readers for WebP and TIFF pictures (without them those pictures are not offered), and
# Qt's own buttons and file choosers in the chosen language (English without them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-translations-l10n")
include(CPack)

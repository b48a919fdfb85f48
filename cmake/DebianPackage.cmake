# `make deb`: the installed files as a Debian package, built by CPack. Its library dependencies
# come from dpkg-shlibdeps; only what the program loads by name at run time is listed here.
set(TAVRO_PACKAGE_MAINTAINER "The Tavro-32 developers <tavro32@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavro32)
set(CPACK_PACKAGE_VENDOR "The Tavro-32 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/tavro32/tavro32)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML source editor")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tavro-32 is a desktop editor for writing HTML by hand. Any number of
documents are open at once, each keeping its encoding and line breaks.
Menus, keys, toolbars and a floating tool box put tags at the caret or around
the selection; dialogs build tables, lists, forms, frame sets, links and
images. The editor checks that tags are closed, previews pages in a browser
and keeps unsaved work across a crash.

The tag check also runs without a window (tavro32 --check), for build
scripts.")
# The package is installed under /usr; the manual page, made as it is installed, must see that
# prefix rather than CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVRO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help collection is an SQLite database that Qt Help opens through Qt SQL's driver plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

# The Debian package: `cpack -G DEB` in the build folder packs what `cmake --install` installs.
set(LUMIDROP_PACKAGE_MAINTAINER "Odrenvale <${LUMIDROP_CONTACT_EMAIL}>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME lumidrop)
set(CPACK_PACKAGE_VENDOR Odrenvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${LUMIDROP_SITE_URL})
set(CPACK_PACKAGE_CONTACT ${LUMIDROP_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour picker with sliders, swatches and a screen eyedropper")
set(CPACK_PACKAGE_DESCRIPTION [=[
Lumidrop is a small single-window tool for composing colours and for reading
the colour of any pixel on the screen. The current colour is set with red,
green and blue sliders and spin boxes, by typing a decimal or web code
(#RRGGBB), in the system colour chooser, by dragging one of ten swatches onto
the colour panel, or by sniffing it: the screen freezes into a full-screen
snapshot under an eyedropper with a live preview, and a click picks the pixel.
The window position, the web code and the swatches are kept in an XML
settings file in the working directory.]=])
# Shown by the generators that show a licence (the Windows installers among them).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_STRIP_FILES ON)
# strip leaves the compilers' .comment and .note sections in; lintian asks for them gone.
set(CPACK_LUMIDROP_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripForPackage.cmake)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the linked libraries (Qt, expat, the C and C++ run-times); the xcb
# platform plugin is loaded at run time, so nothing links it and it must be named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Qt's own translations (qtbase_*.qm): the colour chooser's and the failure box's buttons in the
# user's language, and Hebrew's right-to-left layout. Without them Lumidrop still shows its own
# texts translated and mirrors Arabic, so they are recommended, not required.
# Qt's Wayland platform plugin: a Wayland session then runs the program as a Wayland client.
# Without it Qt falls back to xcb under Xwayland, where the sniff also reads the screen (through
# the compositor), so it is recommended: an X11-only system has no use for it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")

include(CPack)

# The game as a player gets it: the build tree's link to the content, the about page, the
# install rules (executable, content, about page, icon, desktop entry, licences) and the
# Debian package (CPack). Layout under a prefix:
#   bin/tapflight
#   share/tapflight/content/            what the game loads (the runner scripts and schemas stay out)
#   share/tapflight/web/about.html      with LICENSE.txt and THIRD_PARTY_NOTICES.txt beside it
#   share/applications/tapflight.desktop
#   share/icons/hicolor/scalable/apps/tapflight.svg
#   share/doc/tapflight/                LICENSE, THIRD_PARTY_NOTICES, CHANGELOG.md
include(GNUInstallDirs)
include(${CMAKE_SOURCE_DIR}/cmake/AboutPage.cmake)

# The executable finds its content from its own place (src/app/Options.h): in the build tree
# through this link next to it, installed under ../share/tapflight/content. No path into the
# checkout is compiled in.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content ${CMAKE_BINARY_DIR}/content SYMBOLIC)

tf_about_page(about_page ${CMAKE_BINARY_DIR}/web)
add_dependencies(tapflight about_page)

# `cmake --install` and CPack install what is built; they never build the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS tapflight RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tapflight/content
  PATTERN scripts EXCLUDE
  PATTERN schema EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/web/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tapflight/web)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tapflight.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tapflight.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD_PARTY_NOTICES
  ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- the Debian package: `make package` (cpack in the build directory) ----------------------
set(TF_PACKAGE_MAINTAINER "Tapflight developers <tapflight@localhost>" CACHE STRING
    "The Debian package's Maintainer field")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tapflight)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tapflight developers")
set(CPACK_PACKAGE_CONTACT ${TF_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
  "The camera flies on its own through a corridor of rooms; tap to throw balls that shatter\n\
glass targets and knock hazards away before they drain the energy. Eight levels in two\n\
groups follow a tutorial; each finish awards up to three stars. The mouse is the finger.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: dpkg-shlibdeps on the executable (the shared libraries it links: GLFW, OpenAL,
# GLES, stb, the C++ runtime); Bullet and nlohmann-json are compiled in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The GL drivers the GLES library dispatches to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)

# What `cmake --install` puts under the prefix, and the Debian package made from it (a Debian
# game: the binary in games/, its data under share/):
#   games/cupful                        the game (CUPFUL_INSTALL_BINDIR; bin for a prefix such
#                                       as ~/.local whose games/ is not on the PATH)
#   share/cupful/resources/             the data files (scene, templates, clips, level file,
#                                       settings) and the generated pictures and sounds
#   share/applications/cupful.desktop   the desktop entry, with share/pixmaps/cupful.png
#   share/man/man6/cupful.6.gz          the manual page
#   share/doc/cupful/                   copyright (machine-readable) and changelog.gz
# The game finds share/cupful/resources from its own folder at run time (SDL's base path and
# ../share/cupful, engine/core/Resources.cpp), so games/ and bin/ both work.
set(CUPFUL_INSTALL_BINDIR games CACHE STRING "Where cmake --install and the package put the game, under the prefix")
set(CUPFUL_PACKAGE_MAINTAINER "Cupful maintainers <maintainers@cupful.example.org>"
  CACHE STRING "The Debian package's Maintainer field and changelog signature: NAME <ADDRESS>")

install(TARGETS cupful RUNTIME DESTINATION ${CUPFUL_INSTALL_BINDIR})
set(CUPFUL_INSTALLED_RESOURCES share/cupful/resources)
install(DIRECTORY ${CUPFUL_SOURCE_RESOURCES}/ DESTINATION ${CUPFUL_INSTALLED_RESOURCES})
# The pipeline's list of what it made is for the build only.
install(DIRECTORY ${CUPFUL_GENERATED_RESOURCES}/ DESTINATION ${CUPFUL_INSTALLED_RESOURCES}
  PATTERN manifest.txt EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/cupful.desktop DESTINATION share/applications)
install(FILES ${CUPFUL_GENERATED_RESOURCES}/UIpicture/app_icon.png DESTINATION share/pixmaps RENAME cupful.png)

# The manual page and the changelog carry the version and the maintainer of this configure;
# both are compressed as Debian's policy wants (gzip -9n: no name or time inside, so every
# build makes the same bytes).
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(_docs ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/cupful.6.in ${_docs}/cupful.6 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${_docs}/changelog @ONLY)
foreach(_doc IN ITEMS cupful.6 changelog)
  add_custom_command(OUTPUT ${_docs}/${_doc}.gz
    COMMAND gzip -9n -c ${_docs}/${_doc} > ${_docs}/${_doc}.gz
    DEPENDS ${_docs}/${_doc} VERBATIM)
endforeach()
add_custom_target(cupful_package_docs ALL DEPENDS ${_docs}/cupful.6.gz ${_docs}/changelog.gz)
install(FILES ${_docs}/cupful.6.gz DESTINATION share/man/man6)
install(FILES ${_docs}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/cupful)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cupful)
set(CPACK_PACKAGE_VENDOR "Tarvo")
set(CPACK_PACKAGE_CONTACT "${CUPFUL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CUPFUL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour-sorting puzzle game")
set(CPACK_PACKAGE_DESCRIPTION "Glasses of coloured water stand on a board: tap one to lift it and another
to pour the run of equal units on its top, until every glass holds one
colour or none. Undo, restart and an extra glass help; coins won buy cup
skins and backgrounds.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The debug information goes to cupful-dbgsym_*.ddeb (usr/lib/debug/.build-id/), the shipped
# binary is stripped: CPack splits them itself, so it must see the binary unstripped.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CupfulDbgsym.cmake)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time rather than linked (sound, the HTTP client and the texts' fonts), so the library scan
# cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libcurl4, fonts-dejavu-core, fonts-wqy-microhei")
include(CPack)

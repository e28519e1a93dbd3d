# What `cmake --install` puts under the prefix, and the Debian package made from it:
#   bin/cupful                          the game
#   share/cupful/resources/             the data files (scene, templates, clips, level file,
#                                       settings) and the generated pictures and sounds
#   share/applications/cupful.desktop   the desktop entry, with share/pixmaps/cupful.png
# The game finds share/cupful/resources from bin/ at run time (engine/core/Resources.cpp).
include(GNUInstallDirs)

install(TARGETS cupful RUNTIME DESTINATION bin)
set(CUPFUL_INSTALLED_RESOURCES share/cupful/resources)
install(DIRECTORY ${CUPFUL_SOURCE_RESOURCES}/ DESTINATION ${CUPFUL_INSTALLED_RESOURCES})
# The pipeline's list of what it made is for the build only.
install(DIRECTORY ${CUPFUL_GENERATED_RESOURCES}/ DESTINATION ${CUPFUL_INSTALLED_RESOURCES}
  PATTERN manifest.txt EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/cupful.desktop DESTINATION share/applications)
install(FILES ${CUPFUL_GENERATED_RESOURCES}/UIpicture/app_icon.png DESTINATION share/pixmaps RENAME cupful.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cupful)
set(CPACK_PACKAGE_VENDOR "Tarvo")
set(CPACK_PACKAGE_CONTACT "Cupful developers <cupful@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Colour-sorting puzzle game")
set(CPACK_PACKAGE_DESCRIPTION "Pour the coloured water from glass to glass until every glass holds one colour.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time rather than linked (sound, the HTTP client and the texts' fonts), so the library scan
# cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libcurl4, fonts-dejavu-core, fonts-wqy-microhei")
include(CPack)

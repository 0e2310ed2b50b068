# Installing the game like other Linux games: the programs in the prefix's games/, the game
# folder (settings, data, themes, trusted keys) in share/cubrix, where the game runs, and what
# the desktop needs: the menu entry, the icons, the file type of theme archives with its
# handler, and the AppStream description. `cpack` makes a .deb of the same files.
set(CUBRIX_INSTALL_GAME_FOLDER share/cubrix)

install(TARGETS cubrix RUNTIME DESTINATION games)
if(TARGET tell)
  install(TARGETS tell RUNTIME DESTINATION games)
endif()
# The dialogs module the programs load from their run path (CMAKE_INSTALL_RPATH).
install(TARGETS cubrix_dialogs LIBRARY DESTINATION lib/cubrix)
file(GLOB shipped_settings "${PROJECT_SOURCE_DIR}/data/*.ini")
install(FILES ${shipped_settings} DESTINATION ${CUBRIX_INSTALL_GAME_FOLDER})
# From the assembled game folder: the generated data and the built themes. A temporary file left
# by an interrupted replacement is no part of them, nor are the score tables of games played in
# the build folder, nor their replays: an installed game keeps the player's scores and replays
# in the player's data folder.
install(DIRECTORY "${CUBRIX_GAME_DIR}/data" "${CUBRIX_GAME_DIR}/themes" "${CUBRIX_GAME_DIR}/keys"
        DESTINATION ${CUBRIX_INSTALL_GAME_FOLDER} USE_SOURCE_PERMISSIONS
        PATTERN "*.tmp-*" EXCLUDE
        PATTERN "*_scores.dat" EXCLUDE
        PATTERN "replays" EXCLUDE)

install(DIRECTORY "${CUBRIX_GAME_DIR}/data/icons/hicolor" DESTINATION share/icons)
install(FILES "${PROJECT_SOURCE_DIR}/data/mime/cubrix-theme.xml" DESTINATION share/mime/packages)
install(FILES "${PROJECT_SOURCE_DIR}/desktop/org.cubrix.Cubrix.metainfo.xml" DESTINATION share/metainfo)
# The desktop entries name the program and the game folder by the prefix of the install, which
# `cmake --install --prefix` may choose only then.
install(CODE "set(CUBRIX_DESKTOP_SOURCE \"${PROJECT_SOURCE_DIR}/desktop\")
set(CUBRIX_DESKTOP_BINARY \"${CMAKE_BINARY_DIR}/desktop\")
set(CUBRIX_INSTALL_GAME_FOLDER \"${CUBRIX_INSTALL_GAME_FOLDER}\")")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/InstallDesktopEntries.cmake")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cubrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D falling-block puzzle game")
set(CPACK_PACKAGE_CONTACT "cubrix developers <cubrix@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# A package carries stripped programs; their debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, shared-mime-info, timgm6mb-soundfont")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)

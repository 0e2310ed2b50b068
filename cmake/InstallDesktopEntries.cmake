# Run by `cmake --install`: the desktop entries with this install's paths in them.
set(CUBRIX_EXEC "${CMAKE_INSTALL_PREFIX}/games/cubrix")
set(CUBRIX_GAME_FOLDER "${CMAKE_INSTALL_PREFIX}/${CUBRIX_INSTALL_GAME_FOLDER}")
foreach(entry org.cubrix.Cubrix org.cubrix.Cubrix.InstallTheme)
  configure_file("${CUBRIX_DESKTOP_SOURCE}/${entry}.desktop.in" "${CUBRIX_DESKTOP_BINARY}/${entry}.desktop" @ONLY)
  file(INSTALL "${CUBRIX_DESKTOP_BINARY}/${entry}.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
endforeach()

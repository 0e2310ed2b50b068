# cmake -DSOURCE_DIR=<data> -DGAME_DIR=<game folder> -P AssembleGame.cmake
file(MAKE_DIRECTORY "${GAME_DIR}/data")

file(GLOB settings LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.ini")
foreach(name IN LISTS settings)
  if(NOT EXISTS "${GAME_DIR}/${name}")
    file(COPY "${SOURCE_DIR}/${name}" DESTINATION "${GAME_DIR}")
  endif()
endforeach()

# The history of changes is the game's own text, not a player's setting: always the newest.
file(COPY "${SOURCE_DIR}/history.txt" DESTINATION "${GAME_DIR}")

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(name IN LISTS folders)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${name}")
    continue()
  endif()
  if(name STREQUAL "themes")
    file(COPY "${SOURCE_DIR}/themes" DESTINATION "${GAME_DIR}")
  else()
    file(COPY "${SOURCE_DIR}/${name}" DESTINATION "${GAME_DIR}/data")
  endif()
endforeach()

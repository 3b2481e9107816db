# Shared by the shot data files: in the assets at TARGET, the game-over room
# is entered first and holds no screen, so that no game code draws there
# and the file's own instances make the picture.
file(READ ${TARGET}/header.txt header)
string(REGEX REPLACE "room_order[^\n]*" "room_order     rmGameOver,rmInit,rmLevelEnd,rmIntro,rmLevel,rmMainMenu,rmLeaderboards" header "${header}")
file(WRITE ${TARGET}/header.txt "${header}")
file(READ ${TARGET}/instances.txt instances)
string(REGEX REPLACE "rmGameOver +Instances +objGameOver[^\n]*\n" "" instances "${instances}")
file(WRITE ${TARGET}/instances.txt "${instances}")

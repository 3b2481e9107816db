# The assets of the debug shots' data file: the probe's, with the game-over
# room entered first, without its screen (so that no game code draws there),
# and holding the debug
# controller, two walls and objDebugProbe, which feeds the debug text and
# gizmos every step.
#   cmake -DSOURCE=assets -DTARGET=dir -P DebugShotAssets.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProbeAssets.cmake)
file(READ ${TARGET}/header.txt header)
string(REGEX REPLACE "room_order[^\n]*" "room_order     rmGameOver,rmInit,rmLevelEnd,rmIntro,rmLevel,rmMainMenu,rmLeaderboards" header "${header}")
file(WRITE ${TARGET}/header.txt "${header}")
file(READ ${TARGET}/instances.txt instances)
string(REGEX REPLACE "rmGameOver +Instances +objGameOver[^\n]*\n" "" instances "${instances}")
file(WRITE ${TARGET}/instances.txt "${instances}")
file(APPEND ${TARGET}/instances.txt
  "rmGameOver      Instances  obj_debug          0    0    dev\n"
  "rmGameOver      Instances  objWall            20   20   all\n"
  "rmGameOver      Instances  objWall            150  40   all\n"
  "rmGameOver      Instances  objDebugProbe      0    0    all\n")

# The assets of the screen shots' data files: the probe's, without
# objRunProbe and with objScreenProbe placed, by SCREENS:
#   corpse: the level-end room entered first, emptied of its screen,
#           holding a run state, the screen probe (the run at level 3,
#           score 1250) and a corpse at (120, 80), whose closing hole
#           leaves for the game-over room;
#   menu:   the game's own start (obj_init, then the main menu), with the
#           screen probe in the menu and in the leaderboards (the login's
#           prompts, three rows).
#   cmake -DSOURCE=assets -DTARGET=dir -DSCREENS=corpse|menu -P ScreenShotAssets.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProbeAssets.cmake)
file(READ ${TARGET}/instances.txt instances)
string(REGEX REPLACE "rmInit +Instances +objRunProbe[^\n]*\n" "" instances "${instances}")
if(SCREENS STREQUAL "corpse")
  file(READ ${TARGET}/header.txt header)
  string(REGEX REPLACE "room_order[^\n]*" "room_order     rmLevelEnd,rmInit,rmIntro,rmLevel,rmMainMenu,rmLeaderboards,rmGameOver" header "${header}")
  file(WRITE ${TARGET}/header.txt "${header}")
  string(REGEX REPLACE "rmLevelEnd +Instances +objEndOfLevel[^\n]*\n" "" instances "${instances}")
  string(APPEND instances
    "rmLevelEnd      Instances  objRun             0    0    all\n"
    "rmLevelEnd      Instances  objScreenProbe     0    0    all\n"
    "rmLevelEnd      Instances  objMerekCorpse     120  80   all\n")
else()
  string(APPEND instances
    "rmMainMenu      Instances  objScreenProbe     0    0    all\n"
    "rmLeaderboards  Instances  objScreenProbe     0    0    all\n")
endif()
file(WRITE ${TARGET}/instances.txt "${instances}")

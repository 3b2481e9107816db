# The assets of the laser shots' data file: the game's, with the game-over
# room entered first without its screen (BareGameOverFirst.cmake), holding
# the four laser traps, each with a wall at a known distance in its line:
#   right trap (20, 30), the wall's left edge at 100:    81 pixels
#   left trap (220, 60), the wall's right edge at 165:   56
#   down trap (40, 70), the wall's top edge at 110:      40
#   up trap (200, 125), the wall's bottom edge at 95:    30
#   cmake -DSOURCE=assets -DTARGET=dir -P ShotAssets.cmake
file(REMOVE_RECURSE ${TARGET})
file(COPY ${SOURCE}/ DESTINATION ${TARGET})
include(${CMAKE_CURRENT_LIST_DIR}/BareGameOverFirst.cmake)
file(APPEND ${TARGET}/instances.txt
  "rmGameOver      Instances  objLaserTrapRight  20   30   all\n"
  "rmGameOver      Instances  objWall            100  22   all\n"
  "rmGameOver      Instances  objLaserTrapLeft   220  60   all\n"
  "rmGameOver      Instances  objWall            150  52   all\n"
  "rmGameOver      Instances  objLaserTrapDown   40   70   all\n"
  "rmGameOver      Instances  objWall            32   110  all\n"
  "rmGameOver      Instances  objLaserTrapUp     200  125  all\n"
  "rmGameOver      Instances  objWall            192  80   all\n")

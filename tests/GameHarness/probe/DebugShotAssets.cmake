# The assets of the debug shots' data file: the probe's, with the game-over
# room entered first without its screen (BareGameOverFirst.cmake), holding
# the debug controller, two walls and objDebugProbe, which feeds the debug text and
# gizmos every step.
#   cmake -DSOURCE=assets -DTARGET=dir -P DebugShotAssets.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProbeAssets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/BareGameOverFirst.cmake)
file(APPEND ${TARGET}/instances.txt
  "rmGameOver      Instances  obj_debug          0    0    dev\n"
  "rmGameOver      Instances  objWall            20   20   all\n"
  "rmGameOver      Instances  objWall            150  40   all\n"
  "rmGameOver      Instances  objDebugProbe      0    0    all\n")

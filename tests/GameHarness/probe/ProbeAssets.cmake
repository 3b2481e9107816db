# The assets of the probe's data file: the game's, with objRunProbe as the
# next object and one instance of it in the first room, and objDebugProbe
# and objScreenProbe after it, placed by no room.
#   cmake -DSOURCE=assets -DTARGET=dir -P ProbeAssets.cmake
file(REMOVE_RECURSE ${TARGET})
file(COPY ${SOURCE}/ DESTINATION ${TARGET})
file(STRINGS ${SOURCE}/objects.txt rows REGEX "^[0-9]+ ")
list(LENGTH rows next)
file(APPEND ${TARGET}/objects.txt "${next}     objRunProbe             -                    yes         no       -                    -\n")
# objDebugProbe (the debug shots place it; see DebugShotAssets.cmake).
math(EXPR after "${next} + 1")
file(APPEND ${TARGET}/objects.txt "${after}     objDebugProbe           -                    no          yes      -                    -\n")
# objScreenProbe (the screen shots place it; see ScreenShotAssets.cmake).
math(EXPR screens "${next} + 2")
file(APPEND ${TARGET}/objects.txt "${screens}     objScreenProbe          -                    no          no       -                    -\n")
file(APPEND ${TARGET}/instances.txt "rmInit          Instances  objRunProbe     0    0    all\n")

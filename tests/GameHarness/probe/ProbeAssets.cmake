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
# The hot-reload probe's objects and rooms (TessletAssets.cmake places
# the probe; every probe file has them, since the probe's code names them).
math(EXPR tesslet "${next} + 3")
math(EXPR thing "${next} + 4")
file(APPEND ${TARGET}/objects.txt "${tesslet}     objTessletProbe         -                    yes         yes      -                    -\n")
file(APPEND ${TARGET}/objects.txt "${thing}     objTessletThing         -                    no          yes      -                    -\n")
file(STRINGS ${SOURCE}/rooms.txt rooms REGEX "^[0-9]+ ")
list(LENGTH rooms room)
math(EXPR level "${room} + 1")
file(APPEND ${TARGET}/rooms.txt "${room}      rmTessletBlank  240x135  60     no          -                no\n")
file(APPEND ${TARGET}/rooms.txt "${level}      rmTessletLevel  240x135  60     no          -                no\n")
file(APPEND ${TARGET}/layers.txt "rmTessletLevel  Instances   instances  0      -        -      -\n")
file(APPEND ${TARGET}/instances.txt "rmInit          Instances  objRunProbe     0    0    all\n")

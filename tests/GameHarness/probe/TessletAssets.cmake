# The assets of the hot-reload probe's data files: the probe's, with
# objTessletProbe in the first room beside the debug controller (which
# brings obj_tesslet in development files), the blank object the room
# loader makes instances as, and shTessletProbe, a shader the probe draws
# with and a reload changes.
#   cmake -DSOURCE=assets -DTARGET=dir -P TessletAssets.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProbeAssets.cmake)
file(STRINGS ${TARGET}/objects.txt objects REGEX "^[0-9]+ ")
list(LENGTH objects blank)
file(APPEND ${TARGET}/objects.txt "${blank}     objTessletBlank         -                    no          yes      -                    -\n")
file(APPEND ${TARGET}/instances.txt "rmInit          Instances  objTessletProbe  0    0    all\n")
file(STRINGS ${SOURCE}/shaders.txt shaders REGEX "^[0-9]+ ")
list(LENGTH shaders shader)
file(APPEND ${TARGET}/shaders.txt "${shader}      shTessletProbe shaders/passthrough.vsh  shaders/shTessletProbe.fsh\n")
file(COPY ${CMAKE_CURRENT_LIST_DIR}/shTessletProbe.fsh DESTINATION ${TARGET}/shaders)

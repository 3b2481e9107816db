// The Ogg Vorbis encoder, in a shared library of its own (quillory_vorbis)
// that holds libvorbisenc, libvorbis and libogg linked statically with
// their names hidden: libvorbis and the runner's decoder (libvorbisidec)
// export functions of the same names (vorbis_info_init ...), so in a
// process that links both, each would call the other's. Only this
// function leaves the library.
#pragma once

#include <cstdint>
#include <vector>

#if defined(QZ_VORBIS_BUILDING)
#define QZ_VORBIS_API __attribute__((visibility("default")))
#else
#define QZ_VORBIS_API
#endif

// Mono samples (-1..1) as an Ogg Vorbis stream: quality-based (libvorbis's
// -0.1..1 scale), one logical stream of the serial given, so that the same
// samples always give the same bytes. False when the encoder refuses the
// rate or quality.
QZ_VORBIS_API bool Vorbis_Encode(const std::vector<float>& samples, int rate, int serial, float quality,
                                 std::vector<uint8_t>* out);

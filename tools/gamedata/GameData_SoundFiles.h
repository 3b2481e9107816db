// Sound data as the game file stores it: a RIFF WAVE image of 16-bit PCM,
// or Ogg Vorbis (libvorbisenc, quality-based, one fixed stream serial so
// that the same samples always give the same bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/GameData_Assets.h"

std::vector<uint8_t> Sound_Wave(const std::vector<float>& samples, int rate);
bool Sound_Vorbis(const std::vector<float>& samples, int rate, int serial, std::vector<uint8_t>* out);
// The sound's file bytes from its recipe; made once per recipe text in a
// process (several builds in one test program make the music once).
bool Sound_Make(const CGameAssets& assets, const CSoundAsset& sound, std::vector<uint8_t>* bytes, std::string* error);
// "<name>.wav" or "<name>.ogg".
std::string Sound_FileName(const CSoundAsset& sound);

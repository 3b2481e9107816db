// Ogg Vorbis files for the tests, made at run time from sox tones through
// oggenc, in a folder of the process's own.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

// Per process: CTest may run the cases of a file side by side.
inline std::string OggDir() { return ::testing::TempDir() + "quillory_ogg_" + std::to_string(getpid()) + "_"; }

inline bool HaveOggTools() {
  return std::system("command -v sox >/dev/null && command -v oggenc >/dev/null && command -v oggdec >/dev/null") ==
         0;
}

// name.ogg from a sox tone of the format and effects, through oggenc.
inline bool MakeOgg(const std::string& name, const std::string& format, const std::string& effects) {
  const std::string wav = OggDir() + name + ".wav", ogg = OggDir() + name + ".ogg";
  const std::string command = "sox -n " + format + " '" + wav + "' " + effects + " 2>/dev/null && oggenc -Q -o '" +
                              ogg + "' '" + wav + "'";
  return std::system(command.c_str()) == 0;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void RemoveOggFiles() { std::system(("rm -f '" + OggDir() + "'*").c_str()); }

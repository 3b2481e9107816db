/*
 * Holds pictures as one flat byte array and moves them in and out of files. Blit, Scaled and the
 * grid reader handle pixels through At and Set as packed colours, while the PNG functions work on
 * the bytes directly. The palette has to be read before any grid, because Image_ReadGrids turns
 * characters into colours through it. The readers fill their output as they go, so after a false
 * return it may hold part of the file.
 */
#include "tools/gamedata/GameData_Image.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "tools/pack/Pack_Image.h"

// Red goes into the highest byte, so the bytes FF 80 00 FF come back as 0xFF8000FF whatever the
// machine's byte order. Coordinates are not checked here: the caller keeps x below width, y below
// height and both at 0 or more.
uint32_t CGameImage::At(int x, int y) const {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void CGameImage::Set(int x, int y, uint32_t c) {
  uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  p[0] = static_cast<uint8_t>(c >> 24);
  p[1] = static_cast<uint8_t>(c >> 16);
  p[2] = static_cast<uint8_t>(c >> 8);
  p[3] = static_cast<uint8_t>(c);
}

// Alpha is copied with the colour and nothing is blended, so a transparent source pixel clears the
// one beneath it.
void CGameImage::Blit(const CGameImage& from, int x, int y) {
  for (int r = 0; r < from.height; ++r)
    for (int c = 0; c < from.width; ++c)
      if (x + c >= 0 && x + c < width && y + r >= 0 && y + r < height) Set(x + c, y + r, from.At(c, r));
}

CGameImage CGameImage::Scaled(int factor) const {
  CGameImage out(width * factor, height * factor);
  // Integer division repeats the source pixels: with factor 3, columns 0 to 2 read source column 0
  // and columns 3 to 5 read column 1.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.Set(x, y, At(x / factor, y / factor));
  return out;
}

bool Image_ReadPalette(const std::string& path, CGamePalette* palette, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  palette->clear();
  (*palette)['.'] = 0;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    unsigned value = 0;
    char hex[9] = {};
    // The scan stops at 8 digits, which with the terminator fill hex exactly; the size test then
    // turns away shorter runs such as "FF00". Since '.' is entered before the loop, a line that
    // redefines it fails as a duplicate.
    if (line.size() < 11 || line[1] != ' ' || std::sscanf(line.c_str() + 2, "%8[0-9a-fA-F]", hex) != 1 ||
        std::string(hex).size() != 8 || std::sscanf(hex, "%x", &value) != 1 || palette->count(line[0])) {
      *error = path + ":" + std::to_string(number) + ": a colour is \"<character> RRGGBBAA\", each character once";
      return false;
    }
    (*palette)[line[0]] = value;
  }
  return true;
}

bool Image_ReadGrids(const std::string& path, const CGamePalette& palette, int width, int height,
                     std::vector<CGameImage>* frames, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  frames->clear();
  std::string line;
  int row = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto where = [&] { return path + ":" + std::to_string(number) + ": "; };
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) {
      if (row != 0 && row != height) {
        *error = where() + "a frame has " + std::to_string(height) + " rows";
        return false;
      }
      row = 0;
      continue;
    }
    // A full frame ends at the next row as well as at a blank line: with height 8, a ninth row in
    // succession opens the second frame.
    if (row == 0 || row == height) {
      frames->emplace_back(width, height);
      row = 0;
    }
    if (static_cast<int>(line.size()) != width) {
      *error = where() + "a row has " + std::to_string(width) + " pixels";
      return false;
    }
    for (int x = 0; x < width; ++x) {
      const auto colour = palette.find(line[static_cast<size_t>(x)]);
      if (colour == palette.end()) {
        *error = where() + "'" + line[static_cast<size_t>(x)] + "' is not in the palette";
        return false;
      }
      frames->back().Set(x, row, colour->second);
    }
    ++row;
  }
  // No blank line need follow the last frame, so its row count is tested here. A file without rows
  // passes and gives no frames.
  if (row != 0 && row != height) {
    *error = path + ": the last frame has " + std::to_string(row) + " of " + std::to_string(height) + " rows";
    return false;
  }
  return true;
}

bool Image_ReadPNG(const std::string& path, CGameImage* image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    *error = path + ": " + png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  *image = CGameImage(static_cast<int>(png.width), static_cast<int>(png.height));
  // A row stride of 0 means tightly packed rows, width * 4 bytes each for RGBA, which is how the
  // array is laid out.
  if (!png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr)) {
    *error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

bool Image_WritePNG(const CGameImage& image, const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!Pack_MakePNG(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height), image.rgba, &bytes)) {
    *error = path + ": the PNG could not be made";
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}

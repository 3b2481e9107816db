// Pictures as the builder handles them: RGBA, 8 bits a channel, rows top
// first; read from the art's text grids (over the one palette) or PNG
// files, and written as PNG.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CGameImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  CGameImage() = default;
  CGameImage(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
  uint32_t At(int x, int y) const;  // 0xRRGGBBAA
  void Set(int x, int y, uint32_t rrggbbaa);
  // Copies the picture with its top-left at (x, y), clipped.
  void Blit(const CGameImage& from, int x, int y);
  // The picture enlarged by a whole factor, each pixel a square.
  CGameImage Scaled(int factor) const;
};

// The palette: one character per colour, '.' transparent.
using CGamePalette = std::map<char, uint32_t>;

// assets/palette.txt: lines "<character> RRGGBBAA [comment]".
bool Image_ReadPalette(const std::string& path, CGamePalette* palette, std::string* error);
// A grid file: frames of `height` rows of `width` characters, separated by
// blank lines; '#' lines are comments. False with the reason.
bool Image_ReadGrids(const std::string& path, const CGamePalette& palette, int width, int height,
                     std::vector<CGameImage>* frames, std::string* error);
bool Image_ReadPNG(const std::string& path, CGameImage* image, std::string* error);
bool Image_WritePNG(const CGameImage& image, const std::string& path, std::string* error);

/*
 * Builds texture page images in memory, either as a raw header followed by the pixels or as a PNG
 * encoded by libpng. For PNG, Pack_MakePNG checks the sizes and owns the libpng structs and the
 * row table, Write runs the encoder, and libpng hands its output to Append, which adds it to the
 * caller's vector.
 */
#include "tools/pack/Pack_Image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {
// Lowest byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
void PutWord(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

// Everything libpng's error return must release is held by the caller.
bool Write(png_structp png, png_infop info, uint32_t width, uint32_t height, png_bytep* rows,
           std::vector<uint8_t>* out) {
  // A libpng error in the calls below jumps back here and returns false, so this must precede
  // them. The output may then hold part of an image.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}
}  // namespace

void Pack_MakeRawImage(uint32_t width, uint32_t height, uint32_t format, const std::vector<uint8_t>& pixels,
                       std::vector<uint8_t>* out) {
  out->assign({'R', 'A', 'W', ' '});
  PutWord(out, width);
  PutWord(out, height);
  PutWord(out, format);
  out->insert(out->end(), pixels.begin(), pixels.end());
}

bool Pack_MakePNG(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>* out) {
  out->clear();
  if (width == 0 || height == 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // The row pointers refer into rgba without copying it, so rgba must stay unchanged until Write
  // returns.
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgba.data()) + static_cast<size_t>(y) * width * 4;
  const bool ok = info && Write(png, info, width, height, rows.data(), out);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return ok;
}

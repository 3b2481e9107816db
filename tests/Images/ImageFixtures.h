// Encoded images for the decoder tests, made with the libraries themselves
// so that each fixture is exactly the kind of file a test names.
#pragma once

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include <jpeglib.h>

// Encodes small PNG, JPEG and GIF files in memory from plain descriptions of their pixels.
// PNGImage and GIFImage hold what the caller wants, and MakePNG and MakeGIF pass it to the
// library, whose write callback appends each piece to the vector that is returned. MakeRGBAPNG
// fills in a PNGImage and goes through MakePNG, while MakeJPEG lets libjpeg allocate the output
// and copies it. The encoders read samples through bare pointers, so the caller must supply as
// many bytes as the sizes, depth and colour type call for.
struct PNGImage {
  int width = 2, height = 2;
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint8_t> rows;             // packed rows as libpng takes them
  std::vector<png_color> palette;        // palette images
  std::vector<uint8_t> transparency;     // tRNS alphas of a palette image
};

inline std::vector<uint8_t> MakePNG(const PNGImage& image) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No error handler was given, so libpng jumps back to this point when a later call fails, and
  // the caller gets an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // The empty flush function is needed because libpng's own would treat the vector's address as a
  // FILE.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty()) png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
  if (!image.transparency.empty()) {
    // The list may be shorter than the palette; entries past its end are opaque. It has to be set
    // before png_write_info, which writes the chunk.
    png_set_tRNS(png, info, image.transparency.data(), static_cast<int>(image.transparency.size()), nullptr);
  }
  png_write_info(png, info);
  // The row size follows from the header set above: two 1-bit pixels take 1 byte, one 16-bit RGB
  // pixel takes 6.
  const size_t pitch = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.rows.data()) + pitch * y;
  // Handing over all rows at once lets libpng make the seven passes of an interlaced image itself.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An 8-bit RGBA PNG of the pixels (bytes R, G, B, A).
inline std::vector<uint8_t> MakeRGBAPNG(int width, int height, const std::vector<uint8_t>& pixels) {
  PNGImage image;
  image.width = width;
  image.height = height;
  image.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  image.rows = pixels;
  return MakePNG(image);
}

// A baseline JPEG of 8-bit samples (components 1 or 3), best quality.
inline std::vector<uint8_t> MakeJPEG(int width, int height, int components, const std::vector<uint8_t>& samples) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The error manager must be in place before the compressor is created. The standard one ends the
  // process on a fatal error, so there is no failure result to check.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  // The colour space must be known before jpeg_set_defaults, which chooses the file's components
  // from it.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + static_cast<size_t>(info.next_scanline) * width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer and its size are final only after jpeg_finish_compress. libjpeg got the buffer from
  // malloc, so it is copied here and then released with free.
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// The frame may be smaller than the screen and placed inside it by left and top. A negative
// transparentIndex leaves out the graphics control extension.
struct GIFImage {
  int screenWidth = 4, screenHeight = 4;
  int left = 0, top = 0, width = 4, height = 4;
  std::vector<GifColorType> colours;  // the global colour map (a power of two in size)
  std::vector<uint8_t> indices;       // width x height
  int transparentIndex = -1;
};

inline std::vector<uint8_t> MakeGIF(const GIFImage& image) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(
      &out,
      [](GifFileType* g, const GifByteType* data, int n) {
        auto* o = static_cast<std::vector<uint8_t>*>(g->UserData);
        o->insert(o->end(), data, data + n);
        // giflib compares this count with the one it asked for and takes any other value as a
        // failed write.
        return n;
      },
      &error);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(image.colours.size()), image.colours.data());
  EGifPutScreenDesc(gif, image.screenWidth, image.screenHeight, 8, 0, map);
  // The extension applies to the image that follows it, so it must come before the image
  // descriptor.
  if (image.transparentIndex >= 0) {
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = image.transparentIndex;
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    GifByteType block[4];
    EGifGCBToExtension(&gcb, block);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
  }
  EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, false, nullptr);
  for (int y = 0; y < image.height; ++y) {
    EGifPutLine(gif, const_cast<GifPixelType*>(image.indices.data() + static_cast<size_t>(y) * image.width), image.width);
  }
  // Closing writes the file's trailer, so the vector is a complete GIF only after this call.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

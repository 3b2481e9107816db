/*
 * Decodes PNG data into one held RGBA image, and encodes RGBA pixels to a file or a growing block,
 * through libpng. A decode checks the signature, reads the header, requests the conversions and
 * then reads the rows; the size query stops after the header and works on a decoder of its own, so
 * the held image is untouched. libpng reports errors by longjmp, so whatever needs releasing sits
 * in a record that the entry functions destroy. While an image is held, PNG_Decode returns it
 * whatever data it is given, so PNG_FreeDecoder must come before the next image.
 */
#include "Files/Graphics/Graphics_PNG.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/IO_LoadSave.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr size_t kSignatureSize = 8;

struct PNGDecoder {
  bool failed;
  const uint8_t* data;
  size_t size;
  size_t position;
  int32_t width, height;
  png_structp png;
  png_infop info;
  png_infop endInfo;
  uint8_t* pixels;
  png_bytep* rows;
};

// Null until a decode succeeds; a failed decode leaves it null, so the next call reads its data
// afresh.
PNGDecoder* s_decoder = nullptr;
int32_t s_textureScale = 1;

// libpng's errors come back here; its warnings are not the player's business.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void PNG_ReadCallback(png_structp png, png_bytep destination, png_size_t count) {
  auto* d = static_cast<PNGDecoder*>(png_get_io_ptr(png));
  // The position never passes the size, so the subtraction cannot wrap. With 100 bytes and
  // position 90, a request for 11 is an error; png_error does not return.
  if (count > d->size - d->position) png_error(png, "read past the end of the data");
  std::memcpy(destination, d->data + d->position, count);
  d->position += count;
}

// The fields not set here must be zero from QZ_ALLOC, since DeleteDecoder tests them to see how
// far a decode got. Null data count as size 0, which the signature check refuses.
PNGDecoder* NewDecoder(const void* data, size_t size) {
  auto* d = static_cast<PNGDecoder*>(QZ_ALLOC(sizeof(PNGDecoder)));
  d->data = static_cast<const uint8_t*>(data);
  d->size = data ? size : 0;
  d->width = d->height = -1;
  return d;
}

void DeleteDecoder(PNGDecoder* d) {
  if (!d) return;
  if (d->png) png_destroy_read_struct(&d->png, d->info ? &d->info : nullptr, d->endInfo ? &d->endInfo : nullptr);
  QZ_FREE(d->pixels);
  QZ_FREE(d->rows);
  QZ_FREE(d);
}

// Steps shared by the header read and the full decode. Everything a later
// error must release lives in the decoder record, not in locals, since
// libpng's errors return through longjmp to the caller's setjmp.
bool CheckSignature(PNGDecoder* d) {
  // The size is tested first because png_sig_cmp reads all eight bytes.
  if (d->size < kSignatureSize || png_sig_cmp(d->data, 0, kSignatureSize) != 0) {
    g_DebugConsole->Write("Not a PNG");
    return false;
  }
  // Reading goes on behind the signature. ReadHeaderSteps tells libpng that the same eight bytes
  // are consumed, and the two must agree.
  d->position = kSignatureSize;
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d, OnError, OnWarning);
  if (!d->png) return false;
  d->info = png_create_info_struct(d->png);
  d->endInfo = png_create_info_struct(d->png);
  if (!d->info || !d->endInfo) return false;
  // With these limits libpng raises an error on a header with a larger side, before PNG_Read
  // allocates pixels.
  png_set_user_limits(d->png, PNG_MAX_SIDE, PNG_MAX_SIDE);
  return true;
}

// Header and conversions to 8-bit RGBA; libpng errors longjmp out of here.
void ReadHeaderSteps(PNGDecoder* d) {
  png_set_read_fn(d->png, d, PNG_ReadCallback);
  png_set_sig_bytes(d->png, static_cast<int>(kSignatureSize));
  png_read_info(d->png, d->info);
  int depth = png_get_bit_depth(d->png, d->info);
  int type = png_get_color_type(d->png, d->info);
  // Transparency from a tRNS chunk is used for palette images only; grey and RGB images get opaque
  // alpha below.
  bool transparency = type == PNG_COLOR_TYPE_PALETTE && png_get_valid(d->png, d->info, PNG_INFO_tRNS);
  // Sixteen-bit channels are cut to eight and grey below eight bits widened,
  // so that every image arrives as 8-bit RGBA.
  if (depth == 16) png_set_strip_16(d->png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(d->png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d->png);
  // Types without alpha get a fourth byte of 255, so that they too end up with four channels.
  if ((type == PNG_COLOR_TYPE_PALETTE && !transparency) || type == PNG_COLOR_TYPE_GRAY ||
      type == PNG_COLOR_TYPE_RGB) {
    png_set_filler(d->png, 0xFF, PNG_FILLER_AFTER);
  }
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_set_palette_to_rgb(d->png);
    if (transparency) png_set_tRNS_to_alpha(d->png);
  }
  png_set_interlace_handling(d->png);
  // The conversions must be requested before this call, which updates the info to describe the
  // converted rows. PNG_Read's checks of channels, depth and row size rely on it.
  png_read_update_info(d->png, d->info);
  d->width = static_cast<int32_t>(png_get_image_width(d->png, d->info));
  d->height = static_cast<int32_t>(png_get_image_height(d->png, d->info));
}

bool ReadHeader(PNGDecoder* d) {
  if (!CheckSignature(d)) return false;
  // The setjmp can only follow CheckSignature, which creates the struct holding the jump buffer.
  // It stands here and not in a helper because its frame must still be live when libpng jumps
  // back.
  if (setjmp(png_jmpbuf(d->png))) return false;
  ReadHeaderSteps(d);
  return true;
}

bool PNG_Read(PNGDecoder* d) {
  if (!CheckSignature(d)) return false;
  if (setjmp(png_jmpbuf(d->png))) return false;
  ReadHeaderSteps(d);
  size_t rowBytes = png_get_rowbytes(d->png, d->info);
  // The rows must be tightly packed RGBA, as PNG_Halve and the callers step four bytes a pixel: a
  // width of 100 needs exactly 400 bytes.
  if (png_get_channels(d->png, d->info) != 4 || png_get_bit_depth(d->png, d->info) != 8 || d->width <= 0 ||
      d->height <= 0 || d->width > PNG_MAX_SIDE || d->height > PNG_MAX_SIDE ||
      rowBytes != static_cast<size_t>(d->width) * 4) {
    return false;
  }
  // The block need not be zeroed, as png_read_image fills each row. It is stored in the record
  // first, so that an error halfway still frees it.
  d->pixels = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(rowBytes * static_cast<size_t>(d->height)));
  d->rows = static_cast<png_bytep*>(QZ_ALLOC(sizeof(png_bytep) * static_cast<size_t>(d->height)));
  for (int32_t y = 0; y < d->height; ++y) d->rows[y] = d->pixels + rowBytes * static_cast<size_t>(y);
  png_read_image(d->png, d->rows);
  // Reads on to the end of the PNG; an error here fails the decode although the pixels are already
  // in.
  png_read_end(d->png, d->endInfo);
  return true;
}

void Fail(PNGDecoder* d) {
  g_DebugConsole->Write("ReadPNG :: a PNG error occured");
  d->failed = true;
}
}  // namespace

// The returned pixels belong to the decoder and must not be freed by the caller.
uint8_t* PNG_Decode(const void* data, size_t size, int32_t* width, int32_t* height, bool applyScale) {
  if (!s_decoder) {
    PNGDecoder* d = NewDecoder(data, size);
    if (!PNG_Read(d)) {
      Fail(d);
      DeleteDecoder(d);
      *width = *height = -1;
      return nullptr;
    }
    s_decoder = d;
    if (applyScale) {
      // Scaling happens once, when the image is decoded. With scale 4, a 10 x 6 image becomes 5 x
      // 3 and then 2 x 1; the loop also stops early when a side drops below 2.
      for (int32_t s = s_textureScale; s >= 2 && d->width >= 2 && d->height >= 2; s /= 2) {
        int32_t w = d->width / 2, h = d->height / 2;
        // Halving in place works because a written pixel never lies beyond the source pixels still
        // to be read.
        PNG_Halve(w, h, d->pixels, d->width, d->height, d->pixels);
        d->width = w;
        d->height = h;
      }
    }
  }
  *width = s_decoder->width;
  *height = s_decoder->height;
  return s_decoder->pixels;
}

// Frees the pixels too, so pointers from PNG_Decode are dead after this.
void PNG_FreeDecoder() {
  DeleteDecoder(s_decoder);
  s_decoder = nullptr;
}

bool PNG_ReadSize(const void* data, size_t size, int32_t* width, int32_t* height) {
  PNGDecoder* d = NewDecoder(data, size);
  bool ok = ReadHeader(d);
  if (!ok) Fail(d);
  *width = ok ? d->width : -1;
  *height = ok ? d->height : -1;
  DeleteDecoder(d);
  return ok;
}

void PNG_Halve(int32_t newWidth, int32_t newHeight, uint8_t* destination, int32_t oldWidth, int32_t oldHeight,
               const uint8_t* source) {
  // An empty side leaves the destination untouched and keeps the divisions below from dividing by
  // zero.
  if (newWidth <= 0 || newHeight <= 0 || oldWidth <= 0 || oldHeight <= 0) return;
  // The steps are 16.16 fixed point: 5 rows halved to 2 give a step of 2.5, so source rows 0 and 2
  // are sampled. They are 64-bit since a side of 32768 times 65536 overflows int32_t.
  const int64_t rowStep = (static_cast<int64_t>(oldHeight) * 65536) / newHeight;
  const int64_t columnStep = (static_cast<int64_t>(oldWidth) * 65536) / newWidth;
  for (int32_t i = 0; i < newHeight; ++i) {
    int64_t sy = (i * rowStep) >> 16;
    // At the last row the neighbour is the row itself, so nothing past the image is read; columns
    // do the same.
    int64_t below = sy + 1 < oldHeight ? sy + 1 : sy;
    for (int32_t j = 0; j < newWidth; ++j) {
      int64_t sx = (j * columnStep) >> 16;
      int64_t right = sx + 1 < oldWidth ? sx + 1 : sx;
      const uint8_t* p[4] = {source + (sy * oldWidth + sx) * 4, source + (sy * oldWidth + right) * 4,
                             source + (below * oldWidth + sx) * 4, source + (below * oldWidth + right) * 4};
      uint8_t* out = destination + (static_cast<int64_t>(i) * newWidth + j) * 4;
      // The sum is an int and cannot overflow a byte: 10, 11, 12 and 12 make 45, stored as 11.
      for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c]) / 4);
    }
  }
}

// Takes effect at the next decode; an image already held keeps its size.
void Texture_SetGlobalScale(int32_t scale) { s_textureScale = scale; }
int32_t Texture_GetGlobalScale() { return s_textureScale; }

// --- writing

namespace {
// A null file sends the bytes to the block. Both users start from a zeroed record, so cleanup
// works after a failure at any step.
struct PNGWriter {
  png_structp png;
  png_infop info;
  png_bytep* rows;
  // Where the bytes go: a file of the save area, or a growing block.
  LoadSaveFile* file;
  uint8_t* block;
  size_t size, capacity;
  bool writeFailed;
};

void WriteCallback(png_structp png, png_bytep data, png_size_t length) {
  auto* w = static_cast<PNGWriter*>(png_get_io_ptr(png));
  if (w->file) {
    if (LoadSave_fwrite(data, 1, static_cast<int64_t>(length), w->file) != static_cast<int64_t>(length)) {
      // A short write is only noted here; libpng carries on and WritePNG returns false at the end.
      w->writeFailed = true;
    }
    return;
  }
  if (length > w->capacity - w->size) {
    // Doubling keeps reallocations few: 10,000 bytes into an empty block go from 4096 through 8192
    // to 16384.
    size_t capacity = w->capacity ? w->capacity : 4096;
    while (length > capacity - w->size) capacity *= 2;
    w->block = static_cast<uint8_t*>(QZ_REALLOC(w->block, capacity));
    w->capacity = capacity;
  }
  std::memcpy(w->block + w->size, data, length);
  w->size += length;
}

// Given in place of null, for which libpng would use its own stdio flush and treat the writer
// record as a FILE.
void FlushCallback(png_structp) {}

// Each step has its own setjmp so that its message names the step; the
// state the steps share lives in the writer record.
bool Step(PNGWriter* w, const char* message, void (*step)(PNGWriter*)) {
  if (setjmp(png_jmpbuf(w->png))) {
    g_DebugConsole->Write(message);
    return false;
  }
  step(w);
  return true;
}

// Releases nothing itself, so callers run DestroyWriter whatever the result.
bool WritePNG(PNGWriter* w, const void* pixels, int32_t width, int32_t height) {
  if (!pixels || width <= 0 || height <= 0 || width > PNG_MAX_SIDE || height > PNG_MAX_SIDE) return false;
  w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!w->png) {
    g_DebugConsole->Write("[write_png_file] png_create_write_struct failed\n");
    return false;
  }
  w->info = png_create_info_struct(w->png);
  if (!w->info) {
    g_DebugConsole->Write("[write_png_file] png_create_info_struct failed\n");
    return false;
  }
  if (!Step(w, "[write_png_file] Error during init_io\n",
            [](PNGWriter* s) { png_set_write_fn(s->png, s, WriteCallback, FlushCallback); })) {
    return false;
  }
  png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!Step(w, "[write_png_file] Error during writing header\n",
            [](PNGWriter* s) { png_write_info(s->png, s->info); })) {
    return false;
  }
  w->rows = static_cast<png_bytep*>(QZ_ALLOC(sizeof(png_bytep) * static_cast<size_t>(height)));
  auto* base = static_cast<png_bytep>(const_cast<void*>(pixels));
  // The rows point into the caller's pixels without a copy. The const_cast is for libpng's row
  // type; writing only reads them.
  for (int32_t y = 0; y < height; ++y) w->rows[y] = base + static_cast<size_t>(y) * width * 4;
  if (!Step(w, "[write_png_file] Error during writing bytes",
            [](PNGWriter* s) { png_write_image(s->png, s->rows); })) {
    return false;
  }
  if (!Step(w, "[write_png_file] Error during end of write",
            [](PNGWriter* s) { png_write_end(s->png, nullptr); })) {
    return false;
  }
  return !w->writeFailed;
}

// Leaves the file and the block to the caller.
void DestroyWriter(PNGWriter* w) {
  QZ_FREE(w->rows);
  w->rows = nullptr;
  if (w->png) png_destroy_write_struct(&w->png, w->info ? &w->info : nullptr);
}
}  // namespace

bool write_png_file(const char* name, const void* pixels, int32_t width, int32_t height) {
  char path[2048];
  if (!File_ResolveSaveFilePath(path, sizeof(path), name)) return false;
  // Opening with "wb" creates a file but not its folder, so the folder comes first.
  File_CreateFolderFor(path);
  LoadSaveFile* file = LoadSave_fopen(path, "wb");
  if (!file) return false;
  PNGWriter w{};
  w.file = file;
  bool ok = WritePNG(&w, pixels, width, height);
  DestroyWriter(&w);
  LoadSave_fclose(file);
  return ok;
}

uint8_t* PNG_Encode(const void* pixels, int32_t width, int32_t height, size_t* size) {
  PNGWriter w{};
  bool ok = WritePNG(&w, pixels, width, height);
  DestroyWriter(&w);
  if (!ok) {
    // A failed encode may already have grown a block, which DestroyWriter does not free.
    QZ_FREE(w.block);
    *size = 0;
    return nullptr;
  }
  *size = w.size;
  return w.block;
}

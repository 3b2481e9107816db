#include "Files/Support/Formats/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/NeuQuant.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kBufferSize = 16384;
constexpr int kColours = 256;

int WriteOut(GifFileType* gif, const GifByteType* bytes, int count) {
  // Quietly nothing when a script deleted the buffer: no error may leave
  // through the encoder's C frames, so one the growing buffer raised (the
  // allocator's report) waits in the output record.
  auto* out = static_cast<CGifWriter::COutput*>(gif->UserData);
  try {
    IBuffer* buffer = Buffer_Get(out->buffer);
    return buffer && buffer->WriteRaw(BUFFER_U8, bytes, count) == BUFFER_OK ? count : 0;
  } catch (...) {
    out->error = std::current_exception();
    return 0;
  }
}

ColorMapObject* PaletteMap() {
  GifColorType colours[kColours];
  for (int i = 0; i < kColours; ++i) {
    const uint32_t c = Gif_PaletteEntry(i >> 5, i >> 2 & 7, i & 3);
    colours[i] = {GifByteType(c & 0xFF), GifByteType(c >> 8 & 0xFF), GifByteType(c >> 16 & 0xFF)};
  }
  return GifMakeMapObject(kColours, colours);
}

bool AddBlock(SavedImage* image, int function, const void* bytes, int count) {
  return GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, function, count,
                              static_cast<unsigned char*>(const_cast<void*>(bytes))) == GIF_OK;
}

// The application block that loops forever, then the control block.
bool AddExtensions(SavedImage* image, int64_t delay) {
  static const char kLoop[] = "NETSCAPE2.0";
  static const unsigned char kForever[] = {1, 0, 0};
  const uint16_t hundredths = uint16_t(std::clamp<int64_t>(delay, 0, 65535));
  const unsigned char control[4] = {0, uint8_t(hundredths & 0xFF), uint8_t(hundredths >> 8), 0};
  return AddBlock(image, APPLICATION_EXT_FUNC_CODE, kLoop, 11) &&
         AddBlock(image, CONTINUE_EXT_FUNC_CODE, kForever, 3) &&
         AddBlock(image, GRAPHICS_EXT_FUNC_CODE, control, 4);
}
}  // namespace

uint32_t Gif_PaletteEntry(int r, int g, int b) {
  const uint32_t red = uint32_t((r + 0.5) * 255 / 8), green = uint32_t((g + 0.5) * 255 / 8);
  const uint32_t blue = uint32_t((b + 0.5) * 255 / 4);
  return red | green << 8 | blue << 16;
}

int Gif_PaletteIndex(uint32_t colour) {
  const int r = int(colour & 0xFF), g = int(colour >> 8 & 0xFF), b = int(colour >> 16 & 0xFF);
  return (r * 8 / 256) * 32 + (g * 8 / 256) * 4 + b * 4 / 256;
}

bool CGifWriter::ValidSize(int64_t width, int64_t height) {
  return width >= 1 && width <= 65535 && height >= 1 && height <= 65535;
}

CGifWriter::CGifWriter(int32_t width, int32_t height, int background)
    : m_width(width), m_height(height), m_background(background) {
  m_output.buffer = Buffer_Create(kBufferSize, BUFFER_KIND_GROW, 1);
  if (m_output.buffer < 0) return;
  int error = 0;
  m_gif = EGifOpen(&m_output, WriteOut, &error);
  if (!m_gif) {
    Buffer_Free(m_output.buffer);
    m_output.buffer = -1;
    return;
  }
  m_gif->SWidth = width;
  m_gif->SHeight = height;
  m_gif->SColorResolution = 8;
  m_gif->SBackGroundColor = background;
  m_gif->SColorMap = PaletteMap();
}

CGifWriter::~CGifWriter() {
  if (m_gif) {
    // Never finished: the frames (which closing leaves) and the encoder go,
    // and the buffer.
    GifFreeSavedImages(m_gif);
    EGifCloseFile(m_gif, nullptr);
    Buffer_Free(m_output.buffer);
  }
}

bool CGifWriter::AddFrame(const uint32_t* pixels, const uint8_t* covered, int64_t delay, int sampleFactor) {
  if (!m_gif) return false;
  const size_t count = size_t(m_width) * size_t(m_height);
  // giflib frees the frame's indices once it holds them; until then they
  // go however this ends (a copy below may fail, reported by the allocator).
  std::unique_ptr<GifByteType, decltype(&std::free)> raster(static_cast<GifByteType*>(std::malloc(count)), &std::free);
  if (!raster) {
    MemoryManager_ReportFailure(count);
    return false;
  }
  ColorMapObject* map = nullptr;
  if (sampleFactor == 0) {
    map = PaletteMap();
    for (size_t i = 0; i < count; ++i)
      raster.get()[i] = GifByteType(!covered || covered[i] ? Gif_PaletteIndex(pixels[i]) : m_background);
  } else {
    std::vector<uint32_t> black;
    const uint32_t* source = pixels;
    if (covered) {
      black.assign(pixels, pixels + count);
      for (size_t i = 0; i < count; ++i)
        if (!covered[i]) black[i] = 0;
      source = black.data();
    }
    CNeuQuant quantiser(source, int64_t(count), sampleFactor);
    quantiser.Run();
    GifColorType colours[kColours];
    for (int i = 0; i < kColours; ++i) {
      const auto& c = quantiser.Colour(i);
      colours[i] = {c[0], c[1], c[2]};
    }
    map = GifMakeMapObject(kColours, colours);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t p = source[i];
      raster.get()[i] = GifByteType(quantiser.Nearest(int(p & 0xFF), int(p >> 8 & 0xFF), int(p >> 16 & 0xFF)));
    }
  }
  SavedImage* image = map ? GifMakeSavedImage(m_gif, nullptr) : nullptr;
  if (!image) {
    GifFreeMapObject(map);
    return false;
  }
  image->ImageDesc = {0, 0, m_width, m_height, false, map};
  image->RasterBits = raster.release();
  return AddExtensions(image, delay);
}

int32_t CGifWriter::Finish() {
  if (!m_gif) return -1;
  GifFileType* gif = m_gif;
  m_gif = nullptr;
  // Spew writes every frame with its blocks (through m_output.buffer), then
  // closes and frees the encoder; the frames and the screen's map given to
  // it (it writes from copies) stay the caller's to free.
  GifFileType frames{};
  frames.SavedImages = gif->SavedImages;
  frames.ImageCount = gif->ImageCount;
  ColorMapObject* screenMap = gif->SColorMap;
  const bool written = EGifSpew(gif) == GIF_OK;
  GifFreeSavedImages(&frames);
  GifFreeMapObject(screenMap);
  const int32_t buffer = m_output.buffer;
  m_output.buffer = -1;
  if (!written || m_output.error) {
    Buffer_Free(buffer);
    if (std::exception_ptr error = std::exchange(m_output.error, nullptr)) std::rethrow_exception(error);
    return -1;
  }
  return buffer;
}

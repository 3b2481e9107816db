// The texture chunk: a u32 count and the file offsets of that many entries
// {u32 flags, u32 data offset}; with major version 2 or later {u32 flags,
// u32 scale, u32 data offset}. The image data follow the entries in the
// same chunk: bytes as given ("data"), or made from pixels: "raw"
// {width, height, format, pixels} as a "RAW " image, "png" {width, height,
// pixels: RGBA} as a PNG file.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Image.h"
#include "tools/pack/Pack_Json.h"

namespace {

// The image data of one texture, in whichever form it is described.
bool ImageData(CPackEncodeContext* ctx, json_object* texture, std::vector<uint8_t>* data) {
  json_object* raw = PackJson_Member(texture, "raw");
  json_object* png = PackJson_Member(texture, "png");
  if (!raw && !png) return PackJson_Hex(ctx, texture, "data", data);
  json_object* image = raw ? raw : png;
  uint32_t width = 0, height = 0, format = 0;
  std::vector<uint8_t> pixels;
  if (!PackJson_U32(ctx, image, "width", 0, &width) || !PackJson_U32(ctx, image, "height", 0, &height) ||
      !PackJson_U32(ctx, image, "format", 0, &format) || !PackJson_Hex(ctx, image, "pixels", &pixels)) {
    return false;
  }
  const uint64_t bytes = uint64_t{width} * height * (raw && format == 1 ? 2 : 4);
  if (width == 0 || height == 0 || pixels.size() != bytes) {
    return Pack_Fail(ctx, "an image's \"pixels\" must hold width x height pixels");
  }
  if (raw) {
    Pack_MakeRawImage(width, height, format, pixels, data);
    return true;
  }
  if (!Pack_MakePNG(width, height, pixels, data)) return Pack_Fail(ctx, "the PNG image could not be made");
  return true;
}

bool EncodeTXTR(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> textures;
  if (!PackJson_Array(ctx, d, "textures", &textures)) return false;
  const bool scaled = ctx->majorVersion >= 2;
  c->U32(static_cast<uint32_t>(textures.size()));
  const uint32_t table = c->Size();
  c->Zeros(4 * textures.size());
  std::vector<uint32_t> dataWords;
  for (size_t i = 0; i < textures.size(); ++i) {
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    uint32_t flags = 0, scale = 0;
    if (!PackJson_U32(ctx, textures[i], "flags", 0, &flags) || !PackJson_U32(ctx, textures[i], "scale", 0, &scale))
      return false;
    c->U32(flags);
    if (scaled) c->U32(scale);
    dataWords.push_back(c->Size());
    c->U32(0);
  }
  for (size_t i = 0; i < textures.size(); ++i) {
    std::vector<uint8_t> data;
    if (!ImageData(ctx, textures[i], &data)) return false;
    ctx->writer->AddPlaceRef(c->Index(), dataWords[i], c->Here());
    c->Raw(data.data(), data.size());
  }
  return true;
}

void DumpTXTR(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  const bool scaled = f.majorVersion >= 2;
  Pack_DumpCountedWords(f, c, out, "textures", 1024, true, [&](uint32_t i, uint32_t at) {
    uint32_t flags = 0, scale = 0, data = 0;
    if (!f.U32(at, &flags) || (scaled && !f.U32(static_cast<uint64_t>(at) + 4, &scale)) ||
        !f.U32(static_cast<uint64_t>(at) + (scaled ? 8 : 4), &data)) {
      Pack_Append(out, "    %u (bad offset %u)\n", i, at);
      return;
    }
    Pack_Append(out, "    %u @%u flags 0x%x scale %u data @%u\n", i, at, flags, scale, data);
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_TXTR = {"TXTR", EncodeTXTR, DumpTXTR};

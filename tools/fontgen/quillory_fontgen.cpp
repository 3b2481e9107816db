// quillory-fontgen: renders the runner's two built-in fonts from font files
// of the system into a C++ source the runner compiles in
// (Files/Font/Font_DefaultData.h describes the records):
//
//   quillory-fontgen DEFAULT.ttf DEBUG.ttf OUTPUT.cpp
//
// The embedded default font: 11 points at 96 dots per inch, characters 32
// to 127, each glyph's box running from the line's top down to the glyph's
// bottom, packed on a 256 x 128 page. The debug font: characters 32 to 136,
// every box one advance wide and one line high, on its own 256 x 128 page.
// Boxes are two pixels apart and one pixel from the page's edge, as glyph
// quads sample a pixel beyond their box. Characters the face lacks are
// empty boxes. Both pages are PNG files, white with the coverage as alpha.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPageWidth = 256, kPageHeight = 128;
constexpr int kGap = 2;

int Pixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

struct Glyph {
  int ch, x, y, w, h, shift, offset;
};

struct Page {
  std::vector<uint8_t> coverage = std::vector<uint8_t>(kPageWidth * kPageHeight, 0);
  int x = 1, y = 1, rowHeight = 0;

  // The next box of w x h; false when the page is full.
  bool Place(int w, int h, int* outX, int* outY) {
    if (x + w + 1 > kPageWidth) {
      x = 1;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    if (y + h + 1 > kPageHeight || x + w + 1 > kPageWidth) return false;
    *outX = x;
    *outY = y;
    x += w + kGap;
    if (h > rowHeight) rowHeight = h;
    return true;
  }

  // The rendered bitmap with its top-left at (left, top), kept inside the
  // box (bx, by, bw, bh).
  void Blit(const FT_Bitmap& b, int left, int top, int bx, int by, int bw, int bh) {
    for (unsigned r = 0; r < b.rows; ++r) {
      const int y = top + static_cast<int>(r);
      if (y < by || y >= by + bh) continue;
      const uint8_t* row = b.buffer + static_cast<long>(r) * b.pitch;
      for (unsigned c = 0; c < b.width; ++c) {
        const int x = left + static_cast<int>(c);
        if (x < bx || x >= bx + bw) continue;
        coverage[static_cast<size_t>(y) * kPageWidth + static_cast<size_t>(x)] = row[c];
      }
    }
  }
};

struct Face {
  FT_Face face = nullptr;
  int ascender = 0, lineHeight = 0;
};

bool OpenFace(FT_Library library, const char* path, int points, Face* out) {
  if (FT_New_Face(library, path, 0, &out->face) != 0) {
    std::fprintf(stderr, "quillory-fontgen: cannot open %s\n", path);
    return false;
  }
  FT_Set_Char_Size(out->face, 0, points * 64, 96, 96);
  out->ascender = Pixels(out->face->size->metrics.ascender);
  out->lineHeight = Pixels(out->face->size->metrics.height);
  return true;
}

// Renders the character into the face's glyph slot; false when the face
// has no glyph for it (the slot then holds nothing).
bool Render(const Face& f, int ch) {
  const FT_UInt index = FT_Get_Char_Index(f.face, static_cast<FT_ULong>(ch));
  return index != 0 && FT_Load_Glyph(f.face, index, FT_LOAD_RENDER) == 0;
}

int SpaceAdvance(const Face& f) {
  return Render(f, 32) ? Pixels(f.face->glyph->advance.x) : f.lineHeight / 2;
}

// Boxes from the line's top to the glyph's bottom, offset by the bearing.
bool BuildDefault(const Face& f, Page* page, std::vector<Glyph>* glyphs) {
  const int space = SpaceAdvance(f);
  for (int ch = 32; ch <= 127; ++ch) {
    Glyph g{ch, 0, 0, 0, f.ascender, space, 0};
    const bool drawn = Render(f, ch);
    const FT_GlyphSlot s = f.face->glyph;
    if (drawn) {
      g.w = static_cast<int>(s->bitmap.width);
      g.h = f.ascender - s->bitmap_top + static_cast<int>(s->bitmap.rows);
      if (g.h < f.ascender) g.h = f.ascender;
      g.shift = Pixels(s->advance.x);
      g.offset = s->bitmap_left;
    }
    if (!page->Place(g.w, g.h, &g.x, &g.y)) return false;
    if (drawn) page->Blit(s->bitmap, g.x, g.y + f.ascender - s->bitmap_top, g.x, g.y, g.w, g.h);
    glyphs->push_back(g);
  }
  return true;
}

// Boxes one advance wide and one line high, the glyph placed by its bearing.
bool BuildDebug(const Face& f, Page* page, std::vector<Glyph>* glyphs) {
  const int advance = SpaceAdvance(f);
  for (int ch = 32; ch <= 136; ++ch) {
    Glyph g{ch, 0, 0, advance, f.lineHeight, advance, 0};
    if (!page->Place(g.w, g.h, &g.x, &g.y)) return false;
    if (Render(f, ch)) {
      const FT_GlyphSlot s = f.face->glyph;
      page->Blit(s->bitmap, g.x + s->bitmap_left, g.y + f.ascender - s->bitmap_top, g.x, g.y, g.w, g.h);
    }
    glyphs->push_back(g);
  }
  return true;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

bool EncodePNG(const Page& page, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, WriteBytes, nullptr);
  png_set_IHDR(png, info, kPageWidth, kPageHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(kPageWidth * 4);
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;
      row[4 * x + 3] = page.coverage[static_cast<size_t>(y) * kPageWidth + static_cast<size_t>(x)];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void WriteArray(std::FILE* out, const char* name, const std::vector<uint8_t>& bytes) {
  std::fprintf(out, "const uint8_t %s[] = {", name);
  for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(out, "%s%u,", i % 24 ? "" : "\n    ", bytes[i]);
  std::fprintf(out, "\n};\n\n");
}

bool WriteSource(const char* path, const std::vector<Glyph>& glyphs, const std::vector<uint8_t>& image,
                 const std::vector<Glyph>& debug, const std::vector<uint8_t>& debugImage) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(out, "// Generated by quillory-fontgen at build time.\n#include \"Files/Font/Font_DefaultData.h\"\n\n");
  std::fprintf(out, "namespace {\n");
  WriteArray(out, "kDefaultImage", image);
  std::fprintf(out, "const CBuiltinGlyph kDefaultGlyphs[] = {\n");
  for (const Glyph& g : glyphs)
    std::fprintf(out, "    {%d, %d, %d, %d, %d, %d, %d, 0, nullptr},\n", g.ch, g.x, g.y, g.w, g.h, g.shift, g.offset);
  std::fprintf(out, "};\n\n");
  std::vector<uint8_t> boxes;
  for (const Glyph& g : debug) {
    for (int v : {g.x, g.y, g.w, g.h}) boxes.push_back(static_cast<uint8_t>(v));
  }
  WriteArray(out, "kDebugBoxes", boxes);
  WriteArray(out, "kDebugImage", debugImage);
  std::fprintf(out, "}  // namespace\n\n");
  std::fprintf(out,
               "const CBuiltinFontRecord g_DefaultFontRecord = {\"builtin\", \"Roboto Mono\", 11, 1, 0,\n"
               "    32u | 1u << 16 | 3u << 24, 127, 1.0f, 1.0f, %zu, kDefaultGlyphs,\n"
               "    kDefaultImage, sizeof kDefaultImage};\n",
               glyphs.size());
  std::fprintf(out,
               "const CDebugFontData g_DebugFontData = {32, 136, kDebugBoxes, %d, %d,\n"
               "    kDebugImage, sizeof kDebugImage};\n",
               kPageWidth, kPageHeight);
  return std::fclose(out) == 0;
}

bool Fail(const char* why) {
  std::fprintf(stderr, "quillory-fontgen: %s\n", why);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: quillory-fontgen DEFAULT.ttf DEBUG.ttf OUTPUT.cpp\n");
    return 2;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 1;
  Face main, small;
  Page mainPage, debugPage;
  std::vector<Glyph> glyphs, debug;
  std::vector<uint8_t> image, debugImage;
  bool ok = OpenFace(library, argv[1], 11, &main) && OpenFace(library, argv[2], 9, &small);
  ok = ok && (BuildDefault(main, &mainPage, &glyphs) || Fail("the default font does not fit its page"));
  ok = ok && (BuildDebug(small, &debugPage, &debug) || Fail("the debug font does not fit its page"));
  ok = ok && EncodePNG(mainPage, &image) && EncodePNG(debugPage, &debugImage) &&
       WriteSource(argv[3], glyphs, image, debug, debugImage);
  if (main.face) FT_Done_Face(main.face);
  if (small.face) FT_Done_Face(small.face);
  FT_Done_FreeType(library);
  if (!ok) std::fprintf(stderr, "quillory-fontgen: nothing written\n");
  return ok ? 0 : 1;
}

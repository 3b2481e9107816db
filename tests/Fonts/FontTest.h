// Fonts on the recording device: the texture-page, texture and font chunks
// of a writer-made file read as the loader reads them, a collector for the
// builtins' structs, and the font table, text state and default font
// emptied after each test.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/RunnerState.h"
#include "Common/TestCollector.h"
#include "Files/Base/TStringList.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_Graphics_Text.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Support/UTF8.h"
#include "Graphics/GraphicsTest.h"

class FontTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    m_savedVersion = g_GeneralInfo.version;
    Function_Free();
    InitGraphicsTextFunctions();
    m_collector.Start();
  }

  void TearDown() override {
    Font_Shutdown();
    Font_SetAddAntiAlias(true);
    GR_Text_Reset();
    Function_Free();
    m_collector.Stop();
    m_generalInfoVersion.Set(m_savedVersion);
    GraphicsTest::TearDown();
  }

  // The description's chunks after a general-information chunk of the
  // format version, through the texture-page, texture and font readers.
  // The loader's result for the font chunk.
  bool LoadFonts(const std::string& chunks, int formatVersion = 16) {
    m_generalInfoVersion.Set(static_cast<uint8_t>(formatVersion));
    m_file = PackFile(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 1, "version": )" +
                      std::to_string(formatVersion) + "}, " + chunks + "]}");
    GameFile_SetImage(m_file.data(), m_file.size(), false);
    bool read = false;
    GameFile_WalkChunks(
        m_file.data(), m_file.size(),
        [](const CGameChunk& chunk, void* user) {
          for (const char* tag : {"TPAG", "TXTR", "FONT"}) {
            if (std::memcmp(chunk.tag, tag, 4) != 0) continue;
            const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
            const bool ok = handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength);
            if (std::strcmp(tag, "FONT") == 0) *static_cast<bool*>(user) = ok;
          }
          return true;
        },
        &read);
    return read;
  }

  // A 64 x 64 white page and the entry at (4, 8) of it, 56 x 48.
  static std::string PageChunks() {
    std::string pixels;
    for (int i = 0; i < 64 * 64; ++i) pixels += "ffffffff";
    return R"({"tag": "TPAG", "entries": [{"x": 4, "y": 8, "w": 56, "h": 48, "tw": 56, "th": 48, "fw": 56,
        "fh": 48, "page": 0}]}, {"tag": "TXTR", "textures": [{"raw": {"width": 64, "height": 64, "pixels": ")" +
           pixels + R"("}}]})";
  }

  // Glyph records in ascending order for each character of chars and each
  // of the overrides: by default box (x, y) from the character, w 4, h 9,
  // shift 5, offset 1; an override gives a character's other fields.
  static std::string Glyphs(const std::string& chars, const std::map<uint32_t, std::string>& overrides = {}) {
    std::set<uint32_t> all(chars.begin(), chars.end());
    for (const auto& o : overrides) all.insert(o.first);
    std::string out;
    for (uint32_t c : all) {
      if (!out.empty()) out += ", ";
      auto o = overrides.find(c);
      const std::string box = R"("x": )" + std::to_string(c % 8 * 6) + R"(, "y": )" + std::to_string(c / 8 % 4 * 11);
      out += R"({"char": )" + std::to_string(c) + ", " +
             (o != overrides.end() ? o->second : box + R"(, "w": 4, "h": 9, "shift": 5, "offset": 1)") + "}";
    }
    return out;
  }

  // A font chunk of one font on the page entry with the glyphs given.
  static std::string FontChunk(const std::string& glyphs, const std::string& fields = "") {
    return R"({"tag": "FONT", "fonts": [{"name": "fnt_test", "face": "Test Face", "size": 12, "page": 0)" +
           (fields.empty() ? std::string() : ", " + fields) + R"(, "glyphs": [)" + glyphs + "]}]}";
  }

  // The lines the splitter makes of the text, as UTF-8.
  static std::vector<std::string> Lines(const char* text, int32_t width) {
    TStringList list;
    GR_Text_SplitLines(text, width, &list);
    std::vector<std::string> out;
    for (const TStringList::Node* n = list.First(); n; n = n->next) {
      std::string line;
      for (const uint32_t* c = n->text; *c; ++c) {
        char bytes[5] = {};
        char* end = bytes;
        UTF8_EncodeChar(&end, *c);
        line.append(bytes, static_cast<size_t>(end - bytes));
      }
      out.push_back(line);
    }
    return out;
  }

  // Every vertex drawn since the log was last cleared, the batch flushed.
  std::vector<TexturedVertex> Drawn() {
    return FlushDrawn();
  }

  // A builtin called with the test's values; its error message or "".
  static std::string Call(const char* name, std::vector<RValue> args, RValue* result) {
    return Test_CallBuiltin(name, std::move(args), result);
  }

  static std::string TextOf(const RValue* value) {
    ScopedTextAccumulator text(64);
    RValue_AppendText(text.get(), value);
    return text.text();
  }

  std::vector<uint8_t> m_file;

 private:
  uint8_t m_savedVersion = 0;
  ScopedSwitch<decltype(g_GeneralInfo.version)> m_generalInfoVersion{g_GeneralInfo.version};
  CTestCollector m_collector;
};

inline RValue Num(double d) { return RValue_MakeReal(d); }

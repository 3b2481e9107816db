// Random records fed to every text-form reader: the readers must end, stay
// inside their memory (the sanitizer build checks) and leave structures
// that can still be written, copied and freed. Fixed seeds keep every run
// the same. The counts are kept moderate: about one record in eight asks
// for arrays of hundreds of thousands of values, which costs seconds under
// the sanitizers and proves nothing more after the first few; the game data
// loader's fuzz target is where random inputs run in their thousands.
#include <random>
#include <string>

#include "DSTestUtil.h"
#include "Files/Buffer/CStream.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Priority.h"
#include "Files/DS/DS_Queue.h"
#include "Files/DS/DS_Stack.h"
#include "Files/IO/JSON/IO_JSON_Map.h"

using namespace ds_test;

namespace {

// Makes the hex text of a record that looks enough like a real one to get
// past its version word most of the time.
class RecordMaker {
 public:
  explicit RecordMaker(uint32_t seed) : m_random(seed) {}

  // Words a reader meets: small counts, kind words, counts too large to
  // keep, -1 (also a text of 4 GiB), texts with their bytes, reals.
  std::string Next(int32_t versionBase) {
    std::string bytes;
    auto word = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes.push_back(char(v >> (8 * i)));
    };
    int shape = Pick(10);
    if (shape == 0) {  // any bytes at all
      for (int i = Pick(64); i > 0; --i) bytes.push_back(char(Pick(256)));
    } else {
      word(shape == 1 ? m_random() : uint32_t(versionBase + 1 + Pick(3)));
      for (int i = Pick(40); i > 0; --i) {
        switch (Pick(7)) {
          case 0: word(uint32_t(Pick(8))); break;
          case 1: word(uint32_t(Pick(16))); break;
          case 2: word(m_random() | 0x01000001u); break;
          case 3: word(0xFFFFFFFFu); break;
          case 4: {
            int n = Pick(6);
            word(uint32_t(n));
            for (int b = 0; b < n; ++b) bytes.push_back(char(Pick(256)));
            break;
          }
          case 5: word(m_random() | 0x40000000u); word(m_random() | 0x40000000u); break;  // a real
          default: word(uint32_t(Pick(3))); break;
        }
      }
    }
    std::string hex;
    const char* digits = Pick(4) == 0 ? "0123456789abcdef" : "0123456789ABCDEF";
    for (char c : bytes) {
      hex += digits[uint8_t(c) >> 4];
      hex += digits[uint8_t(c) & 15];
    }
    if (Pick(8) == 0) hex.insert(size_t(Pick(int(hex.size()) + 1)), "zz");  // the text ends early
    if (Pick(8) == 0 && !hex.empty()) hex.pop_back();                       // an odd digit count
    return hex;
  }

  // A text in the old colon form, or something near it.
  std::string OldMap() {
    static const char alphabet[] = "0123:,ABCDEFabcdef456789xyz";
    std::string text = std::to_string(Pick(5)) + ":";
    for (int i = Pick(60); i > 0; --i) text += alphabet[Pick(int(sizeof alphabet) - 1)];
    return text;
  }

  int Pick(int n) { return n > 0 ? int(m_random() % uint32_t(n)) : 0; }

 private:
  std::mt19937 m_random;
};

class TextFormFuzzTest : public DSCollectedTest {
 protected:
  // The values all structures hold (only one exists at a time here).
  static int64_t ValuesHeld() {
    int64_t n = 0;
    for (int32_t i = 0; i < g_DSStacks.count; ++i)
      if (g_DSStacks.slots[i]) n += g_DSStacks.slots[i]->m_count;
    for (int32_t i = 0; i < g_DSQueues.count; ++i)
      if (g_DSQueues.slots[i]) n += g_DSQueues.slots[i]->m_capacity;
    for (int32_t i = 0; i < g_DSLists.count; ++i)
      if (g_DSLists.slots[i]) n += g_DSLists.slots[i]->m_count;
    for (int32_t i = 0; i < g_DSMaps.count; ++i)
      if (g_DSMaps.slots[i]) n += g_DSMaps.slots[i]->Size();
    for (int32_t i = 0; i < g_DSPriorities.count; ++i)
      if (g_DSPriorities.slots[i]) n += g_DSPriorities.slots[i]->m_count;
    for (int32_t i = 0; i < g_DSGrids.count; ++i)
      if (g_DSGrids.slots[i]) n += g_DSGrids.slots[i]->CellCount();
    return n;
  }
};

TEST_F(TextFormFuzzTest, EveryReaderTakesRandomRecords) {
  struct Reader {
    const char* create;
    std::vector<Arg> createArgs;
    const char* read;
    const char* write;
    int32_t versionBase;
  };
  const Reader readers[] = {
      {"ds_stack_create", {}, "ds_stack_read", "ds_stack_write", 100},
      {"ds_queue_create", {}, "ds_queue_read", "ds_queue_write", 200},
      {"ds_list_create", {}, "ds_list_read", "ds_list_write", 300},
      {"ds_map_create", {}, "ds_map_read", "ds_map_write", 400},
      {"ds_priority_create", {}, "ds_priority_read", "ds_priority_write", 500},
      {"ds_grid_create", {3, 3}, "ds_grid_read", "ds_grid_write", 600},
  };
  RecordMaker maker(20240611);
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.read);
    for (int i = 0; i < 150; ++i) {
      std::string text = maker.Next(r.versionBase);
      double id = Call(r.create, r.createArgs).Real();
      Call(r.read, {id, text.c_str(), maker.Pick(3) == 0 ? 1 : 0});
      // What was read can be written, read again and freed (writing the
      // few records that ask for millions of values would only take time).
      if (ValuesHeld() < 100000) {
        std::string again = Call(r.write, {id}).Text();
        Call(r.read, {id, again.c_str()});
      }
      DS_FreeAll();
    }
    if (r.versionBase == 400) {
      double id = Call(r.create, r.createArgs).Real();
      for (int i = 0; i < 300; ++i) Call(r.read, {id, maker.OldMap().c_str()});
    }
  }
  FullCollection();
}

TEST_F(TextFormFuzzTest, ValueReadersTakeRandomStreams) {
  RecordMaker maker(77);
  for (int i = 0; i < 1500; ++i) {
    std::string text = maker.Next(0);
    CStream stream(0);
    stream.ConvertFromString(text.c_str());
    ValueReadBudget budget{4096};
    for (int v = 0; v < 4 && stream.Remaining() > 0; ++v) {
      ScopedRValue value;
      ReadValue(value.value(), &stream, maker.Pick(4), &budget);
    }
  }
  FullCollection();
}

TEST_F(TextFormFuzzTest, JsonTakesRandomTexts) {
  RecordMaker maker(5);
  static const char pieces[][8] = {"{", "}", "[", "]", ",", ":", "\"k\"", "1", "true", "null", "\"", "-", "2e9"};
  for (int i = 0; i < 1500; ++i) {
    std::string text;
    for (int n = maker.Pick(30); n > 0; --n) text += pieces[maker.Pick(int(sizeof pieces / sizeof pieces[0]))];
    JSON_DecodeToMap(text.c_str(), -1);
  }
  DS_FreeAll();
}

}  // namespace

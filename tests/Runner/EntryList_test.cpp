// The count-then-words list most chunks start with: what fits, what is
// refused, and that the refusal is the caller's wording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Runner/Core/Runner_GameFile.h"

namespace {

// The tests build chunk payloads in memory and check how CEntryList reads a leading count and the
// 32-bit words after it, and how GameFile_OpenEntryList turns a bad one into a stored refusal.
// Words lays out each value low byte first, so 100000, or 0x000186A0, becomes A0 86 01 00. The
// refusal text is shared state that holds its first reason until cleared.
std::vector<uint8_t> Words(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
  return bytes;
}

struct EntryListCase {
  const char* what;
  std::vector<uint32_t> words;  // the payload, word by word
  size_t trim;                  // bytes cut from its end
  bool fits;
  // The count as the payload gives it, kept even when the list is refused; 0 when the count itself
  // is cut short.
  uint32_t stated;
};

TEST(EntryListTest, TheCountAndItsWordsMustLieInsideThePayload) {
  const EntryListCase cases[] = {
      {"a count past the chunk", {100000, 8}, 0, false, 100000},
      {"the last word past the chunk", {2, 8, 12}, 1, false, 2},
      {"no room for the count", {3}, 1, false, 0},
      {"a zero count", {0}, 0, true, 0},
      {"a zero count before other data", {0, 7, 7}, 0, true, 0},
      {"an exact fit", {3, 8, 0, 16}, 0, true, 3},
  };
  for (const EntryListCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> payload = Words(c.words);
    // {2, 8, 12} takes 12 bytes. Cutting one leaves 11, too few for the count and two words.
    payload.resize(payload.size() - c.trim);
    CEntryList list;
    EXPECT_EQ(list.Open(payload.data(), payload.size()), c.fits);
    EXPECT_EQ(list.stated, c.stated);
    if (!c.fits) {
      EXPECT_EQ(list.count, 0u);
      EXPECT_EQ(list.words, nullptr);
      continue;
    }
    ASSERT_EQ(list.count, c.stated);
    // Entry i is word i + 1, because word 0 is the count.
    for (uint32_t i = 0; i < list.count; ++i) EXPECT_EQ(list.At(i), c.words[i + 1]) << i;
  }
  CEntryList none;
  // A null payload is refused whatever size comes with it.
  EXPECT_FALSE(none.Open(nullptr, 16));
}

TEST(EntryListTest, AListThatDoesNotFitRefusesWithTheChunksWording) {
  GameFile_ClearRefusal();
  const std::vector<uint8_t> fits = Words({1, 8}), past = Words({2, 8});
  CEntryList list;
  EXPECT_TRUE(GameFile_OpenEntryList(&list, fits.data(), fits.size(), "the thing table runs past its chunk"));
  EXPECT_FALSE(GameFile_IsRefused());
  EXPECT_FALSE(GameFile_OpenEntryList(&list, past.data(), past.size(), "the thing table runs past its chunk"));
  EXPECT_STREQ(GameFile_GetRefusal(), "the thing table runs past its chunk");
  EXPECT_FALSE(GameFile_OpenEntryList(&list, past.data(), 3, "100% another wording"));
  EXPECT_STREQ(GameFile_GetRefusal(), "the thing table runs past its chunk") << "the first reason is kept";
  GameFile_ClearRefusal();
  // Returns false, so a caller can refuse and return in one statement.
  EXPECT_FALSE(GameFile_Refused("entry %u", 7u));
  EXPECT_STREQ(GameFile_GetRefusal(), "entry 7");
  GameFile_ClearRefusal();
}

}  // namespace

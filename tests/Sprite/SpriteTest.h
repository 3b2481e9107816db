// Sprites for tests made as scripts make them, from 32-bit pixels (bytes
// red, green, blue, alpha), and the consoles they report on.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/ErrorText.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Shared/Graphics_Bitmap32.h"
#include "Files/Sprite/Sprite_Add.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace sprite_test {

constexpr uint32_t kOpaque = 0xFF0000FFu;  // red, alpha 255
constexpr uint32_t kClear = 0x00000000u;

// width x height words, each given by its position.
inline std::vector<uint32_t> Pixels(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& at) {
  std::vector<uint32_t> p(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) p[static_cast<size_t>(y * w + x)] = at(x, y);
  return p;
}

// A strip of `frames` frames, alpha kept, transparent (masks are built for
// precise sprites), origin (0, 0).
inline std::unique_ptr<CSprite> Strip(int32_t w, int32_t h, int32_t frames, const std::vector<uint32_t>& pixels,
                                      bool precise = true) {
  auto s = std::make_unique<CSprite>();
  s->LoadFromPixels(pixels.data(), w, h, frames, precise, true, false, 0, 0, true);
  return s;
}

inline SpriteRect BoxOf(const CSprite& s) { return {s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom}; }

inline ::testing::AssertionResult SameRect(const SpriteRect& a, const SpriteRect& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom
                                       << ") is not (" << b.left << ", " << b.top << ", " << b.right << ", "
                                       << b.bottom << ")";
}

// The mask's rows as text, '#' solid.
inline std::vector<std::string> Rows(const CSpriteMask& m) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < m.height; ++y) {
    std::string row;
    for (int32_t x = 0; x < m.width; ++x) row += m.Get(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

struct Capture : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

// Captures the debug console while alive.
struct DebugCapture : Capture {
  tagIConsole* old;
  DebugCapture() { old = Console_SetDebug(this); }
  ~DebugCapture() override { Console_SetDebug(old); }
};

// While alive, the process may map only what it maps now and `headroom`
// more: a fault that sizes something by a count in the billions throws
// std::bad_alloc in the test instead of taking the machine's memory.
class AddressSpaceCap {
 public:
  explicit AddressSpaceCap(rlim_t headroom = rlim_t{1} << 30) {
    m_held = getrlimit(RLIMIT_AS, &m_old) == 0;
    unsigned long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    if (!m_held || pages == 0) {
      m_held = false;
      return;
    }
    rlimit cap = m_old;
    cap.rlim_cur = std::min<rlim_t>(m_old.rlim_cur, rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom);
    m_held = setrlimit(RLIMIT_AS, &cap) == 0;
  }
  ~AddressSpaceCap() {
    if (m_held) setrlimit(RLIMIT_AS, &m_old);
  }
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

 private:
  rlimit m_old{};
  bool m_held = false;
};

}  // namespace sprite_test

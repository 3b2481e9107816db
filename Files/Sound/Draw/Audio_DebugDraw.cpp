// The audio views of the debug overlay: the mixer's sources, one sync
// group's streams (Files/Sound/Audio_Debug.h).
#include "Files/Sound/Audio_Debug.h"

#include <cstdint>

#include "Files/Base/Draw/Common.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Voice.h"
#include "Files/Sound/Draw/Audio_DebugDraw.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
constexpr float kLeft = 10.0f;
constexpr float kTop = 100.0f;
constexpr uint32_t kOutline = 0x0FF00000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBufferText = 0xFFFF0000u;
constexpr float kBarWidth = 100.0f;
constexpr float kBarStep = 105.0f;

uint32_t RowColour(int32_t state) {
  switch (state) {
    case AL_PLAYING: return kWhite;
    case AL_PAUSED: return 0xFF00FFFFu;
    case AL_STOPPED: return 0xFF0000FFu;
    default: return 0;
  }
}

// The gain column: the gain x 65536, held at the largest integer for a
// gain past it (a script may set any gain).
int32_t GainColumn(float gain) {
  const float v = gain * 65536.0f;
  if (!(v < 2147483647.0f)) return INT32_MAX;
  return v > -2147483648.0f ? int32_t(v) : INT32_MIN;
}

struct CColumns {
  float x[8];
};

// Column places from the overlay font's widths of "MMM", "MMMMM" and "MMMMMMMM".
CColumns Columns() {
  const float u3 = Overlay_TextWidth("MMM", 3), u5 = Overlay_TextWidth("MMMMM", 5),
              u8 = Overlay_TextWidth("MMMMMMMM", 8);
  const float steps[7] = {u3, u3, u3, u3, u5, 2 * u8, u8};
  CColumns c{};
  c.x[0] = kLeft;
  for (int i = 0; i < 7; ++i) c.x[i + 1] = c.x[i] + steps[i];
  return c;
}

// The buffer's bars: one per queued buffer, its id on it, and on the
// current one a marker at the play position.
void DrawQueue(const ALsource* source, float x, float y, float line, uint32_t colour) {
  int i = 0;
  for (const ALbuffer* b = source->queueHead; b; b = b->queueNext, ++i) {
    const float bar = x + kBarStep * float(i);
    Overlay_FillRect(bar, y, kBarWidth, line, colour);
    Overlay_PrintOutlined(bar + 40.0f, y, 0, kBufferText, "%u", b->id);
    if (b == source->current && b->frames > 0)
      Overlay_FillRect(bar + float(source->offset) * kBarWidth / float(b->frames), y, 1.0f, line, kBufferText);
  }
}

void DrawSourceRow(const ALsource* s, const CColumns& c, float y, float line) {
  const uint32_t colour = RowColour(s->state);
  const CAudioVoice* voice = g_AudioVoices.Get(int32_t(s->id) - 1);
  const int32_t buffer = voice && voice->active && s->current ? int32_t(s->current->id) : -1;
  Overlay_PrintOutlined(c.x[0], y, kOutline, colour, "%u", s->id);
  Overlay_PrintOutlined(c.x[1], y, kOutline, colour, "%d", buffer);
  Overlay_PrintOutlined(c.x[2], y, kOutline, colour, "%d", s->buffersProcessed);
  Overlay_PrintOutlined(c.x[3], y, kOutline, colour, "%d", s->buffersQueued);
  Overlay_PrintOutlined(c.x[4], y, kOutline, colour, "%d", GainColumn(s->appliedGain));
  const char* name = s->current ? (s->current->name ? s->current->name : "test") : "none";
  Overlay_PrintOutlined(c.x[5], y, kOutline, colour, "%-10s", name);
  Overlay_PrintOutlined(c.x[6], y, kOutline, colour, "%08x", AL_GetSourceSampleOffset(s));
  DrawQueue(s, c.x[7], y, line, colour);
}
}  // namespace

void Audio_DrawDebug() {
  const CColumns columns = Columns();
  ALCcontext* context = alcGetCurrentContext();
  if (!context) return;
  MutexLock lock(context->lock);
  const float line = Overlay_LineHeight();
  Overlay_PrintOutlined(kLeft, kTop, kOutline, kWhite, "Audio Debug!");
  Overlay_PrintOutlined(kLeft, kTop + line, kOutline, kWhite, "Active Sources");
  float y = kTop + 2 * line;
  for (const ALsource* s = context->sources; s; s = s->next) {
    if (RowColour(s->state) == 0) continue;
    DrawSourceRow(s, columns, y, line);
    y += line;
  }
}

void Audio_DrawStreamDebug() { g_OggAudio.DrawDebug(); }

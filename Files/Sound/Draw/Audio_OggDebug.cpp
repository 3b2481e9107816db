// The stream view of the audio debug overlay: the selected sync group's
// counts, the buffers queued on its source and one line per sound.
#include <cstdint>

#include "Files/Base/Draw/Common.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Sound.h"
#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
constexpr float kSyncLeft = 10.0f;
constexpr float kSyncTop = 100.0f;
constexpr uint32_t kSyncOutline = 0xFF000000u;
constexpr uint32_t kSyncWhite = 0xFFFFFFFFu;

// A sound line's colour from the group source's state and the sound's gain.
uint32_t LineColour(int32_t state, const CSound* sound) {
  // The source state decides first. The gain counts only in the default case, which includes a
  // playing source, and there a null sound is coloured like one at or below 0.01.
  switch (state) {
    case AL_INITIAL: return 0xFF00FFFFu;
    case AL_PAUSED: return 0xFFFF0000u;
    case AL_STOPPED: return 0xFFFF00FFu;
    default: return sound && sound->gain > 0.01f ? 0xFF00FF00u : 0xFF0000FFu;
  }
}
}  // namespace

void COggAudio::DrawDebug() {
  // -1 means that no group is selected, and nothing is drawn. A selected group that SyncGroup
  // cannot find still gets the count line.
  if (m_debugGroup == -1) return;
  COggSyncGroup* group = SyncGroup(m_debugGroup);
  if (!group) {
    Overlay_PrintOutlined(kSyncLeft, kSyncTop, kSyncOutline, kSyncWhite, "Audio Sync Count %d", m_syncUsed);
    return;
  }
  group->DrawDebug(m_syncUsed);
}

void COggSyncGroup::DrawDebug(int32_t highWater) {
  const float line = Overlay_LineHeight();
  Overlay_PrintOutlined(kSyncLeft, kSyncTop, kSyncOutline, kSyncWhite, "Audio Sync Count %d Debug %d, %d channels, %d fails",
                        highWater, m_slot, m_soundCount, int32_t(m_restarts));
  // Zeroed first because alGetSourcei writes nothing when there is no current context or no such
  // source; queued then stays 0 and no bar is drawn.
  int32_t state = 0, queued = 0, offset = 0;
  alGetSourcei(m_source, AL_SOURCE_STATE, &state);
  alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
  const CSound* first = m_channelCount > 0 ? m_channels[0].pendingSound : nullptr;
  const int32_t firstChannels = first ? first->channels : 1;
  float y = kSyncTop + 2 * line;
  for (int32_t i = 0; i < queued; ++i) Overlay_FillRect(kSyncLeft + 105.0f * float(i), y, 100.0f, line, kSyncWhite);
  // Turns the offset from frames into bytes, two per sample for each channel, and places it on the
  // first bar as a share of OGG_HALF_BYTES: half of those bytes puts the marker 50 from the bar's
  // left edge.
  if (queued > 0)
    Overlay_FillRect(kSyncLeft + float(offset) * 100.0f * 2.0f * float(firstChannels) / float(OGG_HALF_BYTES), y, 1.0f,
                     line, 0xFF0000FFu);
  Overlay_PrintOutlined(kSyncLeft, y, kSyncOutline, kSyncWhite, "%d buffers queued", queued);
  y = kSyncTop + 4 * line;
  // The smaller count wins, so the loop does not index m_channels past m_channelCount.
  const int32_t shown = m_soundCount < m_channelCount ? m_soundCount : m_channelCount;
  for (int32_t c = 0; c < shown; ++c, y += line) {
    SOggChannel& channel = m_channels[c];
    CSound* sound = channel.pendingSound;
    if (sound && sound->sampleRate <= 0) g_OggAudio.MeasureSound(sound);
    const long long bytes =
        state == AL_INITIAL || channel.streamState == 0 ? 0 : (long long)ov_pcm_total(&channel.decoder, -1);
    const int64_t length = channel.lengthFrames;
    // The remainder folds a position past the length back into it: 250 with a length of 100 shows
    // 50. The test on length keeps a zero from being divided by.
    const long long at = length > 0 ? (long long)(m_position % length) : 0;
    Overlay_PrintOutlined(kSyncLeft, y, kSyncOutline, LineColour(state, sound),
                          "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", c,
                          sound && sound->name ? sound->name : "NULL", bytes, sound ? sound->channels : 1,
                          sound ? sound->sampleRate : 44100, (long long)length, at);
  }
}

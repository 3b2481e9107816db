// A time line: moments, each a step number with code to run, in ascending
// step order. A moment's code word is either an event record of the game
// data (CObjectEvent, owned) or a script reference, the odd word
// 2 x script id + 1 (moments added while the game runs). Event records that
// a change removes are released through TimeLine_ReleaseEvent, so that one
// whose moment is running outlives it.
#pragma once

#include <cstdint>
#include <vector>

class CObjectEvent;

using TimeLineCode = uintptr_t;

inline bool TimeLineCode_IsScript(TimeLineCode code) { return (code & 1) != 0; }
inline TimeLineCode TimeLineCode_FromScript(int32_t scriptId) {
  return (TimeLineCode(uint32_t(scriptId)) << 1) | 1;
}
inline int32_t TimeLineCode_ScriptId(TimeLineCode code) { return int32_t(uint32_t(code >> 1)); }
inline CObjectEvent* TimeLineCode_Event(TimeLineCode code) {
  return TimeLineCode_IsScript(code) ? nullptr : reinterpret_cast<CObjectEvent*>(code);
}

class CTimeLine {
 public:
  CTimeLine() = default;
  virtual ~CTimeLine();
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  // A moment of the game data, after the others (the file's order).
  void AppendEvent(int32_t step, CObjectEvent* event);
  // The script becomes the code of the moment at that step, which is made
  // at its sorted place when there is none.
  void AddMoment(int32_t step, int32_t scriptId);
  // Removes the moment at exactly that step, if any.
  void ClearMoment(int32_t step);
  // Removes every moment.
  void Clear();

  int32_t GetMomentCount() const { return int32_t(m_steps.size()); }
  // 0 for n out of range.
  int32_t GetMomentTime(int32_t n) const;
  TimeLineCode GetMomentEvent(int32_t n) const;
  // The moment at exactly that step, or -1.
  int32_t FindMomentIndex(int32_t step) const;
  // The first moment whose step >= position (the count when there is none).
  int32_t FindIndexAtOrAfter(double position) const;
  // The last moment whose step <= position (-1 when there is none).
  int32_t FindIndexAtOrBefore(double position) const;

 private:
  void ReleaseCode(TimeLineCode code);

  std::vector<TimeLineCode> m_codes;
  std::vector<int32_t> m_steps;
};

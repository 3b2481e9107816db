/*
 * Keeps a time line as two parallel vectors, steps and code words, where entry n of both describes
 * moment n. Each change must touch both at the same place, and the binary searches need the steps
 * ascending. Code words that are dropped go through ReleaseCode, which passes on event records and
 * ignores script references and empty codes.
 */
#include "Files/TimeLine/TimeLine_Class.h"

#include <algorithm>

#include "Files/TimeLine/TimeLine_Main.h"

CTimeLine::~CTimeLine() { Clear(); }

void CTimeLine::ReleaseCode(TimeLineCode code) {
  if (CObjectEvent* event = TimeLineCode_Event(code)) TimeLine_ReleaseEvent(event);
}

// Nothing is sorted here, so steps must arrive in ascending order. A null event becomes code 0, a
// moment without code.
void CTimeLine::AppendEvent(int32_t step, CObjectEvent* event) {
  m_steps.push_back(step);
  m_codes.push_back(reinterpret_cast<TimeLineCode>(event));
}

void CTimeLine::AddMoment(int32_t step, int32_t scriptId) {
  const TimeLineCode code = TimeLineCode_FromScript(scriptId);
  const int32_t at = FindMomentIndex(step);
  if (at >= 0) {
    const TimeLineCode old = m_codes[size_t(at)];
    m_codes[size_t(at)] = code;
    ReleaseCode(old);
    return;
  }
  // After the last moment whose step is not greater.
  const auto place = std::upper_bound(m_steps.begin(), m_steps.end(), step);
  // Taken before the insert, which invalidates the iterator.
  const auto offset = place - m_steps.begin();
  m_steps.insert(place, step);
  m_codes.insert(m_codes.begin() + offset, code);
}

void CTimeLine::ClearMoment(int32_t step) {
  const int32_t at = FindMomentIndex(step);
  if (at < 0) return;
  const TimeLineCode old = m_codes[size_t(at)];
  m_steps.erase(m_steps.begin() + at);
  m_codes.erase(m_codes.begin() + at);
  ReleaseCode(old);
}

void CTimeLine::Clear() {
  // The codes are moved out first, so the time line is already empty while its events are
  // released.
  std::vector<TimeLineCode> codes;
  codes.swap(m_codes);
  m_steps.clear();
  for (TimeLineCode code : codes) ReleaseCode(code);
}

int32_t CTimeLine::GetMomentTime(int32_t n) const {
  return n >= 0 && n < GetMomentCount() ? m_steps[size_t(n)] : 0;
}

TimeLineCode CTimeLine::GetMomentEvent(int32_t n) const {
  return n >= 0 && n < GetMomentCount() ? m_codes[size_t(n)] : 0;
}

int32_t CTimeLine::FindMomentIndex(int32_t step) const {
  const int32_t at = FindIndexAtOrAfter(step);
  return at < GetMomentCount() && m_steps[size_t(at)] == step ? at : -1;
}

// With steps {0, 10, 20}, position 10.5 gives 2 here and 1 from FindIndexAtOrBefore.
int32_t CTimeLine::FindIndexAtOrAfter(double position) const {
  const auto at = std::lower_bound(m_steps.begin(), m_steps.end(), position,
                                   [](int32_t step, double p) { return double(step) < p; });
  return int32_t(at - m_steps.begin());
}

int32_t CTimeLine::FindIndexAtOrBefore(double position) const {
  const auto at = std::upper_bound(m_steps.begin(), m_steps.end(), position,
                                   [](double p, int32_t step) { return p < double(step); });
  return int32_t(at - m_steps.begin()) - 1;
}

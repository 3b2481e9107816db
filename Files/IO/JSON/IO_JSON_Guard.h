// The guard of a conversion to JSON: a container is entered for the time its
// members are converted. It is refused (and becomes null) when it is already
// on the way down, when JSON_MAX_DEPTH containers are, or when the whole
// conversion has made as many containers as it may.
#pragma once

class JSONVisit {
 public:
  explicit JSONVisit(const void* container);
  ~JSONVisit();
  JSONVisit(const JSONVisit&) = delete;
  JSONVisit& operator=(const JSONVisit&) = delete;
  bool Entered() const { return m_entered; }

 private:
  bool m_entered = false;
};

// What native libraries call back into: the routines handed to a library's
// "RegisterCallbacks" export, and the guard around every native call.
//
// No exception crosses a library's frames: a run-time error raised in a
// routine a library called is caught there and kept; when the native call
// returns it is raised on the script's thread. A routine called on a thread
// of the library's own (no native call of this thread under way) writes the
// error to the debug console instead.
#pragma once

#include <cstdint>

#include "Files/Code/QZVRSException.h"

// The four routines a "RegisterCallbacks" export gets when it is defined:
// event posting, a map from pairs, adding a real and adding a text.
void ExtInterface_GetCallbackRoutines(void* out[4]);
void ExtInterface_AsyncEventPost(int32_t map, int32_t eventNumber);
// count, then per entry: key text, real, text (a text wins over the real).
int32_t ExtInterface_DsMapCreateFromPairs(int32_t count, ...);
bool ExtInterface_DsMapAddReal(int32_t map, const char* key, double value);
bool ExtInterface_DsMapAddString(int32_t map, const char* key, const char* text);

// One native call of this thread: while it lasts, errors are kept.
class CNativeCallScope {
 public:
  CNativeCallScope();
  // Leaving without Finish (the library unwound) drops the kept error.
  ~CNativeCallScope();
  // Ends the call; raises the error kept during it, if any.
  void Finish();
  CNativeCallScope(const CNativeCallScope&) = delete;
  CNativeCallScope& operator=(const CNativeCallScope&) = delete;

 private:
  bool m_finished = false;
};

template <typename Call>
void ExtInterface_CallGuarded(Call&& call) {
  CNativeCallScope scope;
  call();
  scope.Finish();
}

// Keeps the message for the native call under way (the first one wins), or
// writes it to the debug console when there is none.
void ExtInterface_KeepError(const char* message);

// A routine's body run for a library: a script exception stops there.
template <typename Body>
void ExtInterface_Contain(Body&& body) {
  try {
    body();
  } catch (const QZVRSException& exception) {
    ExtInterface_KeepError(exception.Message());
  }
}

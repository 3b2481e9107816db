// The native side of the jam controller's stand-in: what the service's
// answers would do, driven by the host (a test, a probe) between frames.
// None of it is visible to scripts. Each call is a no-op without a
// controller instance.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The login completes: the controller's initialized becomes true. False
// when there is no controller.
bool Qj53_CompleteLogin();

// The scores QjSubmitScore kept since the last take, in order; they are
// handed over and forgotten (their callbacks are not called).
std::vector<double> Qj53_TakeUploads();

// One leaderboard entry as the service lists it.
struct CQj53Entry {
  std::string player;
  double value;
};

// Every callback QjGetScores kept is called once, in the order kept, with
// a new array of Score records made from the entries; answers how many
// were called.
int Qj53_AnswerScores(const std::vector<CQj53Entry>& entries);

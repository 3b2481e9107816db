// A native library for the extension tests: one export per call shape,
// each answering a number that spells its arguments in order (a digit per
// argument: a number's value, a text's first character), as a double or as
// its decimal text; an export with the runner's builtin signature; a
// "RegisterCallbacks" that logs both of its calls and uses the table;
// initialisation and finalisation functions. Loading it writes the file named by QZEXT_MARKER.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Extension/RunnerInterface.h"

// Used only as a pointer type in the signature of qzk_count, so a declaration is enough.
class CInstance;

namespace {
// Grows for as long as the library stays loaded; nothing here clears it.
std::string g_log;
// One buffer per thread: a text returned from it holds until the next text-returning export runs
// on the same thread, and calls on other threads leave it alone.
thread_local char t_text[64];

double Digit(double value) { return value; }
// The compiler picks between the two overloads by argument type. A text counts by its first
// character, so "3" and "35" both give 3, and a null or empty text gives 0. There is no check for
// a digit: "x" would give 120 - 48 = 72.
double Digit(const char* text) { return text && *text ? text[0] - '0' : 0; }

// The fold runs from left to right, so every argument moves the earlier ones up one decimal place:
// ("3", 4) goes 0, 3, 34. With no arguments it stays 0. Arguments swapped or lost on the way in
// therefore change the number.
template <typename... Args>
double Spell(Args... args) {
  double spelled = 0;
  ((spelled = spelled * 10 + Digit(args)), ...);
  return spelled;
}

const char* AsText(double value) {
  // Prints without a fraction, so 34.0 becomes "34".
  std::snprintf(t_text, sizeof t_text, "%.0f", value);
  return t_text;
}

// The dynamic loader runs this while it loads the library, before an export can be called, so the
// variable has to be set earlier. It keeps to the C library and leaves g_log alone, whose own
// constructor may not have run yet.
__attribute__((constructor)) void WriteMarker() {
  if (const char* marker = std::getenv("QZEXT_MARKER"); marker && *marker) {
    // The file stays empty; that it exists is the whole message. Failing to create it is ignored.
    if (std::FILE* f = std::fopen(marker, "w")) std::fclose(f);
  }
}
}  // namespace

// C linkage keeps the exported name exactly as written, which is what lets a package find it by a
// plain text such as "qzt_d_sd". The visibility keeps it exported even when the library is built
// with hidden symbols.
#define QZ_EXPORT extern "C" __attribute__((visibility("default")))

// The first letter after qzt_ is the result and the letters after the next underscore are the
// arguments in order, d for a double and s for a text. Parameter types must match these letters,
// as a caller that goes by the name has nothing else to check them against.
QZ_EXPORT double qzt_d_(void) { return Spell(); }
// A single argument is returned unchanged, fraction included, since 0 * 10 + a0 is a0.
QZ_EXPORT double qzt_d_d(double a0) { return Spell(a0); }
QZ_EXPORT double qzt_d_s(const char* a0) { return Spell(a0); }
// Arguments should be single digits to be told apart: (1, 2) gives 12, but (1, 12) gives 10 + 12 =
// 22, the same as (2, 2).
QZ_EXPORT double qzt_d_dd(double a0, double a1) { return Spell(a0, a1); }
QZ_EXPORT double qzt_d_sd(const char* a0, double a1) { return Spell(a0, a1); }
QZ_EXPORT double qzt_d_ds(double a0, const char* a1) { return Spell(a0, a1); }
QZ_EXPORT double qzt_d_ss(const char* a0, const char* a1) { return Spell(a0, a1); }
// From one to four arguments every mix of d and s has its export, so three arguments need eight.
// The list runs with the first letter changing fastest: ddd, sdd, dsd, ssd and so on, which makes
// a gap easy to spot.
QZ_EXPORT double qzt_d_ddd(double a0, double a1, double a2) { return Spell(a0, a1, a2); }
QZ_EXPORT double qzt_d_sdd(const char* a0, double a1, double a2) { return Spell(a0, a1, a2); }
QZ_EXPORT double qzt_d_dsd(double a0, const char* a1, double a2) { return Spell(a0, a1, a2); }
QZ_EXPORT double qzt_d_ssd(const char* a0, const char* a1, double a2) { return Spell(a0, a1, a2); }
QZ_EXPORT double qzt_d_dds(double a0, double a1, const char* a2) { return Spell(a0, a1, a2); }
QZ_EXPORT double qzt_d_sds(const char* a0, double a1, const char* a2) { return Spell(a0, a1, a2); }
QZ_EXPORT double qzt_d_dss(double a0, const char* a1, const char* a2) { return Spell(a0, a1, a2); }
QZ_EXPORT double qzt_d_sss(const char* a0, const char* a1, const char* a2) { return Spell(a0, a1, a2); }
// Four arguments, sixteen mixes. The first digit counts thousands, so (1, "2", 3, 4) in qzt_d_dsdd
// spells 1234.
QZ_EXPORT double qzt_d_dddd(double a0, double a1, double a2, double a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_sddd(const char* a0, double a1, double a2, double a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_dsdd(double a0, const char* a1, double a2, double a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_ssdd(const char* a0, const char* a1, double a2, double a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_ddsd(double a0, double a1, const char* a2, double a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_sdsd(const char* a0, double a1, const char* a2, double a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_dssd(double a0, const char* a1, const char* a2, double a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_sssd(const char* a0, const char* a1, const char* a2, double a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_ddds(double a0, double a1, double a2, const char* a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_sdds(const char* a0, double a1, double a2, const char* a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_dsds(double a0, const char* a1, double a2, const char* a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_ssds(const char* a0, const char* a1, double a2, const char* a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_ddss(double a0, double a1, const char* a2, const char* a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_sdss(const char* a0, double a1, const char* a2, const char* a3) { return Spell(a0, a1, a2, a3); }
QZ_EXPORT double qzt_d_dsss(double a0, const char* a1, const char* a2, const char* a3) { return Spell(a0, a1, a2, a3); }
// With texts only, ("1", "2", "3", "4") gives 1234 from the first characters alone.
QZ_EXPORT double qzt_d_ssss(const char* a0, const char* a1, const char* a2, const char* a3) {
  return Spell(a0, a1, a2, a3);
}
// From five arguments up to sixteen there are only numbers, here and in the text-returning half.
QZ_EXPORT double qzt_d_ddddd(double a0, double a1, double a2, double a3, double a4) {
  return Spell(a0, a1, a2, a3, a4);
}
QZ_EXPORT double qzt_d_dddddd(double a0, double a1, double a2, double a3, double a4, double a5) {
  return Spell(a0, a1, a2, a3, a4, a5);
}
QZ_EXPORT double qzt_d_ddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6) {
  return Spell(a0, a1, a2, a3, a4, a5, a6);
}
QZ_EXPORT double qzt_d_dddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                double a7) {
  return Spell(a0, a1, a2, a3, a4, a5, a6, a7);
}
// On the usual 64-bit Unix calling conventions the first eight doubles travel in registers, so a8
// is the first to go on the stack. It is the last digit of the answer, so a mistake there shows in
// the ones place.
QZ_EXPORT double qzt_d_ddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                                 double a8) {
  return Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8);
}
QZ_EXPORT double qzt_d_dddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                  double a7, double a8, double a9) {
  return Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}
// With eleven digits such as 12345678901 the answer no longer fits a 32-bit integer, so whoever
// compares it has to keep it as a double or a 64-bit number.
QZ_EXPORT double qzt_d_ddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                   double a7, double a8, double a9, double a10) {
  return Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}
QZ_EXPORT double qzt_d_dddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                    double a7, double a8, double a9, double a10, double a11) {
  return Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
}
QZ_EXPORT double qzt_d_ddddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                     double a7, double a8, double a9, double a10, double a11, double a12) {
  return Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12);
}
QZ_EXPORT double qzt_d_dddddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                      double a7, double a8, double a9, double a10, double a11, double a12, double a13) {
  return Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13);
}
QZ_EXPORT double qzt_d_ddddddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                       double a7, double a8, double a9, double a10, double a11, double a12, double a13,
                                       double a14) {
  return Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14);
}
// The first of sixteen digits counts 10^15. A double holds whole numbers exactly up to 2^53 =
// 9007199254740992, so the answer is exact as long as the first digit is 8 or less; fifteen digits
// always fit.
QZ_EXPORT double qzt_d_dddddddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                        double a7, double a8, double a9, double a10, double a11, double a12, double a13,
                                        double a14, double a15) {
  return Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15);
}
// The second half mirrors the first, shape by shape, with the same number given as text: no
// arguments gives "0". The pointer leads into t_text, so a caller has to copy the text before it
// calls again on that thread.
QZ_EXPORT const char* qzt_s_(void) { return AsText(Spell()); }
QZ_EXPORT const char* qzt_s_d(double a0) { return AsText(Spell(a0)); }
QZ_EXPORT const char* qzt_s_s(const char* a0) { return AsText(Spell(a0)); }
// The digits are joined as a number before they are printed, so leading zeros vanish: (0, 7) gives
// "7" and not "07".
QZ_EXPORT const char* qzt_s_dd(double a0, double a1) { return AsText(Spell(a0, a1)); }
QZ_EXPORT const char* qzt_s_sd(const char* a0, double a1) { return AsText(Spell(a0, a1)); }
QZ_EXPORT const char* qzt_s_ds(double a0, const char* a1) { return AsText(Spell(a0, a1)); }
QZ_EXPORT const char* qzt_s_ss(const char* a0, const char* a1) { return AsText(Spell(a0, a1)); }
QZ_EXPORT const char* qzt_s_ddd(double a0, double a1, double a2) { return AsText(Spell(a0, a1, a2)); }
QZ_EXPORT const char* qzt_s_sdd(const char* a0, double a1, double a2) { return AsText(Spell(a0, a1, a2)); }
QZ_EXPORT const char* qzt_s_dsd(double a0, const char* a1, double a2) { return AsText(Spell(a0, a1, a2)); }
QZ_EXPORT const char* qzt_s_ssd(const char* a0, const char* a1, double a2) { return AsText(Spell(a0, a1, a2)); }
QZ_EXPORT const char* qzt_s_dds(double a0, double a1, const char* a2) { return AsText(Spell(a0, a1, a2)); }
QZ_EXPORT const char* qzt_s_sds(const char* a0, double a1, const char* a2) { return AsText(Spell(a0, a1, a2)); }
QZ_EXPORT const char* qzt_s_dss(double a0, const char* a1, const char* a2) { return AsText(Spell(a0, a1, a2)); }
QZ_EXPORT const char* qzt_s_sss(const char* a0, const char* a1, const char* a2) { return AsText(Spell(a0, a1, a2)); }
QZ_EXPORT const char* qzt_s_dddd(double a0, double a1, double a2, double a3) { return AsText(Spell(a0, a1, a2, a3)); }
// Spelled as in the number half, so ("1", 2, 3, 4) gives "1234". A shape added to one half needs
// its partner in the other to keep the two alike.
QZ_EXPORT const char* qzt_s_sddd(const char* a0, double a1, double a2, double a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_dsdd(double a0, const char* a1, double a2, double a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_ssdd(const char* a0, const char* a1, double a2, double a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_ddsd(double a0, double a1, const char* a2, double a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_sdsd(const char* a0, double a1, const char* a2, double a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_dssd(double a0, const char* a1, const char* a2, double a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_sssd(const char* a0, const char* a1, const char* a2, double a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_ddds(double a0, double a1, double a2, const char* a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_sdds(const char* a0, double a1, double a2, const char* a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_dsds(double a0, const char* a1, double a2, const char* a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_ssds(const char* a0, const char* a1, double a2, const char* a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_ddss(double a0, double a1, const char* a2, const char* a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_sdss(const char* a0, double a1, const char* a2, const char* a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_dsss(double a0, const char* a1, const char* a2, const char* a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
// The four texts are read before t_text is written, so even an argument that came from an earlier
// text-returning export on this thread is spelled correctly.
QZ_EXPORT const char* qzt_s_ssss(const char* a0, const char* a1, const char* a2, const char* a3) {
  return AsText(Spell(a0, a1, a2, a3));
}
QZ_EXPORT const char* qzt_s_ddddd(double a0, double a1, double a2, double a3, double a4) {
  return AsText(Spell(a0, a1, a2, a3, a4));
}
QZ_EXPORT const char* qzt_s_dddddd(double a0, double a1, double a2, double a3, double a4, double a5) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5));
}
QZ_EXPORT const char* qzt_s_ddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6));
}
QZ_EXPORT const char* qzt_s_dddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                     double a7) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6, a7));
}
// As in the number half, the ninth double is the first one past the registers, and its digit is
// the last character of the text.
QZ_EXPORT const char* qzt_s_ddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                      double a7, double a8) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8));
}
QZ_EXPORT const char* qzt_s_dddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                       double a7, double a8, double a9) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9));
}
QZ_EXPORT const char* qzt_s_ddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                        double a7, double a8, double a9, double a10) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10));
}
QZ_EXPORT const char* qzt_s_dddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                         double a7, double a8, double a9, double a10, double a11) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11));
}
QZ_EXPORT const char* qzt_s_ddddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                          double a7, double a8, double a9, double a10, double a11, double a12) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12));
}
QZ_EXPORT const char* qzt_s_dddddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                           double a7, double a8, double a9, double a10, double a11, double a12,
                                           double a13) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13));
}
QZ_EXPORT const char* qzt_s_ddddddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                                            double a7, double a8, double a9, double a10, double a11, double a12,
                                            double a13, double a14) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14));
}
// Sixteen digits and the terminating zero take 17 bytes of the 64 in t_text.
QZ_EXPORT const char* qzt_s_dddddddddddddddd(double a0, double a1, double a2, double a3, double a4, double a5,
                                             double a6, double a7, double a8, double a9, double a10, double a11,
                                             double a12, double a13, double a14, double a15) {
  return AsText(Spell(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15));
}

// The builtin signature: argc x 100 + how many of the 16 slots after the
// given arguments read as unset, + the first argument's number.
__attribute__((visibility("default"))) void qzk_count(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  int unset = 0;
  // Reads up to args[15] whatever argc is, so the caller must provide sixteen values and not just
  // the ones given. Each comparison adds 0 or 1.
  for (int i = argc; i < 16; ++i) unset += args[i].kind == 0x00ffffffu;
  // With two arguments, the first being 5, and the other 14 slots unset, this gives 200 + 14 + 5 =
  // 219. A first argument that is not a number adds nothing, and no arguments with all slots unset
  // gives 16.
  result.real = argc * 100 + unset + (argc > 0 && args[0].kind == 0 ? args[0].real : 0);
  result.flags = 0;
  // Kind 0 marks a number, the same test the line above applies to the first argument. The fields
  // are set directly, without help from the runner.
  result.kind = 0;
}

// The pointer leads into the log itself and may go stale as soon as something is appended, so the
// text has to be copied before another logging function runs.
QZ_EXPORT const char* qzt_log() { return g_log.c_str(); }
QZ_EXPORT double qzt_init() {
  // Appending rather than setting a flag keeps the order of the calls and shows a call made twice.
  g_log += "init;";
  return 1;
}
// Also writes the file named by QZEXT_FINAL, for a run whose log is gone.
QZ_EXPORT double qzt_final() {
  g_log += "final;";
  // Read when the function is called and not at load time, so it can be set at any point before
  // the run ends. An unset or empty variable writes no file.
  if (const char* marker = std::getenv("QZEXT_FINAL"); marker && *marker) {
    if (std::FILE* f = std::fopen(marker, "w")) std::fclose(f);
  }
  return 1;
}

// One entry point serves two different calls: first four routines, later the interface table with
// its size in the second parameter. The meaning of `first` and `second` therefore depends on the
// other two.
QZ_EXPORT void RegisterCallbacks(void* first, void* second, void* third, void* fourth) {
  char line[128];
  // The table call leaves the last two parameters null, and this is the only thing that tells the
  // calls apart.
  if (third || fourth) {
    // event posting, a map from pairs, adding a real, adding a text
    auto fromPairs = reinterpret_cast<int32_t (*)(int32_t, ...)>(second);
    auto addReal = reinterpret_cast<bool (*)(int32_t, const char*, double)>(third);
    auto addText = reinterpret_cast<bool (*)(int32_t, const char*, const char*)>(fourth);
    // The count 2 is followed by two groups of key, number and text. Nothing checks the types of
    // variadic arguments, so the numbers must be written as doubles: a plain 1 would be passed as
    // an int and read wrongly. The cast gives the null the type of a text pointer.
    const int32_t map = fromPairs(2, "k", 1.0, "v", "r", 2.5, static_cast<const char*>(nullptr));
    // Adds to the map just made, so the library uses the routines during the call that delivers
    // them.
    addReal(map, "added", 7.0);
    addText(map, "text", "t");
    // Gives "routines 1 0;" when the first routine is present and the map got number 0.
    std::snprintf(line, sizeof line, "routines %d %d;", first != nullptr, map);
  } else {
    // The table: its size, the null entry, and two entries at work.
    const auto* table = static_cast<const RunnerInterface*>(first);
    // Starts out empty, so an encoding that is refused leaves an empty field in the log rather
    // than stray bytes. Sixteen bytes are more than the 8 that "abc" needs.
    char encoded[16] = "";
    table->ExtInterface_Base64Encode("abc", 3, encoded, sizeof encoded);
    char* copy = table->String_Duplicate("dup");
    std::snprintf(line, sizeof line, "table %zu %s %s %s;", reinterpret_cast<size_t>(second),
                  table->unused31 ? "set" : "null", encoded, copy);
    // The copy was allocated by the runner, so it goes back through the runner's free entry, and
    // only after the line above has read it.
    table->Code_Free(copy);
  }
  // Both calls end here with one entry closed by a semicolon, the mark the package tests use to
  // split the log.
  g_log += line;
}

// A native library call: through the definition table (script values in,
// typed call shape, script value out, as external_call makes it), against
// a direct call through a function pointer and libffi's ffi_call of the
// same function. Two numbers into the C library's fmin; a text into atof.
#include <benchmark/benchmark.h>
#include <ffi.h>

#include <cmath>
#include <cstdlib>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Extension/Extension_Library.h"

namespace {
// Stops the program when the definition fails, so no benchmark times a call through a negative
// index. texts has one entry per argument, 1 marking a text as for atof; it is null for fmin,
// whose two arguments are both numbers.
int DefineOnce(const char* library, const char* entry, int count, const int* texts) {
  const int index = DLL_Define(library, entry, 0, count, texts, false);
  if (index < 0) std::abort();
  return index;
}

void BM_ExternalCall_TwoNumbers(benchmark::State& state) {
  const int index = DefineOnce("libm.so.6", "fmin", 2, nullptr);
  RValue args[2] = {RValue_MakeReal(3), RValue_MakeReal(2)};
  RValue result = RValue_MakeReal(0);
  for (auto _ : state) {
    // Arguments and result are built before the loop and used again each round, so the figure is
    // the call alone. With 3 and 2, fmin leaves 2 in result.real.
    DLL_Call(nullptr, nullptr, index, 2, args, &result);
    benchmark::DoNotOptimize(result.real);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExternalCall_TwoNumbers);

void BM_ExternalCall_Text(benchmark::State& state) {
  const int texts[1] = {1};
  const int index = DefineOnce("libc.so.6", "atof", 1, texts);
  RValue arg = RValue_MakeReal(0);
  RValue_CreateString(&arg, "2.5");
  arg.flags = 0;
  arg.kind = RVK_STRING;
  RValue result = RValue_MakeReal(0);
  for (auto _ : state) {
    DLL_Call(nullptr, nullptr, index, 1, &arg, &result);
    benchmark::DoNotOptimize(result.real);
  }
  // One string serves every round, so it is released once, after the loop; the result is a number.
  RValue_Release(&arg);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExternalCall_Text);

// The peers: the same functions, bound the same way, called with native values.
void BM_DirectPointer_TwoNumbers(benchmark::State& state) {
  const int index = DefineOnce("libm.so.6", "fmin", 2, nullptr);
  // The address comes from the same definition the table uses, so both benchmarks reach the same
  // function.
  auto fmin = reinterpret_cast<double (*)(double, double)>(DLL_GetDefinition(index)->address);
  double a = 3, b = 2;
  for (auto _ : state) {
    // Makes the compiler treat a as changed, so it is loaded again for each call instead of being
    // kept as the constant 3.
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(fmin(a, b));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectPointer_TwoNumbers);

void BM_DirectPointer_Text(benchmark::State& state) {
  const int texts[1] = {1};
  const int index = DefineOnce("libc.so.6", "atof", 1, texts);
  auto atofFn = reinterpret_cast<double (*)(const char*)>(DLL_GetDefinition(index)->address);
  const char* text = "2.5";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(atofFn(text));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectPointer_Text);

void BM_FfiCall_TwoNumbers(benchmark::State& state) {
  const int index = DefineOnce("libm.so.6", "fmin", 2, nullptr);
  ffi_cif cif;
  ffi_type* types[2] = {&ffi_type_double, &ffi_type_double};
  // The cif is prepared once, outside the timing. It keeps a pointer to types, so that array must
  // live as long as the calls do.
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, 2, &ffi_type_double, types) != FFI_OK) std::abort();
  double a = 3, b = 2, out = 0;
  void* values[2] = {&a, &b};
  for (auto _ : state) {
    // The definition is looked up in each round, so the lookup is part of this figure; the direct
    // pointer benchmarks fetch the address before their loop.
    ffi_call(&cif, FFI_FN(DLL_GetDefinition(index)->address), &out, values);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FfiCall_TwoNumbers);

void BM_FfiCall_Text(benchmark::State& state) {
  const int texts[1] = {1};
  const int index = DefineOnce("libc.so.6", "atof", 1, texts);
  ffi_cif cif;
  ffi_type* types[1] = {&ffi_type_pointer};
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, 1, &ffi_type_double, types) != FFI_OK) std::abort();
  const char* text = "2.5";
  double out = 0;
  // libffi takes the address of each argument value, so this is the address of the pointer, not of
  // the characters.
  void* values[1] = {&text};
  for (auto _ : state) {
    ffi_call(&cif, FFI_FN(DLL_GetDefinition(index)->address), &out, values);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FfiCall_Text);
}  // namespace

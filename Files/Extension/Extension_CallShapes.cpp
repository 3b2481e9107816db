// The shape table: one template instance per argument list and result kind.
#include "Files/Extension/Extension_CallShapes.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace {
// Builds, at compile time, tables of function pointers indexed by result kind, argument count and
// text mask, so that a call described at run time becomes an ordinary typed C call. Each filled
// cell is an instance of one caller template, which unpacks two parallel arrays into typed
// arguments. The lookup checks its inputs before it indexes, and the pointer it answers is invoked
// with the function's address and the arrays.
template <uint32_t Mask, std::size_t I>
using ShapeArg = std::conditional_t<((Mask >> I) & 1u) != 0, const char*, double>;

template <uint32_t Mask, std::size_t I>
ShapeArg<Mask, I> PickArg(const double* numbers, const char* const* texts) {
  // Both arrays are indexed by argument position, not packed by kind: mask 0b010 with three
  // arguments passes numbers[0], texts[1], numbers[2].
  if constexpr (((Mask >> I) & 1u) != 0)
    return texts[I];
  else
    return numbers[I];
}

template <bool TextResult, uint32_t Mask, std::size_t... I>
CNativeResult CallShape(void* address, const double* numbers, const char* const* texts) {
  using Result = std::conditional_t<TextResult, const char*, double>;
  using Function = Result (*)(ShapeArg<Mask, I>...);
  // The address carries no type, so the count, mask and result kind must describe the real
  // function.
  auto function = reinterpret_cast<Function>(address);
  if constexpr (TextResult)
    return {0.0, function(PickArg<Mask, I>(numbers, texts)...)};
  else
    return {function(PickArg<Mask, I>(numbers, texts)...), nullptr};
}

template <bool TextResult, uint32_t Mask, std::size_t... I>
constexpr NativeCallShape ShapeOf(std::index_sequence<I...>) {
  return &CallShape<TextResult, Mask, I...>;
}

// Row n of the mixed table: the 2^n masks of n arguments.
template <bool TextResult, std::size_t N, uint32_t... Masks>
constexpr std::array<NativeCallShape, 16> MixedRow(std::integer_sequence<uint32_t, Masks...>) {
  // Cells past 2^N stay null: with N = 2, masks 0..3 fill cells 0..3 of the 16.
  return {ShapeOf<TextResult, Masks>(std::make_index_sequence<N>{})...};
}

template <bool TextResult, std::size_t... N>
constexpr std::array<std::array<NativeCallShape, 16>, EXTENSION_MIXED_ARGS_MAX + 1> MixedTable(
    std::index_sequence<N...>) {
  return {MixedRow<TextResult, N>(std::make_integer_sequence<uint32_t, (1u << N)>{})...};
}

template <bool TextResult, std::size_t... N>
constexpr std::array<NativeCallShape, EXTENSION_ARGS_MAX + 1> NumbersTable(std::index_sequence<N...>) {
  return {ShapeOf<TextResult, 0>(std::make_index_sequence<N>{})...};
}

// The result kind is the outer index, numbers first, matching the 0 or 1 computed in the lookup.
constexpr auto kMixed = std::array{MixedTable<false>(std::make_index_sequence<EXTENSION_MIXED_ARGS_MAX + 1>{}),
                                   MixedTable<true>(std::make_index_sequence<EXTENSION_MIXED_ARGS_MAX + 1>{})};
constexpr auto kNumbers = std::array{NumbersTable<false>(std::make_index_sequence<EXTENSION_ARGS_MAX + 1>{}),
                                     NumbersTable<true>(std::make_index_sequence<EXTENSION_ARGS_MAX + 1>{})};
}  // namespace

NativeCallShape Extension_FindCallShape(int argumentCount, uint32_t textMask, bool resultIsText) {
  if (argumentCount < 0 || argumentCount > EXTENSION_ARGS_MAX) return nullptr;
  const int result = resultIsText ? 1 : 0;
  if (argumentCount <= EXTENSION_MIXED_ARGS_MAX) {
    // Any bit at or above the count is refused: for 2 arguments, 0b100 >> 2 is 1. What passes is
    // below 2^count, so the cell it picks is a filled one.
    if (textMask >> argumentCount) return nullptr;
    return kMixed[result][argumentCount][textMask];
  }
  return textMask == 0 ? kNumbers[result][argumentCount] : nullptr;
}

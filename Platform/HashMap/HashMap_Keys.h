// Key kinds of CHashMap: how a key is hashed and compared. A map type is
// CHashMap<KeyTraits, Value>; other tables may bring their own traits with the
// same three members (Key, Hash, Equal).
#pragma once

#include <cstdint>

#include "Files/Support/Support_Strings.h"

// Stored hash of a key whose hash, with bit 31 cleared, is 0 (0 marks an
// empty entry). Insert and lookup both use it; keys are always compared too,
// so sharing it with a genuine hash is harmless.
inline constexpr uint32_t HASHMAP_ZERO_HASH_STAND_IN = 0x7FFFFFFF;

// Multiplicative hash of the int maps; a bijection of the key modulo 2^31.
inline uint32_t HashMap_HashInt(int32_t key) {
  return static_cast<uint32_t>(key) * 0x9E3779B1u + 1u;
}

// The address's low word as a signed integer, shifted right arithmetically
// past the 6 bits that vary little between objects, times 7, plus 1. Keys
// are compared by their whole address, so addresses that share a low word
// only share a bucket.
inline uint32_t GC_PointerHash(const void* object) {
  const auto low = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)));
  return static_cast<uint32_t>(low >> 6) * 7u + 1u;
}

inline bool HashMap_KeysEqual(const void* a, const void* b) { return a == b; }

struct HashMapIntKey {
  using Key = int32_t;
  static uint32_t Hash(Key key) { return HashMap_HashInt(key); }
  static bool Equal(Key a, Key b) { return a == b; }
};

// Keyed by a 64-bit integer (event keys: type high, subtype low): the high
// half of the product with the 64-bit golden ratio, plus 1.
struct HashMapInt64Key {
  using Key = int64_t;
  static uint32_t Hash(Key key) {
    return static_cast<uint32_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) + 1u;
  }
  static bool Equal(Key a, Key b) { return a == b; }
};

// Keyed by an object's full address; the map never dereferences it.
template <typename T = void>
struct HashMapPtrKey {
  using Key = T*;
  static uint32_t Hash(const T* key) { return GC_PointerHash(key); }
  static bool Equal(const T* a, const T* b) { return HashMap_KeysEqual(a, b); }
};

// Keyed by NUL-terminated text. The map stores the pointer only; a map that
// owns its key texts frees them in its on-replace callback.
struct HashMapStringKey {
  using Key = const char*;
  static uint32_t Hash(Key key) { return HashString(key); }
  static bool Equal(Key a, Key b) { return StringEqual(a, b); }
};

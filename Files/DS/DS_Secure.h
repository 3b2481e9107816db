// Machine-bound map files: a ds_map saved as the machine's 80-character
// signature followed by the base64 text of the map's JSON (with its NUL),
// no separator. The signature depends on the machine only: it binds a file
// to the machine that wrote it; it does not protect the content.
//
// The signature is made from the machine identifier: an index k taken from
// one of the identifier's own characters (modulo its length); the
// character at k combined by exclusive or with one of two 8-bit keys (one
// for even k, one for odd) and printed as a decimal of at least three
// digits; that decimal inserted into the identifier before k. The signature
// is then, for each of the five words, word i of the SHA-1 of the altered
// identifier (NUL included) and word i of the SHA-1 of the decimal (NUL
// included), as 8 lower-case hex digits each. The identifier itself is
// never stored.
#pragma once

#include <cstddef>

#include <cstdint>

// The fixed values of the signature, the same for every file: changing any
// of them makes every file saved before unreadable.
struct DSSignatureSetting {
  uint8_t evenKey;         // combined with the character when k is even
  uint8_t oddKey;          // ... when k is odd
  uint32_t indexPosition;  // the identifier character (modulo its length) that yields k
};
inline constexpr DSSignatureSetting DS_SIGNATURE_SETTING = {0x5C, 0xA7, 5};

inline constexpr int DS_SIGNATURE_LENGTH = 80;

// The signature of an identifier text (81 bytes with the NUL into out).
void DSMap_SignatureOf(const char* machineId, char out[DS_SIGNATURE_LENGTH + 1]);
// A new 81-byte memory-manager block: this machine's signature and a NUL.
char* DSMap_MachineSignature();
// The machine's id the signature is made from: the platform services
// (Files/OS) install it at start-up (Runner_InstallHooks), lying above
// the data structures; without it the id is empty.
void DSMap_SetMachineIdHook(void (*id)(char* out, size_t capacity));
// True when the 80 characters are this machine's signature.
bool DSMap_CheckSignature(const char* characters);

// The bytes of a file or buffer for a map: signature, then base64 of the
// map's JSON (or "{ }" for an id that is not a map) and its NUL. A new
// memory-manager text.
char* DSMap_SecureText(int32_t mapId);
// A new map from signed bytes, or -1 (wrong signature, fewer than 80
// bytes, or JSON that does not parse).
int32_t DSMap_FromSecureBytes(const uint8_t* bytes, int64_t length);

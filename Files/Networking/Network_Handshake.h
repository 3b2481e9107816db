// The connection handshake's records, shared by both ends: the server's
// offer text, the client's answer {signature 1, signature 2, 16, 0} and the
// server's confirmation {signature 1, signature 2, 12}, integers
// little-endian.
#pragma once

#include <cstdint>

inline constexpr char HANDSHAKE_OFFER[] = "CV:Quarto-Connect";
inline constexpr int32_t HANDSHAKE_OFFER_SIZE = 18;  // the text and its zero byte
inline constexpr char HANDSHAKE_REFUSAL[] = "CV:BYE";
inline constexpr int32_t HANDSHAKE_REFUSAL_SIZE = 6;  // without the zero byte

inline constexpr uint32_t HANDSHAKE_ANSWER_SIG1 = 0xCAFEBABE;
inline constexpr uint32_t HANDSHAKE_ANSWER_SIG2 = 0xDEAFBEAD;
inline constexpr uint32_t HANDSHAKE_CONFIRM_SIG1 = 0xF00DBEEB;
inline constexpr uint32_t HANDSHAKE_CONFIRM_SIG2 = 0xDEADB00B;
inline constexpr int32_t HANDSHAKE_ANSWER_SIZE = 16;
inline constexpr int32_t HANDSHAKE_CONFIRM_SIZE = 12;

// Client step results.
inline constexpr int HANDSHAKE_FAILED = 0;
inline constexpr int HANDSHAKE_PENDING = 1;
inline constexpr int HANDSHAKE_DONE = 2;

// The handshake steps a client goes through.
inline constexpr int32_t HANDSHAKE_STEP_START = 0;
inline constexpr int32_t HANDSHAKE_STEP_OFFER = 1;
inline constexpr int32_t HANDSHAKE_STEP_CONFIRM = 3;
inline constexpr int32_t HANDSHAKE_STEP_UPGRADE = 4;

// Little-endian words of a record.
inline void Handshake_PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint32_t Handshake_GetU32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

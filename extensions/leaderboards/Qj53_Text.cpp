// The jam client's native helpers: random text from the system's random
// source without modulo bias, the PKCE challenge, percent-encoding, the
// console line, and the login's native facts.
#include <set>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_State.h"
#include "Files/Support/Base64.h"
#include "Files/Support/SHA256.h"
#include "Linux/Linux_Socket.h"
#include "extensions/leaderboards/Qj53_Library.h"
#include "scripts/Game_Code.h"

QZ_BUILTIN_VARIABLE(var_game_display_name, "game_display_name");

namespace {

constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kAlphabetSize = 62;

// Built on first use and shared by the whole process. Sockets are only added one by one; the set
// is emptied as a whole by Qj53_ForgetConnections.
std::set<int32_t>& Connections() {
  static std::set<int32_t> connections;
  return connections;
}

}  // namespace

void Qj53_Console(const std::string& line) { g_DebugConsole->Output("%s\n", line.c_str()); }

// One record for the process, handed out by reference: the verifier that authorize stores here is
// the one the code exchange reads later.
CQj53Login& Qj53_Login() {
  static CQj53Login login;
  return login;
}

void Qj53_AcceptConnection(int32_t socket) { Connections().insert(socket); }
bool Qj53_IsConnection(int32_t socket) { return Connections().count(socket) != 0; }
void Qj53_ForgetConnections() { Connections().clear(); }

std::string Qj53_RandomText(int length) {
  std::string text;
  // Bytes of 248 or more are drawn again: 248 = 4 x 62, so every
  // character is equally likely.
  while (static_cast<int>(text.size()) < length) {
    uint8_t bytes[64];
    LinuxSocket_RandomBytes(bytes, sizeof bytes);
    // A byte of 247 gives 247 % 62 = 61, the letter Z; 248 is skipped. Bytes left over once the
    // text is long enough are dropped, and a length of zero or less gives an empty text.
    for (uint8_t b : bytes)
      if (b < 4 * kAlphabetSize && static_cast<int>(text.size()) < length) text += kAlphabet[b % kAlphabetSize];
  }
  return text;
}

std::string Qj53_Challenge(const std::string& verifier) {
  uint8_t digest[SHA256_DIGEST_BYTES];
  SHA256_Digest(verifier.data(), verifier.size(), digest);
  // A 32-byte digest encodes to 44 characters, the last one "=", so 64 is enough.
  char text[64];
  Base64_Encode(digest, sizeof digest, text);
  std::string out;
  // Turns Base64 into its URL form, "-" for "+" and "_" for "/", and stops at the padding, which
  // leaves 43 characters that need no percent-encoding.
  for (const char* c = text; *c && *c != '='; ++c) out += *c == '+' ? '-' : *c == '/' ? '_' : *c;
  return out;
}

std::string Qj53_PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that a byte above 127 still gives hex digits within kHex: 0xE9 becomes "%E9", and
  // "+" becomes "%2B".
  for (unsigned char c : text) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Qj53_UserAgent(CGameFrame& g) {
  return "corvane:" + Game_Text(g.Get(var_game_display_name)) + ":1.0.0.0";
}

CLocal Qj53_AsyncLoad() { return Game_Real(g_AsyncLoadMapId); }

// What the jam client's script files share natively: the flow states, the
// library's constants, the console line an event's caught error becomes,
// and the facts of the running login that stay out of script variables
// (the PKCE verifier, the redirect address and the loopback server's
// connections).
#pragma once

#include <cstdint>
#include <string>

class CGameFrame;
class CLocal;
class QZObjectBase;
struct RValue;

// A script of the library listed by the file that defines it, declared for
// the top-level code that binds it.
#define QJ53_DEFINED_ELSEWHERE(fn) \
  RValue* fn(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args)

enum EQj53State {
  QJ53_IDLE = 0,
  QJ53_AWAITING_CODE = 1,
  QJ53_EXCHANGING_CODE = 2,
  QJ53_AUTHORIZED = 3,
  QJ53_REFRESHING = 4,
  QJ53_OPERATION_PENDING = 5,
};

inline constexpr int QJ53_OAUTH2_PORT = 8888;
inline constexpr double QJ53_OAUTH2_FLOW_TIMEOUT = 600000;
inline constexpr const char* QJ53_OAUTH2_DEFAULT_SCOPE = "me leaderboards";
inline constexpr int QJ53_OAUTH2_NONCE_LENGTH = 64;
inline constexpr int QJ53_SERVER_CLIENTS = 10;
// Jam replies longer than this fail as transfers.
inline constexpr int64_t QJ53_REPLY_LIMIT = int64_t(1) << 20;
inline constexpr const char* QJ53_OAUTH2_ERROR = "qj53-oauth2-crs2: ";
inline constexpr const char* QJ53_LEADERBOARDS_ERROR = "qj53-leaderboards-crs2: ";

// One line on the debug console (a caught client error, a refused request).
void Qj53_Console(const std::string& line);

// The running login's native facts.
struct CQj53Login {
  std::string redirectAddress;  // "http://127.0.0.1:<port>/"
  std::string verifier;         // PKCE; empty without
};
CQj53Login& Qj53_Login();

// The loopback server's accepted connections, by socket id.
void Qj53_AcceptConnection(int32_t socket);
bool Qj53_IsConnection(int32_t socket);
void Qj53_ForgetConnections();

// Text helpers of the flow.
std::string Qj53_RandomText(int length);           // from the system's random source
std::string Qj53_Challenge(const std::string& verifier);  // base64url(SHA-256), unpadded
std::string Qj53_PercentEncode(const std::string& text);  // all but unreserved characters

// The flow ends as after a refused token reply: idle, the completion
// callback told with an empty struct and the id, the server closed.
void Qj53_EndFlowRefused(CGameFrame& g, const RValue& id);

// async_load: the map of the asynchronous event being performed (also for
// a handler called outside an instance's event).
CLocal Qj53_AsyncLoad();

// The User-Agent of every jam request: "corvane:" + the display name + ":1.0.0.0".
std::string Qj53_UserAgent(CGameFrame& g);

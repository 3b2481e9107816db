// The jam service for the game's tests: tests/jam/fake_jam_service.py run
// by this process (https on 127.0.0.1 with a CA of its own), and the
// settings that point the game's jam client at it (the base address, test
// credentials, an ephemeral loopback port, the CA), with the fake browser
// of tests/jam/browser first on PATH as the desktop's opener. Started on
// first use, kept for the binary. Nothing here reaches the network.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GameHarness/GameHarness.h"

// One request the service received.
struct CJamRequest {
  std::string line;      // "POST /api/v4/leaderboards/30/scores"
  std::string headers;   // the header names in order, joined by ","
  std::string problems;  // what the service found wrong, joined by ";"
  std::string body;      // score uploads only
};

class CJamService {
 public:
  // The service, started once; false (with the reason) when it could not be.
  static CJamService& Get();
  bool Running() const { return m_pid > 0; }
  const std::string& Failure() const { return m_failure; }

  // The fault mode (tests/jam/fake_jam_service.py MODES; "" none) and the
  // leaderboard's entries as JSON ([{"player": .., "value": ..}, ...]).
  void SetMode(const std::string& mode);
  void SetRows(const std::string& json);
  // The requests since the last clear, and what the browser saw.
  std::vector<CJamRequest> Requests() const;
  std::string BrowserLog() const;
  void ClearLogs();
  // The credentials the game was given (tests look for them in outputs).
  std::vector<std::string> Secrets() const;
  // Points the client at a base address nothing serves (the service is
  // down) or back at the service.
  void PointAt(const std::string& base);
  std::string Base() const { return m_base; }

 private:
  CJamService();
  ~CJamService();
  int m_pid = -1;
  std::string m_dir, m_base, m_failure;
};

// Frames until done() holds, at most maxFrames; the outside parties (the
// service, the browser) get a moment between frames. Whether it held.
bool Jam_RunUntil(CGameHarness& game, const std::function<bool()>& done, int maxFrames = 1500);
// The controller's login as the player makes it: InitQj53, then frames
// until it is initialized. Whether it ended with an access token.
bool Jam_LogIn(CGameHarness& game);

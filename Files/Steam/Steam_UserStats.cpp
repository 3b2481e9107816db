// Achievements and statistics: asked for once at start-up, every read and
// write refused until they arrived, every successful write marking them
// changed for the step's one store.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Steam/Steam_Builtins.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Steam/Steam_Modules.h"

// Two flags carry the state that the callbacks and builtins share. Steam_UserStats_Init clears
// both and asks Steam for the values, and OnUserStatsReceived raises g_SteamStatsReady when they
// arrive. Until then ReadyStats yields null, so reads and writes answer 0 and resets do nothing.
// Accepted writes and resets raise g_SteamStatsChanged to show that there is something to store.
bool g_SteamStatsReady = false;
bool g_SteamStatsChanged = false;

namespace {

// Results of this game only: a game id is this app's id with an upper half of 0.
bool ForThisGame(uint64_t gameId) { return gameId == static_cast<uint64_t>(Steam_AppId()); }

// Receives Steam's three kinds of statistics event. Only OnUserStatsReceived changes state, while
// the two store handlers just log.
class UserStatCallbacks {
 public:
  UserStatCallbacks()
      : m_stored(1102, this, &UserStatCallbacks::OnUserStatsStored),
        m_achievementStored(1103, this, &UserStatCallbacks::OnUserAchievementStored),
        m_received(1101, this, &UserStatCallbacks::OnUserStatsReceived) {}

  void Register() {
    Steam_RegisterCallback(&m_stored);
    Steam_RegisterCallback(&m_achievementStored);
    Steam_RegisterCallback(&m_received);
  }
  void Unregister() {
    Steam_UnregisterCallback(&m_received);
    Steam_UnregisterCallback(&m_achievementStored);
    Steam_UnregisterCallback(&m_stored);
  }

 private:
  void OnUserStatsReceived(const UserStatsReceived_t* r) {
    if (!ForThisGame(r->gameId)) return;
    // A failure leaves the flag as it is, and nothing here asks again. After a failed first
    // request the builtins therefore go on answering 0.
    if (r->result == 1) {
      g_DebugConsole->Output("Received stats and achievements from Steam\n");
      g_SteamStatsReady = true;
    } else {
      g_DebugConsole->Output("RequestStats - failed: %d\n", r->result);
    }
  }
  void OnUserStatsStored(const UserStatsStored_t* r) {
    if (!ForThisGame(r->gameId)) return;
    if (r->result == 1) g_DebugConsole->Output("StoreStats - success\n");
    else if (r->result == 8) g_DebugConsole->Output("StoreStats - some failed to validate\n");
    else g_DebugConsole->Output("Error storing stats\n");
  }
  void OnUserAchievementStored(const UserAchievementStored_t* r) {
    if (ForThisGame(r->gameId)) g_DebugConsole->Output("achievement store SUCCESS\n");
  }

  CSteamCallback<UserStatCallbacks, UserStatsStored_t> m_stored;
  CSteamCallback<UserStatCallbacks, UserAchievementStored_t> m_achievementStored;
  CSteamCallback<UserStatCallbacks, UserStatsReceived_t> m_received;
};

UserStatCallbacks* s_statCallbacks = nullptr;

// The interface, only once the values arrived.
ISteamUserStats* ReadyStats() { return g_SteamStatsReady ? Steam_Interfaces().userStats : nullptr; }

// A write's answer: 1 (and changed) when Steam took it.
void SetWriteResult(RValue& result, bool took) {
  // A refused write does not lower the flag, since an earlier write may still be waiting to be
  // stored.
  if (took) g_SteamStatsChanged = true;
  RValue_SetReal(&result, took ? 1 : 0);
}

void ResetStats(bool achievementsToo) {
  ISteamUserStats* stats = ReadyStats();
  if (!stats) return;
  stats->ResetAllStats(achievementsToo);
  g_SteamStatsChanged = true;
}

double GetFloatStat(const char* name) {
  ISteamUserStats* stats = ReadyStats();
  float value = 0;
  // 0 can mean not ready, an unknown name or a true 0. F_steam_stats_ready rules out the first.
  return stats && stats->GetStat(name, &value) ? value : 0;
}

}  // namespace

void Steam_UserStats_Init() {
  s_statCallbacks = new UserStatCallbacks;
  s_statCallbacks->Register();
  Leaderboard_CreateTable();
  // The flags are cleared before the request goes out, and the callbacks are registered before
  // both. In another order the answer could be missed or its flag wiped.
  g_SteamStatsReady = g_SteamStatsChanged = false;
  if (ISteamUserStats* stats = Steam_Interfaces().userStats) stats->RequestCurrentStats();
}

void Steam_UserStats_Shutdown() {
  // Comes before the delete because the registered members point back into the object.
  if (s_statCallbacks) s_statCallbacks->Unregister();
  delete s_statCallbacks;
  s_statCallbacks = nullptr;
  Leaderboard_FreeAll();
  g_SteamStatsReady = g_SteamStatsChanged = false;
}

QZ_BUILTIN(F_steam_set_achievement) {
  ISteamUserStats* stats = ReadyStats();
  // The && keeps the call from being made through a null interface, and SetWriteResult then
  // answers 0 without marking a change.
  SetWriteResult(result, stats && stats->SetAchievement(Arg_GetString(args, 0)));
}

QZ_BUILTIN(F_steam_clear_achievement) {
  ISteamUserStats* stats = ReadyStats();
  SetWriteResult(result, stats && stats->ClearAchievement(Arg_GetString(args, 0)));
}

QZ_BUILTIN(F_steam_get_achievement) {
  ISteamUserStats* stats = ReadyStats();
  bool achieved = false;
  // Two answers must both be yes: the call's own result, which says the achievement was found, and
  // achieved, which says it is unlocked.
  RValue_SetReal(&result, stats && stats->GetAchievement(Arg_GetString(args, 0), &achieved) && achieved ? 1 : 0);
}

QZ_BUILTIN(F_steam_set_stat_int) {
  ISteamUserStats* stats = ReadyStats();
  if (!stats) return RValue_SetReal(&result, 0);
  const char* name = Arg_GetString(args, 0);
  // The argument's type selects Steam's overload: int32_t here, float in F_steam_set_stat_float.
  // It has to agree with the type the statistic was set up with.
  SetWriteResult(result, stats->SetStat(name, Arg_GetInt32(args, 1)));
}

QZ_BUILTIN(F_steam_set_stat_float) {
  ISteamUserStats* stats = ReadyStats();
  if (!stats) return RValue_SetReal(&result, 0);
  const char* name = Arg_GetString(args, 0);
  SetWriteResult(result, stats->SetStat(name, static_cast<float>(Arg_GetReal(args, 1))));
}

QZ_BUILTIN(F_steam_set_stat_avg_rate) {
  ISteamUserStats* stats = ReadyStats();
  if (!stats) return RValue_SetReal(&result, 0);
  const char* name = Arg_GetString(args, 0);
  const float count = static_cast<float>(Arg_GetReal(args, 1));
  const double length = Arg_GetReal(args, 2);
  // Steam works out the average itself from the amount and the time it took: a count of 30 over a
  // length of 60 adds a rate of 0.5.
  SetWriteResult(result, stats->UpdateAvgRateStat(name, count, length));
}

QZ_BUILTIN(F_steam_get_stat_int) {
  ISteamUserStats* stats = ReadyStats();
  // An int32_t, so that GetStat resolves to the integer overload.
  int32_t value = 0;
  RValue_SetReal(&result, stats && stats->GetStat(Arg_GetString(args, 0), &value) ? value : 0);
}

QZ_BUILTIN(F_steam_get_stat_float) { RValue_SetReal(&result, GetFloatStat(Arg_GetString(args, 0))); }

// An average-rate statistic reads like a float one.
QZ_BUILTIN(F_steam_get_stat_avg_rate) { RValue_SetReal(&result, GetFloatStat(Arg_GetString(args, 0))); }

// Leaves achievements as they are, while the builtin below clears them too.
QZ_BUILTIN(F_steam_reset_all_stats) { ResetStats(false); }

QZ_BUILTIN(F_steam_reset_all_stats_achievements) { ResetStats(true); }

QZ_BUILTIN(F_steam_stats_ready) { RValue_SetReal(&result, g_SteamStatsReady ? 1 : 0); }

#include "Files/Run/Run_State.h"

#include "Files/Code/RefCountedString.h"

int32_t g_Score = 0;
int32_t g_Lives = -1;
double g_Health = 100.0;
int32_t g_CursorSprite = -1;
bool g_ShowScore = true;
bool g_ShowLives = false;
bool g_ShowHealth = false;
bool g_ShowScoreSet = false;
RefCountedString* g_CaptionScore = nullptr;
RefCountedString* g_CaptionLives = nullptr;
RefCountedString* g_CaptionHealth = nullptr;
int32_t g_TransitionKind = 0;
int32_t g_ViewCurrent = 0;

int32_t g_GameId = 0;
const char* g_GameDisplayName = "Made with Corvane: Studio";
const char* g_GameProjectName = "";
uint8_t g_GeneralInfoFlags = 0;

int32_t g_FramesLastSecond = 0;
float g_FPSReal = 0.0f;

double FrameTimer::s_rate = 0.0;

double FrameTimer::GetFPS() { return s_rate > 0.0 ? s_rate : 30.0; }
void FrameTimer::SetFPS(double rate) { s_rate = rate; }

void Caption_SetText(RefCountedString** slot, RefCountedString* text) {
  if (text) RefCountedString_AddRef(text);
  RefCountedString* old = *slot;
  *slot = text;
  if (old) RefCountedString_Release(old);
}

namespace {
void SetNewCaption(RefCountedString** slot, const char* text) {
  RefCountedString* made = RefCountedString_Create(text);
  Caption_SetText(slot, made);
  RefCountedString_Release(made);
}
}  // namespace

void Caption_InitDefaults() {
  g_Score = 0;
  g_Lives = -1;
  g_Health = 100.0;
  g_ShowScore = true;
  g_ShowLives = false;
  g_ShowHealth = false;
  g_ShowScoreSet = false;
  g_CursorSprite = -1;
  g_TransitionKind = 0;
  g_ViewCurrent = 0;
  g_GameId = 0;
  SetNewCaption(&g_CaptionScore, "Score: ");
  SetNewCaption(&g_CaptionLives, "Lives: ");
  SetNewCaption(&g_CaptionHealth, "Health: ");
}

void Caption_Free() {
  Caption_SetText(&g_CaptionScore, nullptr);
  Caption_SetText(&g_CaptionLives, nullptr);
  Caption_SetText(&g_CaptionHealth, nullptr);
}

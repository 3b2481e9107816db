#include "Files/Object/World/Object_CollisionPass.h"
#include "Files/Run/Frame/Run_Step.h"

#include "Files/Particle/Particle_Simulate.h"

#include <cmath>

#include "Files/Base/Common_TimingBars.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_Perform.h"
#include "Files/GC/GC.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/IO/IO_Handle.h"
#include "Files/IO/IO_Main.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Object/CInstance.h"
#include "Files/OS/OS_Services.h"
#include "Files/Object/Object_Collision.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_State.h"
#include "Files/Room/Room_Walk.h"
#include "Files/Run/Run_GameSave.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Sequence/Sequence_SpriteFrames.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Sprite_Draw.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Linux/Linux_Window.h"
#include "Platform/Globals/Globals.h"


namespace {
// The collector's section, empty at the step's start and its work at the end.
constexpr uint32_t kCollectorBar = 0xffff0000u;


bool RoomChangePending() { return g_PendingRoom != ROOM_PENDING_NONE; }

// The list update after an event phase, then the check that ends the step.
bool PhaseDone() {
  UpdateActiveLists();
  return RoomChangePending();
}

// Every instance of the room's active list.
template <typename F>
void ForEachInstance(F&& f) {
  if (g_CurrentRoom) Room_ForEachFromHead(g_CurrentRoom->active, f);
}

void RunResizeEvent() {
  g_WindowResized = false;
  Room_PurgeCurrent();
  PerformEvent_All(EV_DRAW, EV_DRAW_RESIZE);
  UpdateActiveLists();
  Room_PurgeCurrent();
}

// What the prelude saw of the instances as the step began.
struct CPrelude {
  bool timeLines = false;  // some instance runs a time line
  bool onPath = false;     // some instance follows a path
};

// Previous positions and animation, before any event of the step.
CPrelude RunPrelude() {
  CPrelude seen;
  ForEachInstance([&](CInstance* i) {
    i->xprevious = i->x;
    i->yprevious = i->y;
    if (i->pathRec) i->pathRec->positionPrevious = i->pathRec->position;
    Instance_AdvanceAnimation(i);
    seen.timeLines = seen.timeLines || (i->flags & INSTANCE_TIMELINE_RUNNING);
    seen.onPath = seen.onPath || (i->pathRec && i->pathRec->pathIndex >= 0);
  });
  return seen;
}

// Friction, gravity, paths and speeds. Only instances that existed before
// the step get the end-of-path event.
void RunMotion(int64_t existedBefore, bool onPath) {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_HandleInstanceMovement);
  if (g_CurrentRoom && g_CurrentRoom->physicsWorld) {
    // The world moves its bodies and their instances, and follows the
    // paths when the step began with an instance on one.
    PhysicsWorldUpdate(g_CurrentRoom->physicsWorld, Physics_FrameRate(), onPath);
    return;
  }
  ++g_EventPassCounter;
  ForEachInstance([&](CInstance* i) {
    i->ApplyFrictionAndGravity();
    if (i->AdvancePath() && i->eventStamp <= existedBefore) PerformEvent_Catch(i, i, EV_OTHER, EV_END_OF_PATH);
    i->SetPosition(i->x + i->hspeed, i->y + i->vspeed);
  });
}

// The phases of "Update"; false when a room change ended the step.
bool RunUpdate(int64_t existedBefore) {
  if (g_WindowResized) RunResizeEvent();
  const CPrelude prelude = RunPrelude();
  Layer_AnimateElements(g_CurrentRoom);
  Sequence_PerformEventAll(g_CurrentRoom, EV_STEP, EV_STEP_BEGIN);
  HandleStep(EV_STEP_BEGIN);
  if (PhaseDone()) return false;
  Network_Step();
  Steam_Update();  // its handlers' events reach this step's asynchronous pass
  if (PhaseDone()) return false;
  if (prelude.timeLines) {
    HandleTimelines();
    if (PhaseDone()) return false;
  }
  HandleAlarm();
  if (PhaseDone()) return false;
  HandleKeyboard();
  if (PhaseDone()) return false;
  HandleJoystick();
  if (PhaseDone()) return false;
  HandleMouse();
  if (PhaseDone()) return false;
  FX_StepLayerEffects(nullptr);
  SequenceInstance_UpdateAll(g_CurrentRoom);
  Sequence_PerformEventAll(g_CurrentRoom, EV_STEP, EV_STEP_NORMAL);
  HandleStep(EV_STEP_NORMAL);
  if (PhaseDone()) return false;  // the sprite messages wait for a step that gets this far
  Sprite_DispatchMessageEvents();
  Sprite_ClearMessageEvents();
  RunMotion(existedBefore, prelude.onPath);
  if (PhaseDone()) return false;
  HandleOther();
  if (PhaseDone()) return false;
  HandleAsyncEvents();
  if (PhaseDone()) return false;
  if (!g_CurrentRoom || !g_CurrentRoom->physicsWorld) {
    HandleCollision();
    if (PhaseDone()) return false;
  }
  Sequence_PerformEventAll(g_CurrentRoom, EV_STEP, EV_STEP_END);
  HandleStep(EV_STEP_END);
  if (PhaseDone()) return false;  // a step that ends here leaves the particles as they are
  QZ_PROFILE(PROFILE_SECTION, PROFILE_ParticleSystem_UpdateAll);
  ParticleSystem_UpdateAll();
  return true;
}

// The cursor sprite animates one frame a step, after the step events.
void AdvanceCursorImage() {
  const CSprite* cursor = Sprite_Get(g_CursorSprite);
  if (cursor && cursor->frameCount > 0) g_CursorImage = (g_CursorImage + 1) % cursor->frameCount;
}

bool FrozenWhileInactive() {
  return Option_IsSet(OPTION_FREEZE_INACTIVE) && LinuxWindow_Exists() && !LinuxWindow_HasFocus();
}

}  // namespace

void Run_Step() {
  const int64_t now = Run_Now();
  g_StepDelta = now - g_FrameClock.stepClock;
  g_FrameClock.stepClock = now;
  // Instances made from here on are newer than every stamp taken before.
  const int64_t existedBefore = g_EventPassCounter++;
  { const CTimingBar collector(kCollectorBar, "Garbage Collector"); }
  if (GR_D3D_HasDevice()) GR_State_ApplyAll();
  GameLoad_Process();
  {
    const CTimingBar io(0xff00ff00u, "IO&Kivo");
    IO_UpdateStep();  // input first
    PlatformServices_Step();
  }
  if (FrozenWhileInactive()) return;
  {
    const CTimingBar update(0xff0000ffu, "Update");
    if (!RunUpdate(existedBefore)) return;
    AdvanceCursorImage();
  }
  {
    const CTimingBar draw(0xff00ffffu, "Draw");
    Room_PurgeCurrent();
    if (Room_IsDrawEnabled()) {
      DrawRoom();
      UpdateActiveLists();
    }
  }
  {
    const CTimingBar scroll(0xff008080u, "Scroll");
    if (g_CurrentRoom) Room_ScrollBackgrounds(g_CurrentRoom);
    UpdateActiveLists();
    ++g_RoomFrameCount;
  }
  const CTimingBar collector(kCollectorBar, "Garbage Collector");
  GC_Collect(-1);
}

void Instance_AdvanceSequenceSprite(CInstance* instance, float head, bool finished) {
  const CSprite* sprite = Sprite_Get(instance->sprite_index);
  const CSequence* q = sprite ? sprite->GetSequence() : nullptr;
  if (!q) return;
  const float from = instance->seqHeadPos;
  float direction = instance->seqHeadDir;
  bool ended = false, wrapped = false;
  Sequence_WrapHeadPosition(q, &head, &direction, &ended, &wrapped);
  instance->seqHeadPrev = from;
  instance->seqHeadPos = head;
  instance->seqHeadDir = direction;
  instance->image_index = Sequence_FrameAt(q, head);
  int32_t elementId = -1;
  if (g_CurrentRoom)
    if (auto* e = g_CurrentRoom->instanceElementMap.Find(instance->id)) elementId = e->value ? e->value->id : -1;
  Sprite_CollectMessageEvents(const_cast<CSequence*>(q), elementId, FrameTimer::GetFPS(), instance->image_speed,
                              direction, from, head);
  // A loop's wrap ends the animation as a one-shot's end does.
  if (finished || ended || wrapped) PerformEvent_Catch(instance, instance, EV_OTHER, EV_ANIMATION_END);
}

void Instance_AdvanceAnimation(CInstance* instance) {
  const CSprite* sprite = Sprite_Get(instance->sprite_index);
  const CSequence* q = sprite && g_DataVersion2 ? sprite->GetSequence() : nullptr;
  const CSequenceKey* keys = nullptr;
  int32_t count = 0;
  if (q && Sequence_GetFramesTrackKeys(q, &keys, &count)) {
    // The head follows a frame set by script before it moves on.
    const float shown = Sequence_FrameAt(q, instance->seqHeadPos);
    if (std::fabs(instance->image_index - shown) > g_MathEpsilon) {
      const float frame = Sprite_FloatWrap(instance->image_index, static_cast<float>(count));
      const float whole = std::trunc(frame);
      const int32_t k = whole < static_cast<float>(count) ? static_cast<int32_t>(whole) : count - 1;
      instance->seqHeadPos = keys[k].start + (frame - whole) * keys[k].length;
    }
    double rate = q->playbackSpeed;
    if (q->playbackSpeedType == 0) {
      const double fps = FrameTimer::GetFPS();
      rate = fps != 0 ? rate / fps : 0;
    }
    const float step = static_cast<float>(instance->image_speed * 1.0 * rate);
    Instance_AdvanceSequenceSprite(instance, instance->seqHeadPos + step * instance->seqHeadDir, false);
    return;
  }
  if (g_DataVersion2 && sprite) {
    if (sprite->speedType == SPRITE_SPEED_FRAMES_PER_GAME_FRAME) {
      instance->image_index += instance->image_speed * sprite->playbackSpeed;
    } else {
      const double fps = FrameTimer::GetFPS();
      if (fps != 0) instance->image_index += float(sprite->playbackSpeed / fps * instance->image_speed);
    }
  } else {
    instance->image_index += instance->image_speed;
  }
  // Without frames there is nothing to wrap, and no animation to end.
  const float frames = float(instance->GetImageNumber());
  if (frames <= 0) return;
  if (instance->image_index >= frames) {
    instance->image_index -= frames;
  } else if (instance->image_index < 0) {
    instance->image_index += frames;
  } else {
    return;
  }
  PerformEvent_Catch(instance, instance, EV_OTHER, EV_ANIMATION_END);
}

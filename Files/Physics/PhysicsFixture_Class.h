// Fixture definitions: the shape and material a script describes before
// binding it to instances, kept by id in one table for the whole run
// (ids from 1, never reused). Lengths are metres.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class QZObjectBase;

struct CPhysicsFixture {
  float linearDamping = 0, angularDamping = 0;
  bool awake = true;
  bool hasPoints = false;  // a polygon or chain collects points until it is bound
  std::vector<b2Vec2> points;
  bool kinematic = false;
  bool chainLoop = false;
  int32_t id = 0;
  // The library definition's material; the filter bits are 32 bits wide
  // and are overwritten from the world's categories at every binding.
  std::unique_ptr<b2Shape> shape;
  float friction = 0.2f, restitution = 0, density = 0;
  bool sensor = false;
  uint32_t categoryBits = 1, maskBits = 0xFFFF;
  int16_t group = 0;
};

CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int32_t id);
// False when no definition has the id.
bool PhysicsFixture_Delete(int32_t id);
// The number of definitions not yet deleted.
int32_t PhysicsFixture_LiveCount();
// Every definition goes (the runner's end and tests); ids keep counting.
void PhysicsFixture_FreeAll();

void PhysicsFixture_SetBoxShape(CPhysicsFixture* fixture, float halfWidth, float halfHeight);
void PhysicsFixture_SetCircleShape(CPhysicsFixture* fixture, float radius);
void PhysicsFixture_SetEdgeShape(CPhysicsFixture* fixture, float x1, float y1, float x2, float y2);
void PhysicsFixture_SetPolygonShape(CPhysicsFixture* fixture);
void PhysicsFixture_SetChainShape(CPhysicsFixture* fixture, bool loop);
// False when the point is refused (no shape, a full or concave polygon, a circle or edge).
bool PhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y);
// Turns collected points into the shape before a binding; false when the
// shape cannot be bound (too few or degenerate points, reported).
bool PhysicsFixture_ResolveShape(CPhysicsFixture* fixture, const char* objectName);
// Binds to every instance of the target that is neither destroyed nor
// deactivated; the last fixture id, or -1.
int32_t PhysicsFixture_BindToTarget(QZObjectBase* self, QZObjectBase* other, int32_t fixtureId, int32_t target, float offsetX,
                                    float offsetY);

// The library's checks abort the process, so every value that reaches
// them is checked first (Physics_Checks.cpp). True when usable; otherwise
// false, the value refused and the failed check handed to the check hook.
bool PhysicsCheck_Finite(std::initializer_list<float> values);
bool PhysicsCheck_Polygon(const b2Vec2* points, int32_t count);
bool PhysicsCheck_Chain(const b2Vec2* points, int32_t count, bool loop);
bool PhysicsCheck_Shape(const b2Shape* shape);
// A failed check (its text) to the check hook.
void PhysicsCheck_Report(const wchar_t* check);

// The check hook, called with each check's outcome and text. By default it
// does nothing, so a refused value passes silently; with debugging on
// (-debug, or "Debug" in options.ini) ErrorHook_Install makes it
// ErrorHook_Report. The context text goes with every report.
using PhysicsCheckHook = void (*)(bool condition, const wchar_t* check);
extern PhysicsCheckHook g_PhysicsCheckHook;
void ErrorHook_Install();
// A false condition becomes the run-time error "%ls %s": the check's text
// and the context text.
void ErrorHook_Report(bool condition, const wchar_t* check);
void ErrorHook_SetContext(const char* text);
// Installed at start-up (Runner_InstallHooks): the debug switch turns on the
// physics checks (CommandLine_SetDebugSwitchHook; Physics_Checks.cpp).
void PhysicsChecks_InstallHooks();

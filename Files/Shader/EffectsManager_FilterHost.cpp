// The host of a filter: the shader's uniform handles, the seven methods
// scripts and the runner call, the clock its time uniforms read, and its
// work surface, which only the main thread frees: a host the collector's
// worker deletes hands its surface over, to be freed at the next step.
#include <cstdio>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/GC/GC.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/EffectsManager_Objects.h"
#include "Files/Support/Mutex.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Resolves a filter shader's uniform handles once, exposes the native methods as members of the
// host, and owns the host's clock and work surface. Each builtin reaches its host through
// HostOf(self) and does nothing for another kind of object. The surface id is -1 while there is
// none. The destructor does not release the surface, so both deletion paths deal with it first:
// Free releases it at once, and FreeDeferred moves the id to a locked queue that
// FX_FreePendingSurfaces empties.
QZObjectBase* s_prototype = nullptr;

// Surfaces of hosts the worker deleted, for the main thread to free.
Mutex s_pendingLock;
std::vector<int32_t> s_pendingSurfaces;

// The methods are plain members, so self need not be a filter host; the kind is checked before the
// cast, and any other object gives null.
FilterHost* HostOf(QZObjectBase* self) {
  return self && self->m_objectKind == OBJECT_KIND_FILTER_HOST ? static_cast<FilterHost*>(self) : nullptr;
}

QZ_BUILTIN(FH_FreeSurface) {
  if (FilterHost* host = HostOf(self)) host->FreeSurface();
}

QZ_BUILTIN(FH_Step) {
  if (FilterHost* host = HostOf(self)) host->Step();
}

// The argument is read and dropped. The filtering itself happens in layer_end, once the layer's
// drawing is on the target.
QZ_BUILTIN(FH_LayerBegin) {
  if (argc > 0) Arg_GetInt32(args, 0);
}

QZ_BUILTIN(FH_LayerEnd) {
  if (argc > 0) Arg_GetInt32(args, 0);  // the layer, which the pass does not use
  if (FilterHost* host = HostOf(self)) host->LayerEnd();
}

QZ_BUILTIN(FH_RoomStart) {}

struct CHostMethod {
  const char* name;
  BuiltinFunction function;
  int argc;
};

// Three names share FH_FreeSurface, and calling it again is harmless because FreeSurface returns
// at -1. A host that draws after "room_end" gets a new surface from PrepareWorkSurface.
constexpr CHostMethod kMethods[] = {
    {"cleanup", FH_FreeSurface, 0},     {"step", FH_Step, 0},          {"layer_begin", FH_LayerBegin, 1},
    {"layer_end", FH_LayerEnd, 1},      {"room_start", FH_RoomStart, 0}, {"room_end", FH_FreeSurface, 0},
    {"@@Dispose@@", FH_FreeSurface, 0},
};

int32_t* NewHandles(int32_t count) {
  return static_cast<int32_t*>(QZ_ALLOC(sizeof(int32_t) * static_cast<size_t>(count)));
}

// The uniform named after the parameter with the suffix.
int32_t SuffixedUniform(const Shader* shader, const char* name, const char* suffix) {
  // With the name "u_Tex" and the suffix "TexelSize" this looks up "u_TexTexelSize". A result over
  // 511 characters is cut, so the lookup then uses the shortened name.
  char text[512];
  std::snprintf(text, sizeof text, "%s%s", name, suffix);
  return Shader_GetUniform(shader, text);
}

}  // namespace

FilterHost::FilterHost(Shader* shader, EffectInfo* info) : QZObjectBase(0, RVK_UNSET), m_shader(shader), m_info(info) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_FILTER_HOST;
  InitNativeClass(this, &s_prototype, "FilterHost", "FilterHostPrototype", nullptr, 0);
  // Nothing refers to the new host yet, so it stays rooted while the method functions are
  // allocated.
  GCRootScope hold(this);
  for (const CHostMethod& m : kMethods) AddObject(m.name, JS_NewFunction(m.function, m.argc, false), JS_FLAGS_MEMBER);
  if (!s_pendingLock.IsInitialised()) s_pendingLock.Init("FilterHostSurfaces");
  if (!shader) return;
  m_timeVertexUniform = Shader_GetUniform(shader, "cv_vTime");
  m_timePixelUniform = Shader_GetUniform(shader, "cv_pTime");
  m_surfaceSizeUniform = Shader_GetUniform(shader, "cv_pSurfaceDimensions");
  m_texelSizeUniform = Shader_GetUniform(shader, "cv_pSurfaceTexelSize");
  m_cameraOffsetUniform = Shader_GetUniform(shader, "cv_pCamOffset");
  if (info) InitParameterHandles();
}

// Fills three arrays parallel to m_info->parameters; the filter pass indexes them with the same j,
// so the definition's count and order must not change while the host lives. For a sampler the
// first handle is a texture stage, for other types a uniform. With no parameters nothing is
// allocated, and SetParameters leaves early.
void FilterHost::InitParameterHandles() {
  const int32_t count = m_info->parameterCount;
  if (count <= 0) return;
  m_parameterHandles = NewHandles(count);
  m_dimensionHandles = NewHandles(count);
  m_texelHandles = NewHandles(count);
  for (int32_t j = 0; j < count; ++j) {
    const EffectParameter& p = m_info->parameters[j];
    // Set before the name check, so an unnamed parameter has -1 in all three arrays instead of
    // uninitialised memory.
    m_parameterHandles[j] = m_dimensionHandles[j] = m_texelHandles[j] = -1;
    if (!p.name) continue;
    if (p.type == EFFECT_PARAMETER_SAMPLER) {
      m_parameterHandles[j] = Shader_GetSamplerIndex(m_shader, p.name);
      m_dimensionHandles[j] = SuffixedUniform(m_shader, p.name, "Dimensions");
      m_texelHandles[j] = SuffixedUniform(m_shader, p.name, "TexelSize");
    } else {
      m_parameterHandles[j] = Shader_GetUniform(m_shader, p.name);
    }
  }
}

FilterHost::~FilterHost() {
  QZ_FREE(m_parameterHandles);
  QZ_FREE(m_dimensionHandles);
  QZ_FREE(m_texelHandles);
}

void FilterHost::Free(bool keepMap) {
  FreeSurface();
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void FilterHost::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  if (m_surface != -1) {
    // The main thread may be swapping the queue out at this moment, so the push needs the lock.
    MutexLock lock(s_pendingLock);
    s_pendingSurfaces.push_back(m_surface);
    m_surface = -1;
  }
  FreeContents(this, keepMap, record);
  delete this;
}

void FilterHost::FreeSurface() {
  if (m_surface == -1) return;
  const int32_t surface = m_surface;
  // Cleared before the release, so the host never holds the id of a surface already given back.
  m_surface = -1;
  GR_Surface_Free(surface, false);
}

// The first call only records the start. Later calls store the difference in microseconds: steps
// at 5000000 and 5016667 leave 16667, which the pass sends as about 0.0167 seconds. Time spent
// without steps, as on a hidden layer, still counts at the next step.
void FilterHost::Step() {
  const int64_t now = Run_Now();
  if (m_startTime == -1)
    m_startTime = now;
  else
    m_elapsed = now - m_startTime;
}

void FX_FreePendingSurfaces() {
  // The first host's constructor initialises the lock, so before that there can be no queued
  // surface.
  if (!s_pendingLock.IsInitialised()) return;
  std::vector<int32_t> surfaces;
  {
    MutexLock lock(s_pendingLock);
    // Only the swap runs under the lock; the surfaces are released after it, so the worker does
    // not wait for graphics calls.
    surfaces.swap(s_pendingSurfaces);
  }
  for (int32_t surface : surfaces) GR_Surface_Free(surface, false);
}

// The prototype is the collector's: a new game makes its own.
void FilterHost_ForgetPrototype() {
  if (s_prototype) GC_RemoveRoot(s_prototype);
  s_prototype = nullptr;
  if (!s_pendingLock.IsInitialised()) return;
  MutexLock lock(s_pendingLock);
  s_pendingSurfaces.clear();
}

// The two script objects of layer effects. An EffectInstance is the value
// a script holds: it joins a definition to its host and keeps the host
// reachable while it is. A FilterHost is the host of a filter: its members
// are the filter's parameters and its methods, and its "layer_end" runs the
// filter's shader over what the slot-0 surface holds, through a work
// surface of its own.
#pragma once

#include <cstdint>

#include "Files/Object/QZObjectBase.h"

struct EffectInfo;
struct Shader;

inline constexpr uint32_t OBJECT_KIND_FILTER_HOST = 21;
inline constexpr uint32_t OBJECT_KIND_EFFECT_INSTANCE = 22;

class FilterHost : public QZObjectBase {
 public:
  // Registered with the collector, of class "FilterHost", with its seven
  // methods and the shader's uniform handles.
  FilterHost(Shader* shader, EffectInfo* info);
  // Frees the handle arrays; the work surface must be gone or handed on.
  ~FilterHost() override;
  void Free(bool keepMap) override;
  // On the collector's worker: a work surface still held is handed to the
  // main thread (FX_FreePendingSurfaces).
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;

  // "cleanup", "room_end" and disposal.
  void FreeSurface();
  // "step": the first one starts the clock, later ones measure from it.
  void Step();
  // "layer_end": the filter pass (EffectsManager_FilterPass).
  void LayerEnd();

  Shader* m_shader;
  EffectInfo* m_info;
  int32_t m_surface = -1;
  int64_t m_startTime = -1;  // microseconds of the runner's clock
  int64_t m_elapsed = 0;
  // The built-in uniforms; -1 when the shader lacks one.
  int32_t m_timeVertexUniform = -1, m_timePixelUniform = -1;
  int32_t m_surfaceSizeUniform = -1, m_texelSizeUniform = -1, m_cameraOffsetUniform = -1;
  // Per parameter: its uniform (a sampler's stage), and for samplers the
  // "<name>Dimensions" and "<name>TexelSize" uniforms (-1 otherwise).
  int32_t* m_parameterHandles = nullptr;
  int32_t* m_dimensionHandles = nullptr;
  int32_t* m_texelHandles = nullptr;

 private:
  void InitParameterHandles();
};

// Drops the class's shared prototype and the surfaces handed over (the
// game's teardown): the next game's first host makes a new prototype.
void FilterHost_ForgetPrototype();

class EffectInstance : public QZObjectBase {
 public:
  // Registered with the collector; takes the next serial, last step -1.
  EffectInstance(QZObjectBase* host, EffectInfo* info);
  // The base marking; when newly marked, the host's too.
  bool Mark(uint32_t* bitmap, int bits) override;
  void Free(bool keepMap) override;
  void FreeDeferred(bool keepMap, GCDeferralRecord* record) override;
  // The host is forgotten first.
  void PreFree() override;

  // Each parameter with a name and defaults takes them on the host.
  void ApplyDefaults();
  // One member from a setting of the room data (values as the room data
  // stores them: floats, int32s, bytes or texts by type).
  void SetParameterFromData(const char* name, int32_t type, int32_t count, const void* values);
  // The result becomes an array of the parameter names (left alone when
  // there are none).
  void GetParameterNames(RValue* result);
  // The host's member for the first parameter of that name, or null.
  RValue* GetParameter(const char* name);
  // A new struct of every parameter the host has, or false.
  bool GetParameters(RValue* out);
  bool SetParameter(const char* name, const RValue* value);
  bool SetParameters(QZObjectBase* parameters);

  QZObjectBase* m_host;
  EffectInfo* m_info;
  int32_t m_serial;
  int32_t m_lastStep = -1;
};

// The collector fixture plus the instance module's shared state, reset
// between tests: registered objects and sprites, the pending lists and
// the shared instance prototype (freed by the collector's shutdown).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "GC/GCTestFixture.h"

class InstanceTest : public GCTest {
 protected:
  // The instances go first: they still point at their definitions.
  void TearDown() override {
    GCTest::TearDown();
    Instance_ResetPrototype();
    for (CObjectDef& def : objects) Object_Register(def.objectIndex, nullptr);
    for (auto& [index, sprite] : sprites) Sprite_Register(index, nullptr);
    InstanceList_Clear(&g_ActivationQueue);
    InstanceList_Clear(&g_ObjectChangeList);
    InstanceList_Clear(&g_DepthChangedInstances);
    m_activeListsDirty.Set(false);
    m_inactiveListsDirty.Set(false);
  }

  // A rooted instance; the collector frees it in TearDown.
  CInstance* NewInstance(float x = 0, float y = 0, int32_t objectIndex = -1) {
    auto* inst = new CInstance(x, y, 100000 + int32_t(made++), objectIndex, true);
    GC_AddRoot(inst);
    return inst;
  }

  // Registered definitions and sprites, owned by the test until TearDown.
  CObjectDef& NewObject(int32_t index) {
    CObjectDef& def = objects.emplace_back();
    def.objectIndex = index;
    Object_Register(index, &def);
    return def;
  }

  // A one-frame box sprite made as scripts make them, from one opaque
  // pixel; tests then shape its fields.
  CSprite& NewSprite(int32_t index) {
    auto& sprite = sprites.emplace_back(index, std::make_unique<CSprite>()).second;
    const uint32_t pixel = 0xFFFFFFFFu;
    sprite->LoadFromPixels(&pixel, 1, 1, 1, false, false, false, 0, 0, true);
    Sprite_Register(index, sprite.get());
    return *sprite;
  }

  std::deque<CObjectDef> objects;
  std::deque<std::pair<int32_t, std::unique_ptr<CSprite>>> sprites;
  int made = 0;
  ScopedSwitch<bool> m_activeListsDirty{g_ActiveListsDirty};
  ScopedSwitch<bool> m_inactiveListsDirty{g_InactiveListsDirty};
};

struct ConsoleCapture : tagIConsole {
  std::string text;
  tagIConsole* old;
  ConsoleCapture() { old = Console_SetDebug(this); }
  ~ConsoleCapture() override { Console_SetDebug(old); }
  void Write(const char* t) override { text += t; }
};

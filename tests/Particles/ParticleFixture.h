// A run with empty particle tables, the particle builtins registered, a
// fixed seed and the debug output captured; everything freed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/CaptureConsole.h"
#include "Common/RunnerState.h"
#include "Files/Base/Random.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Particle/Function_Particle.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Particle/Particle_Simulate.h"
#include "Files/Runner/Core/Runner_State.h"

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedVersion2 = g_DataVersion2;
    m_dataVersion2.Set(false);
    m_savedConsole = g_DebugConsole;
    m_debugConsole.Set(&m_console);
    Random_SetSeed(1234);
    Particle_Init();
    InitParticleFunctions();
  }
  void TearDown() override {
    Particle_FreeAll();
    Function_Free();
    m_debugConsole.Set(m_savedConsole);
    m_dataVersion2.Set(m_savedVersion2);
  }

  // The builtin's real result (-999 when it raised an error or answered no number).
  static double Call(const char* name, std::vector<double> numbers) {
    std::vector<RValue> args;
    for (double n : numbers) args.push_back(RValue_MakeReal(n));
    ScopedRValue result;
    RValue_SetReal(result.value(), -999);
    if (!Test_CallBuiltin(name, std::move(args), result.value()).empty()) return -999;
    return RValue_Kind(result.value()) == RVK_REAL ? result->real : -999;
  }

  static const PartParticle& Particle(int32_t system, int32_t i) { return *ParticleSystem_Get(system)->particles[i]; }

  CaptureConsole m_console;
  tagIConsole* m_savedConsole = nullptr;
  bool m_savedVersion2 = false;
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
  ScopedSwitch<tagIConsole*> m_debugConsole{g_DebugConsole};
};

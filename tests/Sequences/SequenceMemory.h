// Sequence objects built in memory over the collector.
#pragma once

#include <gtest/gtest.h>

#include "Common/TestCollector.h"
#include "Files/GC/GC.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sequence/Sequence_Play.h"

class SequenceMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { m_collector.Start(); }
  void TearDown() override {
    Sequence_Shutdown();
    m_collector.Stop();
  }

  // A keyframe of one payload on channel 0 (the store takes the map).
  template <typename K>
  static K* Add(IKeyframeStore* store, float frame, float length, bool stretch = false) {
    auto* map = new CKeyChannelMap(1);
    auto* key = static_cast<K*>(TrackKey_New(store->KeyKind()));
    key->channel = 0;
    map->Insert(0, key);
    if (!store->AddKeyframe(frame, length, stretch, false, map)) {
      delete map;
      return nullptr;
    }
    return key;
  }

 private:
  CTestCollector m_collector;
};

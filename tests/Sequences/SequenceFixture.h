// Sequences read from files the writer makes, by the real loader.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Rooms/RoomsFixture.h"

class SequenceFileTest : public RoomFileTest {
 protected:
  // A file of the general-information chunk and the given chunks.
  bool LoadChunks(const std::string& chunks) {
    return Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2}, )" + chunks + "]}");
  }
  bool LoadSequences(const std::string& sequences) {
    return LoadChunks(R"({"tag": "SEQN", "sequences": [)" + sequences + "]}");
  }

  static std::vector<CSequenceBaseTrack*> Tracks(CSequenceBaseTrack* first) {
    std::vector<CSequenceBaseTrack*> out;
    for (CSequenceBaseTrack* t = first; t; t = t->next) out.push_back(t);
    return out;
  }
  static std::vector<float> Frames(IKeyframeStore* store) {
    std::vector<float> out;
    for (int32_t i = 0; store && i < store->GetKeyframeCount(); ++i) out.push_back(store->At(i)->frame);
    return out;
  }
};

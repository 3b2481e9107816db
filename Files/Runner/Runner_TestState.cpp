/*
 * Boils the current room's instances and the random generator down to a SHA-1, and writes the
 * instances out as text. One hash context lives as long as the process: Runner_TestStateAddFrame
 * feeds it after a frame, and Runner_TestStateHash finishes a copy of it. The hash and the text
 * file get their instances from the same sorted list, so their order agrees.
 */
#include "Files/Runner/Runner_TestState.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Base/Random.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/SHA1.h"

namespace {

void AddInstances(const CRoomInstanceList& list, std::vector<const CInstance*>* out) {
  for (const CInstance* i = list.head; i; i = i->roomNext) out->push_back(i);
}

// Shifting makes the bytes the same on any host: 0x0102 in 4 bytes gives 02 01 00 00. The buffer
// limits bytes to 8.
void AddLittleEndian(SHA1Context* sha, uint64_t value, int bytes) {
  uint8_t out[8];
  for (int b = 0; b < bytes; ++b) out[b] = static_cast<uint8_t>(value >> (8 * b));
  SHA1_Update(sha, out, static_cast<uint64_t>(bytes));
}

void AddReal(SHA1Context* sha, double value) {
  uint64_t bits = 0;
  // The exact bit pattern is hashed, so the smallest difference in a position counts, and 0.0
  // differs from -0.0.
  std::memcpy(&bits, &value, sizeof(bits));
  AddLittleEndian(sha, bits, 8);
}

// The current room's instances, in play or deactivated, by id.
std::vector<const CInstance*> InstancesByCreation() {
  std::vector<const CInstance*> instances;
  if (g_CurrentRoom) {
    AddInstances(g_CurrentRoom->active, &instances);
    AddInstances(g_CurrentRoom->deactivated, &instances);
  }
  // Ids decide the order, so moving an instance between the two lists does not by itself change
  // the hash.
  std::sort(instances.begin(), instances.end(), [](const CInstance* a, const CInstance* b) { return a->id < b->id; });
  return instances;
}

// The count first, so that no two runs' frames can line up otherwise.
void AddState(SHA1Context* sha) {
  const std::vector<const CInstance*> instances = InstancesByCreation();
  AddLittleEndian(sha, static_cast<uint32_t>(instances.size()), 4);
  for (const CInstance* i : instances) {
    AddLittleEndian(sha, static_cast<uint32_t>(i->object_index), 4);
    AddReal(sha, i->x);
    AddReal(sha, i->y);
  }
  RandomState random;
  Random_GetState(&random);
  // Reading from the index and wrapping makes equal coming words hash alike wherever the index
  // stands: with 16 words and index 14 the order is 14, 15, 0 to 13.
  for (int w = 0; w < RANDOM_STATE_WORDS; ++w)
    AddLittleEndian(sha, random.words[(random.index + w) % RANDOM_STATE_WORDS], 4);
}

// The frames of the process so far, each frame's state after the other.
SHA1Context& RunSoFar() {
  // Set up on first use and not reset here, so a restart within the process goes on with the same
  // hash.
  static SHA1Context run = [] {
    SHA1Context fresh;
    SHA1_Reset(&fresh);
    return fresh;
  }();
  return run;
}

}  // namespace

void Runner_TestStateAddFrame() { AddState(&RunSoFar()); }

std::string Runner_TestStateHash() {
  // Finishing a context closes it to more data; the copy leaves the running one open for later
  // frames.
  SHA1Context sha = RunSoFar();
  AddState(&sha);
  SHA1_Final(&sha);
  uint8_t digest[20];
  SHA1_GetDigest(&sha, digest);
  std::string hex;
  char pair[3];
  for (uint8_t byte : digest) {
    std::snprintf(pair, sizeof(pair), "%02x", byte);
    hex += pair;
  }
  return hex;
}

// An existing file is replaced; one that cannot be opened is skipped silently.
void Runner_WriteTestInstances(const char* path) {
  std::FILE* file = std::fopen(path, "w");
  if (!file) return;
  for (const CInstance* i : InstancesByCreation()) {
    const char* name = Object_GetName(i->object_index);
    std::fprintf(file, "%s %d %.6f %.6f %d %d %d %d\n", name ? name : "?", i->id, i->x, i->y, i->bbox_left, i->bbox_top,
                 i->bbox_right, i->bbox_bottom);
  }
  // Where the room's picture stood: a planner turns room positions into
  // window ones (the pointer) through it.
  if (const CViewCamera* camera = g_CurrentRoom ? CameraManager_GetCamera(g_CurrentRoom->views[0].camera) : nullptr)
    std::fprintf(file, "#view %.6f %.6f %.6f %.6f\n", Camera_GetViewX(camera), Camera_GetViewY(camera),
                 Camera_GetViewWidth(camera), Camera_GetViewHeight(camera));
  std::fclose(file);
}

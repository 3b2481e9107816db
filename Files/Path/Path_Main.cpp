/*
 * Keeps the paths in one asset table whose slot number is the path's index. Loading empties the
 * table, then makes the slots and fills them from the records; a failure part-way empties it
 * again, so no half-loaded table remains. Paths made at run time are appended with a generated
 * name.
 */
#include "Files/Path/Path_Main.h"

#include "Files/Base/AssetTable.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Runner/Core/Runner_GameFile.h"

namespace {

CAssetTable<CMotionPath, EAssetNames::FIRST_FILLED> s_paths;
constexpr const char* kNewPathPrefix = "__newpath";

void FreePath(CMotionPath* path) { CMotionPath::Free(path); }

// One record into its slot; false when it does not lie inside the file.
bool ReadPath(uint8_t* image, size_t imageSize, uint32_t at, int32_t index) {
  // The head has to fit before the name offset can be read from it; the points are checked by
  // LoadFromChunk.
  if (!Bytes_Fit(imageSize, at, PATH_RECORD_HEAD_SIZE)) return false;
  const uint32_t nameAt = Bytes_ReadU32(image + at);
  const char* name = nameAt == 0 ? nullptr : Bytes_TextAt(image, imageSize, nameAt);
  if (nameAt != 0 && !name) return false;
  auto* path = new CMotionPath();
  if (!path->LoadFromChunk(image, imageSize, at)) {
    // The path is not in the table yet, so Path_FreeAll would not reach it.
    CMotionPath::Free(path);
    return false;
  }
  s_paths.Put(index, path, name);
  return true;
}

}  // namespace

void Path_Init() { Path_FreeAll(); }

bool Path_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  Path_FreeAll();
  if (GameFile_ReadEntries(
          payload, length, "the path table runs past its chunk", "path",
          [](uint32_t count) { s_paths.AddEmpty(count); },
          [&](uint32_t at, int32_t index) { return ReadPath(image, imageSize, at, index); }))
    return true;
  Path_FreeAll();
  return false;
}

void Path_FreeAll() { s_paths.FreeAll(FreePath); }

CMotionPath* Path_Get(int32_t index) { return s_paths.Get(index); }

bool Path_Exists(int32_t index) { return s_paths.Exists(index); }

const char* Path_GetName(int32_t index) { return s_paths.GetName(index); }

int32_t Path_Find(const char* name) { return s_paths.Find(name); }

int32_t Path_Count() { return s_paths.Count(); }

int32_t Path_CountUsed() { return s_paths.CountUsed(); }

int32_t Path_Add() { return s_paths.AppendIndexed(new CMotionPath(), kNewPathPrefix); }

int32_t Path_Duplicate(int32_t index) {
  const CMotionPath* source = Path_Get(index);
  if (!source) return -1;
  auto* copy = new CMotionPath();
  copy->Assign(source);
  return s_paths.AppendIndexed(copy, kNewPathPrefix);
}

bool Path_Assign(int32_t target, int32_t source) {
  const CMotionPath* from = Path_Get(source);
  // The source is looked up first, so an empty slot assigned to itself returns false without the
  // message.
  if (!from || !s_paths.InRange(target)) return false;
  if (target == source) {
    RuntimeError_Show("ERROR: Can not assign a path to itself!");
    return false;
  }
  CMotionPath* to = Path_Get(target);
  if (!to) {
    // An empty target slot gets a fresh nameless path; a filled one keeps its object, so pointers
    // to it stay valid.
    to = new CMotionPath();
    s_paths.Put(target, to, nullptr);
  }
  to->Assign(from);
  return true;
}

bool Path_Delete(int32_t index) {
  if (!Path_Exists(index)) return false;
  // Take empties the slot and hands the path over to be freed here.
  CMotionPath::Free(s_paths.Take(index));
  return true;
}

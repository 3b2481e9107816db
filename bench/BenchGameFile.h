// Writer-made game data for the benchmarks that need only some of a game's
// chunks: the file made from its description becomes the game file, and the
// chunks of the tags asked for go, in file order, to their readers in the
// runner's chunk table, as the full load hands them over.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Files/Runner/Runner_Chunks.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "tools/pack/Pack.h"

// False when the writer refuses the description, or a reader its chunk or
// the file. The file stays the game file (readers keep pointers into it)
// until BenchGameFile_Forget.
inline bool BenchGameFile_Read(const std::string& json, std::initializer_list<const char*> tags,
                               std::vector<uint8_t>* file) {
  std::string error;
  if (!Pack_BuildFromJson(json, file, &error)) return false;
  GameFile_SetImage(file->data(), file->size(), false);
  struct CWalk {
    std::initializer_list<const char*> tags;
    bool ok;
  } walk{tags, true};
  const EChunkWalk walked = GameFile_WalkChunks(
      file->data(), file->size(),
      [](const CGameChunk& chunk, void* context) {
        auto* w = static_cast<CWalk*>(context);
        for (const char* tag : w->tags) {
          if (std::memcmp(chunk.tag, tag, 4) != 0) continue;
          const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
          w->ok = w->ok && handler && handler->reader &&
                  handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength);
        }
        return w->ok;
      },
      &walk);
  return walked == CHUNK_WALK_DONE && walk.ok && !GameFile_IsRefused();
}

inline void BenchGameFile_Forget() {
  GameFile_SetImage(nullptr, 0, false);
  GameFile_ClearRefusal();
}

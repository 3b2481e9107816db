// A generated room of 10 layers, 2,000 instances and 256 x 256 tiles:
// rebuilt by the hot-reload client's room loader from its JSON text (the
// development server's room data, decoded, built through the builtins and
// released, as tess_room_start does it in the blank room), against the
// runner's reader of the same room in a data file's ROOM chunk (Room_Load).
// The loader also makes the 2,000 instances and fills the tilemap, which
// the reader leaves to the room's start.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/DS/DS_Map.h"
#include "Files/Function/Function_Camera.h"
#include "Files/GC/GC.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_State.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "bench/BenchGame.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/client/Client_Globals.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/roomloader/RoomLoader.h"
#include "extensions/interpreter/roomloader/RoomLoader_Data.h"
#include "tools/pack/Pack.h"

namespace {
constexpr int kSide = 256, kInstances = 2000, kPlainLayers = 8;

// Instance positions and tile words from a fixed little generator.
uint32_t Next(uint32_t* seed) { return *seed = *seed * 1664525u + 1013904223u; }

// The room as the development server sends it.
std::string ServerJson() {
  uint32_t seed = 7;
  std::string layers = R"({"name": "Tiles", "depth": 100, "modelName": "CVRTileLayer", "tileset": "tsGround", "x": 0,)"
                       R"( "y": 0, "tiles": {"SerialiseWidth": 256, "SerialiseHeight": 256, "TileSerialiseData": [)";
  for (int i = 0; i < kSide * kSide; ++i) layers += (i ? "," : "") + std::to_string(Next(&seed) % 16);
  layers += R"(]}}, {"name": "Things", "depth": 0, "modelName": "CVRInstanceLayer", "instances": [)";
  std::string order;
  for (int i = 0; i < kInstances; ++i) {
    const std::string name = "inst_" + std::to_string(i);
    layers += std::string(i ? "," : "") + R"({"name": ")" + name + R"(", "obj": "objThing", "x": )" +
              std::to_string(Next(&seed) % 4096) + R"(, "y": )" + std::to_string(Next(&seed) % 4096) + "}";
    order += std::string(i ? "," : "") + "\"" + name + "\"";
  }
  layers += "]}";
  for (int i = 0; i < kPlainLayers; ++i)
    layers += R"(, {"name": "Plain)" + std::to_string(i) + R"(", "depth": )" + std::to_string(200 + i) +
              R"(, "modelName": "CVRLayer"})";
  return R"({"name": "rmBig", "roomSettings": {"Width": 4096, "Height": 4096}, "layers": [)" + layers +
         R"(], "instanceCreationOrderIDs": [)" + order + R"(], "viewSettings": {"enableViews": false}})";
}

// The same room in the writer's description of a ROOM chunk, with the
// game around it: objects, the tile set, the blank room first.
std::string GameJson() {
  uint32_t seed = 7;
  std::string cells;
  for (int i = 0; i < kSide * kSide; ++i) cells += (i ? "," : "") + std::to_string(Next(&seed) % 16);
  std::string instances, ids;
  for (int i = 0; i < kInstances; ++i) {
    const std::string x = std::to_string(Next(&seed) % 4096), y = std::to_string(Next(&seed) % 4096);
    instances += std::string(i ? "," : "") + R"({"x": )" + x + R"(, "y": )" + y + R"(, "object": 1, "id": )" +
                 std::to_string(100001 + i) + "}";
    ids += std::string(i ? "," : "") + std::to_string(100001 + i);
  }
  std::string layers = R"({"name": "Tiles", "id": 1, "type": "tilemap", "depth": 100, "tileset": 0, "width": 256,)"
                       R"( "height": 256, "cells": [)" + cells + R"(]}, {"name": "Things", "id": 2, "type": "instances",)"
                       R"( "depth": 0, "instances": [)" + ids + "]}";
  for (int i = 0; i < kPlainLayers; ++i)
    layers += R"(, {"name": "Plain)" + std::to_string(i) + R"(", "id": )" + std::to_string(3 + i) +
              R"(, "type": "instances", "depth": )" + std::to_string(200 + i) + R"(, "instances": []})";
  return std::string(R"({"chunks": [{"tag": "GEN8", "name": "B", "major": 2, "last_instance_id": 110000}, )") +
         R"({"tag": "OBJT", "objects": [{"name": "objBlank"}, {"name": "objThing"}]}, )" +
         R"({"tag": "BGND", "backgrounds": [{"name": "tsGround", "tile_width": 16, "tile_height": 16, )" +
         R"("tile_columns": 4, "tiles": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]}]}, )" +
         R"({"tag": "ROOM", "rooms": [{"name": "rmBlank", "speed": 60}, {"name": "rmBig", "width": 4096, )" +
         R"("height": 4096, "level": 2, "instances": [)" + instances + R"(], "layers": [)" + layers + "]}]}]}";
}

// The game, loaded once: as the runner's start does, the built-in variables
// and the camera builtins first.
struct CRoomBenchGame {
  CRoomBenchGame() {
    Variable_BuiltIn_Init();
    game = std::make_unique<CBenchGame>(GameJson());
    int index = -1;
    if (!Function_Find("camera_get_view_x", &index)) InitCameraFunctions();
  }
  std::unique_ptr<CBenchGame> game;
};

// A fresh copy of the blank room in play.
CRoomDef* EnterBlank() {
  auto* room = new CRoomDef();
  Room_CopyFrom(room, Room_Get(0), false, true);
  Common_SetCurrentRoom(room);
  Layer_RoomStart(room);
  return room;
}

void BM_TessletRoomRebuildFromJson(benchmark::State& state) {
  CRoomBenchGame bench;
  vrs_GlobalScript_Tesslet();
  Client_SetGlobal("tess_blank_object", Guard_LocalReal(0));
  Client_SetGlobal("tess_tess_room", Guard_LocalReal(1));
  RoomData_Set(Client_Global("tess_tess_room_data"), Guard_LocalReal(1), Guard_LocalString(ServerJson()));
  for (auto _ : state) {
    state.PauseTiming();
    CRoomDef* room = EnterBlank();
    state.ResumeTiming();
    CLocal result;
    vrs_Script_tess_room_start(g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    state.PauseTiming();
    Common_SetCurrentRoom(nullptr);
    delete room;
    GC_CollectAll();
    state.ResumeTiming();
  }
  Tess_Shutdown();
}
BENCHMARK(BM_TessletRoomRebuildFromJson)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_RoomLoadOfTheSameRoom(benchmark::State& state) {
  CRoomBenchGame bench;
  std::vector<uint8_t> file;
  std::string error;
  if (!Pack_BuildFromJson(GameJson(), &file, &error)) std::abort();
  CGameChunk room{};
  GameFile_WalkChunks(
      file.data(), file.size(),
      [](const CGameChunk& chunk, void* found) {
        if (std::memcmp(chunk.tag, "ROOM", 4) == 0) *static_cast<CGameChunk*>(found) = chunk;
        return true;
      },
      &room);
  // The records' texts lie in the file they were read from, as they lie in
  // the game file when the game loads.
  uint8_t* const game = g_pGameFile;
  const size_t gameLength = g_GameFileLength;
  Room_FreeAll();  // the game's own rooms go while their file is the game file
  GameFile_SetImage(file.data(), file.size(), false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Room_Load(room.payload, room.length, file.data(), file.size()));
    // Each read adds its instances' code entries to the code table, as a
    // game's one load does; the table goes again between reads (slowly:
    // a fixed count of reads keeps the run short).
    state.PauseTiming();
    Code_FreeTable();
    state.ResumeTiming();
  }
  Room_FreeAll();  // the records go before their file
  GameFile_SetImage(game, gameLength, false);
}
BENCHMARK(BM_RoomLoadOfTheSameRoom)->Unit(benchmark::kMillisecond)->Iterations(200);
}  // namespace

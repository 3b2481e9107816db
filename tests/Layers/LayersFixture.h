// The layer builtins on writer-made games: the file is loaded through the
// real loader (which registers every builtin), its first room entered and
// its elements bound; calls are written as text in the evaluator's literal
// language, or made with the test's own values.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Debug/Debug_Eval.h"
#include "Rooms/RoomsFixture.h"

class LayersTest : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    Layer_SetHighestLoadedId(0);
  }
  void TearDown() override {
    Layer_SetTilemapGlobalMask(TILEMAP_DEFAULT_MASK);
    RoomFileTest::TearDown();
  }

  // A game of two objects (objChild's parent is objParent) and the extra
  // chunks, whose rooms' JSON are given; the first room is entered.
  void Start(const std::string& rooms, const std::string& chunks = "") {
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "last_instance_id": 100100}, )"
                     R"({"tag": "OBJT", "objects": [{"name": "objParent"}, {"name": "objChild", "parent": 0}]}, )"
                     R"({"tag": "ROOM", "rooms": [)" + rooms + "]}" + chunks + "]}"))
        << GameFile_GetRefusal();
    room = Enter(0);
    Layer_RoomStart(room);
    debug.text.clear();
  }

  // The value text of the call, or "error: <message>".
  static std::string Eval(const std::string& call) {
    ScopedRValue result;
    std::string error;
    if (!Debug_Evaluate(call, result.value(), &error)) return "error: " + error;
    ScopedTextAccumulator text(64);
    RValue_AppendText(text.get(), result.value());
    return text.text();
  }
  // The real the call gave (NaN when it raised or gave something else).
  static double Real(const std::string& call) {
    ScopedRValue result;
    std::string error;
    if (!Debug_Evaluate(call, result.value(), &error)) return std::nan("");
    const uint32_t kind = RValue_Kind(result.value());
    return kind == RVK_REAL || kind == RVK_BOOL ? result->real : std::nan("");
  }
  static int32_t Id(const std::string& call) { return static_cast<int32_t>(Real(call)); }
  // What the debug console got since the last call.
  std::string Console() {
    std::string text = debug.text;
    debug.text.clear();
    return text;
  }

  CRoomDef* room = nullptr;
};

// Calls written with an element or layer id.
inline std::string With(const char* format, int32_t id) {
  char call[256];
  std::snprintf(call, sizeof call, format, id);
  return call;
}

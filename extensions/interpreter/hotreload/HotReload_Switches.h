// The reload switches: sprites, rooms and shaders are reloaded only when
// the game has marked them. A mark lives in a map (index -> true); each
// change of a mark is queued in a start or a stop list, which the next poll
// reports and empties, so an index is never in both lists nor twice in one.
// A marked room with received data is entered through the game's blank
// room (tess_blank_room), whose creation code builds it.
#pragma once

#include "extensions/interpreter/support/Support_Value.h"

// Each answers false (the real 0) when the mark already was as asked,
// undefined after a change. status is read with the runner's truth test.
CTessValue sprite_set_tess(const RValue& sprite, const RValue& status);
// Unmarking a room also forgets its received data.
CTessValue room_set_tess(const RValue& room, const RValue& status);
CTessValue shader_set_tess(const RValue& shader, const RValue& status);
// Through the blank room (answers false) when the room is marked and has
// data, after tess_tess_room := room; raises when there is no blank room.
// Else a plain room_goto (answers undefined).
CTessValue room_goto_tess(const RValue& room);
// The default room hook: room_goto_tess(room), undefined.
CTessValue tess_room_updated_impl(const RValue& room);
// The default shader hook: raises "Can't update shader! ...".
[[noreturn]] void tess_shader_updated_default();

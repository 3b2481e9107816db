// A room's part of a saved game: its settings, the eight legacy
// backgrounds and views, the legacy tiles, the layers, and the active and
// deactivated instances, in typed little-endian fields.
#pragma once

class IBuffer;
struct CRoomDef;

// A room with physics reports "ERROR: game_save unavailable for rooms using
// physics" and is written without its world.
void Room_Serialise(CRoomDef* room, IBuffer* buffer);
// Reads the record into the room; with addToTables the instances join the
// id table and their layers. False when the record is cut short or
// malformed: nothing past the buffer is read, and what was read so far
// stays in the room.
bool Room_Deserialise(CRoomDef* room, IBuffer* buffer, bool addToTables);

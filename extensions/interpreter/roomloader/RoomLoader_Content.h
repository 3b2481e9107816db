// The content of one layer of each kind, built into the layer id (the
// layer builder has made the layer and its children already). Positions
// taken from the data are moved by tess_room_loader_room_x and _y.
#pragma once

#include "Files/Code/Code_Guard.h"

void RoomLoader_BuildBackground(CCompiledFrame& frame, const RValue& layer, const RValue& id);
void RoomLoader_BuildTiles(CCompiledFrame& frame, const RValue& layer, const RValue& id);
void RoomLoader_BuildInstances(CCompiledFrame& frame, const RValue& layer, const RValue& id);
void RoomLoader_BuildSprites(CCompiledFrame& frame, const RValue& layer, const RValue& id);
void RoomLoader_BuildEffect(CCompiledFrame& frame, const RValue& layer, const RValue& id);

// A "color" of the data: a 32-bit colour word, maybe written signed. False
// when it is absent; else the low three bytes as the blend colour (an
// int64) and the top byte over 255 as the alpha.
bool RoomLoader_Colour(const RValue& colour, CLocal* blend, CLocal* alpha);
// offset global + the data's value, as the script's + adds numbers.
CLocal RoomLoader_Offset(const char* offsetGlobal, const RValue& value);
// The index of a name in a name cache map, asked of asset_get_index on a
// miss and kept (-1 included).
CLocal RoomLoader_Cached(CCompiledFrame& frame, const char* cacheGlobal, const RValue& name);

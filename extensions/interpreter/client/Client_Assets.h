// The game's assets by name for interpreted code: nine kinds in a fixed
// order, each from index 0 up to its end, every name registered with
// vrs_asset_add (a later index of the same name wins). Shaders come with
// the server's init reply instead.
#pragma once

#include "Files/Code/Code_Guard.h"

void Client_IndexAssets(CCompiledFrame& frame);

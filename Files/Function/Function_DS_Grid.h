// The grid accessors of translated code and their release-mode pairs (Function_DS_Grid.cpp).
#pragma once

#include <cstdint>

struct RValue;

// The accessors of translated code: with checks on, a bad id is reported
// and a bad position prints the bounds line; with checks off both are
// skipped silently (nothing outside the grid is read or written).
void DSGrid_GetFast(RValue* result, int32_t id, int32_t x, int32_t y);
void DSGrid_SetFast(int32_t id, int32_t x, int32_t y, const RValue* value);
// Checks on (true) or off: release mode off or on, which rebinds
// "ds_grid_get" and "ds_grid_set" (and every other checked pair).
void DSGrid_SelectAccessors(bool checks);
// Enters the two pairs into release mode's table (once).
void DSGrid_RegisterReleasePairs();

// The text form of the data structures: a byte record rendered as
// upper-case hexadecimal. The record starts with a version word (the
// kind's x01, x02 or x03; writers use x03) and holds the structure's
// counters and values; values are written in the third layout and read in
// any of the three or the legacy one.
//
// Reading is defensive: counts that the text cannot hold are refused before
// anything is allocated, strings take no more bytes than are left, and a
// record that ends early reads its missing numbers as 0.
#pragma once

#include <cstdint>

class CDS_Stack;
class CDS_Queue;
class CDS_List;
class CDS_Map;
class CDS_Priority;
class CDS_Grid;

// Version words: kind x 100 + 1 .. 3.
inline constexpr int32_t DS_TEXT_STACK = 100;
inline constexpr int32_t DS_TEXT_QUEUE = 200;
inline constexpr int32_t DS_TEXT_LIST = 300;
inline constexpr int32_t DS_TEXT_MAP = 400;
inline constexpr int32_t DS_TEXT_PRIORITY = 500;
inline constexpr int32_t DS_TEXT_GRID = 600;

// New memory-manager texts.
char* DSStack_WriteText(const CDS_Stack* stack);
char* DSQueue_WriteText(const CDS_Queue* queue);
char* DSList_WriteText(const CDS_List* list);
char* DSMap_WriteText(const CDS_Map* map);
char* DSPriority_WriteText(const CDS_Priority* priority);
char* DSGrid_WriteText(const CDS_Grid* grid);

// Rebuild from a text; a wrong version word leaves the structure as it was
// (a map is emptied first in every case). legacy: values in the legacy layout.
void DSStack_ReadText(CDS_Stack* stack, const char* text, bool legacy);
void DSQueue_ReadText(CDS_Queue* queue, const char* text, bool legacy);
void DSList_ReadText(CDS_List* list, const char* text, bool legacy);
void DSMap_ReadText(CDS_Map* map, const char* text);
void DSPriority_ReadText(CDS_Priority* priority, const char* text, bool legacy);
void DSGrid_ReadText(CDS_Grid* grid, const char* text, bool legacy);

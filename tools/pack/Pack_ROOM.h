// What the room codec's parts share: records described as field tables,
// counted lists of such records written after the record that refers to
// them, and their dump. The layer records live in Pack_ROOM_Layers.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

struct json_object;

enum FieldKind { FIELD_I32, FIELD_F32, FIELD_COLOUR, FIELD_TEXT };

// One 4-byte field: its JSON member, kind and the value written without it.
struct CField {
  const char* name;
  FieldKind kind;
  double fallback;
};

// A list the record refers to from `slot`: counted, its entries after it.
struct CPendingList {
  const char* name;
  uint32_t slot;
  std::vector<json_object*> entries;
  const CField* fields;
  size_t fieldCount;
};

template <size_t N>
bool PackRoom_Gather(CPackEncodeContext* ctx, json_object* owner, const char* name, const CField (&fields)[N],
                     uint32_t slot, std::vector<CPendingList>* lists) {
  CPendingList list{name, slot, {}, fields, N};
  if (!PackJson_Array(ctx, owner, name, &list.entries)) return false;
  lists->push_back(list);
  return true;
}

// The entry's fields in table order.
bool PackRoom_WriteFields(CPackEncodeContext* ctx, json_object* entry, const CField* fields, size_t count,
                          CPackChunk* c);
// Writes the list at the chunk's end and points its slot at it; the
// owner's "<name>_count" and "<name>_offset" replace the count and offset.
bool PackRoom_WriteList(CPackEncodeContext* ctx, json_object* owner, const CPendingList& list, CPackChunk* c);

// Reads of a file being dumped; every read is bounded by the file.
struct CRoomDumpView {
  const CPackFileView& f;
  std::string* out;

  int32_t I32(uint64_t at) const;
  float F32(uint64_t at) const;
  // One entry's fields after the label.
  void Fields(uint64_t entry, const CField* fields, size_t count) const;
  // "<label> N" and each entry's fields, at most 64 entries, indented.
  void List(const char* indent, const char* label, uint32_t offset, const CField* fields, size_t count) const;
};

// The room's "layers" at the layer list slot (room-level "layers_count"
// and "layers_offset" override them).
bool PackRoom_EncodeLayers(CPackEncodeContext* ctx, json_object* room, uint32_t slot, CPackChunk* c);
void PackRoom_DumpLayers(const CRoomDumpView& v, uint32_t offset);

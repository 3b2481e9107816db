/*
 * Turns JSON descriptions of sequences and animation curves into the binary records of a chunk,
 * and prints such records back as indented text. Encoding appends fields in file order: a sequence
 * writes its header, messages, tracks, events and moments, tracks recurse into sub-tracks, and the
 * three kinds of keyframe block share one routine. Dumping walks the same layout with a cursor.
 * The records hold counts but no sizes, so the next field is found by reading the previous ones
 * exactly. A field added, removed or reordered on one side therefore needs the same change on the
 * other.
 */
#include "tools/pack/Pack_Sequence.h"

#include <json-c/json.h>

#include <cstring>
#include <vector>

#include "tools/pack/Pack_Json.h"

namespace {

// A name's position is its type number, which the switch in EncodeKey and the tests in the dump
// rely on, so entries must not be moved. Slots 0 and 12 have no name: 0 doubles as "unknown", and
// 12 cannot be reached from a text.
const char* const kTrackTypeNames[] = {nullptr,         "GraphicTrack",      "AudioTrack",       "RealTrack",
                                       "ColourTrack",   "BoolTrack",         "StringTrack",      "SequenceTrack",
                                       "ClipMaskTrack", "ClipMask_Mask",     "ClipMask_Subject", "GroupTrack",
                                       nullptr,         "SpriteFramesTrack", "InstanceTrack"};
// Must equal the length of the table above, since TypeOf uses it as its loop bound.
constexpr int kTypeCount = 15;

// Expects the name without its two leading characters, so both callers strip them first. Matching
// is exact and case-sensitive.
int TypeOf(const std::string& text) {
  // Starts at 1 because 0 is the "not found" result; the null test keeps the string comparison
  // away from slot 12.
  for (int t = 1; t < kTypeCount; ++t)
    if (kTrackTypeNames[t] && text == kTrackTypeNames[t]) return t;
  return 0;
}

// Types 8 to 11 are known but carry no keyframe block: their record ends after the sub-tracks. The
// encoder and the dump both ask here, which keeps them agreed on where a track ends.
bool HasKeys(int type) { return (type >= 1 && type <= 7) || type == 13 || type == 14; }

// Selects the layout of a key's data. Messages and moments have a fixed layout; for BLOCK_TRACK
// the track's type decides.
enum Block { BLOCK_TRACK, BLOCK_MESSAGES, BLOCK_MOMENTS };

// The list member and its written count.
bool List(CPackEncodeContext* ctx, json_object* o, const char* member, const char* countName,
          std::vector<json_object*>* items, CPackChunk* c) {
  // The count defaults to the number of items, but the description can override it: two tracks
  // with a "track_count" of 5 write the word 5 followed by two records. The items themselves are
  // left for the caller to write, possibly after other counts.
  uint32_t n = 0;
  if (!PackJson_Array(ctx, o, member, items) ||
      !PackJson_U32(ctx, o, countName, static_cast<uint32_t>(items->size()), &n))
    return false;
  c->U32(n);
  return true;
}

// json-c represents a JSON null as a null pointer, so the pointer is tested before its type. This
// also turns a missing member passed by a caller into a reported error.
bool IsObject(CPackEncodeContext* ctx, json_object* o, const char* what) {
  if (o && json_object_is_type(o, json_type_object)) return true;
  return Pack_Fail(ctx, std::string(what) + " is an object");
}

// Writes the channel word, common to all keys, then data that depends on the block and, for
// tracks, on the type. DumpKeyframes reads the same words in the same order.
bool EncodeKey(CPackEncodeContext* ctx, json_object* k, Block block, int type, CPackChunk* c) {
  if (!IsObject(ctx, k, "a key") || !PackJson_PutI32(ctx, k, "channel", 0, c)) return false;
  if (block == BLOCK_MESSAGES) {
    std::vector<json_object*> texts;
    if (!List(ctx, k, "messages", "message_count", &texts, c)) return false;
    for (json_object* t : texts) {
      // A null message still takes up a word, so the number of words matches the list's length.
      if (!t || json_object_is_type(t, json_type_null)) {
        c->U32(0);
      } else if (json_object_is_type(t, json_type_string)) {
        c->Text(json_object_get_string(t));
      } else {
        return Pack_Fail(ctx, "a message is a text or null");
      }
    }
    return true;
  }
  if (block == BLOCK_MOMENTS) {
    // A zero word precedes the function's text reference; the dump skips it without printing.
    c->U32(0);
    return PackJson_TextRef(ctx, k, "function", c);
  }
  switch (type) {
    case 1: return PackJson_PutI32(ctx, k, "sprite", -1, c);
    case 2:
      return PackJson_PutI32(ctx, k, "sound", -1, c) && PackJson_PutI32(ctx, k, "emitter", -1, c) &&
             PackJson_PutI32(ctx, k, "mode", 0, c);
    // Real and colour keys differ in their first word alone, a float or a 32-bit colour. The flag,
    // the curve index and an optional embedded curve follow for both.
    case 3:
    case 4: {
      if (type == 3 && !PackJson_PutF32(ctx, k, "value", 0, c)) return false;
      if (type == 4) {
        uint32_t colour = 0;
        if (!PackJson_U32(ctx, k, "colour", 0xFFFFFFFFu, &colour)) return false;
        c->U32(colour);
      }
      json_object* curve = PackJson_Member(k, "curve");
      int32_t flag = 0;
      // The flag tells a reader whether a curve record follows the index. It defaults to match the
      // presence of "curve"; an explicit "embedded" replaces the flag but does not change whether
      // the curve is written.
      if (!PackJson_I32(ctx, k, "embedded", curve ? 1 : 0, &flag)) return false;
      c->I32(flag);
      if (!PackJson_PutI32(ctx, k, "curve_index", -1, c)) return false;
      return !curve || PackCurve_Encode(ctx, curve, true, c);
    }
    case 5: return PackJson_PutI32(ctx, k, "word", 0, c);
    case 6: return PackJson_TextRef(ctx, k, "text", c);
    case 7: return PackJson_PutI32(ctx, k, "sequence", -1, c);
    case 13: return PackJson_PutI32(ctx, k, "image", 0, c);
    case 14: return PackJson_PutI32(ctx, k, "object", -1, c);
    default: return true;
  }
}

bool EncodeKeyframes(CPackEncodeContext* ctx, json_object* o, const char* member, const char* countName, Block block,
                     int type, CPackChunk* c) {
  // The data before a keyframe block can end off a word boundary, so padding comes before the
  // count. DumpKeyframes makes the same adjustment before it reads.
  c->AlignWord();
  std::vector<json_object*> frames;
  if (!List(ctx, o, member, countName, &frames, c)) return false;
  for (json_object* f : frames) {
    std::vector<json_object*> keys;
    if (!IsObject(ctx, f, "a keyframe") || !PackJson_PutF32(ctx, f, "frame", 0, c) ||
        !PackJson_PutF32(ctx, f, "length", 1, c) || !PackJson_PutI32(ctx, f, "stretch", 0, c) ||
        !PackJson_PutI32(ctx, f, "disabled", 0, c) || !List(ctx, f, "keys", "key_count", &keys, c))
      return false;
    for (json_object* k : keys)
      if (!EncodeKey(ctx, k, block, type, c)) return false;
  }
  return true;
}

bool EncodeTrack(CPackEncodeContext* ctx, json_object* t, CPackChunk* c) {
  if (!IsObject(ctx, t, "a track")) return false;
  std::string typeText, typeName;
  bool hasType = false, hasName = false;
  if (!PackJson_Text(ctx, t, "type", &typeText, &hasType) || !PackJson_Text(ctx, t, "type_name", &typeName, &hasName))
    return false;
  // "type" decides the type number when present; otherwise it comes from "type_name" less its
  // first two characters. So "RealTrack" as the type and "QZRealTrack" as the type name both give
  // 3, while a type name of two characters or fewer gives 0.
  const int type = TypeOf(hasType ? typeText : (typeName.size() > 2 ? typeName.substr(2) : std::string()));
  // An unknown "type" is accepted if "type_name" supplies the text to write. The track then has
  // type 0 and gets no keyframe block.
  if (hasType && type == 0 && !hasName) return Pack_Fail(ctx, "unknown track type \"" + typeText + "\"");
  if (hasName)
    c->Text(typeName);
  else if (hasType)
    c->Text("QZ" + typeText);
  else
    c->U32(0);
  if (!PackJson_TextRef(ctx, t, "name", c) || !PackJson_PutI32(ctx, t, "sub_type", 0, c) ||
      !PackJson_PutI32(ctx, t, "traits", 0, c) || !PackJson_PutI32(ctx, t, "apply_once", 0, c))
    return false;
  // The three counts stand together in the track's header, ahead of any of the items. That is why
  // the lists are collected here and their contents written in the loops below, in the same order
  // as the counts.
  std::vector<json_object*> tags, resources, subTracks;
  if (!List(ctx, t, "tags", "tag_count", &tags, c) || !List(ctx, t, "resources", "resource_count", &resources, c) ||
      !List(ctx, t, "tracks", "track_count", &subTracks, c))
    return false;
  for (json_object* g : tags) {
    int32_t tagType = 0;
    if (!IsObject(ctx, g, "a tag") || !PackJson_I32(ctx, g, "type", 0, &tagType)) return false;
    c->I32(tagType);
    // A tag of type 0 takes two words, any other type one. DumpTrack makes the same distinction to
    // stay in step.
    if (tagType == 0 && !PackJson_PutI32(ctx, g, "link", 0, c)) return false;
  }
  for (json_object* r : resources) {
    if (!IsObject(ctx, r, "a resource")) return false;
    std::string kind;
    bool present = false;
    if (!PackJson_Text(ctx, r, "kind", &kind, &present)) return false;
    // Without a kind the resource is a single zero word, and a "curve" member is not looked at.
    if (!present) {
      c->U32(0);
      continue;
    }
    c->Text(kind);
    // The dump expects a curve after a resource exactly when the kind is "CVAnimCurve", so that
    // kind and a curve belong together in a description.
    if (json_object* curve = PackJson_Member(r, "curve"))
      if (!PackCurve_Encode(ctx, curve, true, c)) return false;
  }
  for (json_object* s : subTracks)
    if (!EncodeTrack(ctx, s, c)) return false;
  // Sub-tracks come before the track's own keyframes, so this test has to stay below the
  // recursion.
  if (!HasKeys(type)) return true;
  // Aligns before the interpolation word, not just before the keyframes. That word is four bytes
  // long, so the block after it is still aligned.
  c->AlignWord();
  if ((type == 3 || type == 4) && !PackJson_PutI32(ctx, t, "interpolation", 0, c)) return false;
  return EncodeKeyframes(ctx, t, "keyframes", "keyframe_count", BLOCK_TRACK, type, c);
}

}  // namespace

// The header is one zero word for an embedded curve, or a name and a zero word for a standalone
// one; the channels are the same in both. PackCurve_Dump must be given the matching `embedded`
// value.
bool PackCurve_Encode(CPackEncodeContext* ctx, json_object* curve, bool embedded, CPackChunk* c) {
  if (!IsObject(ctx, curve, "a curve")) return false;
  if (embedded) {
    c->U32(0);
  } else {
    if (!PackJson_TextRef(ctx, curve, "name", c)) return false;
    c->U32(0);
  }
  std::vector<json_object*> channels;
  if (!List(ctx, curve, "channels", "channel_count", &channels, c)) return false;
  for (json_object* ch : channels) {
    std::vector<json_object*> points;
    if (!IsObject(ctx, ch, "a channel") || !PackJson_TextRef(ctx, ch, "name", c) ||
        !PackJson_PutI32(ctx, ch, "type", 0, c) || !PackJson_PutI32(ctx, ch, "iterations", 16, c) ||
        !List(ctx, ch, "points", "point_count", &points, c))
      return false;
    for (json_object* p : points) {
      if (!p || !json_object_is_type(p, json_type_array) || json_object_array_length(p) > 6)
        return Pack_Fail(ctx, "a point is [x, value, in x, in y, out x, out y]");
      // A point takes six floats, 24 bytes, however few values are listed: [0.5, 1] is written as
      // 0.5, 1, 0, 0, 0, 0. More than six values have already been refused.
      for (size_t i = 0; i < 6; ++i) {
        json_object* v = i < json_object_array_length(p) ? json_object_array_get_idx(p, i) : nullptr;
        c->F32(v ? static_cast<float>(json_object_get_double(v)) : 0.0f);
      }
    }
  }
  return true;
}

// The eight header words come first, then messages, tracks, events and moments. The type passed
// for messages and moments is 0 because their key layout does not depend on it.
bool PackSequence_Encode(CPackEncodeContext* ctx, json_object* q, CPackChunk* c) {
  if (!IsObject(ctx, q, "a sequence")) return false;
  if (!PackJson_TextRef(ctx, q, "name", c) || !PackJson_PutI32(ctx, q, "loop", 0, c) ||
      !PackJson_PutF32(ctx, q, "speed", 30, c) || !PackJson_PutI32(ctx, q, "speed_type", 0, c) ||
      !PackJson_PutF32(ctx, q, "length", 1, c) || !PackJson_PutI32(ctx, q, "origin_x", 0, c) ||
      !PackJson_PutI32(ctx, q, "origin_y", 0, c) || !PackJson_PutF32(ctx, q, "volume", 1, c))
    return false;
  if (!EncodeKeyframes(ctx, q, "messages", "message_count", BLOCK_MESSAGES, 0, c)) return false;
  std::vector<json_object*> tracks, events;
  if (!List(ctx, q, "tracks", "track_count", &tracks, c)) return false;
  for (json_object* t : tracks)
    if (!EncodeTrack(ctx, t, c)) return false;
  if (!List(ctx, q, "events", "event_count", &events, c)) return false;
  for (json_object* e : events)
    if (!IsObject(ctx, e, "an event function") || !PackJson_PutI32(ctx, e, "event", -1, c) ||
        !PackJson_TextRef(ctx, e, "function", c))
      return false;
  return EncodeKeyframes(ctx, q, "moments", "moment_count", BLOCK_MOMENTS, 0, c);
}

// ---- dumps ----

namespace {

// Reads words in sequence and remembers failure. Once ok is false, reads return 0 and leave the
// position alone, so a caller may read several fields and test ok once afterwards. It refers to
// the file view without owning it, so the view must outlive the cursor.
struct CDumpCursor {
  const CPackFileView& f;
  uint64_t at;
  bool ok = true;
  uint32_t U32() {
    uint32_t v = 0;
    if (!ok || !f.U32(at, &v)) {
      ok = false;
      return 0;
    }
    at += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    const uint32_t bits = U32();
    float v;
    // Copies the bits, since a float's bytes must not be converted as a number; a failed read
    // gives 0.0.
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // A count that cannot be met is cut short (the dump goes on no further).
  uint32_t Count(uint32_t minimum) {
    const uint32_t n = U32();
    // `minimum` is the fewest bytes one item can take, so this bounds the loops that follow. With
    // 100 bytes left and a minimum of 24, a count of 4 passes and 5 clears ok. Dividing the
    // remaining size avoids the overflow that multiplying the count could cause.
    if (ok && minimum && n > (f.size - at) / minimum) ok = false;
    return ok ? n : 0;
  }
};

void Indent(std::string* out, int indent) { out->append(static_cast<size_t>(indent), ' '); }

// Expects the cursor at the channel count, with the curve's header already read, and continues the
// line its caller left open. A channel takes at least four words, hence 16; a point is six floats,
// hence 24.
bool DumpCurveBody(CDumpCursor& r, int indent, std::string* out) {
  const uint32_t n = r.Count(16);
  Pack_Append(out, " channels %u\n", n);
  for (uint32_t i = 0; i < n && r.ok; ++i) {
    const uint32_t name = r.U32();
    const int32_t type = r.I32(), iterations = r.I32();
    const uint32_t points = r.Count(24);
    Indent(out, indent + 2);
    Pack_Append(out, "channel %s type %d iterations %d points %u:", r.f.Text(name).c_str(), type, iterations, points);
    for (uint32_t p = 0; p < points && r.ok; ++p) {
      float v[6];
      // All six floats are read to move past the point, though just the first two are printed.
      for (float& x : v) x = r.F32();
      Pack_Append(out, " (%g %g)", v[0], v[1]);
    }
    Pack_Append(out, "\n");
  }
  return r.ok;
}

// Declared ahead because DumpTrack calls it and its definition comes later.
bool DumpKeyframes(CDumpCursor& r, Block block, int type, int indent, std::string* out, const char* label);

int DumpTypeOf(const std::string& quoted) {
  // Texts dump quoted; the type is the text from its third character.
  if (quoted.size() < 5 || quoted.front() != '"') return 0;
  // Drops the opening quote and two characters in front, and the closing quote behind.
  // "QZRealTrack" is 13 characters with its quotes, so 9 are taken from index 3: RealTrack. The
  // minimum of 5 leaves at least one character of name.
  return TypeOf(quoted.substr(3, quoted.size() - 4));
}

bool DumpTrack(CDumpCursor& r, int indent, std::string* out) {
  const uint64_t start = r.at;
  // Fields are read into locals because declarators are evaluated from left to right, whereas the
  // order of a call's arguments is unspecified. Reading several of them inside one Pack_Append
  // call could swap their values.
  const uint32_t typeName = r.U32(), name = r.U32();
  const int32_t subType = r.I32(), traits = r.I32(), once = r.I32();
  // The 32 for a sub-track is its fixed header: type name, name, three numbers and three counts,
  // eight words in all.
  const uint32_t tags = r.Count(4), resources = r.Count(4), subTracks = r.Count(32);
  if (!r.ok) return false;
  const std::string typeText = r.f.Text(typeName);
  const int type = DumpTypeOf(typeText);
  Indent(out, indent);
  Pack_Append(out, "track @%llu %s type %d name %s sub_type %d traits %d apply_once %d\n",
              static_cast<unsigned long long>(start), typeText.c_str(), type, r.f.Text(name).c_str(), subType, traits,
              once);
  for (uint32_t i = 0; i < tags && r.ok; ++i) {
    const int32_t t = r.I32();
    Indent(out, indent + 2);
    if (t == 0)
      Pack_Append(out, "tag link %d\n", r.I32());
    else
      Pack_Append(out, "tag %d\n", t);
  }
  for (uint32_t i = 0; i < resources && r.ok; ++i) {
    const uint32_t kind = r.U32();
    const std::string text = r.f.Text(kind);
    Indent(out, indent + 2);
    Pack_Append(out, "resource %s", text.c_str());
    // The text comes back with its quotes, so the comparison includes them. The word skipped below
    // is the embedded curve's zero header.
    if (text == "\"CVAnimCurve\"") {
      r.U32();
      if (!DumpCurveBody(r, indent + 2, out)) return false;
    } else {
      Pack_Append(out, "\n");
    }
  }
  for (uint32_t i = 0; i < subTracks && r.ok; ++i)
    if (!DumpTrack(r, indent + 2, out)) return false;
  if (type == 0 && r.ok) {
    // An unknown type: its keyframe block cannot be measured.
    Indent(out, indent + 2);
    Pack_Append(out, "(unknown type: the record cannot be followed)\n");
    // Clearing ok stops the enclosing tracks and the sequence as well, because nothing after this
    // record can be located. The sequence's dump then returns 0.
    r.ok = false;
    return false;
  }
  if (HasKeys(type)) {
    // Rounds the file offset up to a multiple of 4: 101 becomes 104, and 104 stays. This matches
    // the encoder's padding as long as the chunk itself starts on a word boundary in the file.
    r.at = (r.at + 3) & ~uint64_t(3);
    if (type == 3 || type == 4) {
      Indent(out, indent + 2);
      Pack_Append(out, "interpolation %d\n", r.I32());
    }
    if (!DumpKeyframes(r, BLOCK_TRACK, type, indent + 2, out, "keyframes")) return false;
  }
  Indent(out, indent + 2);
  Pack_Append(out, "end @%llu\n", static_cast<unsigned long long>(r.at));
  return r.ok;
}

bool DumpKeyframes(CDumpCursor& r, Block block, int type, int indent, std::string* out, const char* label) {
  r.at = (r.at + 3) & ~uint64_t(3);
  // A keyframe takes at least five words: frame, length, stretch, disabled and its key count.
  const uint32_t n = r.Count(20);
  Indent(out, indent);
  Pack_Append(out, "%s %u\n", label, n);
  for (uint32_t i = 0; i < n && r.ok; ++i) {
    const float frame = r.F32(), length = r.F32();
    const int32_t stretch = r.I32(), disabled = r.I32();
    const uint32_t keys = r.Count(4);
    Indent(out, indent + 2);
    Pack_Append(out, "at %g length %g stretch %d disabled %d keys %u:", frame, length, stretch, disabled, keys);
    for (uint32_t k = 0; k < keys && r.ok; ++k) {
      const int32_t channel = r.I32();
      Pack_Append(out, " [%d", channel);
      // The block is tested before the type, since messages and moments arrive with type 0 and
      // would otherwise fall through to the single-number case.
      if (block == BLOCK_MESSAGES) {
        const uint32_t m = r.Count(4);
        for (uint32_t j = 0; j < m && r.ok; ++j) Pack_Append(out, " %s", r.f.Text(r.U32()).c_str());
      } else if (block == BLOCK_MOMENTS) {
        r.U32();
        Pack_Append(out, " %s", r.f.Text(r.U32()).c_str());
      } else if (type == 2) {
        const int32_t sound = r.I32(), emitter = r.I32(), mode = r.I32();
        Pack_Append(out, " sound %d emitter %d mode %d", sound, emitter, mode);
      } else if (type == 3 || type == 4) {
        if (type == 3)
          Pack_Append(out, " %g", r.F32());
        else
          Pack_Append(out, " 0x%08x", r.U32());
        const int32_t flag = r.I32(), index = r.I32();
        Pack_Append(out, " curve %d", index);
        // The flag, not the index, decides whether a curve's bytes follow here.
        if (flag != 0) {
          r.U32();
          Pack_Append(out, " embedded");
          // The curve's text goes to a scratch string that is dropped. The call is made to move
          // the cursor to the next key while the keyframe stays on one line.
          std::string curve;
          if (!DumpCurveBody(r, indent + 2, &curve)) break;
        }
      } else if (type == 6) {
        Pack_Append(out, " %s", r.f.Text(r.U32()).c_str());
      } else {
        // Types 1, 5, 7, 13 and 14 each hold a single word after the channel.
        Pack_Append(out, " %d", r.I32());
      }
      Pack_Append(out, "]");
    }
    Pack_Append(out, "\n");
  }
  return r.ok;
}

}  // namespace

// Returns the offset just past the curve, or 0 when it could not be read to its end.
uint64_t PackCurve_Dump(const CPackFileView& f, uint64_t at, bool embedded, int indent, std::string* out) {
  CDumpCursor r{f, at};
  Indent(out, indent);
  if (embedded) {
    r.U32();
    Pack_Append(out, "curve");
  } else {
    const uint32_t name = r.U32();
    r.U32();
    Pack_Append(out, "curve %s", f.Text(name).c_str());
  }
  if (!DumpCurveBody(r, indent, out)) {
    // Prints an empty string in a field `indent` wide, which yields the indentation.
    Pack_Append(out, "%*s(past the file)\n", indent, "");
    return 0;
  }
  return r.at;
}

// Returns the offset just past the record, or 0 on failure. The header line is printed before ok
// is tested, so a record cut off in its header shows zeros for the numbers that could not be read.
uint64_t PackSequence_Dump(const CPackFileView& f, uint64_t at, int indent, std::string* out) {
  CDumpCursor r{f, at};
  const uint32_t name = r.U32();
  const int32_t loop = r.I32();
  const float speed = r.F32();
  const int32_t speedType = r.I32();
  const float length = r.F32();
  const int32_t ox = r.I32(), oy = r.I32();
  const float volume = r.F32();
  Indent(out, indent);
  Pack_Append(out, "sequence @%llu %s loop %d speed %g speed_type %d length %g origin %d %d volume %g\n",
              static_cast<unsigned long long>(at), f.Text(name).c_str(), loop, speed, speedType, length, ox, oy,
              volume);
  // `ok` carries the result from section to section, and a failed one skips those after it. A
  // count that fails leaves `ok` true but gives 0 items; the r.ok test before the moments then
  // catches it.
  bool ok = r.ok && DumpKeyframes(r, BLOCK_MESSAGES, 0, indent + 2, out, "messages");
  const uint32_t tracks = ok ? r.Count(32) : 0;
  if (ok) {
    Indent(out, indent + 2);
    Pack_Append(out, "tracks %u\n", tracks);
  }
  for (uint32_t i = 0; ok && i < tracks; ++i) ok = DumpTrack(r, indent + 4, out);
  const uint32_t events = ok ? r.Count(8) : 0;
  if (ok) {
    Indent(out, indent + 2);
    Pack_Append(out, "events %u:", events);
  }
  // An event is two words, hence the minimum of 8. This loop tests r.ok itself because reading an
  // event does not update `ok`.
  for (uint32_t i = 0; ok && i < events && r.ok; ++i) {
    const int32_t e = r.I32();
    Pack_Append(out, " [%d %s]", e, f.Text(r.U32()).c_str());
  }
  if (ok) Pack_Append(out, "\n");
  ok = ok && r.ok && DumpKeyframes(r, BLOCK_MOMENTS, 0, indent + 2, out, "moments");
  Indent(out, indent + 2);
  if (!ok) {
    Pack_Append(out, "(past the file)\n");
    return 0;
  }
  Pack_Append(out, "record ends @%llu\n", static_cast<unsigned long long>(r.at));
  return r.at;
}

/*
 * Reads skeleton JSON into shared data in the order bones, slots, skins, events, animations,
 * because later parts name entries of earlier ones and are resolved to indices or pointers at
 * once. The readers pass along one CReader, which holds the data being filled, the first error and
 * the features that were skipped. A reader that fails returns false all the way up and the
 * half-filled data is dropped. Missing optional values take fallbacks, while unknown names, bad
 * counts and indices out of range stop the read.
 */
#include "Files/Animation/Skeleton_Json.h"

#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "Files/Animation/Skeleton_Atlas.h"

namespace {

// Counts and vertices past this are refused before anything is allocated.
constexpr int64_t kMaxItems = 1 << 20;

// The atlas may be null, and data is borrowed from SkeletonJson_Read, which owns it. ignored is a
// set so that a feature met many times is reported once.
struct CReader {
  const CSkAtlas* atlas;
  CSkSkeletonData* data;
  std::string error;
  std::set<std::string> ignored;

  // Keeps the first message, which lies closest to the cause, and returns false so that callers
  // can return the call itself.
  bool Fail(const std::string& text) {
    if (error.empty()) error = text;
    return false;
  }
};

// stride stays 0 here. Readers of numeric keys set it; attachment, event and draw-order timelines
// leave it.
CSkTimeline NewTimeline(ESkTimeline kind, int32_t target) {
  CSkTimeline t;
  t.kind = kind;
  t.target = target;
  return t;
}

// A missing key, a JSON null and a parent that is not an object all give null, so lookups can be
// chained unchecked. The result belongs to the tree and must not be used once the root is
// released.
json_object* Member(json_object* o, const char* key) {
  json_object* v = nullptr;
  return o && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

float Num(json_object* o, const char* key, float fallback) {
  json_object* v = Member(o, key);
  // Numbers written as strings are not converted; they take the fallback like a missing key.
  if (!v || !(json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int))) return fallback;
  const double d = json_object_get_double(v);
  return std::isfinite(d) ? static_cast<float>(d) : fallback;
}

std::string Str(json_object* o, const char* key, const char* fallback) {
  json_object* v = Member(o, key);
  return v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : fallback;
}

json_object* Array(json_object* o, const char* key) {
  json_object* v = Member(o, key);
  return v && json_object_is_type(v, json_type_array) ? v : nullptr;
}

// Null counts as an empty array, so loops over a missing list do not run.
size_t Length(json_object* a) { return a ? json_object_array_length(a) : 0; }
json_object* At(json_object* a, size_t i) { return json_object_array_get_idx(a, i); }

// A NaN would pass range checks such as bone < 0 || bone >= boneCount, since each comparison with
// it is false, so values that are not finite become 0 first.
double Element(json_object* a, size_t i) {
  const double d = json_object_get_double(At(a, i));
  return std::isfinite(d) ? d : 0.0;
}

int HexByte(const std::string& s, size_t at) {
  // A missing pair reads as full, which is how a six-digit colour gets an alpha of 1.
  if (at + 2 > s.size()) return 255;
  return static_cast<int>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16));
}

// "rrggbb" or "rrggbbaa".
bool Colour(json_object* o, const char* key, CSkColour* out) {
  json_object* v = Member(o, key);
  // On false the output keeps its default, and Slots uses the result to tell whether a dark colour
  // was given.
  if (!v || !json_object_is_type(v, json_type_string)) return false;
  const std::string s = json_object_get_string(v);
  out->r = HexByte(s, 0) / 255.0f, out->g = HexByte(s, 2) / 255.0f, out->b = HexByte(s, 4) / 255.0f;
  out->a = HexByte(s, 6) / 255.0f;
  return true;
}

bool Bones(CReader* r, json_object* root) {
  json_object* bones = Array(root, "bones");
  if (Length(bones) > static_cast<size_t>(kMaxItems)) return r->Fail("Too many bones");
  for (size_t i = 0; i < Length(bones); ++i) {
    json_object* b = At(bones, i);
    CSkBoneData bone;
    bone.name = Str(b, "name", "");
    if (bone.name.empty()) return r->Fail("Bone " + std::to_string(i) + " has no name");
    const std::string parent = Str(b, "parent", "");
    if (!parent.empty()) {
      // Only bones already added can be found, so a parent must come before its children in the
      // file. This keeps a parent's index below the bone's own and rules out cycles.
      bone.parent = r->data->FindBone(parent);
      if (bone.parent < 0) return r->Fail("Parent bone not found: " + parent + " (of " + bone.name + ")");
    } else if (i > 0) {
      return r->Fail("Bone " + bone.name + " has no parent: only the first bone is a root");
    }
    bone.length = Num(b, "length", 0), bone.x = Num(b, "x", 0), bone.y = Num(b, "y", 0);
    bone.rotation = Num(b, "rotation", 0), bone.scaleX = Num(b, "scaleX", 1), bone.scaleY = Num(b, "scaleY", 1);
    bone.shearX = Num(b, "shearX", 0), bone.shearY = Num(b, "shearY", 0);
    const std::string transform = Str(b, "transform", "normal");
    // The position in this list is cast to ESkInherit, so both must keep the same order. A name
    // not listed leaves the bone at Normal.
    static const char* kModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                   "noScaleOrReflection"};
    for (int m = 0; m < 5; ++m)
      if (transform == kModes[m]) bone.inherit = static_cast<ESkInherit>(m);
    r->data->bones.push_back(std::move(bone));
  }
  if (r->data->bones.empty()) return r->Fail("The skeleton has no bones");
  return true;
}

bool Slots(CReader* r, json_object* root) {
  json_object* slots = Array(root, "slots");
  if (Length(slots) > static_cast<size_t>(kMaxItems)) return r->Fail("Too many slots");
  for (size_t i = 0; i < Length(slots); ++i) {
    json_object* s = At(slots, i);
    CSkSlotData slot;
    slot.name = Str(s, "name", "");
    const std::string bone = Str(s, "bone", "");
    slot.bone = r->data->FindBone(bone);
    if (slot.name.empty()) return r->Fail("Slot " + std::to_string(i) + " has no name");
    if (slot.bone < 0) return r->Fail("Slot bone not found: " + bone);
    slot.attachment = Str(s, "attachment", "");
    Colour(s, "color", &slot.colour);
    slot.hasDark = Colour(s, "dark", &slot.dark);
    // An alpha given in the file's dark colour is discarded.
    slot.dark.a = 1;
    const std::string blend = Str(s, "blend", "normal");
    slot.blend = blend == "additive" ? ESkBlend::Additive
                 : blend == "multiply" ? ESkBlend::Multiply
                 : blend == "screen"   ? ESkBlend::Screen
                                       : ESkBlend::Normal;
    r->data->slots.push_back(std::move(slot));
  }
  return true;
}

// The vertices of a vertex attachment, plain or weighted, checked.
bool Vertices(CReader* r, json_object* a, int64_t vertexCount, CSkAttachment* out) {
  json_object* v = Array(a, "vertices");
  // Checked before the count is doubled and narrowed, so the product fits int32_t.
  if (vertexCount < 0 || vertexCount > kMaxItems) return r->Fail("Bad vertex count in " + out->name);
  out->worldVerticesLength = static_cast<int32_t>(vertexCount * 2);
  const size_t n = Length(v);
  // The length alone tells the layouts apart. Four vertices take 8 plain values, while weighted
  // ones take at least 5 each, so 20 or more.
  if (n == static_cast<size_t>(vertexCount * 2)) {
    for (size_t i = 0; i < n; ++i) out->vertices.push_back(static_cast<float>(Element(v, i)));
    return true;
  }
  size_t i = 0;
  const double boneCount = static_cast<double>(r->data->bones.size());
  for (int64_t k = 0; k < vertexCount; ++k) {
    if (i >= n) return r->Fail("Weighted vertices of " + out->name + " end early");
    const double count = Element(v, i++);
    // The count is held to the number of bones before it is cast, and each bone needs four values:
    // index, x, y and weight. A vertex on two bones thus takes 1 + 8 values.
    if (count < 1 || count > boneCount || i + static_cast<size_t>(count) * 4 > n)
      return r->Fail("Bad bone count in the weighted vertices of " + out->name);
    out->bones.push_back(static_cast<int32_t>(count));
    for (int b = 0; b < static_cast<int>(count); ++b) {
      const double bone = Element(v, i++);
      // The index is used unchecked when posing, so fractions and indices outside the bone table
      // are refused here.
      if (bone < 0 || bone >= boneCount || bone != std::floor(bone))
        return r->Fail("Weighted vertex of " + out->name + " names bone " + std::to_string(static_cast<int64_t>(bone)));
      out->bones.push_back(static_cast<int32_t>(bone));
      for (int f = 0; f < 3; ++f) out->vertices.push_back(static_cast<float>(Element(v, i++)));
    }
  }
  // Values left over mean the counts did not line up with the list, so what was read cannot be
  // relied on.
  if (i != n) return r->Fail("Weighted vertices of " + out->name + " have extra values");
  return true;
}

bool FindRegion(CReader* r, CSkAttachment* att) {
  // Reading without an atlas is allowed and leaves the region null; with one, a missing region is
  // an error.
  if (!r->atlas) return true;
  att->region = r->atlas->FindRegion(att->path);
  if (!att->region) return r->Fail("Region not found in atlas: " + att->path + " (attachment " + att->name + ")");
  return true;
}

bool Attachment(CReader* r, const std::string& name, json_object* a, int32_t slot, CSkSkin* skin) {
  const std::string type = Str(a, "type", "region");
  auto att = std::make_unique<CSkAttachment>();
  // The name field serves only as the default for path. With key "head", name "head2" and no path,
  // the region looked up is "head2", but the attachment is stored as "head", the name that skin
  // lookups use.
  att->name = Str(a, "name", name.c_str());
  att->path = Str(a, "path", att->name.c_str());
  att->name = name;
  Colour(a, "color", &att->colour);
  if (type == "region") {
    att->kind = ESkAttachment::Region;
    att->x = Num(a, "x", 0), att->y = Num(a, "y", 0), att->rotation = Num(a, "rotation", 0);
    att->scaleX = Num(a, "scaleX", 1), att->scaleY = Num(a, "scaleY", 1);
    att->width = Num(a, "width", 32), att->height = Num(a, "height", 32);
    if (!FindRegion(r, att.get())) return false;
    // Must follow the placement and the region lookup, since the corners and uvs are worked out
    // from both.
    att->UpdateOffset();
  } else if (type == "mesh") {
    att->kind = ESkAttachment::Mesh;
    json_object* uvs = Array(a, "uvs");
    json_object* triangles = Array(a, "triangles");
    if (Length(uvs) % 2 != 0) return r->Fail("Odd uv count in mesh " + name);
    // The vertex count of a mesh is taken from its uv list, and Vertices needs it to tell plain
    // from weighted data.
    const int64_t count = static_cast<int64_t>(Length(uvs) / 2);
    // Triangle indices are stored in 16 bits, so the vertices must be numbered within that range.
    if (count > 65535) return r->Fail("Too many vertices in mesh " + name);
    if (!Vertices(r, a, count, att.get())) return false;
    for (size_t i = 0; i < Length(uvs); ++i) att->regionUVs.push_back(static_cast<float>(Element(uvs, i)));
    if (Length(triangles) % 3 != 0) return r->Fail("Triangle list of mesh " + name + " is not whole triangles");
    for (size_t i = 0; i < Length(triangles); ++i) {
      const double t = Element(triangles, i);
      // Tested as a double before narrowing, as a large index would otherwise wrap round to a
      // valid vertex.
      if (t < 0 || t >= static_cast<double>(count)) return r->Fail("Triangle index past the vertices of mesh " + name);
      att->triangles.push_back(static_cast<uint16_t>(t));
    }
    // The file counts hull vertices and the field counts floats, so 4 becomes 8.
    att->hullLength = static_cast<int32_t>(Num(a, "hull", 0)) * 2;
    att->width = Num(a, "width", 0), att->height = Num(a, "height", 0);
    if (!FindRegion(r, att.get())) return false;
    att->UpdateMeshUVs();
  } else if (type == "boundingbox" || type == "clipping") {
    att->kind = type == "clipping" ? ESkAttachment::Clipping : ESkAttachment::BoundingBox;
    const float count = Num(a, "vertexCount", 0);
    if (!Vertices(r, a, static_cast<int64_t>(count), att.get())) return false;
    if (att->kind == ESkAttachment::Clipping) {
      const std::string end = Str(a, "end", "");
      // Slots are already read, so the name can be resolved now; no name gives -1.
      att->endSlot = end.empty() ? -1 : r->data->FindSlot(end);
      if (!end.empty() && att->endSlot < 0) return r->Fail("Clipping end slot not found: " + end);
    }
  } else {
    // A type that is not handled is noted and skipped, and the rest of the skeleton still loads.
    r->ignored.insert(type + " attachments");
    return true;
  }
  skin->entries.push_back({slot, std::move(att)});
  return true;
}

// slotName: {attachmentName: {...}} of one skin.
bool SkinAttachments(CReader* r, json_object* slots, CSkSkin* skin) {
  // A skin without attachments is allowed and stays empty.
  if (!slots || !json_object_is_type(slots, json_type_object)) return true;
  // This json-c macro declares the key and value variables itself, which is why the nested loop
  // below uses other names.
  json_object_object_foreach(slots, slotName, attachments) {
    const int32_t slot = r->data->FindSlot(slotName);
    if (slot < 0) return r->Fail(std::string("Skin slot not found: ") + slotName);
    if (!attachments || !json_object_is_type(attachments, json_type_object)) continue;
    json_object_object_foreach(attachments, name, a) {
      if (!Attachment(r, name, a, slot, skin)) return false;
    }
  }
  return true;
}

bool Skins(CReader* r, json_object* root) {
  json_object* skins = Member(root, "skins");
  // Serves both layouts of the skins: an array of objects with a name and attachments, and an
  // object keyed by skin name.
  auto add = [&](const std::string& name, json_object* attachments) {
    auto skin = std::make_unique<CSkSkin>();
    skin->name = name;
    if (!SkinAttachments(r, attachments, skin.get())) return false;
    // The pointer outlives the move below, because moving a unique_ptr leaves the skin at its
    // address.
    if (name == "default") r->data->defaultSkin = skin.get();
    r->data->skins.push_back(std::move(skin));
    return true;
  };
  if (skins && json_object_is_type(skins, json_type_array)) {
    for (size_t i = 0; i < Length(skins); ++i) {
      json_object* s = At(skins, i);
      if (!add(Str(s, "name", ""), Member(s, "attachments"))) return false;
      if (Array(s, "bones") || Array(s, "ik") || Array(s, "transform") || Array(s, "path"))
        r->ignored.insert("skin constraints");
    }
  } else if (skins && json_object_is_type(skins, json_type_object)) {
    json_object_object_foreach(skins, name, attachments) {
      if (!add(name, attachments)) return false;
    }
  }
  return true;
}

bool Events(CReader* r, json_object* root) {
  json_object* events = Member(root, "events");
  if (!events || !json_object_is_type(events, json_type_object)) return true;
  json_object_object_foreach(events, name, e) {
    // Allocated one by one so that event keys can point at them while the list grows.
    auto data = std::make_unique<CSkEventData>();
    data->name = name;
    data->intValue = static_cast<int32_t>(Num(e, "int", 0));
    data->floatValue = Num(e, "float", 0);
    data->stringValue = Str(e, "string", "");
    r->data->events.push_back(std::move(data));
  }
  return true;
}

void Curve(json_object* key, CSkCurve* out) {
  json_object* c = Member(key, "curve");
  // No curve leaves the default, which is linear, as does any string other than "stepped".
  if (!c) return;
  if (json_object_is_type(c, json_type_string)) {
    if (std::strcmp(json_object_get_string(c), "stepped") == 0) out->kind = CSkCurve::Stepped;
    return;
  }
  if (json_object_is_type(c, json_type_array) && Length(c) >= 4) {
    out->kind = CSkCurve::Bezier;
    for (int i = 0; i < 4; ++i) out->c[i] = static_cast<float>(Element(c, static_cast<size_t>(i)));
  } else if (json_object_is_type(c, json_type_double) || json_object_is_type(c, json_type_int)) {
    out->kind = CSkCurve::Bezier;
    // In this form the other three control values sit beside the curve in the key. A curve of 0.25
    // with c3 at 0.75 gives (0.25, 0, 0.75, 1).
    out->c[0] = static_cast<float>(json_object_get_double(c));
    out->c[1] = Num(key, "c2", 0), out->c[2] = Num(key, "c3", 1), out->c[3] = Num(key, "c4", 1);
  }
}

// Keys of a curve timeline with the values named by the keys.
bool Keys(CReader* r, json_object* keys, ESkTimeline kind, int32_t target, std::initializer_list<const char*> names,
          std::initializer_list<float> fallbacks, CSkAnimation* animation) {
  if (Length(keys) > static_cast<size_t>(kMaxItems)) return r->Fail("Too many keys in " + animation->name);
  CSkTimeline t = NewTimeline(kind, target);
  t.stride = static_cast<int32_t>(names.size());
  for (size_t i = 0; i < Length(keys); ++i) {
    json_object* k = At(keys, i);
    t.times.push_back(Num(k, "time", 0));
    auto fallback = fallbacks.begin();
    // names and fallbacks are walked together, so a caller must pass as many of one as of the
    // other.
    for (const char* name : names) t.values.push_back(Num(k, name, *fallback++));
    // Rotation keys may call their number "angle" or "value"; the single value just added is
    // replaced when "angle" is absent.
    if (kind == ESkTimeline::Rotate && !Member(k, "angle")) t.values.back() = Num(k, "value", 0);
    CSkCurve curve;
    Curve(k, &curve);
    // The last key gets a curve too, which keeps curves as long as times.
    t.curves.push_back(curve);
  }
  // Timelines without keys are left out, so those that are stored have at least one.
  if (!t.times.empty()) animation->timelines.push_back(std::move(t));
  return true;
}

bool BoneTimelines(CReader* r, json_object* bones, CSkAnimation* animation) {
  if (!bones || !json_object_is_type(bones, json_type_object)) return true;
  json_object_object_foreach(bones, boneName, timelines) {
    const int32_t bone = r->data->FindBone(boneName);
    if (bone < 0) return r->Fail(std::string("Animated bone not found: ") + boneName);
    if (!timelines || !json_object_is_type(timelines, json_type_object)) continue;
    json_object_object_foreach(timelines, kind, keys) {
      const std::string k = kind;
      bool ok = true;
      // An unknown bone fails the read, but an unknown kind of timeline is only noted. Missing
      // axes read as 0, except for scale, where 1 is the neutral value.
      if (k == "rotate") ok = Keys(r, keys, ESkTimeline::Rotate, bone, {"angle"}, {0}, animation);
      else if (k == "translate") ok = Keys(r, keys, ESkTimeline::Translate, bone, {"x", "y"}, {0, 0}, animation);
      else if (k == "scale") ok = Keys(r, keys, ESkTimeline::Scale, bone, {"x", "y"}, {1, 1}, animation);
      else if (k == "shear") ok = Keys(r, keys, ESkTimeline::Shear, bone, {"x", "y"}, {0, 0}, animation);
      else r->ignored.insert("bone " + k + " timelines");
      if (!ok) return false;
    }
  }
  return true;
}

bool SlotTimelines(CReader* r, json_object* slots, CSkAnimation* animation) {
  if (!slots || !json_object_is_type(slots, json_type_object)) return true;
  json_object_object_foreach(slots, slotName, timelines) {
    const int32_t slot = r->data->FindSlot(slotName);
    if (slot < 0) return r->Fail(std::string("Animated slot not found: ") + slotName);
    if (!timelines || !json_object_is_type(timelines, json_type_object)) continue;
    json_object_object_foreach(timelines, kind, keys) {
      const std::string k = kind;
      if (k == "attachment") {
        CSkTimeline t = NewTimeline(ESkTimeline::Attachment, slot);
        for (size_t i = 0; i < Length(keys); ++i) {
          json_object* key = At(keys, i);
          t.times.push_back(Num(key, "time", 0));
          // A null or missing name adds an empty string, so names stays as long as times.
          t.names.push_back(Str(key, "name", ""));
        }
        if (!t.times.empty()) animation->timelines.push_back(std::move(t));
      } else if (k == "color" || k == "rgba") {
        CSkTimeline t = NewTimeline(ESkTimeline::Colour, slot);
        t.stride = 4;
        for (size_t i = 0; i < Length(keys); ++i) {
          json_object* key = At(keys, i);
          CSkColour c;
          // The colour field has the same name as its timeline, "color" or "rgba", so k serves for
          // both. A key without a colour gets opaque white.
          Colour(key, k.c_str(), &c);
          t.times.push_back(Num(key, "time", 0));
          t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
          CSkCurve curve;
          Curve(key, &curve);
          t.curves.push_back(curve);
        }
        if (!t.times.empty()) animation->timelines.push_back(std::move(t));
      } else {
        r->ignored.insert("slot " + k + " timelines");
      }
    }
  }
  return true;
}

bool EventTimeline(CReader* r, json_object* keys, CSkAnimation* animation) {
  if (!keys) return true;
  CSkTimeline t = NewTimeline(ESkTimeline::Event, 0);
  for (size_t i = 0; i < Length(keys); ++i) {
    json_object* key = At(keys, i);
    const std::string name = Str(key, "name", "");
    const CSkEventData* data = nullptr;
    for (const auto& e : r->data->events)
      if (e->name == name) data = e.get();
    // Events have to be read before animations for this lookup to succeed.
    if (!data) return r->Fail("Event not found: " + name);
    t.times.push_back(Num(key, "time", 0));
    // Values missing from the key are taken from the event's own definition. The stored pointer
    // leads into the skeleton data, so it lasts as long as that does.
    t.events.push_back({data, t.times.back(), static_cast<int32_t>(Num(key, "int", static_cast<float>(data->intValue))),
                        Num(key, "float", data->floatValue), Str(key, "string", data->stringValue.c_str())});
  }
  if (!t.times.empty()) animation->timelines.push_back(std::move(t));
  return true;
}

// A key's slot offsets into a whole order: moved slots first, the rest
// keep their order in the gaps.
bool DrawOrderKey(CReader* r, json_object* offsets, std::vector<int32_t>* order) {
  // With four slots and slot 0 moved by +2, order[2] becomes 0 and slots 1, 2 and 3 are left
  // unchanged. Filling the gaps from the back then gives 1, 2, 0, 3.
  const int32_t n = static_cast<int32_t>(r->data->slots.size());
  order->assign(static_cast<size_t>(n), -1);
  std::vector<int32_t> unchanged;
  int32_t original = 0;
  for (size_t i = 0; i < Length(offsets); ++i) {
    json_object* o = At(offsets, i);
    const int32_t slot = r->data->FindSlot(Str(o, "slot", ""));
    // Entries must come in rising slot order, since original only moves forward; a slot that is
    // repeated or out of order fails here.
    if (slot < 0 || slot < original) return r->Fail("Bad draw order slot");
    while (original != slot) unchanged.push_back(original++);
    const int64_t to = static_cast<int64_t>(original) + static_cast<int64_t>(Num(o, "offset", 0));
    // Two slots cannot land on the same place, and the range test comes first so that the lookup
    // stays inside the order.
    if (to < 0 || to >= n || (*order)[static_cast<size_t>(to)] != -1) return r->Fail("Bad draw order offset");
    (*order)[static_cast<size_t>(to)] = original++;
  }
  while (original < n) unchanged.push_back(original++);
  // Going backwards and taking the highest remaining slot keeps the unmoved ones in their order.
  // Each slot is either placed or unchanged, so there are exactly as many gaps as slots left and
  // back() is not called on an empty list.
  for (int32_t i = n - 1; i >= 0; --i)
    if ((*order)[static_cast<size_t>(i)] == -1) {
      (*order)[static_cast<size_t>(i)] = unchanged.back();
      unchanged.pop_back();
    }
  return true;
}

bool DrawOrderTimeline(CReader* r, json_object* keys, CSkAnimation* animation) {
  if (!keys) return true;
  CSkTimeline t = NewTimeline(ESkTimeline::DrawOrder, 0);
  for (size_t i = 0; i < Length(keys); ++i) {
    json_object* key = At(keys, i);
    t.times.push_back(Num(key, "time", 0));
    t.orders.emplace_back();
    // A key without offsets keeps an empty order, which stands for the setup order; an empty
    // offsets array instead yields that order written out in full.
    if (Array(key, "offsets") && !DrawOrderKey(r, Array(key, "offsets"), &t.orders.back())) return false;
  }
  if (!t.times.empty()) animation->timelines.push_back(std::move(t));
  return true;
}

bool Animations(CReader* r, json_object* root) {
  json_object* animations = Member(root, "animations");
  if (!animations || !json_object_is_type(animations, json_type_object)) return true;
  json_object_object_foreach(animations, name, a) {
    CSkAnimation animation;
    animation.name = name;
    // The first reader to fail ends the whole read, and the animation is not added. The draw-order
    // key is accepted in two spellings.
    if (!BoneTimelines(r, Member(a, "bones"), &animation) || !SlotTimelines(r, Member(a, "slots"), &animation) ||
        !EventTimeline(r, Array(a, "events"), &animation) ||
        !DrawOrderTimeline(r, Array(a, "drawOrder") ? Array(a, "drawOrder") : Array(a, "draworder"), &animation))
      return false;
    for (const char* other : {"ik", "transform", "path", "deform", "ffd", "paths"})
      if (Member(a, other)) r->ignored.insert(std::string(other) + " timelines");
    // The duration is the latest key time of all timelines: keys ending at 0.5 and 1.2 give 1.2.
    // An animation without keys lasts 0.
    for (const CSkTimeline& t : animation.timelines)
      for (float time : t.times) animation.duration = std::max(animation.duration, time);
    r->data->animations.push_back(std::move(animation));
  }
  return true;
}

}  // namespace

// The atlas may be null. Otherwise it must outlive the returned data, because attachments keep
// pointers to its regions.
CSkJsonResult SkeletonJson_Read(const char* text, size_t length, const CSkAtlas* atlas) {
  CSkJsonResult result;
  json_tokener* tokener = json_tokener_new();
  json_object* root = tokener ? json_tokener_parse_ex(tokener, text, static_cast<int>(length)) : nullptr;
  if (tokener) json_tokener_free(tokener);
  if (!root || !json_object_is_type(root, json_type_object)) {
    // json_object_put accepts null, so this covers both a failed parse and a root that is not an
    // object.
    json_object_put(root);
    result.error = "The skeleton JSON does not parse";
    return result;
  }
  auto data = std::make_unique<CSkSkeletonData>();
  CReader r{atlas, data.get(), {}, {}};
  json_object* skeleton = Member(root, "skeleton");
  data->width = Num(skeleton, "width", 0), data->height = Num(skeleton, "height", 0);
  for (const char* other : {"ik", "transform", "path"})
    if (Member(root, other)) r.ignored.insert(std::string(other) + " constraints");
  // The && chain fixes the order the name lookups rely on and stops at the first failure.
  const bool ok = Bones(&r, root) && Slots(&r, root) && Skins(&r, root) && Events(&r, root) && Animations(&r, root);
  // The data holds copies of strings and numbers, so the tree can be released on both paths before
  // the outcome is looked at.
  json_object_put(root);
  if (!ok) {
    result.error = r.error;
    return result;
  }
  // Joined in sorted order, for example "ik constraints, path constraints".
  for (const std::string& item : r.ignored) result.ignored += (result.ignored.empty() ? "" : ", ") + item;
  // Handed over only on success, so a failed read returns an error text and no data.
  result.data = std::move(data);
  return result;
}

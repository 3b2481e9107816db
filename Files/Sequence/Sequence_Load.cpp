// Reading sequences: the SEQN chunk, the sequence record (shared with the
// sprites made from sequences) and its track records. One cursor walks each
// record; every count, offset and text is checked against the file image.
//
// A track record: type-name offset, name offset, sub type, traits,
// apply-once flag, T tags, R owned resources, S sub-tracks; then the T tag
// entries (type, and the linked track's number for a link), the R resource
// entries (kind-name offset; "CVAnimCurve" is followed by an embedded
// curve), the S sub-track records, and the keyframe block of the type
// (word-aligned; real and colour tracks open it with their interpolation).
// A keyframe block: count, then per keyframe frame, length, stretch,
// disabled, C, and C key records that begin with their channel.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sequence/Sequence_Reader.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr uint32_t kKeyframeHeadBytes = 20;
constexpr uint32_t kTrackHeadBytes = 32;

struct CTypeName {
  const char* text;
  int32_t type;
};
const CTypeName kTrackTypes[] = {
    {"GraphicTrack", TRACK_GRAPHIC},       {"AudioTrack", TRACK_AUDIO},
    {"RealTrack", TRACK_REAL},             {"ColourTrack", TRACK_COLOUR},
    {"BoolTrack", TRACK_BOOL},             {"StringTrack", TRACK_STRING},
    {"SequenceTrack", TRACK_SEQUENCE},     {"ClipMaskTrack", TRACK_CLIPMASK},
    {"ClipMask_Mask", TRACK_CLIPMASK_MASK}, {"ClipMask_Subject", TRACK_CLIPMASK_SUBJECT},
    {"GroupTrack", TRACK_GROUP},           {"SpriteFramesTrack", TRACK_SPRITE_FRAMES},
    {"InstanceTrack", TRACK_INSTANCE},
};

// What a failed read leaves for the refusal.
struct CLoadState {
  CSequenceReader r;
  const char* sequenceName;
  bool unknownType = false;
  char typeName[64] = {};
};

char* Copy(const char* text) { return text ? String_Duplicate(text) : nullptr; }

int32_t TrackTypeOf(const char* name) {
  // The first two characters are a prefix the reader does not examine.
  if (!name || std::strlen(name) < 3) return 0;
  for (const CTypeName& t : kTrackTypes)
    if (std::strcmp(name + 2, t.text) == 0) return t.type;
  return 0;
}

void FillKey(CLoadState* st, CTrackKeyBase* key, int32_t trackType) {
  CSequenceReader& r = st->r;
  switch (trackType) {
    case TRACK_GRAPHIC:
      static_cast<CGraphicTrackKey*>(key)->spriteIndex = r.I32();
      break;
    case TRACK_AUDIO: {
      auto* k = static_cast<CAudioTrackKey*>(key);
      k->soundIndex = r.I32();
      k->emitterIndex = r.I32();
      k->playMode = r.I32();
      break;
    }
    case TRACK_REAL:
    case TRACK_COLOUR: {
      auto* k = static_cast<CCurveKeyBase*>(key);
      if (trackType == TRACK_REAL)
        static_cast<CRealTrackKey*>(key)->value = r.F32();
      else
        static_cast<CColorTrackKey*>(key)->colour = r.U32();
      k->embeddedCurve = r.I32();
      k->curveIndex = r.I32();
      if (k->embeddedCurve != 0 && r.ok) {
        CAnimCurve* curve = AnimCurve_ReadEmbedded(&r.at, r.image, r.size, false);
        if (!curve) {
          r.ok = false;
          break;
        }
        k->curve = curve;
        GC_WriteBarrier(k, curve);
      }
      break;
    }
    case TRACK_BOOL:
      static_cast<CBoolTrackKey*>(key)->value = (r.U32() & 0xFF) != 0;
      break;
    case TRACK_STRING:
      static_cast<CStringTrackKey*>(key)->text = Copy(r.Text(r.U32()));
      break;
    case TRACK_SEQUENCE:
      static_cast<CSequenceTrackKey*>(key)->sequenceIndex = r.I32();
      break;
    case TRACK_SPRITE_FRAMES:
      static_cast<CSpriteFramesTrackKey*>(key)->imageIndex = r.I32();
      break;
    case TRACK_INSTANCE:
      static_cast<CInstanceTrackKey*>(key)->objectIndex = r.I32();
      break;
    default:
      break;
  }
}

// The keys of one keyframe into a new channel map; a later record of a
// channel replaces an earlier one. The caller keeps the map rooted through
// the keys it holds until the store takes it.
CKeyChannelMap* ReadKeys(CLoadState* st, SequenceKeyKind kind, int32_t trackType, uint32_t c,
                         std::vector<QZObjectBase*>* hold) {
  CSequenceReader& r = st->r;
  auto* map = new CKeyChannelMap(1);
  for (uint32_t k = 0; k < c && r.ok; ++k) {
    CTrackKeyBase* key = TrackKey_New(kind);
    GC_PushRoot(key);
    hold->push_back(key);
    key->channel = r.I32();
    if (kind == KEY_MESSAGE) {
      const uint32_t m = r.Count(4);
      auto** texts = static_cast<char**>(QZ_ALLOC(sizeof(char*) * (m ? m : 1)));
      for (uint32_t i = 0; i < m; ++i) texts[i] = Copy(r.Text(r.U32()));
      static_cast<CMessageEventKey*>(key)->SetMessages(texts, static_cast<int32_t>(m));
    } else if (kind == KEY_MOMENT) {
      r.U32();
      static_cast<CMomentEventKey*>(key)->eventName = Copy(r.Text(r.U32()));
    } else {
      FillKey(st, key, trackType);
    }
    map->Insert(key->channel, key);
  }
  return map;
}

// A keyframe block into the store. Event keyframes snap to the end and
// load with length 0.
bool ReadKeyframes(CLoadState* st, IKeyframeStore* store, int32_t trackType, bool eventBlock, float length) {
  CSequenceReader& r = st->r;
  const uint32_t n = r.Count(kKeyframeHeadBytes);
  for (uint32_t i = 0; i < n && r.ok; ++i) {
    float frame = r.F32();
    float span = r.F32();
    const bool stretch = r.I32() != 0;
    const bool disabled = r.I32() != 0;
    const uint32_t c = r.Count(4);
    if (eventBlock) {
      if (length - 0.0002f < frame && frame < length) frame = length;
      span = 0;
    }
    std::vector<QZObjectBase*> hold;
    CKeyChannelMap* map = ReadKeys(st, store->KeyKind(), trackType, c, &hold);
    if (!r.ok || !store->AddKeyframe(frame, span, stretch, disabled, map)) delete map;
    GC_PopRoots(static_cast<int>(hold.size()));
  }
  return r.ok;
}

CSequenceBaseTrack* LoadTrack(CLoadState* st);

bool LoadTrackBody(CLoadState* st, CSequenceBaseTrack* track, uint32_t tags, uint32_t resources, uint32_t subTracks) {
  CSequenceReader& r = st->r;
  if (tags > 0) track->tags = new CTrackTagMap(8);
  for (uint32_t i = 0; i < tags && r.ok; ++i) {
    const int32_t tagType = r.I32();
    if (tagType == TAG_LINK)
      track->AddTag(new TagLink(r.I32()));
    else if (tagType == TAG_INVISIBLE)
      track->AddTag(new TagInvisible());
    else if (tagType == TAG_DISABLE)
      track->AddTag(new TagDisable());
  }
  for (uint32_t i = 0; i < resources && r.ok; ++i) {
    const char* kind = r.Text(r.U32());
    if (!kind || std::strcmp(kind, "CVAnimCurve") != 0) continue;
    CAnimCurve* curve = AnimCurve_ReadEmbedded(&r.at, r.image, r.size, true);
    if (!curve) return r.ok = false;
    track->AppendOwnedCurve(curve);
  }
  for (uint32_t i = 0; i < subTracks && r.ok; ++i) {
    CSequenceBaseTrack* child = LoadTrack(st);
    if (!child) return false;
    track->AddChildFront(child);
  }
  const int32_t keyKind = SequenceTrack_KeyKindOf(track->type);
  if (keyKind < 0 || !r.ok) return r.ok;
  r.AlignToWord();
  IKeyframeStore* target = track->GetOwnKeyframeStore();
  if (track->GetLinkedTrack())
    if (IKeyframeStore* linked = track->GetKeyframeStore()) target = linked;
  if (track->type == TRACK_REAL || track->type == TRACK_COLOUR)
    static_cast<CSequenceParameterTrack*>(track)->interpolation = r.I32();
  // Keys of a store of another kind (a link across kinds) go to the own store.
  if (target->KeyKind() != track->GetOwnKeyframeStore()->KeyKind()) target = track->GetOwnKeyframeStore();
  return ReadKeyframes(st, target, track->type, false, 0);
}

CSequenceBaseTrack* LoadTrack(CLoadState* st) {
  CSequenceReader& r = st->r;
  if (!r.Has(kTrackHeadBytes)) {
    r.ok = false;
    return nullptr;
  }
  const char* typeName = r.Text(r.U32());
  const char* name = r.Text(r.U32());
  const int32_t type = TrackTypeOf(typeName);
  if (!r.ok) return nullptr;
  if (type == 0) {
    st->unknownType = true;
    std::snprintf(st->typeName, sizeof st->typeName, "%s", typeName ? typeName : "");
    r.ok = false;
    return nullptr;
  }
  CSequenceBaseTrack* track = SequenceTrack_New(type);
  GCRootScope keep(track);
  track->name = Copy(name);
  track->subType = r.I32();
  track->traits = r.I32();
  track->applyOnce = r.I32() != 0;
  const uint32_t tags = r.Count(4);
  const uint32_t resources = r.Count(4);
  const uint32_t subTracks = r.Count(kTrackHeadBytes);
  if (!r.ok || !LoadTrackBody(st, track, tags, resources, subTracks)) return nullptr;
  return track;
}

bool LoadRecord(CLoadState* st, CSequence* s) {
  CSequenceReader& r = st->r;
  const char* name = r.Text(r.U32());
  QZ_FREE(s->name);
  s->name = Copy(name);
  st->sequenceName = s->name;
  s->loopMode = r.I32();
  s->playbackSpeed = r.F32();
  s->playbackSpeedType = r.I32();
  s->length = r.F32();
  s->xOrigin = static_cast<float>(r.I32());
  s->yOrigin = static_cast<float>(r.I32());
  s->volume = r.F32();
  if (!r.ok || !ReadKeyframes(st, s->messageEventKeyframes, 0, true, s->length)) return false;
  const uint32_t tracks = r.Count(kTrackHeadBytes);
  for (uint32_t i = 0; i < tracks && r.ok; ++i) {
    CSequenceBaseTrack* track = LoadTrack(st);
    if (!track) return false;
    s->AddTrackFront(track);
  }
  const uint32_t functions = r.Count(8);
  s->eventFunctionCount = 0;
  for (uint32_t i = 0; i < functions && r.ok; ++i) {
    const int32_t event = r.I32();
    const char* function = r.Text(r.U32());
    if (!function || !*function) continue;
    int index = -1;
    if (event != -1 && Function_Find(function, &index) && index != -1) s->eventFunctions->Insert(event, index);
    ++s->eventFunctionCount;
  }
  return r.ok && ReadKeyframes(st, s->momentKeyframes, 0, true, s->length);
}

// The trace console names a sequence with a track of unknown type; the
// reason for the refusal goes to *reason.
bool LoadOne(CSequence* sequence, const uint8_t* image, size_t imageSize, uint64_t at, std::string* reason) {
  CLoadState st{CSequenceReader{image, imageSize, at}, nullptr};
  GCRootScope keep(sequence);
  if (LoadRecord(&st, sequence)) return true;
  const std::string name = st.sequenceName ? st.sequenceName : "<unnamed>";
  if (st.unknownType) {
    g_TraceConsole->Output("Sequence \"%s\" has a track of unknown type \"%s\"\n", name.c_str(), st.typeName);
    *reason = "sequence \"" + name + "\" has a track of unknown type";
  } else {
    *reason = "sequence \"" + name + "\" does not lie inside the file";
  }
  return false;
}

}  // namespace

bool Sequence_LoadOne(CSequence* sequence, const uint8_t* image, size_t imageSize, uint64_t at) {
  if (!sequence || !image) return true;
  std::string reason;
  return LoadOne(sequence, image, imageSize, at, &reason);
}

bool Sequence_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  if (length < 4) return GameFile_Refused("the sequence chunk is too short");
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload + 4, length - 4, "the sequence table does not fit its chunk"))
    return false;
  for (uint32_t i = 0; i < list.count; ++i) {
    CSequence* s = Sequence_Create();
    const uint32_t at = list.At(i);
    std::string reason;
    if (at != 0 && !LoadOne(s, image, imageSize, at, &reason)) return GameFile_Refused("%s", reason.c_str());
    s->id = static_cast<int32_t>(i);
    s->fromGameData = true;
  }
  return true;
}

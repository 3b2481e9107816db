// Skeleton sprites on files the writer makes: loading and its refusals,
// posing at engine frames, tracks and mixes, events, skins, attachments,
// slots, bones, bounds and the slot search.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/HandlerLog.h"
#include "Common/RunnerState.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Animation/Skeleton_Scramble.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Record.h"
#include "Files/Run/Run_Room.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Sprite_Draw.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Runner/RunnerTest.h"

QZ_LOGGED_HANDLER(vrs_Object_objHero_Other_58)

namespace {

// A path that cannot be opened gives an empty string, not an error here.
std::string ReadText(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A skeleton sprite of its own: the JSON text and the atlas text as given.
std::string SkeletonFile(const std::string& json, const std::string& atlas) {
  // Quotes and backslashes are escaped because the skeleton's JSON becomes a string value inside
  // the outer JSON. Its line breaks pass through unchanged.
  std::string quoted;
  for (char c : json) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  // Only line breaks are escaped here, so an atlas text given to this function must hold no quotes
  // or backslashes.
  std::string atlasQuoted;
  for (char c : atlas) atlasQuoted += c == '\n' ? std::string("\\n") : std::string(1, c);
  // The sprite's name "s" comes back in the error reports the tests look for. The single 8 by 8
  // page matches the size kAtlas declares.
  return R"({"chunks": [{"tag": "GEN8", "name": "S", "major": 2, "fps": 30}, {"tag": "SPRT", "sprites": [
      {"name": "s", "version": 1, "kind": 2, "skeleton": {"version": 2, "json": ")" +
         quoted + R"(", "atlas": ")" + atlasQuoted + R"(", "pages": [{"width": 8, "height": 8, "data": ""}]}}]}]})";
}

// One page with one region, "r", that fills it. An attachment that names "r" resolves; any other
// region name is missing from the atlas.
constexpr const char* kAtlas = "p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 8, 8\n";

// Loads the skeleton room before each test and keeps a pointer to the skeleton of sprite 0. The
// sprite owns it, so a test that loads another file takes its skeleton from Sprite_Get(0) again
// instead of using this member.
class SkeletonTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    ASSERT_TRUE(Load(ReadText(QZ_SKELETON_ROOM)));
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    skeleton = sprite->GetSkeleton();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_TRUE(skeleton->IsValid()) << output.text;
  }

  // Runs one of the List methods, given as a member pointer, on a temporary DS list. The names are
  // copied into strings before the list is destroyed, since the C strings belong to its items.
  std::vector<std::string> ListOf(void (CSkeletonSprite::*list)(int32_t) const) {
    const int32_t id = DSList_Create();
    (skeleton->*list)(id);
    std::vector<std::string> names;
    const CDS_List* l = g_DSLists.Get(id);
    for (int32_t i = 0; i < l->m_count; ++i) names.push_back(RValue_GetCString(&l->m_items[i]));
    DSList_Destroy(id);
    return names;
  }

  // Gives -1 for a track without an entry.
  static float TrackTime(const CSkeletonInstance& s, int32_t track = 0) {
    const CSkTrackEntry* e = s.State()->Track(track);
    return e ? e->trackTime : -1;
  }

  // Poses without an instance, unscaled and unturned. The default place (100, 100) is the one the
  // expected room coordinates in these tests are worked out from.
  static void Pose(CSkeletonInstance* s, float frame, float x = 100, float y = 100) {
    s->UpdatePose(frame, x, y, 1, 1, 0, nullptr, nullptr);
  }

  CSkeletonSprite* skeleton = nullptr;
};

TEST_F(SkeletonTest, LoadsNamesInDataOrder) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(ListOf(&CSkeletonSprite::ListAnimations), (Names{"walk", "idle", "still"}));
  EXPECT_EQ(ListOf(&CSkeletonSprite::ListBones), (Names{"root", "arm"}));
  EXPECT_EQ(ListOf(&CSkeletonSprite::ListSkins), (Names{"default", "alt"}));
  EXPECT_EQ(ListOf(&CSkeletonSprite::ListSlots), (Names{"hitbox", "clip", "body", "arm"}));
  EXPECT_EQ(skeleton->GetAtlasPageCount(), 1);
  EXPECT_FALSE(skeleton->GetPremultiplied());
  // The texts are unscrambled in place: the file holds them scrambled.
  const std::string json(reinterpret_cast<const char*>(skeleton->GetJSON()), skeleton->GetJSONLength());
  EXPECT_EQ(json.find("\"bones\""), json.find("\"bones\"")) << json;
  EXPECT_NE(json.find("\"bones\""), std::string::npos);
  // Packed afresh, because the image that was loaded has already been unscrambled and would show
  // the key.
  std::vector<uint8_t> file = PackFile(ReadText(QZ_SKELETON_ROOM));
  EXPECT_EQ(std::string(file.begin(), file.end()).find("\"bones\""), std::string::npos) << "stored scrambled";
  // The key stream undoes itself.
  uint8_t text[] = "walk and idle";
  Skeleton_Scramble(text, sizeof text, false);
  EXPECT_NE(std::string(reinterpret_cast<char*>(text)), "walk and idle");
  Skeleton_Scramble(text, sizeof text, true);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "walk and idle");
}

// Data that points outside itself loads nothing; the reason reaches the report.
TEST_F(SkeletonTest, HostileDataLoadsNothing) {
  // A valid root and child. The cases that start with these bones get past the bone checks, so the
  // report names the flaw they add themselves.
  const std::string bones = R"("bones": [{"name": "root"}, {"name": "b", "parent": "root"}])";
  // In the weight case the mesh has 6 uv numbers, so 3 vertices. Plain vertices would be 6
  // numbers; the 15 given are read as weighted, each vertex being a bone count and then bone, x, y
  // and weight. So "1, 999, 0, 0, 1" is one influence, by bone 999, of a skeleton with two bones.
  // In the bone count case "5, 0, 0, 0, 1" promises five influences and holds one.
  const struct {
    const char* name;
    std::string json;
    std::string atlas;
    // A part of the message, enough to tell this refusal from the others.
    const char* error;
  } kCases[] = {
      {"a bone its own parent", R"({"bones": [{"name": "a", "parent": "a"}]})", kAtlas, "Parent bone not found: a"},
      {"a later bone as parent", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", kAtlas,
       "Parent bone not found: b"},
      {"two roots", R"({"bones": [{"name": "a"}, {"name": "b"}]})", kAtlas, "only the first bone is a root"},
      {"no bones", R"({"slots": []})", kAtlas, "no bones"},
      {"text cut short", R"({"bones": [{"name": "a")", kAtlas, "does not parse"},
      {"a slot on a missing bone", "{" + bones + R"(, "slots": [{"name": "s", "bone": "x"}]})", kAtlas,
       "Slot bone not found: x"},
      {"a weight naming bone 999", "{" + bones + R"(, "slots": [{"name": "s", "bone": "b"}], "skins": [{"name":
          "default", "attachments": {"s": {"m": {"type": "mesh", "path": "r", "uvs": [0, 0, 1, 0, 0, 1],
          "triangles": [0, 1, 2], "vertices": [1, 999, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1]}}}}]})",
       kAtlas, "names bone 999"},
      {"a bone count past the bones", "{" + bones + R"(, "slots": [{"name": "s", "bone": "b"}], "skins": [{"name":
          "default", "attachments": {"s": {"m": {"type": "boundingbox", "vertexCount": 1,
          "vertices": [5, 0, 0, 0, 1]}}}}]})",
       kAtlas, "Bad bone count"},
      {"a triangle past the vertices", "{" + bones + R"(, "slots": [{"name": "s", "bone": "b"}], "skins": [{"name":
          "default", "attachments": {"s": {"m": {"type": "mesh", "path": "r", "uvs": [0, 0, 1, 0, 0, 1],
          "triangles": [0, 1, 3], "vertices": [0, 0, 1, 0, 0, 1]}}}}]})",
       kAtlas, "Triangle index past the vertices"},
      {"a region the atlas lacks", "{" + bones + R"(, "slots": [{"name": "s", "bone": "b"}], "skins": [{"name":
          "default", "attachments": {"s": {"gone": {}}}}]})",
       kAtlas, "Region not found in atlas: gone"},
      {"a skin slot that is not there", "{" + bones + R"(, "skins": {"default": {"x": {}}}})", kAtlas,
       "Skin slot not found: x"},
      {"an animated bone that is not there", "{" + bones + R"(, "animations": {"a": {"bones": {"z": {}}}}})", kAtlas,
       "Animated bone not found: z"},
      {"an event that is not declared", "{" + bones + R"(, "animations": {"a": {"events": [{"name": "e"}]}}})",
       kAtlas, "Event not found: e"},
      {"a draw order offset past the slots", "{" + bones + R"(, "slots": [{"name": "s", "bone": "b"}],
          "animations": {"a": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 4}]}]}}})",
       kAtlas, "Bad draw order offset"},
      {"an atlas size that is not a number", "{" + bones + "}", "p.png\nsize: x,8\n", "Invalid atlas line 2"},
      {"an empty atlas", "{" + bones + "}", "", "The atlas has no pages"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or the report of an earlier one could satisfy the search.
    output.text.clear();
    // The file itself still loads. A bad skeleton costs the sprite its skeleton, not the game its
    // file, so sprite 0 must exist below.
    ASSERT_TRUE(Load(SkeletonFile(c.json, c.atlas)));
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    // Both outcomes pass: no skeleton at all, or one that says it is not valid.
    EXPECT_FALSE(sprite->GetSkeleton() && sprite->GetSkeleton()->IsValid());
    const size_t report = output.text.find("Spine Error Detected: s - ");
    EXPECT_NE(report, std::string::npos) << output.text;
    // The search starts at the report's prefix, so the reason has to follow it. Without a report
    // the start is npos, and this check fails as well.
    EXPECT_NE(output.text.find(c.error, report), std::string::npos) << output.text;
  }
}

TEST_F(SkeletonTest, WhatIsNotPosedIsNamedOnce) {
  debug.text.clear();
  // Deform timelines stand in both animations but may be named only once. The ik constraint of the
  // skeleton and the ik timeline of an animation are separate entries.
  ASSERT_TRUE(Load(SkeletonFile(R"({"bones": [{"name": "root"}], "ik": [{"name": "k"}], "animations": {"a":
      {"deform": {}, "ik": {}}, "b": {"deform": {}}}})",
                                kAtlas)));
  // Data that cannot be posed is reported, not refused: the skeleton stays usable.
  ASSERT_TRUE(Sprite_Get(0)->GetSkeleton()->IsValid());
  EXPECT_NE(debug.text.find("Skeleton data not posed by this runner: deform timelines, ik constraints, ik timelines\n"),
            std::string::npos)
      << debug.text;
}

// A layer sprite of a skeleton counts the frames of its first animation; one
// that lasts longer than a frame count can hold counts the most there is.
TEST_F(SkeletonTest, ALayerSpriteOfAnEndlessAnimationStillSteps) {
  // At 30 frames a second 1e30 seconds are 3e31 frames, far past the 2147483647 an int32_t holds.
  // Converting that unchecked is undefined and could leave a zero or negative count to wrap by.
  ASSERT_TRUE(Load(SkeletonFile(R"({"bones": [{"name": "root"}], "animations": {"long": {"bones": {"root":
      {"rotate": [{"time": 0, "angle": 0}, {"time": 1e30, "angle": 90}]}}}}})",
                                kAtlas)));
  ASSERT_TRUE(Sprite_Get(0)->GetSkeleton()->IsValid());
  CRoomDef room;
  CRoomLayer* layer = Layer_Create(&room, 0, "Skeletons");
  auto* element = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  element->spriteIndex = 0, element->imageIndex = 5, element->imageSpeed = 1, element->speedType = 1;
  Layer_AddElement(&room, layer, element, false);
  Layer_AnimateElements(&room);
  // 5 + 1 = 6 is far below the capped count, so nothing wraps. A broken count would put the index
  // somewhere else.
  EXPECT_EQ(element->imageIndex, 6.0f);
  Layer_ReleaseAllElements(&room);
}

// Frames wrap forward through the end and step back on a short jump back.
TEST_F(SkeletonTest, PosingStepsThroughFrames) {
  // Idle lasts 30 frames. From 25 to 10 is 15 frames either way round, so the direction of the
  // pose before decides: after 24 and 25 the track goes forward, 5 frames to the end and 10 more,
  // while after 25 alone it goes back 15. From 29 to 0 is one frame forward, and from 11 to 10 one
  // frame back.
  const struct {
    const char* name;
    std::vector<float> before;  // frames posed first
    float frame;
    float advance;  // seconds the last pose moved the track
  } kCases[] = {
      {"28 then 29", {28}, 29, 1 / 30.0f},
      {"29 then 0 wraps forward", {28, 29}, 0, 1 / 30.0f},
      {"0 then 1 after the wrap", {28, 29, 0}, 1, 1 / 30.0f},
      {"a jump back of half the length going forward", {24, 25}, 10, 15 / 30.0f},
      {"a jump back of half the length from standing", {25}, 10, -15 / 30.0f},
      {"a short step back", {12, 11}, 10, -1 / 30.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new instance for each case, so neither the frame nor the direction of the last case
    // carries over.
    CSkeletonInstance s(skeleton);
    ASSERT_FALSE(s.SetAnimation("idle")) << "no mix: the frame restarts";
    for (float f : c.before) Pose(&s, f);
    // Only the last pose is measured. The track's time runs on past the end of the animation, so
    // 29 to 0 shows as +1/30 and not as -29/30.
    const float before = TrackTime(s);
    Pose(&s, c.frame);
    EXPECT_NEAR(TrackTime(s) - before, c.advance, 1e-5f);
  }
  CSkeletonInstance s(skeleton);
  Pose(&s, 5);
  const float once = TrackTime(s);
  Pose(&s, 5);
  // Compared exactly, since a repeated pose must not touch the time at all.
  EXPECT_EQ(TrackTime(s), once) << "the same pose again without an instance leaves the state";
}

TEST_F(SkeletonTest, TracksFramesAndDurations) {
  CSkeletonInstance s(skeleton);
  EXPECT_EQ(s.GetAnimation(0), "walk") << "the first animation plays from the start";
  EXPECT_EQ(s.GetSkin(), "default");
  // Track 1 plays beside track 0, which keeps walk: both are asked for by name here.
  EXPECT_FALSE(s.SetAnimationExt("idle", 1)) << "another track never reports a mix";
  EXPECT_EQ(s.GetAnimation(1), "idle");
  EXPECT_EQ(s.GetAnimation(2), "");
  EXPECT_FALSE(s.SetAnimationExt(nullptr, 1));
  // An unknown name is refused and leaves walk on track 0. The wrap of frame 50 further down
  // relies on walk's length.
  EXPECT_FALSE(s.SetAnimation("missing"));
  // 1.5 seconds at 30 frames a second are 45 frames.
  EXPECT_EQ(s.GetFrames("walk"), 45);
  EXPECT_FLOAT_EQ(s.GetDuration("walk"), 1.5f);
  debug.text.clear();
  // An unknown animation counts 0 frames and leaves a warning, so a caller that divides by the
  // count has to expect 0.
  EXPECT_EQ(s.GetFrames("missing"), 0);
  EXPECT_NE(debug.text.find("WARNING: Could not find animation \"missing\"\n"), std::string::npos);
  // 50 - 45 = 5, and frame 5 is 5/30 of a second into walk.
  s.SetImageIndex(0, 50);
  EXPECT_NEAR(TrackTime(s), 5 / 30.0f, 1e-5f) << "frames wrap within the animation";
  EXPECT_NEAR(s.GetFrame(0), 5, 1e-4f);
  EXPECT_FLOAT_EQ(s.GetImageIndex(nullptr, 0), 45);
  EXPECT_EQ(s.GetImageIndex(nullptr, 7), 0);
  s.ClearTrack(1);
  EXPECT_EQ(s.GetAnimation(1), "");
  std::vector<float> frames;
  EXPECT_TRUE(s.GetEventFrames("walk", "step", &frames));
  // The events lie at 0.5 and 1.0 seconds; at 30 frames a second that is frames 15 and 30.
  EXPECT_EQ(frames, (std::vector<float>{15, 30}));
  // Two separate refusals, each with its own warning: idle has no events at all, while walk has
  // events but none of the name asked for.
  EXPECT_FALSE(s.GetEventFrames("idle", "step", &frames));
  EXPECT_NE(debug.text.find("WARNING: Could not find any events in animation \"idle\"\n"), std::string::npos);
  EXPECT_FALSE(s.GetEventFrames("walk", "jump", &frames));
  EXPECT_NE(debug.text.find("WARNING: Could not find event with name \"jump\" in animation \"walk\"\n"),
            std::string::npos);
}

// The data's y points up: a bone at y 50 lies 50 pixels above the skeleton.
TEST_F(SkeletonTest, WorldTransformsAndBones) {
  CSkeletonInstance s(skeleton);
  Pose(&s, 0);
  // Bones stand in data order, root first, so index 1 is the arm.
  const CSkBone& arm = s.Skeleton()->Bones()[1];
  // The arm sits at (10, 50) in the data. With the skeleton at (100, 100) that is 100 + 10 = 110
  // across and 100 - 50 = 50 down.
  EXPECT_NEAR(arm.worldX, 110, 1e-4f);
  EXPECT_NEAR(arm.worldY, 50, 1e-4f);
  // The data's 90 degrees become -90 because the room's y points down.
  EXPECT_NEAR(arm.WorldRotationX(), -90, 1e-3f) << "turned counter-clockwise on screen";
  s.UpdatePose(0, 100, 100, -1, 1, 0, nullptr, nullptr);
  // 100 - 10 = 90.
  EXPECT_NEAR(s.Skeleton()->Bones()[1].worldX, 90, 1e-4f) << "a negative x scale mirrors";

  const int32_t map = DSMap_Create();
  ASSERT_TRUE(s.GetBoneData("arm", map));
  float value = 0;
  // A missing key gives -12345, which none of the expected values equals, so an absent entry fails
  // the comparison instead of passing as 0.
  auto real = [&](const char* key) {
    ScopedRValue k;
    RValue_SetString(k.value(), key);
    const DSMapElement* e = g_DSMaps.Get(map)->Find(k.value());
    return e ? RValue_ToReal(&e->value) : -12345.0;
  };
  EXPECT_EQ(real("y"), 50);
  // Bone data is given in the data's own terms: 90 here, not the -90 of the world rotation above.
  EXPECT_EQ(real("angle"), 90);
  EXPECT_EQ(real("length"), 20);
  EXPECT_FALSE(s.GetBoneData("nope", map));
  // A map id that was not created is refused, like the unknown bone before it.
  EXPECT_FALSE(s.GetBoneData("arm", map + 100));

  // Equal world coordinates: the local ones are taken instead.
  Pose(&s, 0);
  // The pose just before this undoes the mirroring, so the arm is back at world (110, 50) when its
  // state is read.
  ASSERT_TRUE(s.GetBoneState("arm", map));
  DSMap_AddReal(map, "x", 3);
  DSMap_Clear(map);
  // Taken from the bone itself, not written as 110 and 50, because the comparison is one of
  // equality and a rounded number could count as a new place.
  DSMap_AddReal(map, "worldX", s.Skeleton()->Bones()[1].worldX);
  DSMap_AddReal(map, "worldY", s.Skeleton()->Bones()[1].worldY);
  DSMap_AddReal(map, "x", 3);
  DSMap_AddReal(map, "y", 4);
  ASSERT_TRUE(s.SetBoneState("arm", map));
  EXPECT_EQ(s.Skeleton()->Bones()[1].x, 3);
  EXPECT_EQ(s.Skeleton()->Bones()[1].y, 4);
  // A new world point becomes the parent's local one (y turned over).
  DSMap_Clear(map);
  DSMap_AddReal(map, "worldX", 120);
  DSMap_AddReal(map, "worldY", 80);
  ASSERT_TRUE(s.SetBoneState("arm", map));
  // Relative to the skeleton at (100, 100): 120 - 100 = 20 across, and 100 - 80 = 20 up.
  EXPECT_NEAR(s.Skeleton()->Bones()[1].x, 20, 1e-4f);
  EXPECT_NEAR(s.Skeleton()->Bones()[1].y, 20, 1e-4f);
  (void)value;
  DSMap_Destroy(map);
}

TEST_F(SkeletonTest, SlotsSkinsAndAttachments) {
  CSkeletonInstance s(skeleton);
  // Red is the lowest byte and the top byte is 0xFF. The value is 64 bits wide, so opaque white,
  // 0xFFFFFFFF, stays distinct from the -1 that answers for an unknown slot.
  EXPECT_EQ(s.GetSlotColour("body"), 0xFF0000FFLL) << "pure red";
  EXPECT_EQ(s.GetSlotColour("nope"), -1);
  // An unknown slot counts as opaque, where its colour answers -1.
  EXPECT_FLOAT_EQ(s.GetSlotAlpha("nope"), 1.0f);
  s.SetSlotColour("body", 0x00FF00);
  s.SetSlotAlpha("body", 0.5f);
  EXPECT_EQ(s.GetSlotColour("body"), 0xFF00FF00LL) << "the top byte stays 0xFF whatever the alpha";
  EXPECT_FLOAT_EQ(s.GetSlotAlpha("body"), 0.5f);

  EXPECT_EQ(s.GetAttachment("body"), "body");
  EXPECT_TRUE(s.SetAttachment("body", "body2")) << "found in another skin";
  // Attachments are looked up by slot and name together, so body2, which belongs to the body slot,
  // is not found for the arm.
  EXPECT_FALSE(s.SetAttachment("arm", "body2"));
  s.ApplyAttachment("body", "body2", false);
  EXPECT_EQ(s.GetAttachment("body"), "body2");
  s.ApplyAttachment("body", "body2", true);
  EXPECT_EQ(s.GetAttachment("body"), "body2") << "created only: nothing found, nothing changes";
  // A null name empties the slot.
  s.ApplyAttachment("body", nullptr, false);
  EXPECT_EQ(s.GetAttachment("body"), "");
  // The slot was emptied just before, so the attachment found after this call can only come from
  // the reset.
  s.SetSkin("alt");
  EXPECT_EQ(s.GetSkin(), "alt");
  EXPECT_EQ(s.GetAttachment("body"), "body") << "slots reset: the setup attachment from the default skin";
  // A null name selects the default skin.
  s.SetSkin(nullptr);
  EXPECT_EQ(s.GetSkin(), "default");
}

TEST_F(SkeletonTest, MixesCrossfade) {
  CSkeletonInstance s(skeleton);
  // Has to come before SetAnimation, which looks up the mix between the playing animation, walk,
  // and the new one.
  s.Mix("walk", "idle", 0.5f);
  EXPECT_TRUE(s.SetAnimation("idle")) << "the new entry mixes from walk";
  // Halfway through the mix idle's root translation (y 30 over 1 s) counts half.
  s.State()->Update(0.25f);
  s.State()->Apply(s.Skeleton());
  // After 0.25 s idle alone would have moved the root 30 * 0.25 = 7.5. The mix is 0.25 / 0.5 =
  // half done, so 3.75 arrives.
  EXPECT_NEAR(s.Skeleton()->Bones()[0].y, 7.5f * 0.5f, 1e-4f);
  s.State()->Update(0.25f);
  s.State()->Apply(s.Skeleton());
  // At 0.5 s idle counts in full: 30 * 0.5 = 15.
  EXPECT_NEAR(s.Skeleton()->Bones()[0].y, 15, 1e-4f) << "the mix is over";
  // The finished mix lets go of the old entry, so walk no longer has any part in the pose.
  EXPECT_EQ(s.State()->Track(0)->mixingFrom, nullptr);
}

TEST_F(SkeletonTest, EventsFireOnlyForward) {
  const CSkSkeletonData* data = skeleton->Data();
  // Declared before the state that is given its address, so it is destroyed after it.
  CSkAnimationStateData stateData(data);
  CSkAnimationState state(&stateData);
  std::vector<int32_t> seen;
  // The listener captures nothing and receives the vector through the user pointer instead.
  state.SetListener([](void* user, int32_t, const CSkEvent& e) { static_cast<std::vector<int32_t>*>(user)->push_back(e.intValue); },
                    &seen);
  // Walk loops every 1.5 s, with the event of value 3 at 0.5 s and the one of value 7 at 1.0 s.
  state.SetAnimation(0, data->FindAnimation("walk"), true);
  // The time goes 0, 0.6, 0.3, 1.1, 2.6, 1.6. The first step passes 0.5; the third passes 0.5
  // again and then 1.0; the fourth is in the second loop and passes 2.0 and 2.5. The two steps
  // back cross events too and must report none.
  const struct {
    float delta;
    std::vector<int32_t> events;
  } kSteps[] = {{0.6f, {3}}, {-0.3f, {}}, {0.8f, {3, 7}}, {1.5f, {3, 7}}, {-1.0f, {}}};
  for (const auto& step : kSteps) {
    seen.clear();
    state.Update(step.delta);
    EXPECT_EQ(seen, step.events) << step.delta;
  }
}

TEST_F(SkeletonTest, CurvesEase) {
  // Stepped holds its start value, so 0.75 still gives 0. The first Bezier curve is symmetric
  // about its middle, so 0.5 maps to 0.5. In the last, s^3 = 0.5 gives s = 0.7937, and 1 -
  // 0.2063^3 = 0.99122.
  const struct {
    CSkCurve curve;
    float t, value;
  } kCases[] = {
      {{CSkCurve::Linear, {}}, 0.25f, 0.25f},
      {{CSkCurve::Stepped, {}}, 0.75f, 0.0f},
      {{CSkCurve::Bezier, {0.25f, 0, 0.75f, 1}}, 0.5f, 0.5f},
      // Control points (0, 1) and (0, 1): x = s^3, y = 1 - (1 - s)^3.
      {{CSkCurve::Bezier, {0, 1, 0, 1}}, 0.5f, 0.99122f},
  };
  // The tolerance leaves room for a curve that is approximated and not solved exactly.
  for (const auto& c : kCases) EXPECT_NEAR(c.curve.Apply(c.t), c.value, 2e-3f) << c.t;
}

TEST_F(SkeletonTest, BoundsAndCollisions) {
  CSkeletonInstance s(skeleton);
  int32_t box[4] = {};
  ASSERT_TRUE(s.GetBoundingBox(box, 0, 100, 100, 1, 1, 0));
  // Left, top, right and bottom in the room. The polygon is an L turned about: a column at x
  // 104..116 and a foot at y 88..100, with an empty notch at x 84..104, y 68..88.
  EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{84, 68, 116, 100}));
  // The rectangle round the whole polygon crosses none of its edges and so is no hit, although it
  // covers the shape. The ellipse over the column is the opposite case: it lies wholly inside the
  // polygon, 106..114 within 104..116, and does hit.
  const struct {
    const char* name;
    // Line, rectangle and ellipse share this signature: the frame, the skeleton's place, scale and
    // angle, and then four coordinates of the shape.
    bool (CSkeletonInstance::*test)(float, float, float, float, float, float, float, float, float, float);
    float a, b, c, d;
    bool hit;
  } kCases[] = {
      {"a line across the foot", &CSkeletonInstance::CollisionLine, 80, 95, 120, 95, true},
      {"a line in the notch", &CSkeletonInstance::CollisionLine, 90, 70, 100, 85, false},
      {"a rectangle round the whole polygon", &CSkeletonInstance::CollisionRectangle, 60, 0, 300, 105, false},
      {"a rectangle across an edge", &CSkeletonInstance::CollisionRectangle, 110, 60, 130, 70, true},
      {"an ellipse over the column", &CSkeletonInstance::CollisionEllipse, 106, 70, 114, 78, true},
      {"an ellipse in the notch", &CSkeletonInstance::CollisionEllipse, 88, 70, 100, 84, false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ((s.*c.test)(0, 100, 100, 1, 1, 0, c.a, c.b, c.c, c.d), c.hit) << c.name;
  EXPECT_TRUE(s.CollisionPoint(0, 100, 100, 1, 1, 0, 110, 80));
  // (95, 80) falls in the notch, so a test against the box alone would wrongly report a hit.
  EXPECT_FALSE(s.CollisionPoint(0, 100, 100, 1, 1, 0, 95, 80)) << "inside the box, outside the polygon";
  std::string name;
  std::vector<float> points;
  ASSERT_TRUE(s.GetBounds(0, &name, &points));
  EXPECT_EQ(name, "hitbox");
  // Six corners, each an x and a y.
  EXPECT_EQ(points.size(), 12u);
  // The skeleton has a single bounding polygon, so index 1 is already past the end.
  EXPECT_FALSE(s.GetBounds(1, &name, &points));

  // A skeleton without bounding boxes has no box.
  ASSERT_TRUE(Load(SkeletonFile(R"({"bones": [{"name": "root"}]})", kAtlas)));
  CSkeletonInstance plain(Sprite_Get(0)->GetSkeleton());
  EXPECT_FALSE(plain.GetBoundingBox(box, 0, 0, 0, 1, 1, 0));
}

// The box is posed without the instance's events, also while that instance
// is being drawn: its animation-update event, which a draw's pose runs,
// may itself ask for the box, and a pose with the instance there would run
// the event again inside itself without end.
TEST_F(SkeletonTest, ABoxAskedForWhileTheInstanceIsDrawnRunsNoEventOfIt) {
  std::string room = ReadText(QZ_SKELETON_ROOM);
  const std::string hero = R"({"name": "objHero", "sprite": 0)";
  // Checked first, because replace throws when the text was not found and its position is npos.
  ASSERT_NE(room.find(hero), std::string::npos);
  // Adds the animation-update event to the hero, bound to the handler this file defines.
  room.replace(room.find(hero), hero.size(), hero + ", " + GameJson_Events({{7, GameJson_Event(58, "objHero_Other_58")}}));
  ASSERT_TRUE(Load(room));
  Run_StartFirstRoom();
  // The hero's id in the room file. The instance exists only once the first room has started.
  CInstance* instance = Instance_Find(100001);
  ASSERT_NE(instance, nullptr);
  CSkeletonInstance* s = instance->GetSkeletonInstance();
  ASSERT_NE(s, nullptr);
  // Drops what was logged while the room started, so the count below covers the one pose.
  Handlers_Reset();
  int32_t box[4] = {};
  Handlers_SetHook("objHero_Other_58", [&](CInstance* self, CInstance*) {
    // The limit of 4 calls ends the recursion if the box does run the event again. The test then
    // fails on the list of names instead of exhausting the stack.
    if (g_HandlerCalls.size() < 4) self->GetSkeletonInstance()->GetBoundingBox(box, 0, 100, 100, 1, 1, 0);
  });
  {
    // Marks the instance as the one being drawn for as long as the pose runs, which is the state
    // the box request has to cope with.
    CSpriteDrawInstanceScope drawing(instance);
    s->UpdatePose(1, 100, 100, 1, 1, 0, instance, nullptr);  // as the draw poses it
  }
  // Exactly one call, from the pose itself; the box request inside the handler added none.
  EXPECT_EQ(Handlers_Names(), (std::vector<std::string>{"objHero_Other_58"}));
  EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{84, 68, 116, 100}));
  Handlers_Reset();
  ResetRunState();
}

TEST_F(SkeletonTest, FindSlotListsTheLaterDrawnFirst) {
  const int32_t list = DSList_Create();
  // (110, 80) lies in the column of the hitbox and on the body's region. The body comes later in
  // the draw order, so it is listed first.
  skeleton->FindSlot(nullptr, nullptr, nullptr, 0, 100, 100, 1, 1, 0, 110, 80, list);
  const CDS_List* l = g_DSLists.Get(list);
  ASSERT_EQ(l->m_count, 2);
  EXPECT_STREQ(RValue_GetCString(&l->m_items[0]), "body");
  EXPECT_STREQ(RValue_GetCString(&l->m_items[1]), "hitbox");
  // The same list is passed again on purpose: a search that finds nothing must empty it, not leave
  // the two old names.
  skeleton->FindSlot(nullptr, nullptr, nullptr, 0, 100, 100, 1, 1, 0, 0, 0, list);
  EXPECT_EQ(g_DSLists.Get(list)->m_count, 0);
  DSList_Destroy(list);
}

TEST_F(SkeletonTest, CopiesKeepTheirSource) {
  CSkeletonInstance a(skeleton);
  a.SetAnimationExt("walk", 0);
  // This mix shows itself only in the last check: without it SetAnimation("idle") on the copy
  // would return false.
  a.Mix("walk", "idle", 0.25f);
  a.SetSkin("alt");
  a.ApplyAttachment("body", "body2", false);
  a.drawCollision = true;
  Pose(&a, 12);
  CSkeletonInstance b(skeleton);
  b.CopyFrom(a);
  EXPECT_EQ(b.GetAnimation(0), "walk");
  EXPECT_EQ(b.GetSkin(), "alt");
  EXPECT_EQ(b.GetAttachment("body"), "body2");
  EXPECT_TRUE(b.drawCollision);
  // The copy is never posed itself, so its bones can only agree if the pose was copied as well.
  EXPECT_NEAR(b.Skeleton()->Bones()[1].worldX, a.Skeleton()->Bones()[1].worldX, 1e-4f);
  EXPECT_FLOAT_EQ(b.State()->Track(0)->trackTime, a.State()->Track(0)->trackTime);
  EXPECT_TRUE(b.SetAnimation("idle")) << "the mixes came along";
}

}  // namespace

namespace {
// A skeleton freed while its pose runs (an event changing the sprite) goes
// only once the pose is over.
TEST_F(SkeletonTest, FreeingWaitsForThePose) {
  // Made with new and never deleted here, because SkeletonInstance_Release takes care of freeing
  // it.
  auto* s = new CSkeletonInstance(skeleton);
  // Stands for a pose in progress, which holds the instance through this count.
  s->busy = 1;
  SkeletonInstance_Release(s);
  // Reading the instance after its release is valid only because the count deferred the freeing.
  EXPECT_TRUE(s->freePending);
  Pose(s, 3);
  // The inner pose must give the count back as it found it. Falling to 0 would let go of an
  // instance the outer pose still uses.
  EXPECT_EQ(s->busy, 1) << "still held";
  s->busy = 0;
  // Nothing holds it now, so this call frees it and the pointer must not be used afterwards.
  SkeletonInstance_Release(s);
}
}  // namespace

namespace {
// The L-shaped polygon (room x 84..116, y 68..100, the notch x 84..104,
// y 68..88) against a sprite's frame of 8 x 8 and against another skeleton.
TEST_F(SkeletonTest, ASpriteChangeBringsTheNewSpritesSkeleton) {
  auto* inst = new CInstance(0, 0, 100000, -1, false);
  // Roots the instance, so that the collector does not take it while the test uses it.
  GC_AddRoot(inst);
  inst->SetSpriteIndex(0);
  ASSERT_NE(inst->skeleton, nullptr) << "made with the skeleton sprite";
  EXPECT_EQ(inst->skeleton->Sprite(), skeleton);
  // Sprite 1 has no skeleton, so the instance must end up without one and not keep a pointer to
  // the old sprite's.
  inst->SetSpriteIndex(1);
  EXPECT_EQ(inst->skeleton, nullptr) << "the old one goes with its sprite";
}

TEST_F(SkeletonTest, CollisionsWithSpritesAndSkeletons) {
  CSkeletonInstance s(skeleton);
  CSprite sprite;
  sprite.width = sprite.height = 8;
  sprite.frameCount = 1;
  sprite.collisionKind = SPRITE_COLLISION_BOX;
  // It decides the mask cases: with the sprite at (106, 72) the pixel is at (108, 74), in the
  // column. At (100, 72) the frame reaches the column, but the pixel at (102, 74) is still in the
  // notch.
  CSpriteMask one;  // one solid pixel at (2, 2)
  one.Resize(8, 8);
  one.Set(2, 2, true);
  CSpriteMask none;
  none.Resize(8, 8);
  // The frame runs 8 right and 8 down from x, y. At (100, 80) it covers x 100..108 and reaches the
  // column at 104; mirrored it covers 92..100 and stays in the notch. Turned -90 at (96, 80) it
  // covers x 88..96, y 80..88, in the notch. Turned 90 at (104, 72) it covers x 104..112, y
  // 64..72, and meets the column's top at 68.
  struct Case {
    const char* name;
    float x, y, xscale, angle;
    const CSpriteMask* mask;
    bool hit;
  } cases[] = {
      {"in the notch", 90, 72, 1, 0, nullptr, false},
      {"over the column", 106, 72, 1, 0, nullptr, true},
      {"over the column, an empty mask", 106, 72, 1, 0, &none, false},
      {"over the column, its one pixel there", 106, 72, 1, 0, &one, true},
      {"its one pixel in the notch", 100, 72, 1, 0, &one, false},
      {"mirrored into the notch", 100, 80, -1, 0, nullptr, false},
      {"reaching the column", 100, 80, 1, 0, nullptr, true},
      {"turned a quarter into the notch", 96, 80, 1, -90, nullptr, false},
      {"turned a quarter onto the column", 104, 72, 1, 90, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sprite.masks.clear();
    // A precise sprite is tested pixel by pixel through its mask, a box sprite by its frame alone,
    // so the kind has to follow the case.
    sprite.collisionKind = c.mask ? SPRITE_COLLISION_PRECISE : SPRITE_COLLISION_BOX;
    if (c.mask) sprite.masks.push_back(*c.mask);
    // The frame's box in the room, wide enough for every turn.
    const SpriteRect box = {int32_t(c.x) - 8, int32_t(c.y) - 8, int32_t(c.x) + 8, int32_t(c.y) + 8};
    EXPECT_EQ(s.CollisionSprite(0, 100, 100, 1, 1, 0, &sprite, box, 0, c.x, c.y, c.xscale, 1, c.angle), c.hit);
  }
  CSkeletonInstance other(skeleton);
  // Moved 10 to the right, the other polygon spans x 94..126 and overlaps this one. At x 200 it
  // spans 184..216, well clear of 116.
  EXPECT_TRUE(s.CollisionSkeleton(0, 100, 100, 1, 1, 0, &other, 0, 110, 100, 1, 1, 0));
  EXPECT_FALSE(s.CollisionSkeleton(0, 100, 100, 1, 1, 0, &other, 0, 200, 100, 1, 1, 0));
  // Without another skeleton there is nothing to hit, and the answer is false.
  EXPECT_FALSE(s.CollisionSkeleton(0, 100, 100, 1, 1, 0, nullptr, 0, 100, 100, 1, 1, 0));
}
}  // namespace

/*
 * Checks the built-in variables of an instance by writing and reading them by name through the
 * variable table, then looking at the instance's own fields and flags. Tables of rows cover the
 * plain conversions (narrowing, rounding, truncation), and single tests cover writes with side
 * effects, such as the depth list, the collision tree and the path record. Some tests set fields
 * directly to reach a state the setters would not leave. Globals that a test changes, such as the
 * current tree or room, are shared with the other tests and have to be put back.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Run/Frame/Run_Step.h"
#include "Variable/BuiltInInstanceFixture.h"

namespace {

// Float fields that a write stores narrowed and a read gives back widened.
struct FloatRow {
  const char* name;
  // A pointer to member, so the test can look at the stored float itself and not only at what the
  // getter makes of it.
  float CInstance::*field;
};
const FloatRow kFloatRows[] = {
    {"x", &CInstance::x},
    {"y", &CInstance::y},
    {"xprevious", &CInstance::xprevious},
    {"yprevious", &CInstance::yprevious},
    {"xstart", &CInstance::xstart},
    {"ystart", &CInstance::ystart},
    {"friction", &CInstance::friction},
    {"gravity", &CInstance::gravity},
    {"gravity_direction", &CInstance::gravity_direction},
    {"image_index", &CInstance::image_index},
    {"image_xscale", &CInstance::image_xscale},
    {"image_yscale", &CInstance::image_yscale},
    {"image_angle", &CInstance::image_angle},
    {"image_alpha", &CInstance::image_alpha},
    {"image_speed", &CInstance::image_speed},
    {"depth", &CInstance::depth},
};

TEST_F(BuiltInInstanceTest, FloatFieldsStoreTheNarrowedValueAndReadItBackWidened) {
  for (const FloatRow& row : kFloatRows) {
    CInstance* inst = NewInstance();
    // 1.1 has no exact float, so the double 1.1 and the widened 1.1f differ; a field kept as a
    // double, or a read that rounds, would fail here.
    EXPECT_TRUE(Write(inst, row.name, 1.1)) << row.name;
    EXPECT_EQ(inst->*row.field, 1.1f) << row.name;
    EXPECT_EQ(ReadReal(inst, row.name), double(1.1f)) << row.name;
  }
}

TEST_F(BuiltInInstanceTest, PositionAndMotionWritesGoThroughTheRecordsSetters) {
  CInstance* inst = NewInstance(10, 20);
  // Each coordinate is written alone, and the other must survive, since both may pass through one
  // position setter.
  ASSERT_TRUE(Write(inst, "x", 7));
  EXPECT_EQ(inst->x, 7.0f);
  EXPECT_EQ(inst->y, 20.0f);
  ASSERT_TRUE(Write(inst, "y", 8));
  EXPECT_EQ(inst->x, 7.0f);
  EXPECT_EQ(inst->y, 8.0f);

  Write(inst, "hspeed", 3);
  Write(inst, "vspeed", -4);
  // Components and polar form are kept in step: 3 and -4 give speed 5. Raising the speed to 10
  // keeps the direction and doubles the components, so hspeed is 6. Turning to 180 then keeps the
  // speed and puts all of it in hspeed as -10.
  EXPECT_FLOAT_EQ(float(ReadReal(inst, "speed")), 5.0f);
  Write(inst, "speed", 10);
  EXPECT_FLOAT_EQ(float(ReadReal(inst, "hspeed")), 6.0f);
  Write(inst, "direction", 180);
  EXPECT_FLOAT_EQ(inst->hspeed, -10.0f);

  // Friction and gravity are stored without touching the motion.
  Write(inst, "gravity", 2);
  Write(inst, "friction", 1);
  EXPECT_FLOAT_EQ(inst->speed, 10.0f);
}

// Integer-valued writes: narrowed then rounded with ties to even, except
// the time-line flags (rounded, then greater than 0.5) and truncations.
struct RoundRow {
  const char* name;
  double written;
  double read;
};
// Solid, visible and persistent are true for any non-zero rounded value, so -1 gives 1; the
// time-line flags must exceed 0.5, so -1 gives 0. 4.5000001 shows that narrowing comes first: as a
// float it is exactly 4.5, and the tie goes to 4. sprite_index truncates toward zero, 2.9 to 2 and
// -1.9 to -1.
const RoundRow kRoundRows[] = {
    {"solid", 0.5, 0},  {"solid", -1, 1},      {"solid", 1.5, 1},         {"visible", 0.4, 0},
    {"visible", 2.5, 1}, {"persistent", -0.5, 0}, {"persistent", 3, 1},    {"mask_index", 2.5, 2},
    {"mask_index", 3.5, 4}, {"mask_index", -2.5, -2}, {"path_endaction", 2.5, 2}, {"path_endaction", 1.5, 2},
    {"timeline_index", 0.5, 0}, {"timeline_index", 4.5000001, 4}, {"timeline_running", 0.5, 0},
    {"timeline_running", 1.5, 1}, {"timeline_running", -1, 0}, {"timeline_loop", 0.51, 1},
    {"timeline_loop", 0.49, 0}, {"sprite_index", 2.9, 2}, {"sprite_index", -1.9, -1},
};

TEST_F(BuiltInInstanceTest, IntegerWritesRoundTiesToEvenOrTruncateAsTheVariableSays) {
  for (const RoundRow& row : kRoundRows) {
    // A new instance for each row, so that a read cannot return what an earlier row stored.
    CInstance* inst = NewInstance();
    EXPECT_TRUE(Write(inst, row.name, row.written)) << row.name << " " << row.written;
    EXPECT_EQ(ReadReal(inst, row.name), row.read) << row.name << " " << row.written;
  }
}

TEST_F(BuiltInInstanceTest, FlagWritesSetTheFlagBits) {
  CInstance* inst = NewInstance();
  // Starting from no flags lets the checks compare the whole word, which also catches a write that
  // disturbs a bit it does not own.
  inst->flags = 0;
  Write(inst, "visible", 1);
  Write(inst, "persistent", 1);
  Write(inst, "timeline_running", 1);
  Write(inst, "timeline_loop", 1);
  EXPECT_EQ(inst->flags, uint32_t(INSTANCE_VISIBLE | INSTANCE_PERSISTENT | INSTANCE_TIMELINE_RUNNING |
                                  INSTANCE_TIMELINE_LOOP));
  Write(inst, "visible", 0);
  Write(inst, "timeline_loop", 0);
  EXPECT_EQ(inst->flags, uint32_t(INSTANCE_PERSISTENT | INSTANCE_TIMELINE_RUNNING));
  // These two variables have no setter, so their bits are set by hand.
  inst->flags |= INSTANCE_IN_TREE | INSTANCE_IN_SEQUENCE;
  EXPECT_EQ(ReadReal(inst, "in_collision_tree"), 1);
  EXPECT_EQ(ReadReal(inst, "in_sequence"), 1);
}

struct AlarmRow {
  int32_t index;
  double written;
  // The alarm that really receives the write, which differs from index when the index is outside 0
  // to 11.
  int slot;
  int32_t stored;
};
// Index 11 is the last one with its own alarm; 12, -1 and no index at all go to alarm 0. The value
// is truncated toward zero, so 2.9 is stored as 2 and -2.9 as -2.
const AlarmRow kAlarmRows[] = {
    {12, 5, 0, 5}, {3, 2.9, 3, 2}, {3, -2.9, 3, -2}, {11, 7, 11, 7}, {-1, 9, 0, 9}, {ARRAY_INDEX_NONE, 4, 0, 4},
};

TEST_F(BuiltInInstanceTest, AlarmsReadTheIndexTruncateAndSendStrayIndicesToAlarmZero) {
  for (const AlarmRow& row : kAlarmRows) {
    CInstance* inst = NewInstance();
    ASSERT_TRUE(Write(inst, "alarm", row.written, row.index));
    EXPECT_EQ(inst->GetAlarm(row.slot), row.stored) << row.index;
    // Reading with the same stray index has to arrive at the same alarm as the write did.
    EXPECT_EQ(ReadReal(inst, "alarm", row.index), row.stored) << row.index;
  }
}

TEST_F(BuiltInInstanceTest, ReadOnlyVariablesHaveNoSetterAndRefuseWrites) {
  // The full list of instance variables with a setter. Giving a variable a setter, or taking one
  // away, means changing this set as well, because the loop compares it with canSet for each
  // record.
  const std::set<std::string> writable = {
      "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
      "friction", "gravity", "gravity_direction", "alarm", "solid", "visible", "persistent", "depth",
      "sprite_index", "image_index", "image_single", "image_xscale", "image_yscale", "image_angle", "image_alpha",
      "image_blend", "image_speed", "mask_index", "path_position", "path_positionprevious", "path_speed",
      "path_scale", "path_orientation", "path_endaction", "timeline_index", "timeline_position", "timeline_speed",
      "timeline_running", "timeline_loop", "layer", "phy_rotation", "phy_position_x", "phy_position_y",
      "phy_angular_velocity", "phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y",
      "phy_angular_damping", "phy_linear_damping", "phy_bullet", "phy_fixed_rotation", "phy_active"};
  CInstance* inst = NewInstance(3, 4);
  // Instance variables take the ids from 0 up to this count, so the loop reaches all of them
  // without naming them.
  for (int id = 0; id < g_BuiltinInstanceVariableCount; ++id) {
    const BuiltinVariableRecord* record = Variable_BuiltIn_GetRecord(id);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->getter, nullptr) << record->name;
    bool canSet = writable.count(record->name) != 0;
    EXPECT_EQ(record->canSet, canSet) << record->name;
    if (canSet) continue;
    // The value is read before and after because a setter could return false and still have
    // changed something.
    RValue before = Read(inst, record->name);
    RValue v = RValue_MakeReal(77);
    EXPECT_FALSE(Variable_BuiltIn_Set(inst, id, 0, &v)) << record->name;
    RValue after = Read(inst, record->name);
    EXPECT_EQ(before.kind, after.kind) << record->name;
    // The real member holds the value only for this kind; for other kinds the check stops at the
    // kind.
    if (RValue_Kind(&before) == RVK_REAL) {
      EXPECT_EQ(before.real, after.real) << record->name;
    }
  }
}

TEST_F(BuiltInInstanceTest, IdentityReads) {
  NewObject(4);
  CInstance* inst = NewInstance(0, 0, 4);
  EXPECT_EQ(ReadReal(inst, "id"), inst->id);
  EXPECT_EQ(ReadReal(inst, "object_index"), 4);
  const char* className = inst->m_className;
  inst->m_className = "Object";  // a plain struct has no instance id
  EXPECT_EQ(ReadReal(inst, "id"), -1);
  // The name is put back before the other reads, so that only the id read sees a plain struct.
  inst->m_className = className;
  EXPECT_EQ(ReadReal(inst, "iap_data"), -1);
  EXPECT_EQ(ReadReal(inst, "async_load"), -1);
  EXPECT_EQ(ReadReal(inst, "event_data"), -1);
  EXPECT_EQ(ReadReal(inst, "webgl_enabled"), 1);
  // The step's time and the device's anti-aliasing levels, as recorded.
  ScopedSwitch<int64_t> step(g_StepDelta, 16667);
  // The levels are a bit mask and are passed on as one: 2, 4 and 8 together read as 14.
  ScopedSwitch<int32_t> levels(g_DisplayAACapability, 2 | 4 | 8);
  EXPECT_EQ(ReadReal(inst, "delta_time"), 16667);
  EXPECT_EQ(ReadReal(inst, "display_aa"), 14);
}

TEST_F(BuiltInInstanceTest, DepthListsAChangedInstanceOnce) {
  CInstance* inst = NewInstance();
  // Emptied first, so the counts below come from these writes alone.
  InstanceList_Clear(&g_DepthChangedInstances);
  // Writing the depth it already has is no change and must not list the instance.
  Write(inst, "depth", inst->depth);
  EXPECT_EQ(g_DepthChangedInstances.count, 0);
  Write(inst, "depth", 5);
  // The second change finds the instance already listed: the list stays at one entry while the
  // field takes the newer depth.
  Write(inst, "depth", -5);
  ASSERT_EQ(g_DepthChangedInstances.count, 1);
  EXPECT_EQ(g_DepthChangedInstances.items[0], inst);
  EXPECT_EQ(inst->depth, -5.0f);
}

// Stands in for the collision tree and notes the name of each call in order, without keeping any
// instances.
struct TreeSpy : IRTree {
  std::vector<std::string> calls;
  void MarkInstanceDirty(CInstance*) override { calls.push_back("dirty"); }
  void UpdateInstance(CInstance*, const CInstanceBox&) override { calls.push_back("update"); }
  void RemoveInstance(CInstance*) override { calls.push_back("remove"); }
};

TEST_F(BuiltInInstanceTest, SolidTellsTheCollisionTreeUnlessItKeepsEveryInstance) {
  ScopedSwitch allInstancesInTree(g_AllInstancesInTree);
  TreeSpy spy;
  IRTree* old = RTree_Set(&spy);
  CObjectDef& keeper = NewObject(2);
  // This object flag is one of the two ways an instance stays in the tree whether solid or not;
  // g_AllInstancesInTree, used further down, is the other.
  keeper.flags = OBJECTDEF_COLLISION_B;
  CInstance* plain = NewInstance();
  CInstance* kept = NewInstance(0, 0, 2);
  // Cleared by hand so that finding the bit set after the write proves that the write set it.
  plain->flags &= ~INSTANCE_BBOX_DIRTY;
  spy.calls.clear();  // what making the instances told the tree

  Write(plain, "solid", 1);
  EXPECT_EQ(plain->flags & (INSTANCE_SOLID | INSTANCE_BBOX_DIRTY), uint32_t(INSTANCE_SOLID | INSTANCE_BBOX_DIRTY));
  Write(plain, "solid", 0);
  EXPECT_EQ(plain->flags & INSTANCE_SOLID, 0u);
  Write(kept, "solid", 0);
  allInstancesInTree.Set(true);
  Write(plain, "solid", 0);
  allInstancesInTree.Set(false);
  // Only the first two writes may reach the tree: solid on marks the instance dirty, solid off
  // removes it. The writes to the kept instance and under g_AllInstancesInTree add nothing.
  EXPECT_EQ(spy.calls, (std::vector<std::string>{"dirty", "remove"}));
  // The spy is a local object, so the old tree must be back in place before this function returns.
  RTree_Set(old);
}

TEST_F(BuiltInInstanceTest, ImageSingleSwitchesBetweenAFrameAndAnimation) {
  CInstance* inst = NewInstance();
  inst->image_index = 1;
  inst->image_speed = 0.5f;
  // The variable stands for a fixed frame only while image_speed is 0; at any other speed it reads
  // as -1.
  EXPECT_EQ(ReadReal(inst, "image_single"), -1);
  // A negative value starts the animation: the speed becomes 1 and the frame stays where it was.
  // Zero or more, as with 2 below, picks that frame and stops it with speed 0.
  Write(inst, "image_single", -3);
  EXPECT_EQ(inst->image_index, 1.0f);
  EXPECT_EQ(inst->image_speed, 1.0f);
  Write(inst, "image_single", 2);
  EXPECT_EQ(inst->image_index, 2.0f);
  EXPECT_EQ(inst->image_speed, 0.0f);
  EXPECT_EQ(ReadReal(inst, "image_single"), 2);
  // NaN does not equal 0, so it counts as animating and reads as -1.
  inst->image_speed = NAN;
  EXPECT_EQ(ReadReal(inst, "image_single"), -1);
  // image_index is not wrapped into the frame count.
  Write(inst, "image_index", 40);
  EXPECT_EQ(inst->image_index, 40.0f);
}

TEST_F(BuiltInInstanceTest, SpriteSizesAreScaledAndZeroWithoutASprite) {
  CSprite& sprite = NewSprite(3);
  sprite.width = 10;
  sprite.height = 6;
  sprite.xOrigin = 3;
  sprite.yOrigin = 1;
  CInstance* inst = NewInstance();
  // No sprite is set yet, so there is nothing to scale and the sizes and offsets are 0.
  EXPECT_EQ(ReadReal(inst, "sprite_width"), 0);
  EXPECT_EQ(ReadReal(inst, "sprite_yoffset"), 0);
  inst->sprite_index = 3;
  inst->image_xscale = 2;
  inst->image_yscale = -0.5f;
  // The scale keeps its sign: width 10 times 2 is 20, height 6 times -0.5 is -3, and the origin at
  // 3 and 1 becomes 6 and -0.5. Callers must expect negative sizes.
  EXPECT_EQ(ReadReal(inst, "sprite_width"), 20);
  EXPECT_EQ(ReadReal(inst, "sprite_height"), -3);
  EXPECT_EQ(ReadReal(inst, "sprite_xoffset"), 6);
  EXPECT_EQ(ReadReal(inst, "sprite_yoffset"), -0.5);
}

TEST_F(BuiltInInstanceTest, BlendAndAlphaRecomputeTheDefaultTransformFlag) {
  CInstance* inst = NewInstance();
  // Works out the flag once from the starting values, so that the changes below are measured from
  // a known state.
  inst->UpdateDefaultTransformFlag();
  ASSERT_NE(inst->flags & INSTANCE_DEFAULT_TRANSFORM, 0u);
  Write(inst, "image_alpha", 0.5);
  EXPECT_EQ(inst->flags & INSTANCE_DEFAULT_TRANSFORM, 0u);
  Write(inst, "image_alpha", 1);
  EXPECT_NE(inst->flags & INSTANCE_DEFAULT_TRANSFORM, 0u);
  // All 32 bits are kept and read back as a positive number. 0xFFFFFFFF is not the default
  // 0xFFFFFF, so the flag goes off although the lower 24 bits agree.
  Write(inst, "image_blend", 4294967295.0);
  EXPECT_EQ(inst->image_blend, 0xFFFFFFFFu);
  EXPECT_EQ(ReadReal(inst, "image_blend"), 4294967295.0);
  EXPECT_EQ(inst->flags & INSTANCE_DEFAULT_TRANSFORM, 0u);
  Write(inst, "image_blend", 0xFFFFFF);
  EXPECT_NE(inst->flags & INSTANCE_DEFAULT_TRANSFORM, 0u);
}

TEST_F(BuiltInInstanceTest, BoundingBoxIsRecomputedWhenOutOfDate) {
  CInstance* inst = NewInstance();
  inst->x = 5.7f;
  inst->y = -2.2f;
  // x and y were assigned directly, so nothing has marked the box as out of date; without this bit
  // the read would return the old box.
  inst->flags |= INSTANCE_BBOX_DIRTY;
  EXPECT_EQ(ReadReal(inst, "bbox_left"), 5);
  EXPECT_EQ(inst->flags & INSTANCE_BBOX_DIRTY, 0u);
  // The edges are truncated toward zero: 5.7 gives 5 and -2.2 gives -2, where rounding down would
  // give -3.
  EXPECT_EQ(ReadReal(inst, "bbox_top"), -2);
  inst->bbox_right = 99;  // a box up to date is read as it is
  EXPECT_EQ(ReadReal(inst, "bbox_right"), 99);
}

TEST_F(BuiltInInstanceTest, PathVariablesReadDefaultsUntilAWriteMakesTheRecord) {
  CInstance* inst = NewInstance();
  const std::pair<const char*, double> missing[] = {
      {"path_index", -1},       {"path_position", 0},      {"path_speed", 0},
      {"path_endaction", 0},    {"timeline_index", -1},    {"timeline_position", -1},
      {"timeline_speed", -1},
  };
  for (auto [name, value] : missing) EXPECT_EQ(ReadReal(inst, name), value) << name;
  // Reading must not create the record; instances that never use a path or time line go without
  // one.
  EXPECT_EQ(inst->pathRec, nullptr);
  Write(inst, "timeline_speed", 2);
  ASSERT_NE(inst->pathRec, nullptr);
  // A new record has defaults of its own: the position was -1 while there was no record and is 0
  // now, although only the speed was written.
  EXPECT_EQ(ReadReal(inst, "timeline_position"), 0);
  EXPECT_EQ(ReadReal(inst, "timeline_index"), -1);
  EXPECT_EQ(ReadReal(inst, "timeline_speed"), 2);

  // Path positions are held between 0 and 1, so 1.5 is stored as 1 and a previous position of -1
  // as 0.
  Write(inst, "path_position", 1.5);
  EXPECT_EQ(inst->pathRec->position, 1.0f);
  Write(inst, "path_positionprevious", -1);
  EXPECT_EQ(inst->pathRec->positionPrevious, 0.0f);
  Write(inst, "path_scale", 1.1);
  EXPECT_EQ(inst->pathRec->scale, 1.1f);
  Write(inst, "path_orientation", 90);
  EXPECT_EQ(ReadReal(inst, "path_orientation"), 90);
  Write(inst, "timeline_index", 7);  // not checked against the time lines
  EXPECT_EQ(inst->pathRec->timelineIndex, 7);
}

TEST_F(BuiltInInstanceTest, LayerAndSequenceReadAsNone) {
  CInstance* inst = NewInstance();
  inst->flags |= INSTANCE_ON_LAYER;
  inst->layerId = 3;
  // The read gives -1 even though the instance has a layer id and the flag set.
  EXPECT_EQ(ReadReal(inst, "layer"), -1);
  // The id is truncated to 5 and the on-layer flag is dropped, so the stored id changes while the
  // read stays at -1.
  Write(inst, "layer", 5.9);
  EXPECT_EQ(inst->layerId, 5);
  EXPECT_EQ(inst->flags & INSTANCE_ON_LAYER, 0u);
  EXPECT_EQ(ReadReal(inst, "layer"), -1);
  RValue seq = Read(inst, "sequence_instance");
  EXPECT_EQ(RValue_Kind(&seq), uint32_t(RVK_UNDEFINED));
}

TEST_F(BuiltInInstanceTest, PhysicsWithoutABodyReadsUndefinedAndRefusesWrites) {
  CObjectDef& def = NewObject(6);
  // The error text names the object, so it needs a known name.
  def.name = "obj_ball";
  CInstance* inst = NewInstance(0, 0, 6);
  bool ok = false;
  // Reading without a body is allowed and succeeds with undefined; only the write below raises an
  // error.
  RValue rotation = Read(inst, "phy_rotation", ARRAY_INDEX_NONE, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(RValue_Kind(&rotation), uint32_t(RVK_UNDEFINED));

  std::string message = Test_ErrorText([&] { Write(inst, "phy_rotation", 1); });
  EXPECT_NE(message.find("Can not set the physics property for object \"obj_ball\", as physics have not been "
                         "enabled for this object."),
            std::string::npos)
      << message;
  // Properties of the world are ignored between rooms.
  EXPECT_TRUE(Write(inst, "phy_position_x", 1));
  // The same kind of write now fails, because there is a current room and it has no physics.
  Common_SetCurrentRoom(&m_room);
  message = Test_ErrorText([&] { Write(inst, "phy_speed_y", 1); });
  EXPECT_NE(message.find("Can not set any physics properties as physics has not been in this room."),
            std::string::npos)
      << message;
}

TEST_F(BuiltInInstanceTest, ContactArraysCheckTheirIndexOnlyInARoom) {
  CInstance* inst = NewInstance();
  bool ok = false;
  // Outside a room the index is not looked at, so even -1 succeeds and gives undefined.
  RValue out = Read(inst, "phy_collision_x", -1, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(RValue_Kind(&out), uint32_t(RVK_UNDEFINED));
  Common_SetCurrentRoom(&m_room);
  const std::pair<const char*, int32_t> bad[] = {
      {"phy_collision_x", -1}, {"phy_collision_y", -3}, {"phy_col_normal_x", ARRAY_INDEX_NONE},
      {"phy_col_normal_y", -1}};
  for (auto [name, index] : bad) {
    // The names come from a structured binding, which a lambda could not capture directly before
    // C++20, so they are copied by init-capture.
    std::string message = Test_ErrorText([&, name = name, index = index] { Read(inst, name, index); });
    EXPECT_NE(message.find(std::string("Invalid index passed to ") + name + " " + std::to_string(index)),
              std::string::npos)
        << message;
  }
  // Index 0 passes the check, and with no contact to report the value is undefined, not an error.
  out = Read(inst, "phy_collision_y", 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(RValue_Kind(&out), uint32_t(RVK_UNDEFINED));
}

}  // namespace

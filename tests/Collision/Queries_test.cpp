// The collision queries as the builtins reach them: targets, precision,
// not-me, the _list forms and their order, the probe moves of the place
// queries, and which instances the queries file in the index.
#include "Collision/CollisionFixture.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Registry.h"

namespace {

// Asks the collision builtins about a fixed row of four instances with A as self, and checks the
// ids, counts and errors they give. The queries also change state: instances of an object without
// events enter the spatial index when a query first asks for their object or for all. Checks of
// treeFiled and of the object flags therefore depend on which queries ran earlier in the same
// test. The list tests go through ListOf, which supplies the list and copies the ids out of it.
constexpr int32_t kA = kFirstId, kPlain = kFirstId + 1, kWall = kFirstId + 2, kDots = kFirstId + 3;

class QueriesTest : public CollisionGame {
 protected:
  void SetUp() override {
    CollisionGame::SetUp();
    // All four boxes are 16 x 16 at y 0, covering x 0 to 15, 40 to 55, 100 to 115 and 200 to 215,
    // so no two overlap until a test moves one.
    Start({At(kObjA, kA, 0, 0), At(kObjPlain, kPlain, 40, 0), At(kObjWall, kWall, 100, 0),
           At(kObjDots, kDots, 200, 0)});
    a = Find(kA);
  }

  double OnA(const char* name, std::vector<RValue> args) { return Call(name, std::move(args), a); }

  // The ids a _list builtin put into a new list, and how many it said.
  std::vector<double> ListOf(const char* name, std::vector<RValue> args, double* added) {
    // The _list builtins take the list and the ordered flag as their last two arguments, so
    // callers pass the rest. The ids are copied out before the list is destroyed.
    const int32_t list = DSList_Create();
    args.push_back(Real(list));
    args.push_back(Real(true));
    *added = OnA(name, std::move(args));
    std::vector<double> ids;
    CDS_List* l = DSList_Get(list);
    for (int32_t i = 0; i < l->Size(); ++i) ids.push_back(RValue_ToReal(l->GetItem(i)));
    DSList_Destroy(list);
    return ids;
  }

  CInstance* a = nullptr;
};

TEST_F(QueriesTest, PlaceFreeSeesOnlySolidInstancesOtherThanSelf) {
  EXPECT_TRUE(Find(kWall)->treeFiled) << "a solid instance of an object without events is in the index";
  EXPECT_FALSE(Find(kPlain)->treeFiled);
  EXPECT_EQ(OnA("place_free", {Real(0), Real(0)}), 1) << "self";
  EXPECT_EQ(OnA("place_free", {Real(40), Real(0)}), 1) << "a plain instance";
  EXPECT_EQ(OnA("place_free", {Real(90), Real(0)}), 0) << "the wall";
  EXPECT_FALSE(Find(kPlain)->treeFiled) << "place_free files nothing";
}

TEST_F(QueriesTest, PlaceQueriesProbeWithoutFilingTheProbe) {
  const struct {
    double x;
    int32_t target;
    double meeting;
  } cases[] = {{40, kObjPlain, 1}, {40, kPlain, 1}, {40, -3, 1}, {40, -4, 0}, {300, -3, 0}, {90, kObjWall, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.target);
    EXPECT_EQ(OnA("place_meeting", {Real(c.x), Real(0), Real(c.target)}), c.meeting);
    EXPECT_EQ(OnA("place_empty", {Real(c.x), Real(0), Real(c.target)}), 1 - c.meeting);
  }
  // From x 35 the probe box ends at 50 and reaches the plain instance at 40.
  EXPECT_EQ(OnA("instance_place", {Real(35), Real(0), Real(kObjPlain)}), kPlain);
  EXPECT_EQ(OnA("instance_place", {Real(500), Real(0), Real(-3)}), -4);
  EXPECT_EQ(OnA("place_empty", {Real(0), Real(0)}), 1) << "every instance but self";
  // The queries above tested A at other places, up to x 500. Its position, its box and its entry
  // in the index must all be as before, or later queries would look for it in the wrong place.
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(a->bbox_left, 0) << "the box is back";
  EXPECT_EQ(Index_Found(0, 0, 15, 15), std::vector<CInstance*>{a}) << "self stays filed where it is";
  EXPECT_TRUE(Index_Found(480, 0, 520, 15).empty()) << "no probe box was filed";
}

TEST_F(QueriesTest, AQueryFilesTheObjectsItAsksFor) {
  CObjectDef* plain = Object_Get(kObjPlain);
  EXPECT_FALSE(plain->flags & OBJECTDEF_COLLISION_B);
  // The flag is clear before the call and set after it, so the query itself makes the object's
  // instances indexed. Asking by id does not go that far: g_AllInstancesInTree stays false until
  // -3 is asked for.
  EXPECT_EQ(Command_PrepareCollisionQuery(kObjPlain, nullptr), 1);
  EXPECT_TRUE(plain->flags & OBJECTDEF_COLLISION_B);
  EXPECT_TRUE(Find(kPlain)->treeFiled);
  EXPECT_EQ(Command_PrepareCollisionQuery(kObjB, nullptr), -1) << "no instances";
  EXPECT_EQ(Command_PrepareCollisionQuery(kA, nullptr), 2) << "an id is tested directly";
  EXPECT_FALSE(g_AllInstancesInTree);
  EXPECT_EQ(Command_PrepareCollisionQuery(-3, nullptr), 1);
  EXPECT_TRUE(g_AllInstancesInTree);
}

TEST_F(QueriesTest, NotMeLeavesOutTheCaller) {
  EXPECT_EQ(OnA("collision_rectangle", {Real(0), Real(0), Real(10), Real(10), Real(kA), Real(0), Real(1)}), -4);
  EXPECT_EQ(OnA("collision_rectangle", {Real(0), Real(0), Real(10), Real(10), Real(kA), Real(0), Real(0)}), kA);
  // The rectangle covers both A and the plain instance; with A left out the plain one remains.
  EXPECT_EQ(OnA("collision_rectangle", {Real(0), Real(0), Real(60), Real(10), Real(-3), Real(0), Real(1)}), kPlain);
  EXPECT_EQ(OnA("collision_point", {Real(5), Real(5), Real(-1), Real(0), Real(0)}), kA) << "-1 stands for self";
  EXPECT_EQ(OnA("collision_point", {Real(5), Real(5), Real(-1), Real(0), Real(1)}), -4);
}

TEST_F(QueriesTest, ShapesAndPrecision) {
  // Worked from the row of boxes: the circle at x 36 with radius 5 reaches 41, past the plain
  // box's edge at 40, while the one at x 30 stops at 35. The last rectangle starts at (56, 16),
  // exactly where the plain box's 16 pixels end, and such a touch is no hit. For objDots the
  // precise flag decides: (208, 8) is mask pixel (8, 8), which is empty.
  const struct {
    const char* name;
    std::vector<double> shape;
    int32_t target;
    bool precise;
    double found;
  } cases[] = {
      {"collision_point", {215.2, 15.2}, kObjDots, true, kDots},    // the bottom-right mask pixel
      {"collision_point", {208, 8}, kObjDots, true, -4},           // inside the box, off the mask
      {"collision_point", {208, 8}, kObjDots, false, kDots},
      {"collision_line", {45, 5, 45, 5}, kObjPlain, false, kPlain},  // one point, through the line test
      {"collision_line", {45, 30, 45, 30}, kObjPlain, false, -4},
      {"collision_line", {-50, 8, 300, 8}, kObjWall, false, kWall},
      {"collision_line", {300, 8, -50, 8}, kObjWall, false, kWall},  // drawn from either end
      {"collision_line", {60, -20, 60, 40}, -3, false, -4},          // a vertical line between them
      {"collision_circle", {36, 8, 5}, kObjPlain, false, kPlain},
      {"collision_circle", {30, 30, 5}, kObjPlain, false, -4},
      {"collision_ellipse", {30, 0, 45, 10}, kObjPlain, false, kPlain},
      {"collision_rectangle", {41, 1, 42, 2}, kObjPlain, false, kPlain},
      {"collision_rectangle", {56, 16, 90, 40}, -3, false, -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RValue> args;
    for (double v : c.shape) args.push_back(Real(v));
    args.push_back(Real(c.target));
    args.push_back(Real(c.precise));
    args.push_back(Real(false));
    EXPECT_EQ(OnA(c.name, std::move(args)), c.found);
  }
}

// A box left of or above the origin holds the points it covers.
TEST_F(QueriesTest, NegativeCoordinatesAreCellsOfTheirOwn) {
  // The box now covers pixels -16 to -1. A coordinate of -0.5 belongs to pixel -1 and hits;
  // cutting it towards zero would give pixel 0 and miss. At 0.5 the point is over A, which is not
  // the target.
  Find(kPlain)->SetPosition(-16, -16);
  EXPECT_EQ(OnA("position_meeting", {Real(-0.5), Real(-0.5), Real(kObjPlain)}), 1);
  EXPECT_EQ(OnA("collision_rectangle", {Real(-0.6), Real(-0.6), Real(-0.2), Real(-0.2), Real(kObjPlain), Real(0),
                                       Real(0)}),
            kPlain);
  EXPECT_EQ(OnA("position_meeting", {Real(0.5), Real(0.5), Real(kObjPlain)}), 0);
  EXPECT_EQ(OnA("position_empty", {Real(-8), Real(-8)}), 0);
  EXPECT_EQ(OnA("position_empty", {Real(-40), Real(-8)}), 1);
}

TEST_F(QueriesTest, ListFormsAddIdsNearestFirstWhenOrdered) {
  // At x 20 the plain instance is further from the rectangle's centre than the dots are, so the
  // expected order is neither that of the ids nor that of x.
  Find(kPlain)->SetPosition(20, 0);
  double added = 0;
  const auto ordered = ListOf("collision_rectangle_list",
                              {Real(-10), Real(-10), Real(300), Real(20), Real(-3), Real(0), Real(0)}, &added);
  EXPECT_EQ(added, 4);
  // Distances from the centre (145, 5): wall 45, plain 125, A 145, dots 55.
  EXPECT_EQ(ordered, (std::vector<double>{kWall, kDots, kPlain, kA}));
  // Measured from x 210, the dots are 10 away, the wall 110 and the plain instance 190. The mask
  // is not consulted, so the line hits the dots by their box.
  const auto fromPoint = ListOf("collision_line_list", {Real(210), Real(8), Real(-5), Real(8), Real(-3), Real(0),
                                                         Real(1)}, &added);
  EXPECT_EQ(fromPoint, (std::vector<double>{kDots, kWall, kPlain})) << "nearest the line's start; not me";
  EXPECT_EQ(ListOf("instance_place_list", {Real(30), Real(0), Real(-3)}, &added), std::vector<double>{kPlain});
  EXPECT_EQ(ListOf("instance_position_list", {Real(25), Real(5), Real(-3)}, &added), std::vector<double>{kPlain});
  ScopedRValue result;
  // This goes round Call, which would fail the test on an error. The point does lie on A, so there
  // is an id to add, but list 4242 does not exist.
  const std::string error = Test_CallBuiltin(
      "collision_point_list", {Real(5), Real(5), Real(-3), Real(0), Real(0), Real(4242), Real(0)}, result.value(), a);
  EXPECT_NE(error.find(DS_BAD_INDEX_MESSAGE), std::string::npos) << error;
}

TEST_F(QueriesTest, NearestAndFurthest) {
  EXPECT_EQ(OnA("instance_nearest", {Real(45), Real(0), Real(-3)}), kPlain);
  // The caller is a candidate too, but at distance 45 it is neither the nearest (5) nor the
  // furthest (155).
  EXPECT_EQ(OnA("instance_furthest", {Real(45), Real(0), Real(-3)}), kDots);
  EXPECT_EQ(OnA("instance_nearest", {Real(1000), Real(0), Real(kObjPlain)}), kPlain);
  EXPECT_EQ(OnA("instance_nearest", {Real(0), Real(0), Real(kPlain)}), -4) << "an id gives noone even when it exists";
  EXPECT_EQ(OnA("instance_nearest", {Real(0), Real(0), Real(kObjB)}), -4);
  Find(kPlain)->SetPosition(0, 0);  // a tie with A: the first in the room's list wins
  // The expected winner is read from the room's list and not assumed. Both instances are active,
  // so the walk ends before the list does.
  CInstance* first = g_CurrentRoom->active.head;
  while (first != a && first->id != kPlain) first = first->roomNext;
  EXPECT_EQ(OnA("instance_nearest", {Real(0), Real(0), Real(-3)}), first->id);
  // A is the one objA instance, so the caller itself is the answer.
  EXPECT_EQ(OnA("instance_furthest", {Real(0), Real(0), Real(kObjA)}), kA);
}

TEST_F(QueriesTest, PlaceQueriesNeedAnInstanceAsSelf) {
  const struct {
    const char* name;
    // Each builtin gets its own number of arguments, so that the call is refused because of self
    // and not because of the count.
    int argc;
  } builtins[] = {{"place_meeting", 3}, {"place_free", 2}, {"instance_place", 3}, {"move_bounce_all", 1},
                  {"distance_to_point", 2}};
  for (const auto& b : builtins) {
    ScopedRValue result;
    const std::string error =
        Test_CallBuiltin(b.name, std::vector<RValue>(size_t(b.argc), Real(0)), result.value(), g_GlobalObject);
    EXPECT_NE(error.find("current self is not an instance"), std::string::npos) << b.name;
  }
}

}  // namespace

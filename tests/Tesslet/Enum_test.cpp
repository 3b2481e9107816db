// Enum values: the model over kind tables, reflection on both encodings,
// the in-place rewrite, kind names with and without the record's list, and
// the tree routines (walk, copy, equality, release of deep trees).
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Types.h"
#include "extensions/interpreter/node_tools/NodeTools_Seek.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_EnumTree.h"

namespace {
using M = EEnumMode;

// A small enum of this test's own: kinds with different parameters.
vrs_std_lyre_enum* g_testRecord = nullptr;
// The order of the entries fixes the parameter indices that the tests use: h_d is 0 and h_x is 1.
constexpr CEnumParamDef kPair[] = {{"h_d", M::Position}, {"h_x", M::Value}};
constexpr CEnumParamDef kTree[] = {
    {"h_d", M::Position}, {"h_y", M::Node}, {"h_list", M::NodeList}, {"h_opt", M::OptNode}, {"h_cases", M::CaseList},
    {"h_keys", M::KeyList}};
// A kind's place in this table is its index, so pair is 0, tree is 1 and leaf is 2. The accessors
// below and the index checks rely on this order.
constexpr CEnumKindDef kTestKinds[] = {{"pair", kPair}, {"tree", kTree}, {"leaf", kEnumParamsPositionOnly}};
// The type is a constant that lives through the whole run, while its record is made anew for each
// test. It therefore gets the record through a function that reads the current pointer.
const CEnumType g_testType("vrs_test", kTestKinds, [] { return g_testRecord; });
const CEnumKind& Pair() { return g_testType.Kind(0); }
const CEnumKind& Tree() { return g_testType.Kind(1); }
const CEnumKind& Leaf() { return g_testType.Kind(2); }

// The record and the position come from the state of the running test, so they are made after the
// base SetUp. The global pointer is cleared before the base TearDown so that it does not outlast
// that state.
class EnumTest : public TessletTest {
 protected:
  void SetUp() override {
    TessletTest::SetUp();
    CTessState& state = Tess();
    g_testRecord = state.pool.Make<vrs_std_lyre_enum>(state.vrs_std_lyre_type_markerValue, CTessValue::Real(-1),
                                                      Str("vrs_test"), Enum_KindNamesArray(g_testType));
    source = vrs_source::Make("main", "a\nb");
    // Row 3 and column 5 in the source "main" are what appears as main[L3,c5] in the printed texts
    // below.
    pos = vrs_pos::Make(source, 3, 5);
  }
  void TearDown() override {
    g_testRecord = nullptr;
    TessletTest::TearDown();
  }
  // The text parameter is "5" whatever the value, so Number(1) prints as number(main[L3,c5], 1,
  // 5).
  CEnumRef Number(double value) { return vrs_node_number(pos, CTessValue::Real(value), Str("5")); }

  vrs_source* source = nullptr;
  vrs_pos* pos = nullptr;
};

std::string ParamText(const CEnumParam& p) { return vrs_std_Core_stringify(p); }
}  // namespace

TEST_F(EnumTest, AValueReachesItsKindFieldsAndRecord) {
  CEnumRef node = Number(5);
  EXPECT_EQ(node->MadeAs().className, "vrs_Script_mc_vrs_node_number");
  EXPECT_EQ(node->Index(), 1);
  EXPECT_EQ(node->EnumRecord(), Tess().mt_vrs_node);
  ASSERT_EQ(node->ParamCount(), 3);
  EXPECT_STREQ(node->FieldAt(0).name, "h_d");
  EXPECT_STREQ(node->FieldAt(2).name, "h_src");
  EXPECT_EQ(node->Position(), pos);
  EXPECT_EQ(ParamText(*node->Field("h_value")), "5");
  EXPECT_EQ(node->Field("h_nothing"), nullptr);
  EXPECT_EQ(vrs_std_enum_toString(*node), "number(main[L3,c5], 5, 5)");
  EXPECT_EQ(vrs_std_enum_getIndex(*node), 1);
  // Missing arguments are undefined; extra ones are dropped.
  CEnumRef bare = vrs_node_number(pos);
  EXPECT_TRUE(EnumParam_IsUndefined(bare->Param(1)));
  // The pair kind has two parameters, so the 1 fills h_x and the 2 has no field to go to.
  CEnumRef extra = Enum_Make(Pair(), pos, CTessValue::Real(1), CTessValue::Real(2));
  EXPECT_EQ(extra->FieldCount(), 2);
}

TEST_F(EnumTest, ParameterCountsAndReadsOnBothEncodings) {
  CEnumRef node = Number(5);
  EXPECT_EQ(vrs_std_lyre_enum_tools_getParameterCount(*node), 3);
  EXPECT_EQ(EnumParam_Get<vrs_pos*>(vrs_std_lyre_enum_tools_getParameter(*node, 0)), pos);

  // In the array encoding, element 0 is the kind index and the parameters follow it. This is kind
  // 5 with the parameters 10 and 20, so parameter 1 is element 2.
  CTessValue array = ArrayOf({CTessValue::Real(5), CTessValue::Real(10), CTessValue::Real(20)});
  EXPECT_EQ(vrs_std_lyre_enum_tools_getParameterCount(array.Get()), 2);
  EXPECT_EQ(Show(vrs_std_lyre_enum_tools_getParameter(array.Get(), 1)), "20");
  // Parameter 0 is element 1, so the 10 becomes 7 and the kind index 5 stays.
  vrs_std_lyre_enum_tools_setParameter(array.Get(), 0, Num(7));
  EXPECT_EQ(Elements(array), (std::vector<std::string>{"5", "7", "20"}));

  // A plain number is neither an enum value nor an array, and the four tools below refuse it with
  // the same message. The lambdas capture nothing, so they convert to one function pointer type
  // and fit in one list.
  CTessValue five = CTessValue::Real(5);
  for (auto call : std::initializer_list<void (*)(const RValue&)>{
           [](const RValue& v) { vrs_std_lyre_enum_tools_getParameterCount(v); },
           [](const RValue& v) { vrs_std_lyre_enum_tools_getParameter(v, 0); },
           [](const RValue& v) { vrs_std_lyre_enum_tools_setParameter(v, 0, v); },
           [](const RValue& v) { vrs_std_lyre_enum_tools_setTo(v, v); }}) {
    EXPECT_EQ(Thrown([&] { call(five.Get()); }), "Not an EnumValue");
  }
}

TEST_F(EnumTest, APositionOutsideTheParametersIsTheArrayIndexError) {
  CEnumRef node = Number(5);
  // For an enum value the message counts parameters: the valid positions are 0 to 2, so 3 is the
  // first one outside.
  EXPECT_EQ(Thrown([&] { vrs_std_lyre_enum_tools_getParameter(*node, 3); }),
            "index out of bounds request 3 maximum size is 3");
  CTessValue array = ArrayOf({CTessValue::Real(5)});
  // For an array the message counts elements, the kind index included. Parameter 0 is element 1 of
  // an array of length 1, hence request 1 and maximum 1.
  EXPECT_EQ(Thrown([&] { vrs_std_lyre_enum_tools_getParameter(array.Get(), 0); }),
            "index out of bounds request 1 maximum size is 1");
}

TEST_F(EnumTest, ThrownNotAnEnumValueIsTheLibrarysRecord) {
  CTessValue five = CTessValue::Real(5);
  try {
    vrs_std_lyre_enum_tools_getParameterCount(five.Get());
    FAIL() << "nothing thrown";
  } catch (const QZVRSException& e) {
    // What is thrown is an object carrying the text in its message member, not a bare string.
    ASSERT_EQ(RValue_Kind(&e.Value()), RVK_OBJECT);
    EXPECT_EQ(MemberText(e.Value().obj, "message"), "Not an EnumValue");
  }
}

TEST_F(EnumTest, KindIndexOfEveryForm) {
  // An enum value gives its index, an array gives its element 0, and a plain number is given back
  // as it is.
  EXPECT_EQ(vrs_std_Kind_enumIndex(*Number(1)), 1);
  EXPECT_EQ(Show(vrs_std_Kind_enumIndex(ArrayOf({CTessValue::Real(5), CTessValue::Real(10)}).Get())), "5");
  EXPECT_EQ(Show(vrs_std_Kind_enumIndex(Num(7))), "7");
}

TEST_F(EnumTest, SetToRewritesInPlaceAndClearsTheOldFields) {
  CEnumRef target = Enum_Make(Pair(), pos, CTessValue::Real(1));
  CEnumRef child = Enum_Make(Leaf(), pos);
  CEnumRef source = Enum_Make(Tree(), pos, child);
  // The address is kept because other holders refer to the target by it: the rewrite has to change
  // the contents of the value and leave the value itself where it is.
  CEnumValue* identity = target.get();
  const vrs_std_lyre_enum* record = target->EnumRecord();
  vrs_std_lyre_enum_tools_setTo(*target, *source);
  EXPECT_EQ(target.get(), identity);
  EXPECT_EQ(target->EnumRecord(), record) << "fields moved apart keep the type record";
  EXPECT_EQ(vrs_std_enum_getIndex(*target), 1);
  EXPECT_EQ(target->ParamCount(), Tree().ParamCount());
  EXPECT_EQ(target->NodeAt(1), child.get()) << "children move by reference";
  // The tree kind has no h_x, so this field is a leftover of the pair. It can still be found by
  // name, but it no longer holds the 1.
  const CEnumParam* old = target->Field("h_x");
  ASSERT_NE(old, nullptr) << "the old field stays";
  EXPECT_TRUE(EnumParam_IsUndefined(*old));
  EXPECT_EQ(target->MadeAs().className, "vrs_Script_mc_vrs_test_pair") << "the class name stays";
  // The constructor name follows the new index through the record's list of names, although the
  // class name above still says pair.
  EXPECT_EQ(vrs_std_Kind_enumConstructor(*target), "tree");
}

// Each rewrite in turn on one value: the fields it shows, by name and in
// order, and what they hold. A rewrite whose names the value already has
// keeps its fields in place; others move them apart; both let go of what
// the old fields held and keep what the new ones share.
TEST_F(EnumTest, SetToInTurnKeepsFieldsAndReferences) {
  CEnumRef target = Enum_Make(Pair(), pos, CTessValue::String("first"));
  CEnumRef child = Enum_Make(Leaf(), pos);
  const auto fields = [&] {
    std::string out;
    // The loop goes by FieldCount, not ParamCount, so cleared leftovers of earlier kinds are
    // listed too.
    for (int i = 0; i < target->FieldCount(); ++i)
      out += std::string(i ? " " : "") + target->FieldAt(i).name + "=" + ParamText(target->FieldAt(i).value);
    return out;
  };
  struct Step {
    const char* what;
    CEnumRef source;
    const char* fields;
  };
  // The steps build on one another, so their order matters. Becoming a leaf keeps h_x as a cleared
  // field, which lets the next pair reuse it in place. Becoming a tree puts the six tree fields
  // first and the leftover h_x after them. The last pair brings h_d and h_x to the front again,
  // followed by the five cleared tree fields.
  const Step steps[] = {
      {"the same names", Enum_Make(Pair(), pos, CTessValue::String("second")), "h_d=main[L3,c5] h_x=second"},
      {"fewer names", Enum_Make(Leaf(), pos), "h_d=main[L3,c5] h_x=null"},
      {"a name of its own back", Enum_Make(Pair(), pos, CTessValue::Real(3)), "h_d=main[L3,c5] h_x=3"},
      {"more names", Enum_Make(Tree(), pos, child),
       "h_d=main[L3,c5] h_y=leaf(main[L3,c5]) h_list=null h_opt=null h_cases=null h_keys=null "
       "h_x=null"},
      {"once more apart", Enum_Make(Pair(), pos, CTessValue::Real(4)),
       "h_d=main[L3,c5] h_x=4 h_y=null h_list=null h_opt=null h_cases=null h_keys=null"},
  };
  for (const Step& step : steps) {
    vrs_std_lyre_enum_tools_setTo(*target, *step.source);
    EXPECT_EQ(fields(), step.fields) << step.what;
  }
  // The two references are the variable and the source of the tree step. A target that had kept
  // its h_y after the last step would make it three.
  EXPECT_EQ(child->RefCount(), 2) << "held by this test and the tree step only: the target let go of it";

  // A node rewritten as its own child, which only it held, in place (the
  // same names) and apart: it keeps the grandchild it now holds.
  for (const CEnumKind* outer : {&Tree(), &Pair()}) {
    CEnumRef leaf = Enum_Make(Leaf(), pos);
    CEnumRef parent = outer == &Tree() ? Enum_Make(Tree(), pos, Enum_Make(Tree(), pos, leaf))
                                       : Enum_Make(Pair(), pos, CTessValue::Real(1));
    if (outer == &Pair()) parent->Param(1) = Enum_Make(Tree(), pos, leaf);
    // The child is taken as a raw pointer on purpose, since a counted reference here would keep it
    // alive. The rewrite drops the parent's field that holds the child while the child is also the
    // source being read.
    CEnumValue* own = outer == &Tree() ? parent->NodeAt(1) : EnumParam_Get<CEnumRef>(parent->Param(1)).get();
    vrs_std_lyre_enum_tools_setTo(*parent, *own);
    // In both rounds the parent is now a tree, so parameter 1 is h_y and holds the leaf.
    EXPECT_EQ(parent->NodeAt(1), leaf.get()) << outer->name;
    // The count covers the variable and the parent. A third reference would mean that the old
    // child was still holding the leaf.
    EXPECT_EQ(leaf->RefCount(), 2) << outer->name;
  }
}

TEST_F(EnumTest, SetToOnArraysResizesAndCopies) {
  // The target shrinks from four elements to two, and the kind index in element 0 is copied along
  // with the parameter.
  CTessValue target = ArrayOf({CTessValue::Real(0), CTessValue::Real(4), CTessValue::Real(5), CTessValue::Real(6)});
  CTessValue source = ArrayOf({CTessValue::Real(1), CTessValue::Real(7)});
  vrs_std_lyre_enum_tools_setTo(target.Get(), source.Get());
  EXPECT_EQ(Elements(target), (std::vector<std::string>{"1", "7"}));
}

TEST_F(EnumTest, KindNamesFromTheRecordOrTheClassName) {
  // A record without kind names, in force at the first node made.
  CTessState& state = Tess();
  // This record takes the place of the library's own and is made without a list of kind names. The
  // name then has to come from the class name: vrs_Script_mc_vrs_node_number, with the record name
  // vrs_node and the "_" taken off, leaves number.
  state.mt_vrs_node = state.pool.Make<vrs_std_lyre_enum>(state.vrs_std_lyre_type_markerValue, CTessValue::Real(-1),
                                                         Str("vrs_node"));
  CEnumRef node = Number(1);
  EXPECT_EQ(vrs_std_Kind_enumConstructor(*node), "number");
  EXPECT_EQ(vrs_std_Core_stringify(*node), "number(main[L3,c5], 1, 5)");

  // A record name that the class name continues without "_".
  g_testRecord->h_name = Str("vrs_te");
  // With the list of names gone, the kind name has to be worked out from the class name.
  g_testRecord->h_constructors.SetUndefined();
  CEnumRef pair = Enum_Make(Pair(), pos);
  // The class name goes on with "st_pair" after vrs_te, not with "_", so the record name is not
  // cut off and vrs_test_pair stays whole.
  EXPECT_EQ(vrs_std_Kind_enumConstructor(*pair), "vrs_test_pair");
  // Printing cuts by length: vrs_test_pair without the six characters of vrs_te is "st_pair", and
  // one character more leaves "t_pair".
  EXPECT_EQ(vrs_std_Core_stringify(*pair), "t_pair(main[L3,c5], null)") << "printing drops the name and one more";

  // Values that are not enum values give their own text as the name.
  EXPECT_EQ(vrs_std_Kind_enumConstructor(Str("abc").Get()), "abc");
  EXPECT_EQ(vrs_std_Kind_enumConstructor(Num(5)), "5");
}

TEST_F(EnumTest, AnIndexOutsideTheKindNamesPrintsAsAQuestionMark) {
  CEnumRef node = Number(1);
  // One index lies past the end of the kind names and the other below zero. Both have to be caught
  // before the list is read.
  for (double index : {129.0, -1.0}) {
    node->SetIndexField(index);
    EXPECT_EQ(vrs_std_Core_stringify(*node), "?(main[L3,c5], 1, 5)") << index;
  }
  // The two routines treat a bad index differently: printing shows "?", while the constructor name
  // falls back on the class name.
  node->SetIndexField(129);
  EXPECT_EQ(vrs_std_Kind_enumConstructor(*node), "number") << "the name then comes from the class name";
}

TEST_F(EnumTest, KindNamesOfATypeAreANewArray) {
  CTessValue names = vrs_std_Kind_getEnumConstructs(Tess().mt_vrs_action);
  ASSERT_EQ(names.Kind(), RVK_ARRAY);
  // The arrays are compared by address, since equal contents would not show whether the record's
  // own list had been handed out.
  EXPECT_NE(names.Get().arr, Tess().mt_vrs_action->h_constructors.Get().arr);
  EXPECT_EQ(Elements(names)[49], "call_script");
  // Writing to the returned array must not reach the record, whose first name is still "discard"
  // afterwards.
  RValue_SetString(&names.Get().arr->m_items[0], "changed");
  EXPECT_STREQ(RValue_GetCString(&Tess().mt_vrs_action->h_constructors.Get().arr->m_items[0]), "discard");
}

TEST_F(EnumTest, ParametersPrintByWhatTheyHold) {
  CEnumRef leaf = Enum_Make(Leaf(), pos);
  // The arguments give each field mode of the tree kind a value, among them a null child for h_opt
  // and an empty pre list.
  CEnumRef tree = Enum_Make(Tree(), pos, Enum_Make(Leaf(), pos), CEnumList::Make({leaf, leaf}), CEnumRef(),
                            CCaseList::Make({vrs_switch_case{CEnumList::Make({leaf}), leaf, CEnumList::Make()}}),
                            CKeyList::Make({"a", "b"}));
  // A missing child prints as null and an empty list as brackets around two spaces. Keys are
  // printed in quotes, while the text held by the pair below is printed without them.
  EXPECT_EQ(vrs_std_Core_stringify(*tree),
            "tree(main[L3,c5], leaf(main[L3,c5]), [ leaf(main[L3,c5]),leaf(main[L3,c5]) ], null, "
            "[ { values : [ leaf(main[L3,c5]) ], expr : leaf(main[L3,c5]), pre : [  ] } ], [ \"a\",\"b\" ])");
  // The cast gives the null a pointer type, so that it is stored as a position without a record.
  CEnumRef pair = Enum_Make(Pair(), static_cast<vrs_pos*>(nullptr), CTessValue::String("text"));
  EXPECT_EQ(vrs_std_Core_stringify(*pair), "pair(null, text)");
}

TEST_F(EnumTest, TheWalkVisitsChildrenInFieldOrderWithTheNodeOnTheStack) {
  // Six separate leaves of the same kind look alike when printed, so the walk is checked by their
  // addresses.
  CEnumRef a = Enum_Make(Leaf(), pos), b = Enum_Make(Leaf(), pos), c = Enum_Make(Leaf(), pos);
  CEnumRef d = Enum_Make(Leaf(), pos), e = Enum_Make(Leaf(), pos), f = Enum_Make(Leaf(), pos);
  CEnumRef tree = Enum_Make(Tree(), pos, a, CEnumList::Make({b, c}), d,
                            CCaseList::Make({vrs_switch_case{CEnumList::Make({e}), f, CEnumList::Make({a})}}));
  // The callbacks capture nothing, so what they record has to be static. For the same reason the
  // vector is emptied before each walk.
  static std::vector<CEnumValue*> seen;
  static CEnumValue* nearest;
  seen.clear();
  CSeekStack stack;
  vrs_node_tools_seek(tree.get(), &stack, [](CEnumValue* child, CSeekStack* s) {
    seen.push_back(child);
    nearest = s->At(0);
    return false;
  });
  // The order is h_y, the two elements of h_list, h_opt, and then the case with its value e before
  // its expression f. Leaf a also stands in the pre list, and a walk into that list would report
  // it twice.
  EXPECT_EQ(seen, (std::vector<CEnumValue*>{a.get(), b.get(), c.get(), d.get(), e.get(), f.get()}))
      << "the label group's pre list is no child";
  EXPECT_EQ(nearest, tree.get());
  // The walk takes off what it put on the stack, so the caller gets it back empty.
  EXPECT_EQ(stack.Size(), 0);

  seen.clear();
  // The stack may be null when the callback has no need of the ancestors.
  EXPECT_TRUE(vrs_node_tools_seek(tree.get(), nullptr, [](CEnumValue* child, CSeekStack*) {
    seen.push_back(child);
    return seen.size() == 2;
  }));
  // The callback answers true at its second child, so c and the nodes after it are not visited.
  EXPECT_EQ(seen.size(), 2u) << "a true answer stops the walk";
}

TEST_F(EnumTest, CopiesAreDeepAndEqualityIgnoresPositions) {
  vrs_pos* elsewhere = vrs_pos::Make(source, 9, 9);
  CEnumRef original = Enum_Make(Tree(), pos, Number(1), CEnumList::Make({Number(2)}), CEnumRef(),
                                CCaseList::Make(), CKeyList::Make({"k"}));
  CEnumRef copy = Enum_Clone(*original);
  EXPECT_TRUE(Enum_Equal(*original, *copy));
  EXPECT_NE(copy->NodeAt(1), original->NodeAt(1));
  EXPECT_EQ(copy->Position(), pos) << "positions are shared";
  // The key list is copied as well, not shared: the added name leaves the original at one key and
  // makes the two trees unequal.
  EnumParam_Get<CKeyListRef>(copy->Param(5))->keys.push_back("more");
  EXPECT_EQ(EnumParam_Get<CKeyListRef>(original->Param(5))->keys.size(), 1u);
  EXPECT_FALSE(Enum_Equal(*original, *copy));

  // This node is 0.000001 away from 1 and stands at another position, yet it equals Number(1). Its
  // text is the same "5", so the text plays no part in the result.
  CEnumRef moved = vrs_node_number(elsewhere, CTessValue::Real(1.000001), Str("5"));
  EXPECT_TRUE(Enum_Equal(*Number(1), *moved)) << "numbers within the epsilon, positions ignored";
  // Both nodes have the same text and position, so the value alone makes them differ.
  EXPECT_FALSE(Enum_Equal(*Number(1), *Number(2)));
}

TEST_F(EnumTest, DeepTreesAreReleasedWithoutRecursion) {
  CEnumRef chain = Enum_Make(Leaf(), pos);
  // Each new tree becomes the one holder of the chain so far. Dropping the top could then release
  // 200000 nodes one inside the other, and a release that called itself for each level could run
  // out of stack.
  for (int i = 0; i < 200000; ++i) chain = Enum_Make(Tree(), pos, chain);
  CEnumValue* inner = chain->NodeAt(1);
  // This reference to the node just below the top has to stop the release there. Once the top is
  // gone it is the single one left, hence the count of 1.
  CEnumRef kept(inner);
  chain = CEnumRef();  // the top goes; the kept part stays whole
  EXPECT_EQ(kept->RefCount(), 1);
  EXPECT_EQ(kept->NodeAt(1)->MadeAs().name, std::string("tree"));
}

TEST_F(EnumTest, AValueHeldInAParameterSurvivesACollection) {
  // The parameter holds the one reference to the new array, so the collection has to find the
  // array through the node.
  CEnumRef node = Enum_Make(Pair(), pos, CTessValue::NewArray(3));
  QZObjectBase* array = EnumParam_Get<CFieldValue>(node->Param(1)).Get().arr;
  GC_Collect(4);
  ASSERT_TRUE(Registered(array));
  node = CEnumRef();
  GC_Collect(4);
  // With the node released nothing holds the array any more, and the same collection removes it.
  // The pointer is used here just to look it up, not to read the array.
  EXPECT_FALSE(Registered(array));
}

TEST_F(EnumTest, APackedPositionReadsAsItsRecordAndBecomesOneOnce) {
  // A packed position holds the row, the column and the number of the source, not a pointer to a
  // record.
  CEnumRef node = vrs_node_number(CNodePos(CPackedPos{3, 5, source->h_number}), CTessValue::Real(5), Str("5"));
  // Its text and its equality are a record's, with no record made.
  EXPECT_EQ(vrs_std_enum_toString(*node), "number(main[L3,c5], 5, 5)");
  EXPECT_TRUE(Enum_Equal(*node, *Number(5)));
  // This has to be checked before Position() is called below, because that call replaces the
  // packed form in the field.
  EXPECT_TRUE(EnumParam_Holds<CPackedPos>(node->Param(0)));
  // Asked for, it is made in the source's pool, and the field keeps it.
  vrs_pos* made = node->Position();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->h_src, source);
  EXPECT_EQ(made->h_row, 3);
  EXPECT_EQ(made->h_col, 5);
  EXPECT_EQ(made->h_next, nullptr);
  // A second call returns the same address, so no further record is made.
  EXPECT_EQ(node->Position(), made);
  EXPECT_EQ(EnumParam_Get<vrs_pos*>(vrs_std_lyre_enum_tools_getParameter(*node, 0)), made);
  // A node made at it takes the record as it is.
  EXPECT_EQ(vrs_node_self(node->NodePos())->Position(), made);
}

TEST_F(EnumTest, TheEnumToolsHandOutAPackedPositionAsARecord) {
  CEnumRef node = vrs_node_self(CNodePos(CPackedPos{7, 2, source->h_number}));
  // Reading through the tool also turns the packed form into a record, so the caller gets a
  // vrs_pos pointer.
  CEnumParam d = vrs_std_lyre_enum_tools_getParameter(*node, 0);
  const auto* record = EnumParam_If<vrs_pos*>(&d);
  ASSERT_TRUE(record && *record);
  EXPECT_EQ((*record)->h_to_string(), "main[L7,c2]");
  // The node itself now holds the record that was handed out, so both lead to one address.
  EXPECT_EQ(node->Position(), *record);
}

TEST_F(EnumTest, AFieldKeepsWhatItHoldsThroughCopiesAndMoves) {
  CEnumRef child = Number(4);
  // The cases cover the different things a field can hold: plain values, plain pointers, packed
  // data and counted references. Copying and moving have to treat each of them rightly.
  const std::vector<std::pair<const char*, CEnumParam>> cases = {
      {"number", CEnumParam(CTessValue::Real(2.5))},
      {"text", CEnumParam(Str("name"))},
      {"array", CEnumParam(CTessValue::NewArray(2))},
      {"position", CEnumParam(pos)},
      {"packed position", CEnumParam(CPackedPos{3, 5, source->h_number})},
      {"child", CEnumParam(child)},
      {"list", CEnumParam(CEnumList::Make({child}))},
      {"names", CEnumParam(CKeyList::Make({"a"}))},
      {"record", CEnumParam(static_cast<CTessRecord*>(source))},
  };
  // The count is taken once the table is built, so the references held by the child and list cases
  // are part of it.
  const int refs = child->RefCount();
  for (const auto& [name, param] : cases) {
    CEnumParam copy(param);
    EXPECT_EQ(copy.index(), param.index()) << name;
    EXPECT_EQ(ParamText(copy), ParamText(param)) << name;
    CEnumParam moved(std::move(copy));
    EXPECT_EQ(ParamText(moved), ParamText(param)) << name;
    // Reading the source after the move is intended: it has to be left as a valid undefined value,
    // which the assignment below then fills again.
    EXPECT_TRUE(EnumParam_IsUndefined(copy)) << name << ": what is moved from is the undefined value";
    copy = moved;
    EXPECT_EQ(ParamText(copy), ParamText(param)) << name;
  }
  // The copies of a round end with it, so the count has to be back at its starting value. A higher
  // count would mean that a reference was kept, a lower one that it was given back twice.
  EXPECT_EQ(child->RefCount(), refs) << "copies give their references back";
  EXPECT_EQ(cases[0].second.index(), 0);
  // The unset kind's word lies beside the tags: it is a value all the same.
  const CEnumParam unset{CTessValue(RValue_MakeUnset())};
  const CEnumParam unsetCopy(unset);
  // Index 0 is that of a plain value, as for the number case above. The copy must not take the
  // unset value for one of the tagged forms.
  EXPECT_EQ(unsetCopy.index(), 0);
  EXPECT_EQ(EnumParam_Get<CFieldValue>(unsetCopy).Kind(), RVK_UNSET);
  // The text in the table has to outlive the copies made from it and destroyed in the loop.
  EXPECT_STREQ(EnumParam_Get<CFieldValue>(cases[1].second).Text(), "name");
}

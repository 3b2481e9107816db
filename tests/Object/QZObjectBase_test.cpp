// The object base: slot lookups, member setters, copies, recycling and text.
#include <functional>
#include <string>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Property.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "GC/GCTestFixture.h"

namespace {
// Gives the id for a name without needing an object, and registers the name if it is new.
int Id(const char* name) { return Code_Variable_GetId(nullptr, name); }

std::string Text(QZObjectBase* object) {
  ScopedRValue result;
  Struct_DefaultToString(result.value(), object);
  return RValue_GetCString(result.value());
}
}  // namespace

using ObjectTest = GCTest;

TEST_F(ObjectTest, ReadingAnUnknownMemberCreatesItUnset) {
  QZObjectBase* s = NewStruct();
  // GetSlotRef returns a cell that can be written, so for an unknown member it has to make one.
  // The cell stays unset, and HasMember reports the member only once a value is in it.
  RValue* cell = s->GetSlotRef(Id("neverWritten"));
  EXPECT_EQ(cell->kind, uint32_t(RVK_UNSET));
  EXPECT_EQ(s->FindSlot(Id("neverWritten")), cell);
  EXPECT_FALSE(s->HasMember("neverWritten"));
  RValue_SetReal(cell, 2.0);
  EXPECT_TRUE(s->HasMember("neverWritten"));
}

TEST_F(ObjectTest, PrototypeMemberIsReadInPlaceAndCopiedOnWrite) {
  QZObjectBase* grand = NewStruct();
  grand->AddReal("deep", 9.0, 0);
  QZObjectBase* proto = NewStruct();
  proto->m_prototype = grand;
  proto->AddString("x", "shared", 6);
  QZObjectBase* s = NewStruct();
  s->m_prototype = proto;
  RValue* inherited = proto->FindSlotByName("x");

  // The read hands out the prototype's own cell, without a copy. Writing through this pointer
  // would change the value for every object that shares the prototype, which is why a write goes
  // through GetOwnSlotRef.
  EXPECT_EQ(s->GetSlotRef(Id("x")), inherited);
  // Copies the inherited value into a cell of the object itself, flags included. The string is
  // shared and not duplicated, so its count goes from 1 to 2.
  RValue* own = s->GetOwnSlotRef(Id("x"));
  ASSERT_NE(own, inherited);
  EXPECT_EQ(own->kind, uint32_t(RVK_STRING));
  EXPECT_EQ(own->flags, 6u);
  EXPECT_EQ(own->str, inherited->str);
  EXPECT_EQ(inherited->str->refs.load(), 2);
  // Overwriting the copy gives up its reference to the string: the count falls back to 1 and the
  // prototype still reads "shared".
  RValue_SetReal(own, 1.0);
  EXPECT_STREQ(RValue_GetCString(inherited), "shared");
  EXPECT_EQ(inherited->str->refs.load(), 1);

  // One level up only: the prototype's prototype is not consulted.
  EXPECT_EQ(s->GetSlotRef(Id("deep"))->kind, uint32_t(RVK_UNSET));
}

TEST_F(ObjectTest, FlatSlotsNeverConsultTheMap) {
  // An object allocated with a slot count gets an array indexed directly by id, here for ids 0 to
  // 9.
  QZObjectBase* o = QZObjectBase::Alloc(10, RVK_UNSET, OBJECT_KIND_STRUCT, true);
  ASSERT_NE(o->m_slots, nullptr);
  for (int id = 0; id < 10; ++id) {
    EXPECT_EQ(o->GetSlot(id), &o->m_slots[id]);
    EXPECT_EQ(o->SlotAt(id), &o->m_slots[id]);
    EXPECT_EQ(o->m_slots[id].kind, uint32_t(RVK_UNSET));
  }
  // Ten lookups have not made a map, so ids within the array are answered without one.
  EXPECT_EQ(o->m_variableMap, nullptr);
  // A named member whose id lies past the slot array goes to the map.
  o->AddReal("farAway", 3.0, 0);
  ASSERT_NE(o->m_variableMap, nullptr);
  EXPECT_EQ(o->m_variableMap->Find(Id("farAway"))->value->real, 3.0);
}

// One setter to try: set stores under "member" with flags 7, and holds checks the stored value.
// Both are handed the same second object, for the cases that store a reference or a pointer.
struct SetterCase {
  const char* name;
  std::function<void(QZObjectBase*, QZObjectBase* other)> set;
  uint32_t kind;
  std::function<bool(const RValue*, QZObjectBase* other)> holds;
};

class ObjectSetters : public GCTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(ObjectSetters, StoreTheirKindAndFlagsOnlyWhenExtensible) {
  const SetterCase& c = GetParam();
  QZObjectBase* other = NewStruct();
  QZObjectBase* s = NewStruct();
  // Real with flags 0, so the checks below show that a setter replaces the kind and the flags of
  // an existing member too.
  s->AddReal("member", 1.0, 0);  // an old value to replace
  c.set(s, other);
  const RValue* cell = s->FindSlotByName("member");
  EXPECT_EQ(cell->kind, c.kind);
  EXPECT_EQ(cell->flags, 7u);
  EXPECT_TRUE(c.holds(cell, other));

  QZObjectBase* closed = NewStruct();
  // On an object that is not extensible the setter must do nothing at all: not even an empty map
  // is made.
  closed->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  c.set(closed, other);
  EXPECT_EQ(closed->m_variableMap, nullptr);
  EXPECT_FALSE(closed->HasMember("member"));
}

INSTANTIATE_TEST_SUITE_P(
    Each, ObjectSetters,
    ::testing::Values(
        SetterCase{"String", [](QZObjectBase* s, QZObjectBase*) { s->AddString("member", "text", 7); }, RVK_STRING,
                   [](const RValue* v, QZObjectBase*) { return std::string(RValue_GetCString(v)) == "text"; }},
        SetterCase{"RValue",
                   [](QZObjectBase* s, QZObjectBase*) {
                     RValue v = RValue_MakeReal(4.5);
                     v.flags = 7;
                     s->AddRValue("member", &v, 7);
                   },
                   RVK_REAL, [](const RValue* v, QZObjectBase*) { return v->real == 4.5; }},
        SetterCase{"Int", [](QZObjectBase* s, QZObjectBase*) { s->AddInt("member", -3, 7); }, RVK_REAL,
                   [](const RValue* v, QZObjectBase*) { return v->real == -3.0; }},
        SetterCase{"Real", [](QZObjectBase* s, QZObjectBase*) { s->AddReal("member", 0.25, 7); }, RVK_REAL,
                   [](const RValue* v, QZObjectBase*) { return v->real == 0.25; }},
        SetterCase{"Object", [](QZObjectBase* s, QZObjectBase* o) { s->AddObject("member", o, 7); }, RVK_OBJECT,
                   [](const RValue* v, QZObjectBase* o) { return v->obj == o; }},
        SetterCase{"Ptr", [](QZObjectBase* s, QZObjectBase* o) { s->AddPtr("member", o, 7); }, RVK_PTR,
                   [](const RValue* v, QZObjectBase* o) { return v->ptr == o; }},
        SetterCase{"Int64", [](QZObjectBase* s, QZObjectBase*) { s->AddInt64("member", int64_t(1) << 40, 7); },
                   RVK_INT64, [](const RValue* v, QZObjectBase*) { return v->i64 == int64_t(1) << 40; }},
        SetterCase{"Bool", [](QZObjectBase* s, QZObjectBase*) { s->AddBool("member", 0x101, 7); }, RVK_BOOL,
                   [](const RValue* v, QZObjectBase*) { return v->real == 1.0; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectTest, CopyVariablesFromSharesReferencesAndKeepsFlags) {
  QZObjectBase* source = NewStruct();
  source->AddString("label", "hello", 6);
  source->AddReal("count", 3.0, 1);
  QZObjectBase* copy = NewStruct();
  // The copy shares the string, so its count is 2 afterwards, and each member brings its own flags
  // along, 6 and 1.
  copy->CopyVariablesFrom(source);
  const RValue* label = copy->FindSlotByName("label");
  EXPECT_EQ(label->str, source->FindSlotByName("label")->str);
  EXPECT_EQ(label->str->refs.load(), 2);
  EXPECT_EQ(label->flags, 6u);
  EXPECT_EQ(copy->FindSlotByName("count")->real, 3.0);
  EXPECT_EQ(copy->FindSlotByName("count")->flags, 1u);
}

TEST_F(ObjectTest, FreedStructIsRecycledReset) {
  QZObjectBase* s = NewStruct();
  QZObjectBase* proto = NewStruct();
  // The prototype is rooted so that it outlives the struct freed below, which refers to it.
  GC_AddRoot(proto);
  s->m_prototype = proto;
  // The prototype, class name, flags and a member are all changed from their defaults, so that
  // anything left over would show in the recycled object.
  s->m_className = "Thing";
  s->m_flags |= OBJECT_FLAG_CLASSNAME_SET;
  s->AddReal("a", 1.0, 0);
  // Freeing takes the object out of the collector's table, hence the index -1, but its memory is
  // kept for the next struct and can still be read here.
  ASSERT_TRUE(GC_FreeObjectNow(s, false));
  EXPECT_EQ(s->m_tableIndex, -1);

  QZObjectBase* again = QZObjectBase::Alloc(3, RVK_UNSET, OBJECT_KIND_STRUCT, true);
  // The same address proves the reuse. The checks below would pass for a brand new object as well,
  // so they mean something only together with this one.
  ASSERT_EQ(again, s);
  EXPECT_EQ(again->m_prototype, nullptr);
  EXPECT_EQ(again->m_className, nullptr);
  EXPECT_EQ(again->m_flags, uint32_t(OBJECT_FLAG_EXTENSIBLE));
  EXPECT_EQ(again->m_variableMap, nullptr);
  // The recycled object is registered again, and the table entry and the object's index must point
  // at each other.
  EXPECT_EQ(GC_GetTableEntry(again->m_tableIndex), again);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again->m_slots[i].kind, uint32_t(RVK_UNSET));
}

TEST_F(ObjectTest, FreeContentsKeepsASmallMapOnlyWhenAsked) {
  for (bool keep : {false, true}) {
    QZObjectBase* s = NewStruct();
    s->AddString("a", "x", 0);
    s->AddReal("b", 1.0, 0);
    // With keep set the map itself stays for reuse but holds no members afterwards. Without it the
    // map is freed and the pointer is null.
    QZObjectBase::FreeContents(s, keep, nullptr);
    if (keep) {
      ASSERT_NE(s->m_variableMap, nullptr);
      EXPECT_EQ(s->m_variableMap->Used(), 0);
    } else {
      EXPECT_EQ(s->m_variableMap, nullptr);
    }
  }
}

// The object is made by a function and not stored ready made, because the cases are listed before
// any test has set up the collector.
struct TextCase {
  const char* name;
  std::function<QZObjectBase*()> build;
  const char* text;
};

class StructText : public GCTest, public ::testing::WithParamInterface<TextCase> {};

// Building the object inside the test body means that the fixture's SetUp has already run.
TEST_P(StructText, DefaultToString) { EXPECT_EQ(Text(GetParam().build()), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, StructText,
    ::testing::Values(TextCase{"Empty", [] { return GCTest::NewStruct(); }, "{  }"},
                      TextCase{"PrototypeChainAfterOwnMembers",
                               [] {
                                 // A chain of three: s, then proto, then grand. The text must list
                                 // the members in that order, so unlike a slot read, which looks
                                 // one prototype up, it follows the chain to its end.
                                 QZObjectBase* grand = GCTest::NewStruct();
                                 grand->AddReal("g", 3.0, 0);
                                 QZObjectBase* proto = GCTest::NewStruct();
                                 // A stored undefined is a value and is printed, unlike the unset
                                 // cell made on s below.
                                 proto->AddRValue("p", &g_UndefinedValue, 0);
                                 proto->m_prototype = grand;
                                 QZObjectBase* s = GCTest::NewStruct();
                                 s->AddReal("own", 1.0, 0);
                                 s->GetSlotRef(Id("unsetOne"));  // unset members are left out
                                 s->m_prototype = proto;
                                 return s;
                               },
                               "{ own : 1, p : undefined, g : 3 }"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// A getter that reads the member "n" of the object it is called for.
RValue* ReadN(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  RValue_Assign(result, self->FindSlotByName("n"));
  return result;
}

RValue* ReadUndefined(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  RValue_SetUndefined(result);
  return result;
}
}  // namespace

// A property on the prototype has no owner: its getter serves the object
// whose text is made. Only a stored undefined prints as "undefined"; a read
// that yields undefined cannot be added to the text.
TEST_F(ObjectTest, StructTextReadsPropertiesThroughTheirGetters) {
  QZObjectBase* proto = NewStruct();
  // The getter has no "n" to find on proto itself. It is called with s as self and gives 7, so the
  // text shows p as if it were a member of s.
  proto->AddObject("p", Property_Create(nullptr, ReadN, nullptr), 0);
  QZObjectBase* s = NewStruct();
  s->m_prototype = proto;
  s->AddReal("n", 7.0, 0);
  EXPECT_EQ(Text(s), "{ n : 7, p : 7 }");

  // The property on s now yields undefined when it is read, and making the text raises an error
  // instead of printing it.
  s->AddObject("q", Property_Create(nullptr, ReadUndefined, nullptr), 0);
  std::string raised = Test_ErrorText([&] { Text(s); });
  EXPECT_EQ(raised, "unable to add undefined to a string");
}

namespace {
// Gives the default text function the signature of a script function, so that it can be stored in
// a method object and called as a toString member.
RValue* CallDefaultToString(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  Struct_DefaultToString(result, self);
  return result;
}
}  // namespace

// Value text puts the struct on the recursion guard before it calls toString.
TEST_F(ObjectTest, StructThatHoldsItselfShowsTheWarning) {
  QZObjectBase* s = NewStruct();
  auto* toString = new CScriptRef(0, RVK_UNSET);
  // The cycle needs a toString that goes back into the struct: the value text puts s on the guard
  // and calls this function, which comes to "me", finds s already on the guard and writes the
  // warning instead of descending again.
  toString->m_function = CallDefaultToString;
  s->AddObject("toString", toString, 0);
  s->AddObject("me", s, 0);
  RValue value{};
  value.obj = s;
  value.kind = RVK_OBJECT;
  ScopedTextAccumulator text(16);
  RValue_AppendText(text.get(), &value);
  EXPECT_NE(std::string(text.text()).find("me : \"Warning: recursive struct found\""), std::string::npos)
      << text.text();
}

TEST_F(ObjectTest, OldStyleDisposeMemberOnlyWhileTheGameRuns) {
  // The switches put the global flags back when the test ends, however it ends, so later tests do
  // not see the values set here.
  ScopedSwitch gameRunning(g_GameRunning);
  ScopedSwitch scriptObjectMode(g_ScriptObjectMode, false);
  QZObjectBase* s = NewStruct();
  auto* handler = new CScriptRef(0, RVK_UNSET);
  // The member is there in both passes of the loop, so the difference in the result comes from the
  // running flag alone.
  s->AddObject("@@Dispose@@", handler, 0);
  for (bool running : {false, true}) {
    gameRunning.Set(running);
    ScopedRValue value;
    QZObjectBase::GetDisposeValue(value.value(), s);
    // While the game is not running the handler is passed over and the result stays unset; while
    // it runs the method object is returned.
    EXPECT_EQ(value->kind, running ? uint32_t(RVK_OBJECT) : uint32_t(RVK_UNSET));
  }
  gameRunning.Set(false);
}

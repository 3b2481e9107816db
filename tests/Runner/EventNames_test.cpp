// The names of events, keys and event subtypes in error reports.
#include <gtest/gtest.h>

#include <string>

#include "Files/Event/Event_Names.h"
#include "Files/Object/Object_Main.h"

namespace {

// The tests compare the texts made from event types, subtypes and key codes with fixed tables.
// Event_GetName composes a whole title and takes its detail from the subtype: an alarm number, a
// key, a mouse or joystick button, or an object's name. Composed titles share one buffer, so each
// must be compared or copied before the next call.
struct NameCase {
  int type;
  int subtype;
  const char* name;
};

TEST(EventNames, EveryKindOfEvent) {
  // Types 3 and 4 both begin with a space and "Step Event", followed by the subtype number or the
  // object's name; no object is registered at 999. For type 7 the subtype also picks the prefix:
  // 59 is still "Other Event", while 62 and 64 are "Async Event".
  const NameCase kCases[] = {
      {0, 0, "Create Event"},
      {1, 0, "Destroy Event"},
      {2, 11, "Alarm Event for alarm 11"},
      {3, 2, " Step Event2"},
      {4, 999, " Step Event<undefined>"},
      {5, 65, "Keyboard Event for A-key Key"},
      {5, 0, "Keyboard Event for <no key> Key"},
      {6, 60, "Mouse Event for Mouse Wheel Up"},
      {6, 25, "Mouse Event for Joystick 1 Button 5"},
      {7, 4, "Other Event: Room Start"},
      {7, 12, "Other Event: User Defined 2"},
      {7, 59, "Other Event: <unknown>"},
      {7, 62, "Async Event: HTTP"},
      {7, 64, "Async Event: <unknown>"},
      {8, 0, "Draw Event"},
      {9, 112, "Key Press Event for F1 Key"},
      {10, 98, "Key Release Event for Keypad-2 Key"},
      {11, 0, "<Unknown Event>"},
      {12, 0, "<Unknown Event>"},
      {13, 0, "<Unknown Event>"},
      {14, 0, "PreCreate Event"},
      {-1, 0, "<Unknown Event>"},
  };
  for (const NameCase& c : kCases) EXPECT_STREQ(Event_GetName(c.type, c.subtype), c.name) << c.type << "/" << c.subtype;
}

TEST(EventNames, ACollisionEventNamesItsObject) {
  CObjectDef object;
  object.name = "objCrate";
  Object_Register(7, &object);
  EXPECT_STREQ(Event_GetName(4, 7), " Step EventobjCrate");
  // The object is a local, so its slot is emptied before it is destroyed.
  Object_Register(7, nullptr);
}

TEST(EventNames, KeysMouseOtherAndAsynchronousSubtypes) {
  // Each row carries the function to call, so four lookups share one loop. The codes sit at the
  // edges of ranges: keys 112 to 123 are F1 to F12 and 124 is unknown. User events count from 10,
  // so 25 is "User Defined 15" and 26 is unknown.
  const struct {
    const char* (*name)(int32_t);
    int code;
    const char* text;
  } kCases[] = {
      {Key_GetName, 1, "<any key>"},        {Key_GetName, 8, "<Backspace>"},      {Key_GetName, 46, "<Delete>"},
      {Key_GetName, 48, "0-key"},           {Key_GetName, 90, "Z-key"},           {Key_GetName, 96, "Keypad-0"},
      {Key_GetName, 105, "Keypad-9"},       {Key_GetName, 106, "Keypad *"},       {Key_GetName, 108, "<unknown>"},
      {Key_GetName, 111, "Keypad /"},       {Key_GetName, 123, "F12"},            {Key_GetName, 124, "<unknown>"},
      {Key_GetName, 47, "<unknown>"},       {MouseEvent_GetName, 11, "Mouse Leave"}, {MouseEvent_GetName, 12, "<unknown>"},
      {MouseEvent_GetName, 20, "<unknown>"}, {MouseEvent_GetName, 21, "Joystick 1 Button 1"},
      {MouseEvent_GetName, 43, "Joystick 2 Button 8"}, {MouseEvent_GetName, 58, "Glob Middle Released"},
      {MouseEvent_GetName, 61, "Mouse Wheel Down"}, {OtherEvent_GetName, 9, "No More Health"},
      {OtherEvent_GetName, 25, "User Defined 15"}, {OtherEvent_GetName, 26, "<unknown>"},
      {OtherEvent_GetName, 30, "Close Button"},  {OtherEvent_GetName, 47, "Outside View 7"},
      {OtherEvent_GetName, 50, "Boundary View 0"}, {OtherEvent_GetName, 58, "Animation Update"},
      {AsyncEvent_GetName, 60, "Image Loaded"},  {AsyncEvent_GetName, 75, "System Event"},
      {AsyncEvent_GetName, 66, "<unknown>"},
  };
  for (const auto& c : kCases) EXPECT_STREQ(c.name(c.code), c.text) << c.code;
}

TEST(EventNames, AComposedNameIsOverwrittenByTheNext) {
  const char* first = Event_GetName(2, 1);
  // Copies the characters now, because the next call changes what the pointer shows.
  const std::string copy = first;
  const char* second = Event_GetName(2, 5);
  // Compares the addresses, not the texts: both calls return the same buffer, so first now reads
  // as alarm 5.
  EXPECT_EQ(first, second);
  EXPECT_EQ(copy, "Alarm Event for alarm 1");
  EXPECT_STREQ(first, "Alarm Event for alarm 5");
}

}  // namespace

/*
 * Turns event, key and button numbers into readable text. Each subtype lookup tries a fixed table
 * first, then any numbered ranges, and ends in a fallback text, so none of the public functions
 * returns null. Event_GetName chooses the wording by type and copies the subtype's name into a
 * buffer of its own, so the nested lookup cannot overwrite the text being built. Results are
 * literals or static buffers, so a caller that keeps a composed name must copy it.
 */
#include "Files/Event/Event_Names.h"

#include <cstdio>

#include "Files/Event/Event_State.h"
#include "Files/Object/Object_Main.h"

namespace {

constexpr const char* kUnknown = "<unknown>";
char s_eventName[512];
char s_keyName[64];
// Mouse and other names are both composed here, so a numbered name of one kind replaces one of the
// other.
char s_composed[64];

struct CName {
  int32_t code;
  const char* name;
};

// Letters, digits, keypad digits and function keys are left out because Key_GetName composes them.
// A code in neither place, such as 108, comes out as unknown.
constexpr CName kKeys[] = {
    {0, "<no key>"},   {1, "<any key>"},  {8, "<Backspace>"}, {9, "<Tab>"},      {13, "<Enter>"},
    {16, "<Shift>"},   {17, "<Ctrl>"},    {18, "<Alt>"},      {27, "<Escape>"},  {32, "<Space>"},
    {33, "<Page Up>"}, {34, "<Page Down>"}, {35, "<End>"},    {36, "<Home>"},    {37, "<Left>"},
    {38, "<Up>"},      {39, "<Right>"},   {40, "<Down>"},     {45, "<Insert>"},  {46, "<Delete>"},
    {106, "Keypad *"}, {107, "Keypad +"}, {109, "Keypad -"},  {110, "Keypad ."}, {111, "Keypad /"},
};

// The gaps at 21 to 28 and 36 to 43 are the joystick buttons, which MouseEvent_GetName numbers.
constexpr CName kMouse[] = {
    {0, "Left Button"},        {1, "Right Button"},        {2, "Middle Button"},        {3, "No Button"},
    {4, "Left Pressed"},       {5, "Right Pressed"},       {6, "Middle Pressed"},       {7, "Left Released"},
    {8, "Right Released"},     {9, "Middle Released"},     {10, "Mouse Enter"},         {11, "Mouse Leave"},
    {16, "Joystick 1 Left"},   {17, "Joystick 1 Right"},   {18, "Joystick 1 Up"},       {19, "Joystick 1 Down"},
    {31, "Joystick 2 Left"},   {32, "Joystick 2 Right"},   {33, "Joystick 2 Up"},       {34, "Joystick 2 Down"},
    {50, "Glob Left Button"},  {51, "Glob Right Button"},  {52, "Glob Middle Button"},  {53, "Glob Left Pressed"},
    {54, "Glob Right Pressed"}, {55, "Glob Middle Pressed"}, {56, "Glob Left Released"}, {57, "Glob Right Released"},
    {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"},   {61, "Mouse Wheel Down"},
};

// User events (10 to 25) and view events (40 to 47 and 50 to 57) are composed in
// OtherEvent_GetName. A new entry with one of those codes would win over the composed name, as the
// table is searched first.
constexpr CName kOther[] = {
    {0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},  {3, "Game End"},
    {4, "Room Start"},   {5, "Room End"},           {6, "No More Lives"}, {7, "Animation End"},
    {8, "End Of Path"},  {9, "No More Health"},     {30, "Close Button"}, {58, "Animation Update"},
};

// There are no numbered ranges behind this table, so a code without an entry, such as 65, is
// unknown.
constexpr CName kAsync[] = {
    {60, "Image Loaded"}, {61, "Sound Loaded"}, {62, "HTTP"},     {63, "Dialog"},          {67, "Cloud"},
    {68, "Networking"},   {69, "Steam"},        {70, "Social"},   {71, "Push"},            {72, "Save-Load"},
    {73, "Audio Recording"}, {74, "Audio Playback"}, {75, "System Event"},
};

// The table's length comes from its type, so entries can be added without changing a count. Null
// means no match and lets the caller go on to its ranges.
template <size_t N>
const char* Find(const CName (&table)[N], int32_t code) {
  for (const CName& n : table)
    if (n.code == code) return n.name;
  return nullptr;
}

// Numbered runs: "Joystick 1 Button 1" to "Joystick 1 Button 8" and the like.
const char* Numbered(const char* format, int32_t number) {
  // The format must hold exactly one %d, for the one number passed.
  std::snprintf(s_composed, sizeof s_composed, format, number);
  return s_composed;
}

}  // namespace

const char* Key_GetName(int32_t code) {
  if (const char* name = Find(kKeys, code)) return name;
  if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) {
    // These codes equal the ASCII characters, so 65 gives "A-key" and 48 gives "0-key".
    std::snprintf(s_keyName, sizeof s_keyName, "%c-key", static_cast<char>(code));
    return s_keyName;
  }
  if (code >= 96 && code <= 105) {
    // 96 gives "Keypad-0" and 105 gives "Keypad-9".
    std::snprintf(s_keyName, sizeof s_keyName, "Keypad-%d", code - 96);
    return s_keyName;
  }
  if (code >= 112 && code <= 123) {
    // 112 gives "F1" and 123 gives "F12".
    std::snprintf(s_keyName, sizeof s_keyName, "F%d", code - 111);
    return s_keyName;
  }
  return kUnknown;
}

const char* MouseEvent_GetName(int32_t subtype) {
  if (const char* name = Find(kMouse, subtype)) return name;
  // Buttons count from 1: 21 gives button 1 and 28 gives button 8. The second joystick does the
  // same from 36 to 43.
  if (subtype >= 21 && subtype <= 28) return Numbered("Joystick 1 Button %d", subtype - 20);
  if (subtype >= 36 && subtype <= 43) return Numbered("Joystick 2 Button %d", subtype - 35);
  return kUnknown;
}

const char* OtherEvent_GetName(int32_t subtype) {
  if (const char* name = Find(kOther, subtype)) return name;
  // User events and views count from 0: 10 gives "User Defined 0", 25 gives "User Defined 15" and
  // 47 gives "Outside View 7".
  if (subtype >= EV_USER0 && subtype <= EV_USER0 + 15) return Numbered("User Defined %d", subtype - EV_USER0);
  if (subtype >= EV_OUTSIDE_VIEW0 && subtype <= EV_OUTSIDE_VIEW0 + 7)
    return Numbered("Outside View %d", subtype - EV_OUTSIDE_VIEW0);
  if (subtype >= EV_BOUNDARY_VIEW0 && subtype <= EV_BOUNDARY_VIEW0 + 7)
    return Numbered("Boundary View %d", subtype - EV_BOUNDARY_VIEW0);
  return kUnknown;
}

const char* AsyncEvent_GetName(int32_t subtype) {
  const char* name = Find(kAsync, subtype);
  return name ? name : kUnknown;
}

const char* Event_GetName(int32_t type, int32_t subtype) {
  char* b = s_eventName;
  // An object name can have any length, so snprintf cuts the text at 511 characters and still ends
  // it with a null.
  const size_t n = sizeof s_eventName;
  switch (type) {
    case EV_CREATE: return "Create Event";
    case EV_DESTROY: return "Destroy Event";
    case EV_ALARM: std::snprintf(b, n, "Alarm Event for alarm %d", subtype); return b;
    case EV_STEP: std::snprintf(b, n, " Step Event%d", subtype); return b;
    case EV_COLLISION: {
      // A collision's subtype is an object index. An object that is not found, or has no name,
      // shows as "<undefined>".
      const CObjectDef* object = Object_Get(subtype);
      std::snprintf(b, n, " Step Event%s", object && object->name ? object->name : "<undefined>");
      return b;
    }
    case EV_KEYBOARD: std::snprintf(b, n, "%s%s%s", "Keyboard Event for ", Key_GetName(subtype), " Key"); return b;
    case EV_MOUSE: std::snprintf(b, n, "%s%s", "Mouse Event for ", MouseEvent_GetName(subtype)); return b;
    case EV_OTHER:
      // Both groups are EV_OTHER and split at 60: 58 gives "Other Event: Animation Update" and 62
      // gives "Async Event: HTTP".
      if (subtype < EV_ASYNC_FIRST) {
        std::snprintf(b, n, "%s%s", "Other Event: ", OtherEvent_GetName(subtype));
      } else {
        std::snprintf(b, n, "Async Event: %s", AsyncEvent_GetName(subtype));
      }
      return b;
    case EV_DRAW: return "Draw Event";
    case EV_KEYPRESS: std::snprintf(b, n, "%s%s%s", "Key Press Event for ", Key_GetName(subtype), " Key"); return b;
    case EV_KEYRELEASE: std::snprintf(b, n, "%s%s%s", "Key Release Event for ", Key_GetName(subtype), " Key"); return b;
    case EV_PRE_CREATE: return "PreCreate Event";
    // Types without a case, such as EV_CLEAN_UP, EV_GESTURE and EV_TIMELINE_MOMENT, end here.
    default: return "<Unknown Event>";
  }
}

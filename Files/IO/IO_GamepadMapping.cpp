// The mapping lines are read field by field within each field's own
// bounds: a value's '~' and hat mask count only when they lie inside it.
#include "Files/IO/IO_GamepadMapping.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/OS/OS_Variables.h"

namespace {

// Entries link through next and are deleted by Gamepad_FreeMappings, so each one has to come from
// new.
GamepadMapping* s_database = nullptr;

// The position here is the index into GamepadMapping::bindings and must agree with the header's
// constants: "leftx" stands at 16 and "back" at 20.
constexpr const char* kBindingKeys[GAMEPAD_BINDINGS] = {
    "a",         "b",          "x",    "y",      "leftshoulder", "rightshoulder", "lefttrigger",
    "righttrigger", "guide",   "start", "leftstick", "rightstick", "dpup",        "dpdown",
    "dpleft",    "dpright",    "leftx", "lefty", "rightx",       "righty",        "back",
};

struct CPlatformWord {
  const char* word;
  int32_t platform;
};
// Read case-insensitively; written as listed.
constexpr CPlatformWord kPlatformWords[] = {
    {"Windows", GAMEPAD_PLATFORM_WINDOWS},
    {"Mac OS X", GAMEPAD_PLATFORM_MAC},
    {"linux", GAMEPAD_PLATFORM_LINUX},
    {"android", GAMEPAD_PLATFORM_ANDROID},
};

// The OS type serves as the platform number without translation, which holds only while the
// GAMEPAD_PLATFORM_ values keep the same numbering.
int32_t RunningPlatform() { return static_cast<int32_t>(OS_GetType()); }

// Comparing lengths first rules out prefixes, so "left" does not match "leftx", and keeps the
// comparison inside a view that need not end in a zero byte.
bool SameWord(std::string_view text, const char* word) {
  return text.size() == std::strlen(word) && strncasecmp(text.data(), word, text.size()) == 0;
}

int32_t PlatformOf(std::string_view value) {
  for (const CPlatformWord& p : kPlatformWords)
    if (SameWord(value, p.word)) return p.platform;
  // An empty or unlisted word counts as Windows, not as the running platform.
  return GAMEPAD_PLATFORM_WINDOWS;
}

const char* PlatformWord(int32_t platform) {
  for (const CPlatformWord& p : kPlatformWords)
    if (p.platform == platform) return p.word;
  return kPlatformWords[0].word;
}

int BindingOf(std::string_view key) {
  for (int i = 0; i < GAMEPAD_BINDINGS; ++i)
    if (SameWord(key, kBindingKeys[i])) return i;
  return -1;
}

// The decimal number at the start of the text (0 when there is none).
int32_t NumberAt(std::string_view text) {
  // strtol needs a terminated string and a view has none of its own, hence the copy. It stops at
  // the first non-digit, so "0.4" gives 0.
  const std::string held(text);
  return static_cast<int32_t>(std::strtol(held.c_str(), nullptr, 10));
}

// The value must not be empty, since its first character is read unchecked; ReadField sees to
// that. For "+a2" the sign sets GAMEPAD_FLAG_PLUS and moves letter to 1, then 'a' selects an axis
// and "2" becomes the index.
void ReadBinding(std::string_view value, GamepadBinding* binding) {
  int32_t flags = 0;
  size_t letter = 0;
  if (value[0] == '+' || value[0] == '-') {
    flags = value[0] == '+' ? GAMEPAD_FLAG_PLUS : GAMEPAD_FLAG_MINUS;
    letter = 1;
  }
  const char kind = letter < value.size() ? value[letter] : '\0';
  // The clamp matters for a lone "+": letter + 1 is 2 but the size is 1, and substr throws when it
  // starts past the end.
  const std::string_view number = value.substr(std::min(letter + 1, value.size()));
  GamepadBinding read;
  read.index = NumberAt(number);
  if (kind == 'a') {
    read.kind = GAMEPAD_BIND_AXIS;
    // In "a1~" the letter is at 0 and the '~' at 2; a leading sign moves both by one.
    if (letter + 2 < value.size() && value[letter + 2] == '~') flags |= GAMEPAD_FLAG_INVERT;
  } else if (kind == 'b') {
    read.kind = GAMEPAD_BIND_BUTTON;
  } else if (kind == 'h') {
    read.kind = GAMEPAD_BIND_HAT;
    // For "h0.4" the index read stops at the dot and gives 0, and the mask is read from position
    // 3, giving 4. A bare "h0" gets mask 0.
    read.hatMask = letter + 3 < value.size() ? NumberAt(value.substr(letter + 3)) : 0;
  } else {
    const std::string held(value);
    g_DebugConsole->Output("Unable to parse gamepad mapping value - %s", held.c_str());
    return;
  }
  // The target is written only once the kind is known, so an unreadable value leaves the binding
  // as it was and a repeated key keeps its last readable value.
  read.flags = flags;
  *binding = read;
}

// key:value; false for a field without ':' (the line's parsing ends).
bool ReadField(std::string_view field, GamepadMapping* entry) {
  const size_t colon = field.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view key = field.substr(0, colon), value = field.substr(colon + 1);
  if (SameWord(key, "platform")) {
    entry->platform = PlatformOf(value);
    return true;
  }
  const int binding = BindingOf(key);
  // Unknown keys and empty values are passed over silently, and the rest of the line is still
  // read.
  if (binding >= 0 && !value.empty()) ReadBinding(value, &entry->bindings[binding]);
  return true;
}

void ReportUnparsed(const char* text) { g_DebugConsole->Output("Unable to parse mapping string - %s\n", text); }

}  // namespace

GamepadMapping* Gamepad_ParseMapping(const char* line) {
  if (!line) return nullptr;
  const std::string_view text(line);
  const size_t first = text.find(',');
  // Without a first comma npos is carried over, so the one test below covers both missing commas.
  const size_t second = first == std::string_view::npos ? first : text.find(',', first + 1);
  if (second == std::string_view::npos) return nullptr;
  auto* entry = new GamepadMapping;
  entry->guid = std::string(text.substr(0, first));
  entry->name = std::string(text.substr(first + 1, second - first - 1));
  // Set before the fields are read, so that a platform field can replace it.
  entry->platform = RunningPlatform();
  for (size_t at = second + 1;;) {
    const size_t end = std::min(text.find(',', at), text.size());
    // After a trailing comma, at equals the text's size; the field is then empty, has no ':' and
    // ends the loop.
    if (!ReadField(text.substr(at, end - at), entry) || end == text.size()) break;
    at = end + 1;
  }
  return entry;
}

// Lines end at CR or LF; runs of them hold no empty lines.
int Gamepad_ParseMappings(const char* text, int64_t length) {
  if (!text || length <= 0) return 0;
  // The copy stops at length or at the first zero byte, whichever comes first, so the text need
  // not be terminated.
  const std::string copy(text, strnlen(text, static_cast<size_t>(length)));
  int added = 0;
  for (size_t at = copy.find_first_not_of("\r\n"); at != std::string::npos;
       at = copy.find_first_not_of("\r\n", at)) {
    const size_t end = std::min(copy.find_first_of("\r\n", at), copy.size());
    const std::string line = copy.substr(at, end - at);
    // Moved on before the checks below, so that comments and rejected lines advance the loop too.
    at = end;
    // The line has at least one character, because at stood on something other than CR or LF.
    if (line[0] == '#') continue;
    GamepadMapping* entry = Gamepad_ParseMapping(line.c_str());
    if (!entry) {
      ReportUnparsed(line.c_str());
      continue;
    }
    Gamepad_AddMapping(entry);
    ++added;
  }
  return added;
}

// Duplicates are not looked for: an older entry with the same guid and platform stays in the list,
// hidden behind the new one.
void Gamepad_AddMapping(GamepadMapping* entry) {
  entry->ownedByDatabase = true;
  entry->next = s_database;
  s_database = entry;
}

std::string Gamepad_GuidText(const uint8_t product[16]) {
  char text[33];
  // Each call writes two digits and a terminator that the next call overwrites; the last
  // terminator lands in text[32], which is why the buffer holds 33.
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", product[i]);
  return std::string(text, 32);
}

GamepadMapping* Gamepad_FindMapping(const uint8_t product[16]) {
  const std::string guid = Gamepad_GuidText(product);
  const int32_t platform = RunningPlatform();
  // Case is ignored because mapping lines keep their guid as written, while Gamepad_GuidText gives
  // lower case.
  for (GamepadMapping* m = s_database; m; m = m->next)
    if (m->platform == platform && strcasecmp(m->guid.c_str(), guid.c_str()) == 0) return m;
  return nullptr;
}

std::string GamepadMapping_ToText(const GamepadMapping& entry) {
  std::string text = entry.guid + "," + entry.name + ",platform:" + PlatformWord(entry.platform) + ",";
  for (int i = 0; i < GAMEPAD_BINDINGS; ++i) {
    const GamepadBinding& b = entry.bindings[i];
    if (b.kind == GAMEPAD_UNBOUND) continue;
    text += kBindingKeys[i];
    text += ':';
    if (b.kind == GAMEPAD_BIND_HAT) {
      // This is the layout ReadBinding expects: index 0 with mask 4 becomes "h0.4".
      text += "h" + std::to_string(b.index) + "." + std::to_string(b.hatMask);
    } else {
      text += (b.kind == GAMEPAD_BIND_AXIS ? "a" : "b") + std::to_string(b.index);
    }
    text += ',';
  }
  return text;
}

const GamepadMapping* Gamepad_FirstMapping() { return s_database; }

void Gamepad_FreeMappings() {
  // Has to come before the deletions, or pads would be left pointing at freed entries.
  Gamepad_ForgetDatabaseMappings();
  while (GamepadMapping* m = s_database) {
    // The head moves on first, since next lies inside the entry about to be deleted.
    s_database = m->next;
    delete m;
  }
}

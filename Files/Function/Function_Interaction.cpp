// The interaction family: its files' groups in registration order, then
// the gesture builtins for newer game data.
#include "Files/Function/Function_Interaction.h"

#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Function/Function_Interaction_Groups.h"
#include "Files/IO/IO_Gesture.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Support_Various.h"

namespace {

constexpr int32_t kMessageCapacity = 256;

// The string is built on first use, so it does not depend on the order in which globals are
// initialised.
std::string& Caption() {
  static std::string caption;
  return caption;
}

constexpr BuiltinGroupSource kInteractionGroups[] = {
    InteractionBuiltins_Show,   InteractionBuiltins_Highscores, InteractionBuiltins_Inputs,
    InteractionBuiltins_Files,  InteractionBuiltins_Keyboard,
};

}  // namespace

// The newline conversion edits the accumulator's buffer in place, so it has to come before the
// copy into the returned string, which outlives the accumulator.
std::string Interaction_MessageText(const RValue* value) {
  ScopedTextAccumulator text(kMessageCapacity);
  RValue_AppendText(text.get(), value);
  Support_ConvertHashNewlines(text.get()->start);
  return text.text();
}

void InitInteractionFunctions() {
  // A null display name gives an empty caption, since a std::string cannot be assigned from null.
  Caption() = g_GameDisplayName ? g_GameDisplayName : "";
  Function_AddGroups(kInteractionGroups);
  if (g_DataVersion2) InitGestureFunctions();
}

const std::string& Interaction_GetCaption() { return Caption(); }

// The interaction builtins: keyboard and mouse queries over the step's
// input state, the message, question, input and file dialogs, the splash
// and show builtins, and the highscore table with its drawing. The bodies
// and their rows stay in Function_Interaction_*.cpp.
#pragma once

#include <string>

#include "Files/Function/Table/Function_Table.h"

// Registers them in their order (the on-screen keyboard's four only for
// game data of major version 2 or later), then, for such data, the gesture
// builtins. First it copies the game's display name as the dialogs'
// caption.
void InitInteractionFunctions();
// The caption the interaction dialogs show.
const std::string& Interaction_GetCaption();
// The extension the save dialog proposes for a filter: what follows the
// first "." after the first "|", up to the next "|" or ";"; "" for none.
std::string Dialog_DefaultExtension(const char* filter);

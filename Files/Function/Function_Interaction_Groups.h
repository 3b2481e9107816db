// The groups of rows of the interaction files, which Function_Interaction
// joins in registration order.
#pragma once

#include <string>

#include "Files/Function/Table/Function_Table.h"

struct RValue;

CBuiltinGroup InteractionBuiltins_Show();        // splash, show, messages, questions, errors, info
CBuiltinGroup InteractionBuiltins_Highscores();  // the highscore table and its drawing
CBuiltinGroup InteractionBuiltins_Inputs();      // text, number and login input
CBuiltinGroup InteractionBuiltins_Files();       // the open and save dialogs
CBuiltinGroup InteractionBuiltins_Keyboard();    // keyboard and mouse queries and clears

// A value as the dialogs show it: its printed text, with "#" breaking the
// line for game data older than major version 2.
std::string Interaction_MessageText(const RValue* value);

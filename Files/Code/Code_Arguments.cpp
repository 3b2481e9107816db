#include "Files/Code/Code_Arguments.h"

CodeArgumentList g_CurrentArguments = {nullptr, 0, 0, false};

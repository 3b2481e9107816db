/*
 * Answers true at once; it touches no state and cannot fail.
 */
#include "Files/Room/Room_Prepare.h"

bool Room_Prepare() { return true; }

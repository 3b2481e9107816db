// The English names of events, keys, mouse, other and asynchronous event
// subtypes, as error reports show them. Composed names share one buffer per
// kind: each call overwrites the previous result.
#pragma once

#include <cstdint>

const char* Event_GetName(int32_t type, int32_t subtype);
const char* Key_GetName(int32_t code);
const char* MouseEvent_GetName(int32_t subtype);
const char* OtherEvent_GetName(int32_t subtype);
const char* AsyncEvent_GetName(int32_t subtype);

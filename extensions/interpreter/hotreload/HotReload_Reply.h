// The reply side of the client's talk with the development server: the
// asynchronous HTTP event of the one outstanding request ends it, and its
// body, decoded as JSON, is applied as the init reply (while the client
// holds no guid from the server) and then as the update reply. A reply is
// outside input: a body over tess_async_http_reply_limit bytes is not
// decoded, every list, entry and value is checked for its kind (a missing
// or wrong one is logged at level 2 and skipped), and the decoded tree is
// destroyed however the handling ends (the outdated-server error and the
// hooks' exceptions pass through).
#pragma once

#include <cstdint>

#include "extensions/interpreter/support/Support_Value.h"

class QZObjectBase;

// Whether the event map reports the end (status 0 or below) of the
// outstanding request (its "id" is tess_request_id).
bool tess_async_http_check(const RValue& map);
// The event's reply applied: undefined after a reply was applied, else 0.
// An undefined map is the current async_load.
CTessValue tess_async_http(const RValue& map, QZObjectBase* self = nullptr, QZObjectBase* other = nullptr);
// The init reply: guid, version, shaders, curves, scripts, globals, macros,
// enums; raises for an outdated server.
void tess_async_http_0(int32_t reply, QZObjectBase* self = nullptr, QZObjectBase* other = nullptr);
// The update reply: files to tess_update_script, sprites rebuilt, shaders to
// tess_shader_updated, rooms stored and handed to tess_room_updated.
void tess_async_http_1(int32_t reply, QZObjectBase* self = nullptr, QZObjectBase* other = nullptr);

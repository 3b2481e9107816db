// With-statements of compiled code. Each statement keeps one iterator:
// With_Begin (or With_BeginObject), a pass for the first instance and one
// more for every With_Next that answers true, then With_End, which compiled
// code also reaches when the body is left by an exception.
//
// Targets: -1 self and -6 (one pass, other := self), -2 other (self and
// other exchanged), -3 all instances, -4 noone, -5 global and -7 local (no
// pass), 0-99999 an object index, 100000 and up an instance id, and a
// struct or other script object (one pass with it as self).
#pragma once

struct RValue;
class QZObjectBase;

struct WithIterator {
  QZObjectBase* savedSelf;
  QZObjectBase* savedOther;
  // Null, or a block whose first entry is null followed by the instances
  // still to visit; the cursor is one past the next of them.
  QZObjectBase** list;
  QZObjectBase** cursor;
};

// The number of passes; the body is skipped when it is below 1. The first
// pass's instance is in *self when it returns.
int With_Begin(WithIterator* it, QZObjectBase** self, QZObjectBase** other, const RValue* target);
int With_BeginObject(WithIterator* it, QZObjectBase** self, QZObjectBase** other, int objectIndex);
// True with the next instance in *self, or false when the passes are done.
bool With_Next(WithIterator* it, QZObjectBase** self);
// Frees the list and restores self and other.
void With_End(WithIterator* it, QZObjectBase** self, QZObjectBase** other);

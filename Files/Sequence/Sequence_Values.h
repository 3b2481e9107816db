// Script values that name objects of the sequence family: a struct of the
// object's kind, or a number (a name too, for sequences). Builtins share
// these readers so that each form is accepted the same way everywhere.
#pragma once

#include "Files/Code/RValue.h"

class CSequence;
class CSequenceBaseTrack;
class CAnimCurve;

// A sequence struct still in the table, a sequence name, or a sequence
// index; null for anything else (a struct that left the table included:
// its old index may name another sequence by now).
CSequence* Sequence_FromValue(const RValue* value);
// A track struct, or a track number of the track registry; else null.
CSequenceBaseTrack* SequenceTrack_FromValue(const RValue* value);
// A curve struct, or a curve index of the curve table; else null.
CAnimCurve* AnimCurve_FromValue(const RValue* value);
// The object of a struct value of that object kind, else null.
QZObjectBase* Sequence_ObjectOfKind(const RValue* value, uint32_t kind);

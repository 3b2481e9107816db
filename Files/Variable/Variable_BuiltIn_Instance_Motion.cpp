// Position, motion and alarms.
#include "Files/Variable/Variable_BuiltIn_Instance.h"

using namespace BuiltinValue;
using namespace BuiltinInstance;

namespace {

// SetPosition takes both coordinates, so the one that is not being written is passed back
// unchanged. x and y are read as plain fields but are not written that way.
bool SetX(CInstance* self, int32_t, RValue* value) {
  self->SetPosition(Narrowed(value), self->y);
  return true;
}
bool SetY(CInstance* self, int32_t, RValue* value) {
  self->SetPosition(self->x, Narrowed(value));
  return true;
}

// Alarms past the twelve address alarm 0.
int32_t AlarmIndex(int32_t index) { return index < 0 || index >= kInstanceAlarmCount ? 0 : index; }

// Getter and setter share AlarmIndex, so they agree on odd indices: writing alarm 12 or alarm -1
// changes alarm 0, and reading it back also gives alarm 0.
bool GetAlarm(CInstance* self, int32_t index, RValue* out) { return Real(out, self->GetAlarm(AlarmIndex(index))); }
bool SetAlarm(CInstance* self, int32_t index, RValue* value) {
  // Uses Truncated, not the rounding conversion that the path fields use, so 2.9 is not rounded up
  // to 3.
  self->SetAlarm(AlarmIndex(index), Truncated(value));
  return true;
}

}  // namespace

void Variable_BuiltIn_RegisterInstanceMotion() {
  Bind("x", GetFloat<&CInstance::x>, SetX);
  Bind("y", GetFloat<&CInstance::y>, SetY);
  // The previous and start positions are plain stores; writing them does not go through
  // SetPosition.
  Bind("xprevious", GetFloat<&CInstance::xprevious>, SetFloat<&CInstance::xprevious>);
  Bind("yprevious", GetFloat<&CInstance::yprevious>, SetFloat<&CInstance::yprevious>);
  Bind("xstart", GetFloat<&CInstance::xstart>, SetFloat<&CInstance::xstart>);
  Bind("ystart", GetFloat<&CInstance::ystart>, SetFloat<&CInstance::ystart>);
  // hspeed and vspeed describe the same motion as direction and speed, once as components and once
  // as angle and length. These four therefore go through CInstance methods; a plain SetFloat would
  // change one and leave the others out of step.
  Bind("hspeed", GetFloat<&CInstance::hspeed>, SetThrough<&CInstance::SetHSpeed>);
  Bind("vspeed", GetFloat<&CInstance::vspeed>, SetThrough<&CInstance::SetVSpeed>);
  Bind("direction", GetFloat<&CInstance::direction>, SetThrough<&CInstance::SetDirection>);
  Bind("speed", GetFloat<&CInstance::speed>, SetThrough<&CInstance::SetSpeed>);
  Bind("friction", GetFloat<&CInstance::friction>, SetFloat<&CInstance::friction>);
  Bind("gravity", GetFloat<&CInstance::gravity>, SetFloat<&CInstance::gravity>);
  Bind("gravity_direction", GetFloat<&CInstance::gravity_direction>, SetFloat<&CInstance::gravity_direction>);
  Bind("alarm", GetAlarm, SetAlarm);
}

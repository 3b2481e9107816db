/*
 * Runs the five group registrations that bind accessors to instance variable names already in the
 * table.
 */
#include "Files/Variable/Variable_BuiltIn_Instance.h"

void Variable_BuiltIn_RegisterInstanceAccessors() {
  Variable_BuiltIn_RegisterInstanceMotion();
  Variable_BuiltIn_RegisterInstanceIdentity();
  Variable_BuiltIn_RegisterInstanceImage();
  Variable_BuiltIn_RegisterInstancePath();
  Variable_BuiltIn_RegisterInstancePhysics();
}

// The pointer where a test wants it in the room: while one of these lives,
// the built-in mouse_x and mouse_y read the numbers set here instead of
// mapping the window's pointer through a view (a test window's mapping may
// not reach every room pixel). The readers are put back when it goes.
#pragma once

#include "Files/Code/RValue.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

class CPointerStandIn {
 public:
  CPointerStandIn() {
    for (int axis = 0; axis < 2; ++axis) {
      m_id[axis] = Variable_BuiltIn_Find(axis == 0 ? "mouse_x" : "mouse_y");
      if (const BuiltinVariableRecord* record = Variable_BuiltIn_GetRecord(m_id[axis])) m_reader[axis] = *record;
      Variable_BuiltIn_SetAccessors(m_id[axis], axis == 0 ? ReadX : ReadY, nullptr);
    }
  }
  ~CPointerStandIn() {
    for (int axis = 0; axis < 2; ++axis)
      Variable_BuiltIn_SetAccessors(m_id[axis], m_reader[axis].getter, m_reader[axis].setter);
  }
  CPointerStandIn(const CPointerStandIn&) = delete;
  CPointerStandIn& operator=(const CPointerStandIn&) = delete;

  static void Set(double x, double y) {
    Position()[0] = x;
    Position()[1] = y;
  }

 private:
  static double* Position() {
    static double position[2] = {};
    return position;
  }
  static bool ReadX(CInstance*, int32_t, RValue* out) { return RValue_SetReal(out, Position()[0]), true; }
  static bool ReadY(CInstance*, int32_t, RValue* out) { return RValue_SetReal(out, Position()[1]), true; }
  int m_id[2] = {-1, -1};
  BuiltinVariableRecord m_reader[2] = {};
};

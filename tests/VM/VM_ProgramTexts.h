// Bytecode programs both the machine's own tests and the comparison with
// compiled code run.
#pragma once

// 1 + 2 + ... + 100 in two locals.
inline constexpr const char kCountingLoopSource[] = R"(.function main args=0 locals=2
  push.d 0
  conv.d.v
  pop.v.v local.0
  push.d 1
  conv.d.v
  pop.v.v local.1
top:
  push.v local.1
  push.d 100
  set.d.v le
  bf done
  push.v local.0
  push.v local.1
  add.v.v
  pop.v.v local.0
  push.v local.1
  push.d 1
  add.d.v
  pop.v.v local.1
  b top
done:
  push.v local.0
  ret.v)";

// "ab" + "cd" + 2 * "xy".
inline constexpr const char kStringBuildingSource[] = R"(.function main args=0 locals=1
  push.s "ab"
  conv.s.v
  pop.v.v local.0
  push.v local.0
  push.s "cd"
  add.s.v
  push.d 2
  push.s "xy"
  conv.s.v
  mul.v.d
  add.v.v
  ret.v)";

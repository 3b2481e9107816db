// Bytecode programs both the machine's own tests and the comparison with
// compiled code run.
#pragma once

// The try block's start (its catch at label "catch") and the catch's start
// (the thrown value into local 0, the block finished and unhooked), in the
// programs' text.
#define QZ_TRY_HOOK "  push.i -1\n  conv.i.v\n  push.i catch\n  conv.i.v\n  call.i @@try_hook@@ 2\n  popz.v\n"
#define QZ_CATCH \
  "catch:\n  pop.v.v local.0\n  call.i @@finish_catch@@ 0\n  popz.v\n  call.i @@try_unhook@@ 0\n  popz.v\n"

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

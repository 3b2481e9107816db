; fib(27) by recursion
.function main args=0 locals=0
  push.d 27
  conv.d.v
  call.i fib 1
  ret.v
.function fib args=1 locals=0
  push.v arg.0
  push.d 2
  set.d.v lt
  bf recurse
  push.v arg.0
  ret.v
recurse:
  push.v arg.0
  push.d 1
  sub.d.v
  call.i fib 1
  push.v arg.0
  push.d 2
  sub.d.v
  call.i fib 1
  add.v.v
  ret.v

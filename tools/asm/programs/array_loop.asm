; fills an array of 100,000 (made at its size) and sums it ten times
.function main args=0 locals=4
  push.d 100000
  conv.d.v
  call.i array_create 1
  pop.v.v local.0
  push.d 0
  conv.d.v
  pop.v.v local.1
fill:
  push.v local.1
  push.d 100000
  set.d.v lt
  bf filled
  push.v local.1
  push.v local.1
  conv.v.i
  pop.v.v local.0[]
  push.v local.1
  push.d 1
  add.d.v
  pop.v.v local.1
  b fill
filled:
  push.d 0
  conv.d.v
  pop.v.v local.2
  push.d 0
  conv.d.v
  pop.v.v local.3
pass:
  push.v local.3
  push.d 10
  set.d.v lt
  bf done
  push.d 0
  conv.d.v
  pop.v.v local.1
sum:
  push.v local.1
  push.d 100000
  set.d.v lt
  bf summed
  push.v local.2
  push.v local.1
  conv.v.i
  push.v local.0[]
  add.v.v
  pop.v.v local.2
  push.v local.1
  push.d 1
  add.d.v
  pop.v.v local.1
  b sum
summed:
  push.v local.3
  push.d 1
  add.d.v
  pop.v.v local.3
  b pass
done:
  push.v local.2
  ret.v

; a string of 10,000 pieces, the numbers 0 to 9,999 in turn; its length
.function main args=0 locals=2
  push.s ""
  conv.s.v
  pop.v.v local.0
  push.d 0
  conv.d.v
  pop.v.v local.1
top:
  push.v local.1
  push.d 10000
  set.d.v lt
  bf done
  push.v local.0
  push.v local.1
  call.i string 1
  add.v.v
  pop.v.v local.0
  push.v local.1
  push.d 1
  add.d.v
  pop.v.v local.1
  b top
done:
  push.v local.0
  call.i string_length 1
  ret.v

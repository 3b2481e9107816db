; a counting loop of 1,000,000 steps that sums its counter
.function main args=0 locals=2
  push.d 0
  conv.d.v
  pop.v.v local.0
  push.d 0
  conv.d.v
  pop.v.v local.1
top:
  push.v local.1
  push.d 1000000
  set.d.v lt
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
  ret.v

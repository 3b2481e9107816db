-- An array used as a stack: 2 x 10^4 pushes then as many pops, fifty rounds,
-- the popped values summed; the twin of bench/tesslet/pushpop.vrs.
local a = {}
local total = 0
for _ = 1, 50 do
  for i = 0, 19999 do table.insert(a, i) end
  for _ = 0, 19999 do total = total + table.remove(a) end
end
print(string.format("%d", total))

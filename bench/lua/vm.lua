-- The peer of bench/VM_bench.cpp: the same two programs in Lua, each timed
-- by itself; prints the milliseconds and the result.
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local function array_loop()
  local a = {}
  for i = 0, 99999 do a[i + 1] = i end
  local sum = 0
  for _ = 1, 10 do
    for i = 1, 100000 do sum = sum + a[i] end
  end
  return sum
end

local which = arg[1]
local start = os.clock()
local result = which == "fib" and fib(27) or array_loop()
print(string.format("%.3f %.0f", (os.clock() - start) * 1000, result))

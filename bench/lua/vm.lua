-- The peer of bench/VM_bench.cpp and bench/Tesslet_Programs_bench.cpp: the
-- same programs in Lua, each timed by itself; prints the milliseconds and
-- the result.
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

local function loop()
  local sum = 0
  for i = 0, 999999 do sum = sum + i end
  return sum
end

local function strings()
  local s = ""
  for i = 0, 9999 do s = s .. tostring(i) end
  return #s
end

local programs = {fib = function() return fib(27) end, loop = array_loop, count = loop, strings = strings}
local which = arg[1]
local start = os.clock()
local result = programs[which]()
print(string.format("%.3f %.0f", (os.clock() - start) * 1000, result))

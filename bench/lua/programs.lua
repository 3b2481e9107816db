-- The peer of bench/Tesslet_Lua_bench.cpp: the twins of its interpreted
-- programs, the one named by the first argument run once; prints the
-- processor milliseconds of the run (Lua's own clock) and the result.
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local function loop()
  local sum = 0
  for i = 0, 9999999 do sum = sum + i end
  return sum
end

local Counter = {}
Counter.__index = Counter
function Counter.new(v) return setmetatable({v = v}, Counter) end
function Counter:add(d)
  self.v = self.v + d
  return self.v
end

local function methods()
  local c = Counter.new(0)
  for _ = 1, 100000 do c:add(1) end
  return c.v
end

local function structs()
  local s = {}
  for i = 0, 49999 do s["k" .. tostring(i)] = i end
  local t = 0
  for i = 0, 49999 do t = t + s["k" .. tostring(i)] end
  local p = {x = 0, y = 0}
  for _ = 1, 1000000 do
    p.x = p.x + 1
    p.y = p.x
  end
  return t + p.x
end

local function strings_short()
  local n = 0
  for _ = 1, 10000 do
    local s = ""
    for _ = 1, 10 do s = s .. "abcd" end
    n = n + #s
  end
  return n
end

local function strings_short_loops()
  local n = 0
  for _ = 1, 10000 do
    local s = ""
    for _ = 1, 10 do s = "abcd" end
    n = n + #s
  end
  return n
end

local function strings_long()
  local s = ""
  for _ = 1, 20000 do s = s .. "0123456789" end
  return #s
end

local programs = {
  fib = function() return fib(30) end,
  loop = loop,
  methods = methods,
  structs = structs,
  strings_short = strings_short,
  strings_short_loops = strings_short_loops,
  strings_long = strings_long,
}
local start = os.clock()
local result = programs[arg[1]]()
print(string.format("%.3f %.0f", (os.clock() - start) * 1000, result))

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

local function methods1m()
  local c = Counter.new(0)
  for _ = 1, 1000000 do c:add(1) end
  return c.v
end

-- The n-body simulation (bench/tesslet/nbody.vrs): bodies as tables of fields.
local function body(x, y, z, vx, vy, vz, mass)
  return {x = x, y = y, z = z, vx = vx, vy = vy, vz = vz, mass = mass}
end

local function advance(bodies, n, dt)
  for i = 1, n do
    local bi = bodies[i]
    local bix, biy, biz, bimass = bi.x, bi.y, bi.z, bi.mass
    local bivx, bivy, bivz = bi.vx, bi.vy, bi.vz
    for j = i + 1, n do
      local bj = bodies[j]
      local dx, dy, dz = bix - bj.x, biy - bj.y, biz - bj.z
      local d2 = dx * dx + dy * dy + dz * dz
      local mag = dt / (d2 * math.sqrt(d2))
      local bm = bj.mass * mag
      bivx = bivx - dx * bm
      bivy = bivy - dy * bm
      bivz = bivz - dz * bm
      bm = bimass * mag
      bj.vx = bj.vx + dx * bm
      bj.vy = bj.vy + dy * bm
      bj.vz = bj.vz + dz * bm
    end
    bi.vx = bivx
    bi.vy = bivy
    bi.vz = bivz
    bi.x = bix + dt * bivx
    bi.y = biy + dt * bivy
    bi.z = biz + dt * bivz
  end
end

local function energy(bodies, n)
  local e = 0
  for i = 1, n do
    local bi = bodies[i]
    local vx, vy, vz, bim = bi.vx, bi.vy, bi.vz, bi.mass
    e = e + 0.5 * bim * (vx * vx + vy * vy + vz * vz)
    for j = i + 1, n do
      local bj = bodies[j]
      local dx, dy, dz = bi.x - bj.x, bi.y - bj.y, bi.z - bj.z
      e = e - bim * bj.mass / math.sqrt(dx * dx + dy * dy + dz * dz)
    end
  end
  return e
end

local function offset_momentum(b, n, solar)
  local px, py, pz = 0, 0, 0
  for i = 1, n do
    local bi = b[i]
    local bim = bi.mass
    px = px + bi.vx * bim
    py = py + bi.vy * bim
    pz = pz + bi.vz * bim
  end
  b[1].vx = -px / solar
  b[1].vy = -py / solar
  b[1].vz = -pz / solar
end

local function nbody()
  local PI = 3.141592653589793
  local SOLAR_MASS = 4 * PI * PI
  local DAYS = 365.24
  local bodies = {
    body(0, 0, 0, 0, 0, 0, SOLAR_MASS),
    body(4.84143144246472090, -1.16032004402742839, -0.103622044471123109,
         0.00166007664274403694 * DAYS, 0.00769901118419740425 * DAYS, -0.0000690460016972063023 * DAYS,
         0.000954791938424326609 * SOLAR_MASS),
    body(8.34336671824457987, 4.12479856412430479, -0.403523417114321381,
         -0.00276742510726862411 * DAYS, 0.00499852801234917238 * DAYS, 0.0000230417297573763929 * DAYS,
         0.000285885980666130812 * SOLAR_MASS),
    body(12.8943695621391310, -15.1111514016986312, -0.223307578892655734,
         0.00296460137564761618 * DAYS, 0.00237847173959480950 * DAYS, -0.0000296589568540237556 * DAYS,
         0.0000436624404335156298 * SOLAR_MASS),
    body(15.3796971148509165, -25.9193146099879641, 0.179258772950371181,
         0.00268067772490389322 * DAYS, 0.00162824170038242295 * DAYS, -0.0000951592254519715870 * DAYS,
         0.0000515138902046611451 * SOLAR_MASS),
  }
  local n = #bodies
  offset_momentum(bodies, n, SOLAR_MASS)
  local before = energy(bodies, n)
  for _ = 1, 100000 do advance(bodies, n, 0.01) end
  return before + energy(bodies, n)
end

-- The spectral norm (bench/tesslet/spectralmain.vrs), 0-based as its twin.
local function A(i, j)
  local ij = i + j
  return 1.0 / (ij * (ij + 1) * 0.5 + i + 1)
end

local function Av(x, y, N)
  for i = 0, N - 1 do
    local a = 0
    for j = 0, N - 1 do a = a + x[j] * A(i, j) end
    y[i] = a
  end
end

local function Atv(x, y, N)
  for i = 0, N - 1 do
    local a = 0
    for j = 0, N - 1 do a = a + x[j] * A(j, i) end
    y[i] = a
  end
end

local function AtAv(x, y, t, N)
  Av(x, t, N)
  Atv(t, y, N)
end

local function spectral()
  local N = 300
  local u, v, t = {}, {}, {}
  for i = 0, N - 1 do
    u[i] = 1
    v[i] = 0
    t[i] = 0
  end
  for _ = 1, 10 do
    AtAv(u, v, t, N)
    AtAv(v, u, t, N)
  end
  local vBv, vv = 0, 0
  for i = 0, N - 1 do
    local ui, vi = u[i], v[i]
    vBv = vBv + ui * vi
    vv = vv + vi * vi
  end
  return math.sqrt(vBv / vv)
end

-- Binary trees (bench/tesslet/binarytrees.vrs): a node a table of two, a leaf an empty one.
local function bottom_up(depth)
  if depth > 0 then
    depth = depth - 1
    local left = bottom_up(depth)
    local right = bottom_up(depth)
    return {left, right}
  end
  return {}
end

local function item_check(tree)
  if #tree > 0 then return 1 + item_check(tree[1]) + item_check(tree[2]) end
  return 1
end

local function binarytrees()
  local mindepth, maxdepth = 4, 14
  local total = item_check(bottom_up(maxdepth + 1))
  local long_lived = bottom_up(maxdepth)
  for depth = mindepth, maxdepth, 2 do
    local iterations = 1
    for _ = 1, maxdepth - depth + mindepth do iterations = iterations * 2 end
    local check = 0
    for _ = 1, iterations do check = check + item_check(bottom_up(depth)) end
    total = total + check
  end
  return total + item_check(long_lived)
end

-- 100,000 reals sorted with a script comparator (bench/tesslet/sortmain.vrs).
local function sort()
  local n = 100000
  local a = {}
  local x = 42.0
  for i = 1, n do
    x = (x * 16807) % 2147483647
    a[i] = x
  end
  table.sort(a, function(p, q) return p < q end)
  local out_of_order = 0
  for i = 2, n do if a[i - 1] > a[i] then out_of_order = out_of_order + 1 end end
  return out_of_order * 10000000000 + a[1] + a[n]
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

-- Higher-order calls (bench/tesslet/higherorder.vrs): closures for the method values.
local function higherorder()
  local function make_adder(n) return function(x) return x + n end end
  local function make_scaler(k) return function(x) return x * k end end
  local function compose(f, g) return function(x) return f(g(x)) end end
  local function map(a, fn) local n = #a; local r = {}; for i = 1, n do r[i] = fn(a[i]) end return r end
  local function filter(a, fn) local r = {}; local m = 0; for i = 1, #a do if fn(a[i]) then m = m + 1; r[m] = a[i] end end return r end
  local function reduce(a, fn, acc) for i = 1, #a do acc = fn(acc, a[i]) end return acc end
  local a = {}
  for i = 0, 999 do a[i + 1] = i end
  local add3, dbl = make_adder(3), make_scaler(2)
  local h = compose(add3, dbl)
  local even = function(x) return x % 3 == 0 end
  local sum = function(s, x) return s + x end
  local total = 0
  for r = 0, 199 do
    local b = map(a, h)
    local c = filter(b, even)
    total = total + reduce(c, sum, 0)
    total = total + reduce(map(a, add3), sum, 0)
  end
  return total
end

-- The OOP simulation (bench/tesslet/oopsim.vrs): three classes by metatables.
local function oopsim()
  local function base_init(o, x, y) o.x = x; o.y = y; o.vx = 0; o.vy = 0; o.energy = 100 end
  local Walker = {}; Walker.__index = Walker
  function Walker.new(x, y) local o = setmetatable({}, Walker); base_init(o, x, y); o.legs = 4; return o end
  function Walker:step(t) self.vx = (t % 3) - 1; self.x = self.x + self.vx; self.energy = self.energy - 1; if self.energy < 0 then self.energy = 100 end return self.x end
  local Flyer = {}; Flyer.__index = Flyer
  function Flyer.new(x, y) local o = setmetatable({}, Flyer); base_init(o, x, y); o.wings = 2; o.alt = 10; return o end
  function Flyer:step(t) self.vy = (t % 5) - 2; self.y = self.y + self.vy; self.alt = self.alt + self.vy * 0.5; self.energy = self.energy - 2; if self.energy < 0 then self.energy = 100 end return self.y end
  local Swimmer = {}; Swimmer.__index = Swimmer
  function Swimmer.new(x, y) local o = setmetatable({}, Swimmer); base_init(o, x, y); o.fins = 3; return o end
  function Swimmer:step(t) self.vx = t % 2; self.vy = 1 - self.vx; self.x = self.x + self.vx; self.y = self.y + self.vy; self.energy = self.energy - 1; if self.energy < 0 then self.energy = 100 end return self.x + self.y end
  local n = 3000
  local things = {}
  for i = 0, n - 1 do
    local k = i % 3
    if k == 0 then things[i + 1] = Walker.new(i, 0)
    elseif k == 1 then things[i + 1] = Flyer.new(0, i)
    else things[i + 1] = Swimmer.new(i, i) end
  end
  local acc = 0
  for t = 0, 299 do
    for i = 1, n do
      local o = things[i]
      acc = acc + o:step(t)
      acc = acc + o.energy
    end
  end
  local sx = 0
  for i = 1, n do sx = sx + things[i].x + things[i].y end
  return acc + sx
end

-- Method calls round-robin over 3,000 receivers (bench/tesslet/roundrobin.vrs).
local function roundrobin()
  local Acc = {}; Acc.__index = Acc
  function Acc.new(k) return setmetatable({k = k, total = 0}, Acc) end
  function Acc:add(d) self.total = self.total + d * self.k; return self.total end
  local n = 3000
  local rs = {}
  for i = 0, n - 1 do rs[i + 1] = Acc.new(i % 7 + 1) end
  local s = 0
  for round = 0, 299 do
    for i = 1, n do s = s + rs[i]:add(round % 5) end
  end
  return s
end

-- The expression tree (bench/tesslet/exprtree.vrs): nodes as tables.
local function exprtree()
  local function Num(v) return {kind = 0, v = v} end
  local function Add(a, b) return {kind = 1, a = a, b = b} end
  local function Mul(a, b) return {kind = 2, a = a, b = b} end
  local function build(d, seed)
    if d == 0 then return Num(seed % 10) end
    if seed % 2 == 0 then return Add(build(d - 1, seed * 3 + 1), build(d - 1, seed + 7)) end
    return Mul(build(d - 1, seed + 1), build(d - 1, seed * 5 + 3))
  end
  local function eval_tree(t)
    if t.kind == 0 then return t.v end
    local x, y = eval_tree(t.a), eval_tree(t.b)
    if t.kind == 1 then return (x + y) % 1000003 end
    return (x * y) % 1000003
  end
  local function count(t)
    if t.kind == 0 then return 1 end
    return 1 + count(t.a) + count(t.b)
  end
  local total = 0
  for r = 0, 19 do
    local t = build(14, r)
    total = total + eval_tree(t) + count(t)
  end
  return total
end

-- The word count (bench/tesslet/wordcount.vrs): a table as the map.
local function wordcount()
  local vocab = {}
  for i = 0, 1999 do vocab[i + 1] = "w" .. tostring(i * 7919 % 10007) end
  local m = {}
  local seed = 12345
  for i = 0, 499999 do
    seed = (seed * 48271) % 2147483647
    local w = vocab[seed % 2000 + 1]
    local c = m[w]
    if c == nil then m[w] = 1 else m[w] = c + 1 end
  end
  local n, sq = 0, 0
  for _, c in pairs(m) do n = n + 1; sq = sq + c * c end
  return n * 1000000000 + sq
end

-- Plain calls and loops (bench/tesslet/fibloop.vrs): fib(27) with a
-- conditional, then 10^7 steps summing the multiples of 3 or 5.
local function fibc(n)
  if n < 2 then return n else return fibc(n - 1) + fibc(n - 2) end
end

local function fibloop()
  local total = fibc(27)
  local i = 0
  while i < 10000000 do
    if i % 3 == 0 or i % 5 == 0 then total = total + i end
    i = i + 1
  end
  return total
end

-- CSV lines built and split character by character (bench/tesslet/csvchars.vrs).
local function csvchars()
  local total = 0
  for row = 0, 19999 do
    local line = ""
    for col = 0, 4 do
      if col > 0 then line = line .. "," end
      line = line .. tostring((row * 7 + col * 13) % 1000)
    end
    local n = #line
    local start = 1
    for i = 1, n + 1 do
      local c = i <= n and string.sub(line, i, i) or ","
      if c == "," then
        total = total + tonumber(string.sub(line, start, i - 1))
        start = i + 1
      end
    end
  end
  return total
end

-- Script calls (bench/tesslet/scriptcalls.vrs): Takeuchi's function, a
-- helper with a default called from a loop, mutual recursion.
local function tak(x, y, z)
  if y >= x then return z end
  local a = tak(x - 1, y, z)
  return tak(a, tak(y - 1, z, x), tak(z - 1, x, y))
end

local function mix(a, b)
  if b == nil then b = 3 end
  local t = a * b
  return t - math.floor(t / 7) * 7
end

local is_odd
local function is_even(n)
  if n == 0 then return 1 end
  return is_odd(n - 1)
end
is_odd = function(n)
  if n == 0 then return 0 end
  return is_even(n - 1)
end

local function scriptcalls()
  local total = tak(24, 16, 8)
  local i = 0
  while i < 1000000 do
    total = total + mix(i) + mix(i, 5)
    i = i + 1
  end
  local k = 0
  for _ = 1, 2000 do
    total = total + is_even(k % 300)
    k = k + 1
  end
  return total
end

-- Nested loops of 10^7 steps (bench/tesslet/nestedloops.vrs).
local function nestedloops()
  local sum = 0
  local hits = 0
  for i = 0, 2499 do
    local j = 0
    while j < 4000 do
      sum = sum + j * 3 - i
      if sum > 1000000 then sum = sum - 999983 end
      if j == i then hits = hits + 1 end
      j = j + 1
    end
  end
  return sum + hits
end

-- Semicolon-separated records split a character at a time
-- (bench/tesslet/csvfields.vrs).
local function csvfields()
  local names = {"apple", "pear", "plum", "fig", "kiwi", "melon", "grape"}
  local counts, cents, letters = 0, 0, 0
  for r = 0, 59999 do
    local rec = names[r % 7 + 1] .. tostring(r % 13) .. ";" .. tostring(r % 97) .. ";" .. tostring((r * 31) % 1000)
    local fields = {}
    local from = 1
    local len = #rec
    for k = 1, len do
      local ch = string.sub(rec, k, k)
      if ch == ";" then
        fields[#fields + 1] = string.sub(rec, from, k - 1)
        from = k + 1
      end
    end
    fields[#fields + 1] = string.sub(rec, from, len)
    letters = letters + #fields[1]
    counts = counts + tonumber(fields[2])
    cents = cents + tonumber(fields[3])
  end
  return letters * 1000000000 + counts * 1000 + cents
end

-- Word frequencies of generated lines (bench/tesslet/wordfreq.vrs): a table as the map.
local function wordfreq()
  local syll = {"ka", "lo", "mi", "ne", "ru", "ta", "zo", "be"}
  local seed = 7
  local m = {}
  local words = 0
  for line = 0, 1599 do
    local text = ""
    for w = 0, 59 do
      seed = (seed * 48271) % 2147483647
      local n = 1 + seed % 3
      local word = ""
      local s = seed
      for j = 0, n - 1 do word = word .. syll[s % 8 + 1]; s = s // 8 end
      text = text .. word .. " "
    end
    local len = #text
    local start = 1
    for i = 1, len do
      if string.sub(text, i, i) == " " then
        local key = string.sub(text, start, i - 1)
        local c = m[key]
        m[key] = (c == nil) and 1 or c + 1
        words = words + 1
        start = i + 1
      end
    end
  end
  local nkeys, best, sum = 0, 0, 0
  for _, c in pairs(m) do
    nkeys = nkeys + 1
    sum = sum + c * c
    if c > best then best = c end
  end
  return words * 1000000 + nkeys * 1000 + best + sum
end

-- Callbacks (bench/tesslet/callbacks.vrs): closures over small tables for
-- the method values.
local function callbacks()
  local function make_counter(step) local c = { step = step, seen = 0 }; return function(e) c.seen = c.seen + c.step; return c.seen end end
  local function make_pred(m) local c = { m = m }; return function(e) return e % c.m == 0 end end
  local function dispatch(bus, e)
    local fired = 0
    local n = #bus.handlers
    for i = 1, n do
      local h = bus.handlers[i]
      if h.accepts(e) then fired = fired + h.fire(e) end
    end
    return fired
  end
  local bus = { handlers = {} }
  for i = 0, 5 do bus.handlers[i + 1] = { accepts = make_pred(i + 1), fire = make_counter(i + 1) } end
  local total = 0
  for e = 0, 39999 do total = total + dispatch(bus, e) % 1000 end
  return total
end

-- Pipelines (bench/tesslet/pipeline.vrs): closures for the method values.
local function pipeline()
  local function offset(d) return function(x) return x + d end end
  local function scale(k) return function(x) return x * k end end
  local function clamp(hi) return function(x) if x > hi then return hi end return x end end
  local function then_(f, g) return function(x) return g(f(x)) end end
  local function chain(stages) local c = stages[1]; for i = 2, #stages do c = then_(c, stages[i]) end return c end
  local function apply_all(a, fn, out) for i = 1, #a do out[i] = fn(a[i]) end return out end
  local function fold(a, fn, acc) for i = 1, #a do acc = fn(acc, a[i]) end return acc end
  local a = {}
  for i = 0, 1999 do a[i + 1] = i % 97 end
  local out = {}
  for i = 1, 2000 do out[i] = 0 end
  local p = chain({ offset(1), scale(3), clamp(200), offset(-5) })
  local q = chain({ scale(2), offset(7) })
  local add = function(s, x) return s + x end
  local total = 0
  for r = 0, 59 do
    total = total + fold(apply_all(a, p, out), add, 0)
    total = total + fold(apply_all(a, q, out), add, r)
  end
  return total
end

local programs = {
  fib = function() return fib(30) end,
  loop = loop,
  methods = methods,
  structs = structs,
  strings_short = strings_short,
  strings_short_loops = strings_short_loops,
  strings_long = strings_long,
  methods1m = methods1m,
  nbody = nbody,
  spectral = spectral,
  binarytrees = binarytrees,
  sort = sort,
  higherorder = higherorder,
  oopsim = oopsim,
  roundrobin = roundrobin,
  exprtree = exprtree,
  wordcount = wordcount,
  fibloop = fibloop,
  csvchars = csvchars,
  scriptcalls = scriptcalls,
  nestedloops = nestedloops,
  csvfields = csvfields,
  wordfreq = wordfreq,
  callbacks = callbacks,
  pipeline = pipeline,
}
local start = os.clock()
local result = programs[arg[1]]()
print(string.format("%.3f %.17g", (os.clock() - start) * 1000, result))

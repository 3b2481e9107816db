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
}
local start = os.clock()
local result = programs[arg[1]]()
print(string.format("%.3f %.17g", (os.clock() - start) * 1000, result))

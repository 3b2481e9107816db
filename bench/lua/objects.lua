-- Twins of the programs of bench/tesslet/ written apart from the first
-- round's (bank.vrs, shapes.vrs, bst.vrs, pairlist.vrs, bigrams.vrs): the
-- same algorithm and answer. Run as `lua5.4 bench/lua/objects.lua NAME`;
-- prints the processor milliseconds and the answer.

-- Accounts of two kinds over a shared base initialisation, 200 months.
local function bank()
  local function init(a, id, balance) a.id = id; a.balance = balance; a.fees = 0; a.months = 0 end
  local Saver = {}; Saver.__index = Saver
  function Saver.new(id, balance) local a = setmetatable({}, Saver); init(a, id, balance); a.rate = 3; return a end
  function Saver:month(m)
    self.months = self.months + 1
    self.balance = self.balance + (self.balance * self.rate) // 1000
    if (m + self.id) % 12 == 0 then self.balance = self.balance - 5 end
    return self.balance
  end
  local Spender = {}; Spender.__index = Spender
  function Spender.new(id, balance) local a = setmetatable({}, Spender); init(a, id, balance); a.limit = 50; return a end
  function Spender:month(m)
    self.months = self.months + 1
    local spend = (self.id * 7 + m) % self.limit
    if spend > self.balance then self.fees = self.fees + 1; spend = self.balance end
    self.balance = self.balance - spend + 40
    return self.balance
  end
  local n = 2400
  local accounts = {}
  for i = 0, n - 1 do
    if i % 2 == 0 then accounts[i + 1] = Saver.new(i, 1000 + i) else accounts[i + 1] = Spender.new(i, 500 + i % 100) end
  end
  local total = 0
  for m = 0, 199 do
    for i = 1, n do total = (total + accounts[i]:month(m)) % 1000000007 end
  end
  local fees = 0
  for i = 1, n do fees = fees + accounts[i].fees + accounts[i].months end
  return total + fees
end

-- Area and grow round-robin over 3,000 shapes of three kinds, 200 rounds.
local function shapes()
  local Circle = {}; Circle.__index = Circle
  function Circle:area() return 3 * self.r * self.r end
  function Circle:grow(d) self.r = self.r + d end
  local Rect = {}; Rect.__index = Rect
  function Rect:area() return self.w * self.h end
  function Rect:grow(d) self.w = self.w + d end
  local Square = {}; Square.__index = Square
  function Square:area() return self.s * self.s end
  function Square:grow(d) self.s = self.s + d end
  local n = 3000
  local list = {}
  for i = 0, n - 1 do
    local k = i % 3
    if k == 0 then list[i + 1] = setmetatable({r = i % 10 + 1}, Circle)
    elseif k == 1 then list[i + 1] = setmetatable({w = i % 7 + 1, h = i % 5 + 1}, Rect)
    else list[i + 1] = setmetatable({s = i % 9 + 1}, Square) end
  end
  local sum = 0
  for round = 0, 199 do
    for i = 0, n - 1 do
      local sh = list[i + 1]
      sum = sum + sh:area()
      if (i + round) % 50 == 0 then sh:grow(1) end
    end
  end
  return sum
end

-- An unbalanced search tree of 20,000 keys, looked up and walked, 5 rounds.
local function bst()
  local function insert(t, k)
    if t == nil then return {key = k, left = nil, right = nil, hits = 0} end
    if k < t.key then t.left = insert(t.left, k)
    elseif k > t.key then t.right = insert(t.right, k)
    else t.hits = t.hits + 1 end
    return t
  end
  local function find(t, k)
    while t ~= nil do
      if k == t.key then return 1 end
      if k < t.key then t = t.left else t = t.right end
    end
    return 0
  end
  local function walk(t)
    if t == nil then return 0 end
    return t.key % 97 + t.hits + walk(t.left) + walk(t.right)
  end
  local total = 0
  for round = 0, 4 do
    local root = nil
    local x = round + 1
    for i = 0, 19999 do x = (x * 1103 + 12345) % 65521; root = insert(root, x) end
    local found = 0
    for i = 0, 19999 do found = found + find(root, (i * 7) % 65521) end
    total = total + found + walk(root)
  end
  return total
end

-- Linked lists of two-element tables of 2,000 cells, 300 times.
local function pairlist()
  local function make_list(n, seed)
    local head = {}
    for i = 0, n - 1 do head = {(seed + i * 13) % 101, head} end
    return head
  end
  local function sum_list(l)
    local s = 0
    while #l > 0 do s = s + l[1]; l = l[2] end
    return s
  end
  local kept = make_list(2000, 7)
  local total = 0
  for r = 0, 299 do total = total + sum_list(make_list(2000, r)) end
  return total + sum_list(kept)
end

-- Two-letter pairs of 400,000 letters counted in a table.
local function bigrams()
  local letters = "etaoinshrdlu"
  local m = {}
  local x = 1
  local prev = "e"
  for i = 0, 399999 do
    x = (x * 75 + 74) % 65537
    local at = 1 + x % 12
    local c = letters:sub(at, at)
    local k = prev .. c
    local v = m[k]
    if v == nil then m[k] = 1 else m[k] = v + 1 end
    prev = c
  end
  local total, count = 0, 0
  for _, v in pairs(m) do total = total + v * v; count = count + 1 end
  return total + count
end

local programs = { bank = bank, shapes = shapes, bst = bst, pairlist = pairlist, bigrams = bigrams }
local start = os.clock()
local result = programs[arg[1]]()
print(string.format("%.3f %.17g", (os.clock() - start) * 1000, result))

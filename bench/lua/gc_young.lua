-- The peer of bench/GC_young_bench.cpp: an old set of `live` tables as
-- 1,000 rooted chains (each node a number and a link), made old by the
-- switch to generational mode, then `rounds` times `young` fresh tables of
-- one number, none kept, and one generational step. Prints the mean
-- milliseconds of a step, the nanoseconds to make one table, and the memory
-- in use before and after the last step (KiB), which shows what it freed.
local live, young, rounds = tonumber(arg[1]), tonumber(arg[2]), tonumber(arg[3])

local roots = {}
local chains = 1000
for c = 1, chains do
  local node = {}
  roots[c] = node
  for i = 1, live // chains - 1 do
    local nextNode = {value = i + 0.0}
    node.next = nextNode
    node = nextNode
  end
end

-- Automatic steps stay off: only the timed step collects.
collectgarbage("stop")
collectgarbage("generational")
collectgarbage("step", 0)

local stepTime, allocTime, before, after = 0, 0, 0, 0
for _ = 1, rounds do
  local start = os.clock()
  for _ = 1, young do
    local t = {x = 1.0}
  end
  allocTime = allocTime + (os.clock() - start)
  before = collectgarbage("count")
  start = os.clock()
  collectgarbage("step", 0)
  stepTime = stepTime + (os.clock() - start)
  after = collectgarbage("count")
end
print(string.format("%.6f %.3f %.0f %.0f %d", stepTime * 1000 / rounds, allocTime * 1e9 / (rounds * young), before,
  after, #roots))

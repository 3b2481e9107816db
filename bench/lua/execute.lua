-- The peer of bench/Tesslet_Execute_bench.cpp: the twin of its 20-line text
-- loaded (compiled) and called, again and again, as tess_execute_string
-- compiles and runs its text on every call. Prints the microseconds of one
-- load and call, by Lua's own clock, and the result.
local source = [==[
local total = 0
local names = {"ash", "birch", "cedar", "dogwood"}
local counts = {}
for i = 1, #names do
  counts[names[i]] = string.len(names[i])
end
for i = 0, 9 do
  if i % 2 == 0 then
    total = total + i * 3
  else
    total = total - i
  end
end
local longest = ""
for _, name in ipairs(names) do
  if string.len(name) > string.len(longest) then longest = name end
end
total = total + counts[longest] + math.floor(7.9)
return total
-- twenty lines, as the text it is the twin of
]==]

local runs = tonumber(arg[1]) or 2000
local result
local start = os.clock()
for _ = 1, runs do
  result = load(source)()
end
print(string.format("%.3f %.0f", (os.clock() - start) * 1e6 / runs, result))

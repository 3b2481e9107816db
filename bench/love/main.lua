-- The peer scene: COUNT sprites of one SIDE x SIDE image per frame (10,000
-- of 32 x 32 unless given: `love bench/love COUNT SIDE`), scattered as in
-- bench/Graphics_bench.cpp; after a second of warm-up it counts frames for
-- five seconds, prints sprites per second, the main thread's processor
-- time per sprite (from /proc/thread-self/schedstat) and the whole
-- process's (with the rasteriser's threads), and quits.
local COUNT, SIDE = 10000, 32
local image, positions
local warmup, seconds = 1.0, 5.0
local elapsed, frames = 0, 0
local cpuStart, processStart

-- Nanoseconds this thread has run, or nil where the kernel does not say.
local function threadCpu()
  local f = io.open("/proc/thread-self/schedstat", "r")
  if not f then return nil end
  local ns = f:read("*n")
  f:close()
  return ns
end

function love.load(arg)
  COUNT = tonumber(arg[1]) or COUNT
  SIDE = tonumber(arg[2]) or SIDE
  local step = 256 / SIDE
  local data = love.image.newImageData(SIDE, SIDE)
  data:mapPixel(function(x, y) return x * step / 255, y * step / 255, 0, 1 end)
  image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")
  positions = {}
  for i = 0, COUNT - 1 do
    positions[#positions + 1] = {(i * 7919) % (800 - SIDE), (i * 104729) % (600 - SIDE)}
  end
end

function love.update(dt)
  if warmup > 0 then
    warmup = warmup - dt
    if warmup <= 0 then cpuStart, processStart = threadCpu(), os.clock() end
    return
  end
  elapsed = elapsed + dt
  frames = frames + 1
  if elapsed >= seconds then
    local fps = frames / elapsed
    local cpu = cpuStart and (threadCpu() - cpuStart) / (frames * COUNT) or 0
    local process = (os.clock() - processStart) * 1e9 / (frames * COUNT)
    print(string.format("sprites %d side %d frames_per_second %.2f sprites_per_second %.0f cpu_ns_per_sprite %.1f " ..
                        "process_cpu_ns_per_sprite %.1f", COUNT, SIDE, fps, fps * COUNT, cpu, process))
    love.event.quit()
  end
end

function love.draw()
  love.graphics.clear(0x10 / 255, 0x20 / 255, 0x40 / 255, 1)
  for i = 1, COUNT do
    local p = positions[i]
    love.graphics.draw(image, p[1], p[2])
  end
end

-- 10,000 32 x 32 sprites of one texture per frame, scattered as in
-- bench/Graphics_bench.cpp; after a second of warm-up it counts frames for
-- five seconds, prints quads per second and quits.
local QUADS = 10000
local image, positions
local warmup, seconds = 1.0, 5.0
local elapsed, frames = 0, 0

function love.load()
  local data = love.image.newImageData(32, 32)
  data:mapPixel(function(x, y) return x * 8 / 255, y * 8 / 255, 0, 1 end)
  image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")
  positions = {}
  for i = 0, QUADS - 1 do
    positions[#positions + 1] = {(i * 7919) % (800 - 32), (i * 104729) % (600 - 32)}
  end
end

function love.update(dt)
  if warmup > 0 then
    warmup = warmup - dt
    return
  end
  elapsed = elapsed + dt
  frames = frames + 1
  if elapsed >= seconds then
    local fps = frames / elapsed
    print(string.format("frames_per_second %.2f quads_per_second %.0f", fps, fps * QUADS))
    love.event.quit()
  end
end

function love.draw()
  love.graphics.clear(0x10 / 255, 0x20 / 255, 0x40 / 255, 1)
  for i = 1, QUADS do
    local p = positions[i]
    love.graphics.draw(image, p[1], p[2])
  end
end

-- The shape benchmarks' peer scenes (bench/Shapes_bench.cpp runs them):
--   rectangles: 10,000 filled 32 x 32 rectangles a frame
--   lines:      10,000 one-pixel rough lines a frame
--   mesh:       30 meshes of 999 vertices (333 triangles of 16 pixels a
--               side), refilled every frame
-- at the runner's scattered positions. After a second of warm-up it counts
-- frames for three seconds, prints items per second and quits.
local scene = "rectangles"
local warmup, seconds = 1.0, 3.0
local elapsed, frames = 0, 0
local ITEMS = {rectangles = 10000, lines = 10000, mesh = 30 * 999}
local meshes, vertices = {}, {}

local function scatter(i, size)
  return (i * 7919) % (800 - size), (i * 104729) % (600 - size)
end

function love.load(arg)
  for _, a in ipairs(arg) do
    if ITEMS[a] then scene = a end
  end
  love.graphics.setLineStyle("rough")
  love.graphics.setLineWidth(1)
  if scene == "mesh" then
    for m = 1, 30 do
      meshes[m] = love.graphics.newMesh(999, "triangles", "stream")
    end
    for v = 1, 999 do vertices[v] = {0, 0} end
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
    print(string.format("frames_per_second %.2f items_per_second %.0f", fps, fps * ITEMS[scene]))
    love.event.quit()
  end
end

local function drawMeshes()
  for m = 1, 30 do
    for v = 0, 998 do
      local corner = v % 3
      local x, y = scatter(m * 333 + (v - corner) / 3, 32)
      local p = vertices[v + 1]
      p[1], p[2] = x + (corner == 1 and 16 or 0), y + (corner == 2 and 16 or 0)
    end
    meshes[m]:setVertices(vertices)
    love.graphics.draw(meshes[m])
  end
end

function love.draw()
  love.graphics.clear(0x10 / 255, 0x20 / 255, 0x40 / 255, 1)
  love.graphics.setColor(1, 1, 1, 1)
  if scene == "rectangles" then
    for i = 0, 9999 do
      local x, y = scatter(i, 32)
      love.graphics.rectangle("fill", x, y, 32, 32)
    end
  elseif scene == "lines" then
    for i = 0, 9999 do
      local x, y = scatter(i, 32)
      love.graphics.line(x, y, x + 32, y + 32)
    end
  else
    drawMeshes()
  end
end

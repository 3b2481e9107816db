-- The drawing benchmarks' peer scenes, at the runner's scattered positions
-- on an 800 x 600 window (the scene is the first argument):
--   quads (the default): 10,000 32 x 32 sprites of one texture a frame,
--     as bench/Graphics_bench.cpp draws them; counted for five seconds and
--     printed as quads per second
--   rectangles: 10,000 filled 32 x 32 rectangles a frame
--   lines: 10,000 one-pixel rough lines a frame
--   mesh: 30 meshes of 999 vertices (333 triangles of 16 pixels a side),
--     refilled every frame
-- The last three are run by bench/Shapes_bench.cpp, counted for three
-- seconds and printed as items per second. Each scene counts after a
-- second of warm-up and then quits.
local ITEMS = {quads = 10000, rectangles = 10000, lines = 10000, mesh = 30 * 999}
local scene = "quads"
local warmup, seconds = 1.0, 5.0
local elapsed, frames = 0, 0
local image, meshes, vertices = nil, {}, {}

local function scatter(i, size)
  return (i * 7919) % (800 - size), (i * 104729) % (600 - size)
end

function love.load(arg)
  for _, a in ipairs(arg) do
    if ITEMS[a] then scene = a end
  end
  if scene == "quads" then
    local data = love.image.newImageData(32, 32)
    data:mapPixel(function(x, y) return x * 8 / 255, y * 8 / 255, 0, 1 end)
    image = love.graphics.newImage(data)
    image:setFilter("linear", "linear")
    return
  end
  seconds = 3.0
  love.graphics.setLineStyle("rough")
  love.graphics.setLineWidth(1)
  for m = 1, 30 do meshes[m] = love.graphics.newMesh(999, "triangles", "stream") end
  for v = 1, 999 do vertices[v] = {0, 0} end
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
    if scene == "quads" then
      print(string.format("frames_per_second %.2f quads_per_second %.0f", fps, fps * ITEMS.quads))
    else
      print(string.format("frames_per_second %.2f items_per_second %.0f", fps, fps * ITEMS[scene]))
    end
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
  if scene == "quads" then
    for i = 0, ITEMS.quads - 1 do love.graphics.draw(image, scatter(i, 32)) end
  elseif scene == "rectangles" then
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

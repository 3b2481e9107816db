-- The drawing benchmarks' peer scenes, at the runner's scattered positions
-- on an 800 x 600 window (a scene name and up to two numbers as arguments):
--   quads (the default): COUNT sprites of one SIDE x SIDE image a frame
--     (10,000 of 32 x 32 unless given: `love bench/love COUNT SIDE`), as
--     bench/SpriteText_bench.cpp draws them; counted for five seconds and
--     printed as sprites per second with the main thread's processor time
--     per sprite (from /proc/thread-self/schedstat) and the whole
--     process's (with the rasteriser's threads)
--   rectangles: 10,000 filled 32 x 32 rectangles a frame
--   lines: 10,000 one-pixel rough lines a frame
--   mesh: 30 meshes of 999 vertices (333 triangles of 16 pixels a side),
--     refilled every frame
--   filter: on a 1280 x 720 window, a 1280 x 720 canvas filled, drawn
--     through an inverting pixel shader into a second canvas and back with
--     blending off, then onto the window (bench/Filter_bench.cpp)
--   canvas: the same without the two shader passes
--   particles: a ParticleSystem of 100,000 particles of a 64 x 64 disk
--     drawn 4 x 4 (size 1/16), spread over the window, long-lived and
--     moving, updated and drawn every frame (bench/Particle_bench.cpp);
--     items are particles
--   vector: one static mesh of 10,000 triangles (16 pixels a side, one
--     colour) drawn a frame, as bench/Vector_bench.cpp's vector sprite;
--     items are triangles
--   particles_update: the same system updated alone, the update timed in
--     the script (love.timer around ParticleSystem:update); items per
--     second of the update's own time
-- The last six are run by their benchmarks, counted for three seconds and
-- printed as items per second (the filter scenes' items are frames). Each
-- scene counts after a second of warm-up and then quits.
local ITEMS = {quads = 10000, rectangles = 10000, lines = 10000, mesh = 30 * 999, filter = 1, canvas = 1,
               particles = 100000, particles_update = 100000, vector = 10000}
local scene = "quads"
local COUNT, SIDE = 10000, 32
local warmup, seconds = 1.0, 5.0
local elapsed, frames = 0, 0
local image, positions, meshes, vertices = nil, {}, {}, {}
local vectorMesh
local surface, work, invert = nil, nil, nil
local particles, updateSeconds = nil, 0
local cpuStart, processStart

-- Nanoseconds this thread has run, or nil where the kernel does not say.
local function threadCpu()
  local f = io.open("/proc/thread-self/schedstat", "r")
  if not f then return nil end
  local ns = f:read("*n")
  f:close()
  return ns
end

local function scatter(i, size)
  return (i * 7919) % (800 - size), (i * 104729) % (600 - size)
end

function love.load(arg)
  local numbers = {}
  for _, a in ipairs(arg) do
    if ITEMS[a] then scene = a end
    if tonumber(a) then numbers[#numbers + 1] = tonumber(a) end
  end
  if scene == "quads" then
    COUNT, SIDE = numbers[1] or COUNT, numbers[2] or SIDE
    local step = 256 / SIDE
    local data = love.image.newImageData(SIDE, SIDE)
    data:mapPixel(function(x, y) return x * step / 255, y * step / 255, 0, 1 end)
    image = love.graphics.newImage(data)
    image:setFilter("linear", "linear")
    for i = 0, COUNT - 1 do positions[#positions + 1] = {scatter(i, SIDE)} end
    return
  end
  seconds = 3.0
  if scene == "particles" or scene == "particles_update" then
    local data = love.image.newImageData(64, 64)
    data:mapPixel(function(x, y)
      local dx, dy = x + 0.5 - 32, y + 0.5 - 32
      return 1, 1, 1, (dx * dx + dy * dy < 30 * 30) and 1 or 0
    end)
    particles = love.graphics.newParticleSystem(love.graphics.newImage(data), ITEMS.particles)
    particles:setParticleLifetime(1e6)
    particles:setEmissionArea("uniform", 400, 300)
    particles:setSpeed(30, 90)  -- 0.5 to 1.5 pixels a frame at 60 frames a second
    particles:setDirection(0)
    particles:setSpread(2 * math.pi)
    particles:setSizes(1 / 16)
    particles:emit(ITEMS.particles)
    return
  end
  if scene == "vector" then
    local corners = {}
    for t = 0, ITEMS.vector - 1 do
      local x, y = scatter(t, 32)
      for _, c in ipairs({{x, y}, {x + 16, y}, {x, y + 16}}) do
        corners[#corners + 1] = {c[1], c[2], 0, 0, 0xFF / 255, 0x40 / 255, 0x40 / 255, 1}
      end
    end
    vectorMesh = love.graphics.newMesh(corners, "triangles", "static")
    return
  end
  if scene == "filter" or scene == "canvas" then
    love.window.setMode(1280, 720, {vsync = 0})
    surface = love.graphics.newCanvas(1280, 720)
    work = love.graphics.newCanvas(1280, 720)
    invert = love.graphics.newShader([[
      vec4 effect(vec4 colour, Image tex, vec2 uv, vec2 pixel) {
        vec4 c = Texel(tex, uv);
        return vec4(1.0 - c.rgb, c.a);
      }
    ]])
    return
  end
  love.graphics.setLineStyle("rough")
  love.graphics.setLineWidth(1)
  for m = 1, 30 do meshes[m] = love.graphics.newMesh(999, "triangles", "stream") end
  for v = 1, 999 do vertices[v] = {0, 0} end
end

function love.update(dt)
  if particles then
    local before = love.timer.getTime()
    particles:update(1 / 60)
    if warmup <= 0 then updateSeconds = updateSeconds + love.timer.getTime() - before end
  end
  if warmup > 0 then
    warmup = warmup - dt
    if warmup <= 0 then cpuStart, processStart = threadCpu(), os.clock() end
    return
  end
  elapsed = elapsed + dt
  frames = frames + 1
  if elapsed >= seconds then
    local fps = frames / elapsed
    if scene == "quads" then
      local cpu = cpuStart and (threadCpu() - cpuStart) / (frames * COUNT) or 0
      local process = (os.clock() - processStart) * 1e9 / (frames * COUNT)
      print(string.format("sprites %d side %d frames_per_second %.2f sprites_per_second %.0f cpu_ns_per_sprite %.1f " ..
                          "process_cpu_ns_per_sprite %.1f", COUNT, SIDE, fps, fps * COUNT, cpu, process))
    elseif scene == "particles_update" then
      print(string.format("frames_per_second %.2f items_per_second %.0f", fps, frames * ITEMS[scene] / updateSeconds))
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

-- The runner's room: its clear, the fill layer, the filter's two passes,
-- the application surface onto the window.
local function drawFiltered()
  love.graphics.setCanvas(surface)
  love.graphics.clear(0, 0, 0, 1)
  love.graphics.setColor(0x10 / 255, 0x20 / 255, 0x40 / 255, 1)
  love.graphics.rectangle("fill", 0, 0, 1280, 720)
  love.graphics.setColor(1, 1, 1, 1)
  if scene == "filter" then
    love.graphics.setBlendMode("replace")
    love.graphics.setCanvas(work)
    love.graphics.setShader(invert)
    love.graphics.draw(surface)
    love.graphics.setShader()
    love.graphics.setCanvas(surface)
    love.graphics.draw(work)
    love.graphics.setBlendMode("alpha")
  end
  love.graphics.setCanvas()
  love.graphics.draw(surface)
end

function love.draw()
  if particles then
    love.graphics.clear(0x10 / 255, 0x20 / 255, 0x40 / 255, 1)
    if scene == "particles" then love.graphics.draw(particles, 400, 300) end
    return
  end
  if surface then
    drawFiltered()
    return
  end
  love.graphics.clear(0x10 / 255, 0x20 / 255, 0x40 / 255, 1)
  love.graphics.setColor(1, 1, 1, 1)
  if scene == "quads" then
    for i = 1, COUNT do
      local p = positions[i]
      love.graphics.draw(image, p[1], p[2])
    end
  elseif scene == "rectangles" then
    for i = 0, 9999 do
      local x, y = scatter(i, 32)
      love.graphics.rectangle("fill", x, y, 32, 32)
    end
  elseif scene == "vector" then
    love.graphics.draw(vectorMesh, 0, 0, 0, 1, 1)
  elseif scene == "lines" then
    for i = 0, 9999 do
      local x, y = scatter(i, 32)
      love.graphics.line(x, y, x + 32, y + 32)
    end
  else
    drawMeshes()
  end
end

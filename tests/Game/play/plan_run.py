#!/usr/bin/env python3
"""Plans the recorded run of the whole game (run.txt, quillory-input's
per-step text) on the seeded game itself: the menu declined and started,
the intro turned with Space, levels 1 to 3 each cleared (an ingredient
collected: in level 1 pulled in with the mouse's beam, in the others walked
onto; the stairs taken, the level end seen through with Space), level 4
lost to the clock on its spikes, the corpse, the game over read to its
prompt, then ESC.

The game is deterministic under the test switches, so the plan is made a
stretch at a time: the steps so far are played on SDL's dummy video driver
(no drawing device: fast) with QUILLORY_TEST_FRAMES set to their number, and
QUILLORY_TEST_INSTANCES lists where every instance ended; a path for the
player (its box 8 x 12 pixels from x - 4, y) is searched over the pixels
between the solid boxes (walls, crates, planks), spikes and laser traps
avoided at a high price, and its keys (W, A, S, D held per step) are added;
the stretch is played again to see where the player really went. The
pointer is placed through the view the listing ends with.

    python3 tests/Game/play/plan_run.py BUILD_DIR [SEED] > tests/Game/play/run.txt

BUILD_DIR holds quillory, quillory-input and release/data.win; SEED is 12
by default. About five minutes of runs.
"""
import collections
import heapq
import os
import subprocess
import sys
import tempfile

W, H = 960, 640  # the level room
PASSABLE = {'objShadow', 'objPlayer', 'objTractorBeam', 'objRecipeHud', 'objLevel', 'objCamera', 'objRun',
            'objExitHole', 'objTextPopup', 'objStaticAnimation', 'objEndIngredient', 'objIngredientSpawn',
            'objLaserSpawner'}
INGREDIENTS = {'obj%s%s' % (kind, state) for kind in ('Cane', 'FocusLens', 'VisionRoot')
               for state in ('Fresh', 'Baked')}
PASSABLE |= INGREDIENTS
HAZARDS = {'objSpikes', 'objLava'}
DIRS = [(1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)]
SPACE, ESC = 32, 27


class Game:
    def __init__(self, build, seed):
        self.build, self.seed = build, seed
        self.steps = []  # the events of each step
        self.held = set()
        self.folder = tempfile.mkdtemp(prefix='quillory_plan_')
        tool = os.path.join(build, 'quillory-input')
        self.input_tool = tool if os.path.exists(tool) else os.path.join(build, 'tools/input/quillory-input')

    def add(self, events=()):
        self.steps.append(list(events))

    def wait(self, n):
        for _ in range(n):
            self.add()

    def tap(self, key, after=0):
        self.add(['down:%s' % key])
        self.add(['up:%s' % key])
        self.wait(after)

    def text(self):
        out, empty = [], 0
        for events in self.steps + [['#']]:
            if events and empty:
                out.append('wait:%d' % (empty - 1))
                empty = 0
            if not events:
                empty += 1
            elif events != ['#']:
                out.append(' '.join(events))
        return '\n'.join(out) + '\n'

    def play(self, frames=None):
        """The test lines of the steps so far (or that many frames); the instances where they ended."""
        frames = len(self.steps) if frames is None else frames
        text, record, listing = (os.path.join(self.folder, name) for name in ('run.txt', 'run.bin', 'instances.txt'))
        with open(text, 'w') as f:
            f.write(self.text())
        subprocess.check_call([self.input_tool, text, record])
        env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy', QUILLORY_TEST_SEED=str(self.seed),
                   QUILLORY_TEST_FRAMES=str(frames), QUILLORY_TEST_INSTANCES=listing)
        run = subprocess.run([os.path.join(self.build, 'quillory'), '-game',
                              os.path.join(self.build, 'release/data.win'), '-playback', record],
                             env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.lines = [l[l.find('test '):] for l in run.stderr.splitlines() if 'test room' in l or 'test end' in l]
        self.instances, self.view = [], None
        for line in open(listing):
            f = line.split()
            if f[0] == '#view':
                self.view = tuple(map(float, f[1:5]))
            else:
                self.instances.append((f[0], int(f[1]), float(f[2]), float(f[3])) + tuple(map(int, f[4:8])))
        return self.lines

    def player(self):
        return next((i for i in self.instances if i[0] == 'objPlayer'), None)

    def instance(self, ident):
        return next((i for i in self.instances if i[1] == ident), None)

    def rooms(self):
        return [int(l.split()[2]) for l in self.lines if l.startswith('test room')]


def blocked_map(boxes, margin):
    """blocked[y][x]: the player at (x, y) would meet one of the boxes grown by margin."""
    blocked = [bytearray(W) for _ in range(H)]
    for o in boxes:
        l, t, r, b = o[4] - margin, o[5] - margin, o[6] + margin, o[7] + margin
        x0, x1, y0, y1 = max(0, l - 3), min(W - 1, r + 4), max(0, t - 11), min(H - 1, b)
        for y in range(y0, y1 + 1):
            blocked[y][x0:x1 + 1] = b'\x01' * (x1 + 1 - x0)
    return blocked


def passable(blocked, x, y, nx, ny):
    # A diagonal step moves along x, then along y: both corners free. A
    # player pushed into a box may leave it.
    return blocked[y][x] or not (blocked[ny][nx] or blocked[y][nx] or blocked[ny][x])


def search(blocked, risky, start, goal, risk=1000):
    dist, prev, queue = {start: 0}, {start: None}, [(0, start)]
    while queue:
        d, (x, y) = heapq.heappop(queue)
        if d > dist[(x, y)]:
            continue
        if goal(x, y):
            path, at = [], (x, y)
            while prev[at] is not None:
                path.append(at)
                at = prev[at]
            return path[::-1]
        for dx, dy in DIRS:
            nx, ny = x + dx, y + dy
            if not (0 <= nx < W and 0 <= ny < H) or not passable(blocked, x, y, nx, ny):
                continue
            nd = d + 1 + (risk if risky and risky[ny][nx] else 0)
            if nd < dist.get((nx, ny), 1 << 60):
                dist[(nx, ny)], prev[(nx, ny)] = nd, (x, y)
                heapq.heappush(queue, (nd, (nx, ny)))
    return None


def walk(game, path, start):
    keys = {(1, 0): 'D', (-1, 0): 'A', (0, 1): 'S', (0, -1): 'W'}
    x, y = start
    for nx, ny in path:
        want = {keys[(nx - x, 0)]} if nx != x else set()
        if ny != y:
            want.add(keys[(0, ny - y)])
        game.add(['up:%s' % k for k in sorted(game.held - want)] + ['down:%s' % k for k in sorted(want - game.held)])
        game.held, x, y = want, nx, ny
    game.add(['up:%s' % k for k in sorted(game.held)])
    game.held = set()


def solids(game):
    return [o for o in game.instances if o[0] not in PASSABLE and o[0] not in HAZARDS
            and not o[0].startswith('objLaser')]


def start_of(game):
    p = game.player()
    return round(p[2]), round(p[3])


def walk_to(game, goal, what, stretch=120):
    """Stretches of the cheapest path until the goal is met or the level ends."""
    hazards = [o for o in game.instances if o[0] in HAZARDS or o[0].startswith('objLaserTrap')]
    margin, last = 1, None
    for _ in range(40):
        start = start_of(game)
        if goal(*start):
            return
        # A stretch that got nowhere (a passage the player's box does not
        # fit as the search thought): keep further from the walls.
        stuck = last is not None and abs(start[0] - last[0]) + abs(start[1] - last[1]) < 3
        margin, last = min(margin + 1, 4) if stuck else 1, start
        blocked = blocked_map(solids(game), margin)
        lava = blocked_map([o for o in hazards if o[0] != 'objSpikes'], 3)
        for y in range(H):
            blocked[y] = bytes(a | b for a, b in zip(blocked[y], lava[y]))
        path = search(blocked, blocked_map(hazards, 8), start, goal)
        if path is None:
            sys.exit('no path to the %s from %s' % (what, start))
        walk(game, path[:stretch], start)
        game.play()
        if game.player() is None or game.rooms()[-1] != 2:
            return
    sys.exit('the %s was not reached' % what)


SCALE = 6  # window pixels a room pixel: the 1440 x 810 window over the 240 x 135 view


def window_point(game, x, y):
    """The window position over room (x, y) in the view the run ended with: a
    multiple of the scale, so that a window of a third or a sixth of the size
    (QUILLORY_TEST_WINDOW_DIVISOR) points at the same room pixel."""
    vx, vy, vw, vh = game.view
    wx = min(max(round(x - vx), 0), int(vw) - 1) * SCALE
    wy = min(max(round(y - vy), 0), int(vh) - 1) * SCALE
    return wx, wy


def pointer(game, wx, wy):
    return game.view[0] + wx / SCALE, game.view[1] + wy / SCALE


def wall_map(game):
    walls = blocked_map([], 0)
    for o in game.instances:
        if o[0] == 'objWall':
            for y in range(max(0, o[5]), min(H - 1, o[7]) + 1):
                walls[y][max(0, o[4]):min(W - 1, o[6]) + 1] = b'\x01' * (min(W - 1, o[6]) + 1 - max(0, o[4]))
    return walls


def solid_map(game, margin):
    """Where a small entity's origin would meet a wall, crate or plank: the
    pull's corridor from an ingredient to the player."""
    solid = blocked_map([], 0)
    for o in solids(game):
        x0, x1 = max(0, o[4] - margin), min(W - 1, o[6] + margin)
        for y in range(max(0, o[5] - margin), min(H - 1, o[7] + margin) + 1):
            solid[y][x0:x1 + 1] = b'\x01' * (x1 + 1 - x0)
    return solid


def in_sight(walls, fx, fy, x, y):
    """No wall on the segment from the player's feet to (x, y): the beam's line of sight."""
    n = int(max(abs(x - fx), abs(y - fy)) * 2) + 1
    for k in range(n + 1):
        sx, sy = round(fx + (x - fx) * k / n), round(fy + (y - fy) * k / n)
        if 0 <= sx < W and 0 <= sy < H and walls[sy][sx]:
            return False
    return True


def aim_at(game, ident, tolerance=2):
    """The pointer moved onto the instance until, the view having followed it, it stays there."""
    for _ in range(10):
        o = game.instance(ident)
        wx, wy = window_point(game, o[2], o[3])
        game.add(['move:%d,%d' % (wx, wy)])
        game.wait(20)
        game.play()
        o = game.instance(ident)
        px, py = pointer(game, wx, wy)
        if abs(px - o[2]) <= tolerance and abs(py - o[3]) <= tolerance:
            return
    sys.exit('the pointer did not settle on instance %d' % ident)


def beam_to_player(game, ident):
    """The left button pressed on the ingredient, held while the pointer stays on
    the player, released once the beam has brought it within the pick-up reach."""
    aim_at(game, ident)
    game.add(['press:1'])
    start = game.instance(ident)
    for _ in range(40):
        p = game.player()
        game.add(['move:%d,%d' % window_point(game, p[2], p[3])])
        game.wait(5)
        game.play()
        o, p = game.instance(ident), game.player()
        if o is None or p is None:
            sys.exit('the beamed ingredient or the player is gone')
        if (o[2] - p[2]) ** 2 + (o[3] - p[3]) ** 2 < 64:
            game.wait(20)  # held a while longer, for the pictures
            game.add(['release:1'])
            game.wait(10)
            return
    sys.exit('the beam did not bring the ingredient from %s' % (start[2:4],))


def collect_with_beam(game):
    """Near an ingredient in sight (not touching it: it is pulled), then the beam."""
    ingredients = [i for i in game.instances if i[0] in INGREDIENTS]
    walls = wall_map(game)

    corridor = solid_map(game, 5)

    def clear(x, y, i):
        return (24 ** 2 <= (x - i[2]) ** 2 + (y - i[3]) ** 2 < 48 ** 2 and in_sight(walls, x, y + 11, i[2], i[3])
                and in_sight(corridor, i[2], i[3], x, y))

    def near(x, y):
        return any(clear(x, y, i) for i in ingredients)
    walk_to(game, near, 'ingredient in sight')
    game.wait(5)
    game.play()
    x, y = start_of(game)
    corridor = solid_map(game, 5)
    target = min((i for i in game.instances if i[0] in INGREDIENTS and clear(x, y, i)),
                 key=lambda i: (x - i[2]) ** 2 + (y - i[3]) ** 2)
    beam_to_player(game, target[1])


def clear_level(game, beam=False):
    game.play()
    ingredients = [i for i in game.instances if i[0] in INGREDIENTS]
    if beam:
        collect_with_beam(game)
    else:
        walk_to(game, lambda x, y: any((x - i[2]) ** 2 + (y - i[3]) ** 2 < 64 for i in ingredients), 'ingredient')
    game.wait(5)
    e = next(i for i in game.instances if i[0] == 'objExitHole')
    walk_to(game, lambda x, y: x - 4 <= e[6] - 3 and x + 3 >= e[4] + 3 and y <= e[7] - 3 and y + 11 >= e[5] + 3,
            'stairs')
    game.wait(30)
    game.play()
    if game.rooms()[-1] != 0:
        sys.exit('the level did not end')


def next_level(game):
    """Space through the level end's tally until the next level starts, then Space there."""
    for _ in range(10):
        game.tap(SPACE, 60)
        game.play()
        if game.rooms()[-1] == 2:
            game.wait(60)
            game.tap(SPACE, 120)  # the player lands
            return
    sys.exit('no next level')


def lose_on_spikes(game):
    """Back and forth between spikes (each hit costs seconds) until the clock has run out."""
    game.play()
    for _ in range(100):
        start = start_of(game)
        spikes = [o for o in game.instances if o[0] == 'objSpikes'
                  and (o[2] - start[0]) ** 2 + (o[3] - 6 - start[1]) ** 2 > 400]
        on = lambda x, y: any(x - 4 <= o[6] - 2 and x + 3 >= o[4] + 2 and y <= o[7] - 2 and y + 11 >= o[5] + 2
                              for o in spikes)
        blocked = blocked_map(solids(game), 1)
        path = search(blocked, None, start, on)
        if path is None:
            sys.exit('no spikes in reach from %s' % (start,))
        path = path[:200]
        back = path[-2::-1] + [start]
        for _ in range(3):
            walk(game, path, start)
            walk(game, back, path[-1])
        game.play()
        if game.player() is None or game.rooms()[-1] != 2:
            return
    sys.exit('the clock did not run out')


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    game = Game(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 12)
    game.wait(30)
    game.tap('N', 30)  # no leaderboards
    game.tap(SPACE, 30)  # play
    for _ in range(8):  # each intro page completed, then turned
        game.tap(SPACE, 20)
    game.wait(60)
    game.tap(SPACE, 120)
    for level in (1, 2, 3):
        if level > 1:
            next_level(game)
        clear_level(game, beam=level == 1)
    next_level(game)
    lose_on_spikes(game)
    # The corpse, then the game over up to its prompt (its step 501).
    for _ in range(20):
        game.wait(60)
        game.play()
        if game.rooms()[-1] == 5:
            break
    game.wait(520)
    game.tap(ESC)
    game.wait(30)
    sys.stdout.write(game.text())


if __name__ == '__main__':
    main()

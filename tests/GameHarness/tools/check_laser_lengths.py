#!/usr/bin/env python3
"""Checks quillory-levelgen --steps listings against an independent model of
the laser traps' beam.

For every level and seed: runs the level tool (one run a level, over all the
seeds with --seeds when they are a range), then for each laser trap
measures its beam from the listed boxes: a segment from the trap grown by 16
pixels a step up to 400; at the first length at which a blocking entity (an
entity that is no ingredient) crosses it, the hits are ordered by the
squared distance of their origin from the trap, ingredients passed over,
and the first blocker's facing edge gives the length (one pixel more for a
horizontal beam); with no blocker within 400 pixels the beam is 400 long.
Also: no ingredient spot and no laser spawner is left.

  check_laser_lengths.py LEVELGEN DATA OBJECTS_TXT STEPS LEVELS SEEDS
  (LEVELS and SEEDS comma lists; SEEDS may be a range a-b)

Exit status 0 when every trap matches; mismatches are printed.
"""
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def ancestry(objects_txt):
    parents = {}
    for line in open(objects_txt):
        if line.startswith('#') or line.startswith('index'):
            continue
        cols = line.split()
        if len(cols) >= 3:
            parents[cols[1]] = cols[2]

    def descends(name, ancestor):
        seen = set()
        while name in parents and parents[name] != '-' and name not in seen:
            seen.add(name)
            name = parents[name]
            if name == ancestor:
                return True
        return False
    return descends


def parse(listing):
    instances = []
    started = False
    for line in listing.splitlines():
        if line == 'instances:':
            started = True
            continue
        if not started or not line.startswith('  '):
            continue
        cols = line.split()
        inst = {'object': cols[0]}
        i = 1
        while i < len(cols):
            if cols[i] == 'box':
                inst['box'] = tuple(float(v) for v in cols[i + 1:i + 5])
                i += 5
            else:
                inst[cols[i]] = float(cols[i + 1])
                i += 2
        instances.append(inst)
    return instances


DIRECTIONS = {0: (1, 0), 90: (0, -1), 180: (-1, 0), 270: (0, 1)}


def crosses(box, x1, y1, x2, y2):
    left, top, right, bottom = box
    return (min(x1, x2) < right + 1 and max(x1, x2) >= left and
            min(y1, y2) < bottom + 1 and max(y1, y2) >= top)


def measure(edge_of, tx, ty, direction):
    left, top, right, bottom = edge_of
    if direction == 0:
        return abs(left - tx) + 1
    if direction == 180:
        return abs(right - tx) + 1
    if direction == 90:
        return abs(bottom - ty)
    return abs(top - ty)


def expected_lengths(trap, entities, is_ingredient):
    """The lengths the model allows (more than one only for ties in order)."""
    tx, ty, direction = trap['x'], trap['y'], int(trap['laserDirection'])
    dx, dy = DIRECTIONS[direction]
    for length in range(16, 401, 16):
        x2, y2 = tx + dx * length, ty + dy * length
        hits = [e for e in entities if crosses(e['box'], tx, ty, x2, y2)]
        if not any(not is_ingredient(e) for e in hits):
            continue
        hits.sort(key=lambda e: (e['x'] - tx) ** 2 + (e['y'] - ty) ** 2)
        blockers = [e for e in hits if not is_ingredient(e)]
        first = (blockers[0]['x'] - tx) ** 2 + (blockers[0]['y'] - ty) ** 2
        tied = [e for e in blockers if (e['x'] - tx) ** 2 + (e['y'] - ty) ** 2 == first]
        return {measure(e['box'], tx, ty, direction) for e in tied}, tied
    return {400.0}, []


def listings(levelgen, data, steps, level, seeds):
    """The tool's listing of each seed at this level: {seed: text}, or an error text."""
    if len(seeds) > 1 and seeds == list(range(seeds[0], seeds[-1] + 1)):
        runs = [['--seeds', '%d-%d' % (seeds[0], seeds[-1])]]
    else:
        runs = [['--seed', str(seed)] for seed in seeds]
    found = {}
    for run in runs:
        out = subprocess.run([levelgen, '--data', data, '--level', str(level), '--steps', str(steps)] + run,
                             capture_output=True, text=True)
        if out.returncode != 0:
            return 'level %d %s: the tool failed (%d): %s' % (level, ' '.join(run), out.returncode, out.stderr.strip())
        seed = None
        for line in out.stdout.splitlines(True):
            match = re.match(r'level %d, seed (\d+): ' % level, line)
            if match:
                seed = int(match.group(1))
                found[seed] = ''
            elif seed is not None:
                found[seed] += line
    missing = [seed for seed in seeds if seed not in found]
    if missing:
        return 'level %d: no listing for seeds %s' % (level, missing)
    return found


def check(descends, level, seed, listing):
    where = 'level %d seed %d' % (level, seed)
    instances = parse(listing)
    problems = []
    for inst in instances:
        if inst['object'] in ('objIngredientSpawn', 'objLaserSpawner'):
            problems.append('%s: %s left at %g, %g' % (where, inst['object'], inst['x'], inst['y']))
    entities = [i for i in instances if descends(i['object'], 'objEntity')]
    def is_ingredient(e):
        return descends(e['object'], 'objIngredientParent')
    traps = [i for i in instances if 'laserLength' in i]
    skipped = 0
    for trap in traps:
        allowed, blockers = expected_lengths(trap, entities, is_ingredient)
        # A player thrown by the beam has moved since the trap measured it.
        if any(b['object'] == 'objPlayer' for b in blockers):
            skipped += 1
            continue
        if trap['laserLength'] not in allowed:
            problems.append('%s: %s at %g, %g: laserLength %g, measured %s' %
                            (where, trap['object'], trap['x'], trap['y'], trap['laserLength'], sorted(allowed)))
    return problems, len(traps), skipped


def main():
    levelgen, data, objects_txt, steps, levels, seeds = sys.argv[1:7]
    descends = ancestry(objects_txt)
    if '-' in seeds:
        first, last = seeds.split('-')
        seed_list = list(range(int(first), int(last) + 1))
    else:
        seed_list = [int(s) for s in seeds.split(',')]
    levels = [int(level) for level in levels.split(',')]
    with ThreadPoolExecutor(max_workers=3) as pool:
        found = list(pool.map(lambda level: listings(levelgen, data, int(steps), level, seed_list), levels))
    results = []
    for level, texts in zip(levels, found):
        if isinstance(texts, str):
            results.append(([texts], 0, 0))
            continue
        results += [check(descends, level, seed, texts[seed]) for seed in seed_list]
    jobs = [(level, seed) for level in levels for seed in seed_list]
    problems = [p for r in results for p in r[0]]
    traps = sum(r[1] for r in results)
    skipped = sum(r[2] for r in results)
    for p in problems:
        print(p)
    print('%d levels, %d traps checked, %d with the player in the beam left out, %d problems' %
          (len(jobs), traps - skipped, skipped, len(problems)))
    return 1 if problems or traps - skipped == 0 else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Lays the strips of props along the ground of the levels of worlds 1 and 2.

  scripts/place-props.py w1_l1 [w2_l3 ...]
  scripts/place-props.py --look wreck w2_l9

With --look, a world-2 level first takes that cave look: its pieces on the caves' first ground
and walls (terrain/w2_ground.fcg, terrain/w2_cliff.fcg) move to the look's
(terrain/w2_<look>_ground.fcg, terrain/w2_<look>_cliff.fcg) and its first backdrop
(scenes/w2_cave_backdrop.isc) to the look's (scenes/w2_<look>_backdrop.isc).

For each level (data/scenes/<level>.isc.json) the strips of props it has are taken out,
then one strip is laid along each top line of each closed ground piece whose configuration
is a look's ground (terrain/w1_<look>_ground.fcg, terrain/w2_<look>_ground.fcg), in that
look's props (terrain/w1_<look>_props.fcg, terrain/w2_<look>_props.fcg), or the first
ground (terrain/w1_ground.fcg) of a level that
names a look of props alone below: from one unit in from the line's start, as many whole slots
of props (3 units) as fit one unit short of its end, so no prop is cut in two at a pit's
edge. A top line is a run of the outline whose outward side faces up. Run it again after
reshaping a level's ground; LevelPropsTest checks that every strip stands on its ground.
The strips go first among its terrain pieces, and the scene is written in the layout of
scripts/print-json.py.
"""
import importlib.util
import json
import math
import re
import sys
from pathlib import Path

SLOT = 3.0  # a slot of the props texture, in world units (its width of 24 is 8 slots)
MARGIN = 1.0  # kept clear at each end of a top line
FIRST_ID = 9000  # the strips' object ids, above any the levels use
PREFIX = "props along "
# the levels on the first ground (its own grass and earth, under a backdrop of their own)
# take the props of a look of props alone
PLAIN_GROUND = "terrain/w1_ground.fcg"
_spec = importlib.util.spec_from_file_location("print_json", Path(__file__).resolve().parent / "print-json.py")
PRINTER = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(PRINTER)
PLAIN_GROUND_PROPS = {"w1_l6": "w1_moonlit", "w1_l7": "w1_crags", "w1_l8": "w1_deepwood"}


def top_runs(points):
    """The runs of a closed outline whose outward side faces up, as polylines."""
    if points[0] == points[-1]:
        points = points[:-1]
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1] for i in range(n))
    top = []
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        length = math.hypot(bx - ax, by - ay)
        if length == 0:
            top.append(False)
            continue
        up = -(bx - ax) / length if area > 0 else (bx - ax) / length
        top.append(up > 0.8 and bx > ax)
    if all(top) or not any(top):
        return []
    first = top.index(False)
    runs, run = [], None
    for k in range(n):
        i = (first + k) % n
        if top[i]:
            run = run or [points[i]]
            run.append(points[(i + 1) % n])
        elif run:
            runs.append(run)
            run = None
    if run:
        runs.append(run)
    return runs


def part_of(run, start, length):
    """The part of a polyline from distance start along it, length long."""
    out, along = [], 0.0
    for (ax, ay), (bx, by) in zip(run, run[1:]):
        seg = math.hypot(bx - ax, by - ay)
        s0, s1 = max(start, along), min(start + length, along + seg)
        if s1 > s0:
            if not out:
                out.append((ax + (bx - ax) * (s0 - along) / seg, ay + (by - ay) * (s0 - along) / seg))
            out.append((ax + (bx - ax) * (s1 - along) / seg, ay + (by - ay) * (s1 - along) / seg))
        along += seg
    return out


def take_look(scene, look):
    """Moves a world-2 scene from the caves' first look to the given one."""
    first = {"terrain/w2_ground.fcg": "ground", "terrain/w2_cliff.fcg": "cliff"}
    for zodud in scene.get("ZODUDS", []):
        if zodud.get("config") in first:
            zodud["config"] = "terrain/w2_%s_%s.fcg" % (look, first[zodud["config"]])
    for actor in scene.get("ACTORS", []):
        if actor.get("subScenePath") == "scenes/w2_cave_backdrop.isc":
            actor["subScenePath"] = "scenes/w2_%s_backdrop.isc" % look


def place(level, look=None):
    path = Path(__file__).resolve().parent.parent / "data" / "scenes" / (level + ".isc.json")
    text = path.read_text()
    scene = json.loads(text)
    if look:
        take_look(scene, look)
    zoduds = [z for z in scene.get("ZODUDS", []) if not z.get("USERFRIENDLY", "").startswith(PREFIX)]
    strips = []
    for zodud in zoduds:
        look = re.fullmatch(r"terrain/(w[12]_[a-z]+)_ground\.fcg", zodud.get("config", ""))
        look = look.group(1) if look else PLAIN_GROUND_PROPS.get(level) if zodud.get("config") == PLAIN_GROUND else None
        if not look or not zodud.get("loop"):
            continue
        dx, dy = zodud.get("POS", [0, 0])
        points = [(p["POS"][0] + dx, p["POS"][1] + dy) for p in zodud["POINTS"]]
        for run in top_runs(points):
            length = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(run, run[1:]))
            slots = int((length - 2 * MARGIN) // SLOT)
            if slots < 1:
                continue
            strips.append({
                "NAME": "Zodud",
                "ObjectId": FIRST_ID + len(strips),
                "USERFRIENDLY": PREFIX + zodud.get("USERFRIENDLY", "ground"),
                "POINTS": [{"POS": [round(x, 3), round(y, 3)]} for x, y in part_of(run, MARGIN, slots * SLOT)],
                "config": "terrain/%s_props.fcg" % look,
                "RELATIVEZ": -0.02,
            })
    scene["ZODUDS"] = strips + zoduds
    path.write_text(PRINTER.print_value(scene))
    print("%s: %d strips of props" % (level, len(strips)))


if __name__ == "__main__":
    args = sys.argv[1:]
    look = None
    if args[:1] == ["--look"]:
        if len(args) < 2 or not (Path(__file__).resolve().parent.parent / "data" / "terrain" /
                                 ("w2_%s_ground.fcg.json" % args[1])).exists():
            sys.exit("no cave look %r" % (args[1] if len(args) > 1 else ""))
        look, args = args[1], args[2:]
    if not args:
        sys.exit(__doc__)
    for name in args:
        place(name, look)

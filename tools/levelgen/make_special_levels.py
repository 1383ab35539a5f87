#!/usr/bin/env python3
"""Writes the levels of the special objects (Items/32..63) and their stored lines
(Solutions/<index>.json).

Each level is a short list of pieces built with the helpers below; run from the repository root:
    tools/levelgen/make_special_levels.py [INDEX...]
INDEX is the level's place in the game; each level() below is numbered by it.
The committed JSON is what ships; this script only keeps the numbers in one readable place.
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

MINT, CORAL, LEMON, LAVENDER, INK = "#7ED6B2", "#FF8A7A", "#FFD166", "#B8A4FF", "#3D3552"


def body(name, prefab, x, y, size, mass, z=0.0, color=None, color_path=None, rot=None):
    node = {
        "name": name,
        "prefab": "Prefabs/Items/" + prefab,
        "transform": {"position": [round(x, 3), round(y, 3), round(z, 3)],
                      "scale": [round(s, 3) for s in size]},
        "set": [{"path": "", "type": "Rigidbody", "mass": mass}],
    }
    if rot:
        node["transform"]["rotation"] = rot
    if color:
        node["set"].append({"path": color_path or "", "type": "MeshRenderer", "color": color})
    return node


# Boxes are placed by their bottom (y0) so stacks read as heights.
def crate(name, x, y0, w, h, d=1.0, mass=2.0, z=0.0, dark=False):
    return body(name, "DarkCrate" if dark else "Crate", x, y0 + h / 2, [w, h, d], mass, z)


def plank(name, x, y0, w, h=0.2, d=1.0, mass=1.2, z=0.0, rot=None):
    return body(name, "Plank", x, y0 + h / 2, [w, h, d], mass, z, rot=rot)


def book(name, x, y0, w, h, d=0.9, mass=1.0, color=MINT, z=0.0):
    return body(name, "Book", x, y0 + h / 2, [w, h, d], mass, z, color, "Cover")


def cushion(name, x, y0, w, h, d=0.8, mass=0.5, color=LAVENDER, z=0.0):
    return body(name, "Cushion", x, y0 + h / 2, [w, h, d], mass, z, color)


def gift(name, x, y0, s, mass=0.8, z=0.0):
    return body(name, "GiftBox", x, y0 + s / 2, [s, s, s], mass, z)


def barrel(name, x, y0, w, h, mass=2.5, z=0.0):
    return body(name, "Barrel", x, y0 + h / 2, [w, h, w], mass, z)


def ice(name, x, y0, s=0.6, mass=1.0, z=0.0):
    return body(name, "Ice", x, y0 + s / 2, [s, s, s], mass, z)


def special(name, prefab, x, y, z=0.0, extra=None):
    node = {"name": name, "prefab": "Prefabs/Items/" + prefab,
            "transform": {"position": [round(x, 3), round(y, 3), round(z, 3)]}}
    if extra:
        node.update(extra)
    return node


def bomb(name, x, y0, z=0.0):
    return special(name, "Bomb", x, y0 + 0.4, z)


def fire(name, x, z=0.0, y0=0.0):
    return special(name, "Fire", x, y0 + 0.25, z)


def clock(name, x, y0, z=0.0):
    return special(name, "Clock", x, y0 + 0.5, z)


def qcube(name, x, y0, z=0.0):
    return special(name, "QuestionCube", x, y0 + 0.45, z)


def star(name, x, y0, z=0.0):
    return special(name, "Star", x, y0 + 0.35, z)


def doll(name, x, y0, z=0.0):
    return special(name, "Matryoshka", x, y0 + 0.6, z)


def mover(name, x, y0, z=0.0):
    return special(name, "CatMove", x, y0 + 0.08, z)


def spikes(name, x, w, z=0.0, d=1.6):
    return {"name": name, "prefab": "Prefabs/Scenery/Spikes",
            "transform": {"position": [x, 0, z], "scale": [w, 1, d]}}


def pond(name, x, w, z=0.0, d=1.6):
    return {"name": name, "prefab": "Prefabs/Scenery/Water",
            "transform": {"position": [x, 0, z], "scale": [w, 1, d]}}


def cat(x, y, z=0.0):
    return {"name": "Cat", "prefab": "Prefabs/LevelCat", "transform": {"position": [x, y, z]}}


def tap(name, after=None):
    return {"tap": name} if after is None else {"tap": name, "after": after}


def bridge(prefix, x, span, height, top=None, post_w=0.4, dark=False, d=1.0):
    """Two posts and a plank across them; `top` is a piece placed on the plank."""
    out = [crate(prefix + "PostL", x - span / 2, 0, post_w, height, d, 1.5, dark=dark),
           crate(prefix + "PostR", x + span / 2, 0, post_w, height, d, 1.5, dark=dark),
           plank(prefix + "Plank", x, height, span + post_w + 0.2, 0.16, d, 1.0)]
    return out + ([top(height + 0.16)] if top else [])


def dominoes(prefix, x0, n, step=0.45, h=1.0, colors=(MINT, CORAL, LEMON, LAVENDER)):
    return [book(prefix + str(i + 1), x0 + i * step, 0, 0.16, h, 0.8, 0.6, colors[i % len(colors)])
            for i in range(n)]


def rock(name, x, h, w=0.9, d=1.1, z=0.0):
    """A stone column of the scenery: no body, so it never falls and is never tapped."""
    return {"name": name, "transform": {"position": [x, h / 2, z]},
            "components": [{"type": "BoxCollider", "size": [w, h, d], "friction": 0.7,
                            "bounciness": 0}],
            "children": [{"name": "Stone", "transform": {"scale": [w, h, d]},
                          "components": [{"type": "MeshRenderer", "mesh": "roundedBox",
                                          "color": "#8A8494", "roundness": 0.25}]}]}

# A sphere on a flat top creeps for seconds before it sleeps; a bomb left beside the cat rests in a
# low wooden cradle instead: four bars round its foot, carried by whatever it stands on.
CRADLE_OPEN, CRADLE_BAR, CRADLE_HIGH = 0.2, 0.09, 0.09
CRADLE_LIFT = CRADLE_HIGH + 0.3435  # the bomb's centre above the top it stands on


def cradled_bomb(name, support, x, top, z=0.0):
    """A bomb at (x, z) on the top (height `top`) of `support`, which gets the cradle's bars."""
    ox, oy, oz = support["transform"]["position"]
    sx, sy, sz = support["transform"].get("scale", [1, 1, 1])
    span = 2 * (CRADLE_OPEN + CRADLE_BAR)
    bars = []
    for i, (dx, dz, w, d) in enumerate(
            [(-1, 0, CRADLE_BAR, span), (1, 0, CRADLE_BAR, span),
             (0, -1, span, CRADLE_BAR), (0, 1, span, CRADLE_BAR)]):
        cx = x + dx * (CRADLE_OPEN + CRADLE_BAR / 2)
        cz = z + dz * (CRADLE_OPEN + CRADLE_BAR / 2)
        size = [w / sx, CRADLE_HIGH / sy, d / sz]
        bars.append({"name": "Cradle%d" % (i + 1),
                     "transform": {"position": [round((cx - ox) / sx, 4),
                                                round((top + CRADLE_HIGH / 2 - oy) / sy, 4),
                                                round((cz - oz) / sz, 4)],
                                   "scale": [round(v, 4) for v in size]},
                     "components": [{"type": "BoxCollider", "friction": 0.6, "bounciness": 0},
                                    {"type": "MeshRenderer", "mesh": "roundedBox",
                                     "color": "#B8794A", "roundness": 0.3}]})
    support.setdefault("children", []).extend(bars)
    return special(name, "Bomb", x, top + CRADLE_LIFT, z)


def ground_bomb(name, support, x, top, z=0.0):
    """A cradled bomb that goes off when it reaches the grass: tapped it is only taken away."""
    node = cradled_bomb(name, support, x, top, z)
    node["components"] = [{"type": "Bomb", "bombType": 1}]
    # A red shell tells it from the bombs that go off when tapped.
    node["set"] = [{"path": "Shell", "type": "MeshRenderer", "color": "#D9483B"}]
    return node


LEVELS = {}


def level(index, comment, pieces, win, lose):
    LEVELS[index] = (comment, pieces, win, lose)


# --- page 3 -----------------------------------------------------------------------------------

_shelf32 = plank("Shelf", 0.55, 1.1, 1.7, 0.16, 1.0, 0.8)
level(32, "The first bomb: it waits on a shelf that leans on the cat's seat. Take the shelf, or its "
          "post and then the stool, and the bomb rolls away; lower the cat first and the bomb "
          "rolls into it.",
      [crate("Base", -0.65, 0, 1.0, 0.8, 1.0, 3), book("Seat", -0.65, 0.8, 1.0, 0.3, 1.0, 1.0, CORAL),
       crate("Post", 1.32, 0, 0.4, 1.1, 1.0, 1.5, dark=True),
       crate("Stool", 0.92, 0, 0.3, 0.98, 0.8, 1.0),
       _shelf32, cradled_bomb("Bomb", _shelf32, 0.35, 1.26),
       gift("Gift", -1.9, 0, 0.5, z=-0.9), pond("Pond", -2.0, 0.9, z=0.4),
       cat(-0.6, 1.1)],
      [tap("Gift"), tap("Shelf", 0.4), tap("Post", 0.6), tap("Stool", 0.4), tap("Seat", 0.4),
       tap("Base", 0.5)],
      [tap("Seat"), tap("Base", 0.8)])

# The brazier's bowl is wider than its flames: a bomb rolling on the grass stops against it and
# slides along it into the corner with the cat's stack, where it waits instead of going off.
_shelf40 = plank("Shelf", -1.5, 1.1, 1.6, 0.16, 0.8, 0.8, z=-1.2)
level(40, "A bomb on a shelf in front and the cat on a stack beside a brazier: a bomb that "
          "reaches the grass rolls along the brazier into the corner at the stack's foot and waits "
          "for the cat there. Take the shelf's left post first and the bomb drops into the pond; "
          "take the stack's long book before the floors under it, or it tips the cat off over its "
          "prop.",
      [crate("PostA", -1.95, 0, 0.35, 1.1, 0.8, 1.5, z=-1.2),
       crate("PostB", -0.95, 0, 0.35, 1.1, 0.8, 1.5, dark=True, z=-1.2),
       _shelf40, cradled_bomb("Bomb", _shelf40, -1.4, 1.26, z=-1.2),
       pond("Pond", -2.38, 0.44, z=-1.2, d=1.4), fire("Fire", 0.2, z=0.8),
       crate("Base", 0.8, 0, 0.55, 0.3, 1.0, 3.0, z=-0.55),
       book("Block", 0.8, 0.3, 0.5, 0.3, 1.0, 2.5, LEMON, z=-0.55),
       crate("Prop", 1.5, 0, 0.3, 0.6, 0.8, 1.5, dark=True, z=-0.55),
       book("Book", 1.05, 0.6, 1.2, 0.25, 0.9, 1.0, CORAL, z=-0.55),
       book("Seat", 0.8, 0.85, 0.75, 0.25, 0.9, 1.0, LAVENDER, z=-0.55),
       gift("Gift", 1.9, 0, 0.5, z=0.9),
       spikes("Spikes", 2.2, 0.6, z=-0.55, d=1.2), cat(0.8, 1.1, z=-0.55)],
      [tap("Gift"), tap("PostA", 0.4), tap("PostB", 1.0), tap("Shelf", 0.4), tap("Prop", 0.4),
       tap("Seat", 0.4), tap("Book", 0.6), tap("Block", 0.6),
       tap("Base", 0.6)],
      [tap("PostB"), tap("Seat", 0.4), tap("Book", 0.5), tap("Block", 0.5)])

_shelf35l = plank("ShelfL", -1.05, 1.3, 1.4, 0.16, 1.0, 0.8)
_shelf35r = plank("ShelfR", 1.05, 1.3, 1.4, 0.16, 1.0, 0.8)
level(35, "A tall tower of three with a shelf leaning on its top from each side, a bomb on each. "
          "Any floor of the tower taken before both shelves have tipped away lets a bomb roll "
          "back into the cat.",
      [crate("Base", 0, 0, 1.0, 0.6, 1.0, 3), book("Middle", 0, 0.6, 1.0, 0.4, 1.0, 1.2, CORAL),
       book("Seat", 0, 1.0, 1.0, 0.3, 1.0, 1.0, LEMON),
       crate("BlockL", -1.55, 0, 0.45, 0.5, 1.0, 1.5, dark=True),
       crate("PostL", -1.55, 0.5, 0.3, 0.8, 1.0, 1.2),
       crate("PostR", 1.55, 0, 0.3, 1.3, 1.0, 1.5, dark=True),
       _shelf35l, cradled_bomb("BombL", _shelf35l, -1.1, 1.46),
       _shelf35r, cradled_bomb("BombR", _shelf35r, 1.1, 1.46),
       spikes("Spikes", 0, 1.2, z=-1.4, d=0.8), cat(0, 1.3)],
      [tap("PostR"), tap("PostL", 0.6), tap("ShelfR", 0.5), tap("ShelfL", 0.4), tap("BlockL", 0.3),
       tap("Seat", 0.3), tap("Middle", 0.5), tap("Base", 0.5)],
      [tap("Middle")])

level(39, "Nested supports: an arch on a wide foot, a block inside the arch, spikes on both sides. "
          "Open the arch, then lower the cat one floor at a time.",
      [crate("Foot", 0, 0, 1.4, 0.5, 1.1, 4), crate("ArchL", -0.55, 0.5, 0.3, 0.7, 1.0, 1),
       crate("ArchR", 0.55, 0.5, 0.3, 0.7, 1.0, 1), crate("Inner", 0, 0.5, 0.6, 0.7, 1.0, 1.5, dark=True),
       plank("Lintel", 0, 1.2, 1.4, 0.16, 1.0, 1.0),
       crate("Pillar", 1.12, 0, 0.6, 0.96, 0.6, 2, dark=True, z=0.35), bomb("Bomb", 1.12, 0.96, z=0.35),
       spikes("SpikesL", -2.1, 0.8), spikes("SpikesR", 2.2, 0.7, z=-0.2), cat(0.25, 1.36)],
      [tap("Pillar"), tap("ArchL", 0.5), tap("ArchR"), tap("Lintel"), tap("Inner", 0.5), tap("Foot", 0.5)],
      [tap("Bomb")])

level(36, "The first fire: a plank bridge with the cat over its left post and a brazier burning under "
          "its right end. Lift the bridge board first; a post taken too early tips the cat off.",
      [crate("PostL", -0.8, 0, 0.7, 1.0, 1.0, 2), crate("PostR", 1.2, 0, 0.5, 1.0, 1.0, 2, dark=True),
       plank("Board", 0.2, 1.0, 2.8, 0.16, 1.0, 1.0), fire("Fire", 0.35),
       gift("Gift", 1.2, 1.16, 0.5), spikes("Spikes", -2.0, 0.9), cat(-0.55, 1.16)],
      [tap("Gift"), tap("Board", 0.4), tap("PostR", 0.5), tap("PostL", 0.5)],
      [tap("PostL")])

_tray37 = plank("Tray", 0.7, 0, 0.8, 0.08, 0.8, 1.0, z=-0.1)
level(37, "A mushroom: the cat on a wide cap on a thin stem, a bomb tucked under the brim. Pull "
          "the bomb's tray and let it roll out before the stem goes; take the stem first and the "
          "cap comes down on the bomb, or the cat lands against it.",
      [crate("Stem", 0, 0, 0.5, 1.0, 0.5, 2.5, dark=True),
       cushion("Cap", -0.1, 1.0, 1.4, 0.25, 1.3, 1.0, CORAL),
       _tray37, cradled_bomb("Bomb", _tray37, 0.68, 0.08, z=-0.1),
       gift("Gift", -1.8, 0, 0.5, z=-0.9), spikes("Spikes", -1.9, 0.8, z=0.5, d=1.2),
       cat(0, 1.25)],
      [tap("Gift"), tap("Tray", 0.4), tap("Stem", 0.8), tap("Cap", 0.6)],
      [tap("Stem")])

_shelf37 = plank("Shelf", -0.76, 1.1, 1.68, 0.16, 1.0, 0.8)
level(41, "A bomb on a shelf that leans on the cat's seat, its far end over a brazier. Lift the "
          "shelf and the bomb drops to the grass; take its post and it rolls into the flames and "
          "blows the cat off; lower the cat first and it rolls into the cat.",
      [crate("Base", 0.4, 0, 1.0, 0.8, 1.0, 3), book("Seat", 0.4, 0.8, 1.0, 0.3, 1.0, 1.0, MINT),
       crate("Post", -1.38, 0, 0.4, 1.1, 1.0, 1.5, dark=True),
       _shelf37, cradled_bomb("Bomb", _shelf37, -0.7, 1.26),
       fire("Fire", -2.12, z=0.1), gift("Gift", 1.65, 0, 0.55, z=-0.5),
       spikes("Spikes", 1.6, 0.8, z=0.8, d=0.9), cat(0.4, 1.1)],
      [tap("Gift"), tap("Shelf", 0.4), tap("Post", 1.2), tap("Seat", 0.4), tap("Base", 0.5)],
      [tap("Post")])

level(38, "Two bridges in a row: the cat waits on the left one over its post, a brazier under the "
          "join and spikes beyond the right end.",
      [crate("PostA", -1.5, 0, 0.6, 0.9, 1.0, 2), crate("PostB", -0.1, 0, 0.4, 0.9, 1.0, 1.5, dark=True),
       crate("PostC", 1.4, 0, 0.5, 0.9, 1.0, 2),
       plank("BoardL", -0.925, 0.9, 1.65, 0.16, 1.0, 0.8), plank("BoardR", 0.775, 0.9, 1.75, 0.16, 1.0, 0.8),
       fire("Fire", 0.65, z=-0.1), gift("Gift", 1.35, 1.06, 0.5), spikes("Spikes", 2.25, 0.6),
       crate("Stand", -2.2, 0, 0.4, 0.66, 0.6, 1.5, dark=True, z=0.4), bomb("Bomb", -2.2, 0.66, z=0.4),
       cat(-1.45, 1.06)],
      [tap("Stand"), tap("Gift", 0.6), tap("BoardR", 0.4), tap("PostC", 0.3), tap("BoardL", 0.3), tap("PostB", 0.4),
       tap("PostA", 0.5)],
      [tap("PostA")])

# The bomb sits over the cat's back rather than its head, so falling on the cat it goes off
# within the reach that kills.
_board34 = plank("Board", -0.4, 2.0, 3.4, 0.16, 1.0, 1.0)
level(34, "The cat shelters on a low stool under a tall bridge with a bomb right above it: two "
          "posts on the left, a stone column on the right and the board's left end out over the "
          "pond. Take both posts and the bomb rolls into the water, where it cannot go off; lift "
          "the board first and the bomb falls on the cat.",
      [crate("PostL", -1.05, 0, 0.35, 2.0, 1.0, 1.5), crate("PostM", -0.2, 0, 0.3, 2.0, 1.0, 1.5, dark=True),
       rock("Column", 1.05, 2.0, 0.35, 1.0),
       _board34, cradled_bomb("Bomb", _board34, 0.55, 2.16, z=0.1),
       crate("Stool", 0.55, 0, 0.6, 0.25, 0.9, 1.5, z=-0.15),
       cushion("Seat", 0.55, 0.25, 0.6, 0.2, 0.8, 0.5, CORAL, z=-0.15),
       gift("Gift", -0.3, 0, 0.5, z=-1.1),
       pond("Pond", -1.85, 1.0), cat(0.55, 0.45, z=-0.15)],
      [tap("Gift"), tap("PostL", 0.4), tap("PostM", 0.4), tap("Board", 1.2), tap("Seat", 0.5),
       tap("Stool", 0.4)],
      [tap("Board")])

def ice_slab46(name, x, y0, w, h, d, mass=1.5):
    """A flat block of ice the cat sits on: it reaches the flames below before the cat does."""
    return body(name, "Ice", x, y0 + h / 2, [w, h, d], mass)


_board46 = plank("Board", 0, 1.1, 3.8, 0.16, 1.0, 1.2)
level(46, "The cat sits on a slab of ice on a long board over a lit brazier, a red bomb on each "
          "side of it. Lift both bombs away, then the board: the ice reaches the flames first and "
          "puts them out under the cat. A post taken first tips the cat off; a bomb that drops with "
          "the board goes off beside the cat.",
      [fire("Fire", 0),
       crate("PostL", -1.55, 0, 0.5, 1.1, 1.0, 2, dark=True), crate("PostR", 1.55, 0, 0.5, 1.1, 1.0, 2),
       _board46, ice_slab46("Slab", 0, 1.26, 0.8, 0.25, 1.0),
       ground_bomb("BombL", _board46, -0.85, 1.26), ground_bomb("BombR", _board46, 0.85, 1.26),
       spikes("SpikesL", -2.2, 0.5), spikes("SpikesR", 2.2, 0.5, z=0.3), cat(0, 1.51)],
      [tap("BombL"), tap("BombR", 0.4), tap("Board", 0.4), tap("PostL", 0.8), tap("PostR", 0.4),
       tap("Slab", 0.5)],
      [tap("BombL"), tap("Board", 0.4)])

level(42, "The first ice: the cat's pedestal stands in a burning brazier. Drop the ice from its "
          "lid into the flames and the brazier goes, the pedestal sinks to the grass; take the "
          "pedestal while it burns and the cat drops into the fire.",
      [fire("Fire", 0.4), crate("Pedestal", 0.4, 0.5, 0.6, 0.7, 0.7, 2, z=0.15),
       crate("Lid", 0.4, 0.5, 0.5, 0.7, 0.2, 0.6, z=-0.38, dark=True), ice("Ice", 0.4, 1.2, 0.25, 0.5, z=-0.38),
       gift("Gift", -1.4, 0, 0.6, z=-0.3), book("Book", 1.7, 0, 0.7, 0.3, 0.8, 0.8, LEMON, z=0.6),
       spikes("Spikes", -1.4, 0.9, z=1.1, d=0.8), cat(0.4, 1.2, z=0.2)],
      [tap("Lid"), tap("Gift", 0.6), tap("Book", 0.4), tap("Ice", 0.4), tap("Pedestal", 0.6)],
      [tap("Pedestal")])

_stand43 = crate("Stand", 0.95, 0, 0.5, 0.75, 0.5, 2, dark=True, z=-0.8)
level(43, "The first mover: the cat is stuck on a post in the spikes and the ring on the dock would "
          "carry it across, but a bomb waits right in front of the ring. Drop the bomb first, ride over, "
          "and only then take the post.",
      [spikes("Spikes", -1.0, 1.7, d=1.8), crate("Post", -1.0, 0.4, 1.4, 1.0, 1.0, 3, dark=True),
       crate("Dock", 0.95, 0, 1.0, 0.7, 1.0, 3), mover("Mover", 0.95, 0.7),
       _stand43, cradled_bomb("Bomb", _stand43, 0.95, 0.75, z=-0.8),
       gift("Gift", -0.3, 0, 0.5, z=-1.2), cat(-1.1, 1.4)],
      [tap("Stand"), tap("Gift", 0.6), tap("Mover", 0.5), tap("Post", 0.5), tap("Dock", 0.5)],
      [tap("Mover")])

def ledge44(name, x, y, w, d, z=0.0):
    """A stone shelf of the scenery held out from the back: no body, it stays where it is."""
    return {"name": name, "transform": {"position": [x, y, z]},
            "components": [{"type": "BoxCollider", "size": [w, 0.2, d], "friction": 0.7,
                            "bounciness": 0}],
            "children": [{"name": "Stone", "transform": {"scale": [w, 0.2, d]},
                          "components": [{"type": "MeshRenderer", "mesh": "roundedBox",
                                          "color": "#8A8494", "roundness": 0.25}]}]}


_rock44 = rock("Rock", -1.45, 1.1, 1.5, 1.2)
_tray44 = plank("Tray", 1.2, 0, 0.8, 0.08, 0.8, 1.0)
level(44, "A ring on a stone shelf drops the cat onto the grass straight below it, where a bomb "
          "sits on a tray. Pull the tray, let the bomb roll well away, then ride.",
      [pond("Pond", -1.45, 2.0, d=2.0), _rock44, book("BookA", -1.0, 1.1, 0.45, 0.3, 0.8, 0.6, CORAL),
       ledge44("Shelf", 1.2, 1.6, 1.1, 1.1), {**mover("Mover", 1.2, 1.7), "children": [
           {"name": "MovePosition", "transform": {"position": [0, -1.78, 0]}}]},
       _tray44, cradled_bomb("Bomb", _tray44, 1.2, 0.08),
       gift("Gift", 0.1, 0, 0.5, z=-0.9), cat(-1.75, 1.1, z=0.1)],
      [tap("Tray"), tap("BookA", 0.5), tap("Gift", 0.5), tap("Mover", 0.6)],
      [tap("Mover")])

_stand45 = crate("Stand", 0.7, 0.5, 0.6, 0.7, 0.7, 2, dark=True, z=0.15)
level(45, "The first clock: it brings back the item taken last, where it was. A bomb stands on a "
          "post in a brazier beside the cat's stack; put the fire out with the ice before the post "
          "goes, and if the ice went too early, the clock brings it back onto its lid.",
      [crate("Base", -0.6, 0, 0.9, 0.45, 1.0, 3), book("Book1", -0.6, 0.45, 0.85, 0.3, 1.0, 1.2, CORAL),
       book("Book2", -0.6, 0.75, 0.8, 0.3, 1.0, 1.0, MINT), fire("Fire", 0.7), _stand45,
       cradled_bomb("Bomb", _stand45, 0.7, 1.2, z=0.15),
       crate("Lid", 0.7, 0.5, 0.5, 0.7, 0.2, 0.6, z=-0.38), ice("Ice", 0.7, 1.2, 0.25, 0.5, z=-0.38),
       gift("Gift", -1.5, 0, 0.5, z=-1.2), clock("Clock", 1.75, 0, z=-0.3),
       spikes("Spikes", -1.8, 0.7, z=0.4, d=1.4), cat(-0.6, 1.05)],
      [tap("Gift"), tap("Clock", 0.4), tap("Gift", 0.5), tap("Lid", 0.3), tap("Ice", 0.9),
       tap("Stand", 0.4), tap("Book2", 0.6), tap("Book1", 0.6), tap("Base", 0.6)],
      [tap("Stand")])

_board47 = plank("Board", -0.05, 1.1, 2.7, 0.16, 1.0, 1.0)
level(47, "A bridge with the cat over its right stack and a bomb cradled on the board right above a "
          "brazier: the board cannot go until the ice from the lid in front has put the fire out, "
          "and the clock brings back a lid or an ice taken at the wrong moment.",
      [crate("PostL", -1.0, 0, 0.4, 1.1, 1.0, 1.5, dark=True), crate("PostR", 0.9, 0, 0.7, 0.6, 1.0, 2.5),
       book("Book", 0.9, 0.6, 0.65, 0.5, 1.0, 1.2, LAVENDER), _board47, fire("Fire", -0.2, z=-0.35), cradled_bomb("Bomb", _board47, -0.2, 1.26, z=-0.2),
       crate("Lid", -0.2, 0.5, 0.5, 0.75, 0.2, 0.6, z=-0.72), ice("Ice", -0.2, 1.25, 0.25, 0.5, z=-0.72),
       clock("Clock", -1.9, 0, z=-0.9), spikes("Spikes", 1.9, 0.7, d=1.4), cat(0.9, 1.26)],
      [tap("Lid"), tap("Clock", 0.9), tap("Lid", 0.5), tap("Board", 0.4), tap("Ice", 0.6),
       tap("PostL", 0.5), tap("Book", 0.6), tap("PostR", 0.6)],
      [tap("Board")])

_beam33 = plank("Beam", 0, 0.6, 2.8, 0.16, 1.0, 1.0)
level(33, "A see-saw with the cat on one end and a bomb cradled on the other, both ends on props. "
          "Drop the cat's end and it slides into the spikes with the bomb rolling after; lift the "
          "beam away instead and take the props from under the bomb first.",
      [crate("Fulcrum", 0.6, 0, 0.4, 0.6, 1.0, 2, dark=True), crate("PropL", -1.0, 0, 0.5, 0.6, 1.0, 1.5),
       crate("PropR", 1.15, 0, 0.5, 0.6, 1.0, 1.5), _beam33,
       cradled_bomb("Bomb", _beam33, 1.1, 0.76), gift("Gift", 1.9, 0, 0.5, z=-1.0),
       spikes("Spikes", -1.75, 0.7, d=1.4), cat(-1.0, 0.76)],
      [tap("Gift"), tap("Beam", 0.4), tap("PropR", 0.5), tap("Fulcrum", 0.6), tap("PropL", 0.5)],
      [tap("PropL")])

_rock48 = rock("Rock", -1.0, 1.3, 1.5, 1.1)
level(50, "Ice, fire and a mover: the cat on a rock with a bomb, its ring on the grass against a "
          "brazier whose ice sits high on a tall lid. Take the lid and give the ice its time to "
          "fall: ride too soon, or catch the ice on its way, and the cat lands in the flames.",
      [_rock48, cradled_bomb("Bomb", _rock48, -0.45, 1.3, z=-0.1),
       fire("Fire", 1.1), crate("Lid", 1.1, 0.5, 0.6, 1.2, 0.6, 1.5), ice("Ice", 1.1, 1.7, 0.4, 0.8),
       mover("Mover", 1.1, 0, z=-1.0), gift("Gift", 0.1, 0, 0.5, z=1.0),
       spikes("Spikes", -1.0, 2.0, z=-1.3, d=0.6), cat(-1.3, 1.3)],
      [tap("Lid"), tap("Gift", 0.4), tap("Ice", 0.6), tap("Mover", 0.6)],
      [tap("Bomb")])


# --- page 4 -----------------------------------------------------------------------------------

level(48, "Shelves: two floors between tall posts, a block under the lower floor, a clock in front. "
          "Take the top floor, then the posts and the leg, then lower the cat floor by floor.",
      [crate("PostL", -0.95, 0, 0.3, 1.7, 1.0, 1.5), crate("PostR", 0.95, 0, 0.3, 1.7, 1.0, 1.5),
       crate("Block", -0.3, 0, 0.7, 0.8, 1.0, 2, dark=True), crate("Leg", 0.5, 0, 0.3, 0.8, 1.0, 1),
       plank("Lower", -0.05, 0.8, 1.45, 0.16, 1.0, 1.0), clock("Clock", 1.4, 0, z=-1.3),
       plank("Upper", 0, 1.7, 2.2, 0.16, 1.0, 1.0), gift("Gift", 0.6, 1.86, 0.5),
       pond("Pond", -1.6, 0.9), spikes("Spikes", 1.7, 0.6, z=0.3, d=1.0), cat(-0.3, 1.86)],
      [tap("Gift"), tap("Clock", 0.4), tap("Gift", 0.5), tap("Upper", 0.3), tap("PostL", 0.8),
       tap("PostR", 0.3), tap("Leg"), tap("Lower", 0.4), tap("Block", 0.6)],
      [tap("PostL")])

level(49, "The cat's little tower stands in a lit brazier, its ice on a lid in the same bowl. Drop "
          "the ice first: the fire goes out, the tower sinks to the grass, and only then take it "
          "down; any floor taken before puts the cat in the flames.",
      [fire("Fire", 0), crate("Block", -0.2, 0.5, 0.5, 0.6, 0.9, 2, dark=True),
       book("Book", -0.2, 1.1, 0.6, 0.25, 1.0, 1.0, CORAL),
       crate("Lid", 0.3, 0.5, 0.25, 0.8, 0.4, 0.5), ice("Ice", 0.3, 1.3, 0.25, 0.5),
       gift("Gift", 1.6, 0, 0.55, z=-0.6), spikes("Spikes", -1.7, 0.9, d=1.2), cat(-0.2, 1.35)],
      [tap("Lid"), tap("Ice", 0.8), tap("Gift", 0.4), tap("Book", 0.5), tap("Block", 0.5)],
      [tap("Book")])

_rock51 = rock("Rock", -0.8, 1.2, 2.6, 1.8)
level(51, "The first question cube: it brings back the item taken last, in the cube's own place. The "
          "cat's ring lies on the cat's own rock in the pond, by a bomb, and carries it nowhere: use "
          "it, then let the cube on the grass bring it back down there.",
      [pond("Pond", -0.8, 3.2, d=2.4), _rock51, mover("Mover", 0.0, 1.2, z=-0.45),
       cradled_bomb("Bomb", _rock51, -0.8, 1.2, z=0.5),
       qcube("QuestionCube", 1.75, 0, z=0.2), gift("Gift", 1.3, 0, 0.5, z=-1.6),
       book("Book", 1.2, 0, 0.5, 0.3, 0.7, 0.8, LEMON, z=1.6), cat(-1.6, 1.2, z=-0.1)],
      [tap("Gift"), tap("Book", 0.4), tap("Mover", 0.4), tap("QuestionCube", 0.6), tap("Mover", 0.9)],
      [tap("Bomb")])

_rock52 = rock("Rock", -1.1, 1.3, 1.5, 1.3)
level(52, "The cat on a rock in the pond; its ring waits in a lit brazier under the question cube, "
          "and the ice lies far off on the grass. Take the ice, let the cube bring it back into the "
          "flames, then ride the ring down.",
      [pond("Pond", -1.1, 2.0, d=1.9), _rock52, book("Book", -0.6, 1.3, 0.4, 0.3, 0.8, 0.6, MINT),
       special("Fire", "Fire", 1.0, 0.25, extra={"set": [{"path": "", "type": "Rigidbody", "mass": 4}]}),
       mover("Mover", 1.0, 0.5),
       special("QuestionCube", "QuestionCube", 1.0, 1.11,
               extra={"set": [{"path": "", "type": "Rigidbody", "mass": 0.6}]}),
       ice("Ice", 2.0, 0, 0.45, z=1.2), gift("Gift", 0.4, 0, 0.5, z=-1.4), cat(-1.3, 1.3)],
      [tap("Book"), tap("Gift", 0.4), tap("Ice", 0.4), tap("QuestionCube", 0.5), tap("Ice", 1.0),
       tap("Mover", 0.6)],
      [tap("Mover")])

_board53 = plank("Board", -0.1, 1.7, 2.6, 0.16, 1.0, 1.0)
level(53, "Question cube, fire and ice: a brazier under the cat's bridge end, its ice on a lid, and a "
          "cube that can bring a post back in its own place.",
      [crate("PostL", -1.1, 0, 0.7, 1.7, 1.0, 2.5), crate("PostR", 0.9, 0, 0.4, 1.7, 1.0, 2, dark=True),
       _board53, fire("Fire", 0.1), cradled_bomb("Bomb", _board53, -0.2, 1.86),
       crate("Lid", 0.1, 0.5, 0.45, 0.75, 0.45, 0.6), ice("Ice", 0.1, 1.25, 0.3, 0.5),
       qcube("QuestionCube", 1.8, 0, z=-0.5), gift("Gift", -2.0, 0, 0.55, z=-0.6),
       spikes("Spikes", -2.0, 0.8, z=0.7, d=1.0), cat(-0.95, 1.86)],
      [tap("Lid"), tap("Gift", 0.5), tap("QuestionCube", 0.3), tap("Gift", 0.5), tap("Ice"),
       tap("Board", 0.3), tap("PostR", 0.5), tap("PostL", 0.5)],
      [tap("PostL")])

def star_bridge(left_post, hazard, right_post=None):
    """The cat over the left post of a tall bridge with a bomb cradled on the board at its side,
    and a star on the grass at the foot of that post. The star reaches the post but not the
    board: set off under the board, it takes the post alone, the board tips and the cat goes
    over the edge into `hazard`. Lift the board first (the bomb drops and rolls away), then the
    star brings the cat straight down. `left_post` is a list of pieces standing at x = -1.1,
    `right_post` those at x = 0.9 (one tall dark crate unless given)."""
    board = plank("Board", -0.1, 1.7, 2.6, 0.16, 1.0, 1.0)
    right_post = right_post or [crate("PostR", 0.9, 0, 0.4, 1.7, 1.0, 2, dark=True)]
    return (left_post + right_post
            + [board,
               cradled_bomb("Bomb", board, -0.2, 1.86), star("Star", -1.9, 0, z=-1.2), hazard,
               cat(-0.95, 1.86)])


STAR_BRIDGE_WIN = [tap("Board"), tap("PostR", 0.5)]


_beam54 = plank("Beam", 0.4, 1.0, 2.6, 0.16, 1.0, 1.0)
level(54, "The first star: it clears everything within reach in one go, bombs included, without a "
          "blast. The cat waits at the end of a cantilever with a bomb beside it and the weight on "
          "the short arm over a block; the star at the post's foot sweeps them all together, and the cat drops straight.",
      [crate("Post", 0, 0, 0.6, 1.0, 1.0, 3, dark=True), _beam54,
       crate("Weight", -0.6, 1.16, 0.5, 0.5, 1.0, 4), cradled_bomb("Bomb", _beam54, 0.4, 1.16),
       crate("Block", -0.6, 0, 0.5, 0.5, 1.0, 2), star("Star", 0, 0, z=-1.1),
       gift("Gift", -1.8, 0, 0.55, z=0.6), spikes("Spikes", 2.0, 0.6), cat(1.2, 1.16)],
      [tap("Gift"), tap("Star", 0.5)],
      [tap("Weight")])

level(57, "Star and fire: the cat over the left post of a tall bridge, a bomb beside it on the "
          "board and a brazier where the cat would land if the board tipped. The star at the post's "
          "foot takes the post: lift the board first or it throws the cat into the flames.",
      star_bridge([crate("PostL", -1.1, 0, 0.7, 1.7, 1.0, 2.5)], fire("Fire", -2.0, z=0.3))
      + [gift("Gift", 1.9, 0, 0.5, z=0.4), book("Book", 1.9, 0.5, 0.45, 0.2, 0.45, 0.5, CORAL, z=0.4)],
      [tap("Book"), tap("Gift")] + STAR_BRIDGE_WIN + [tap("Star", 0.6)],
      [tap("Star")])

_shelf57 = crate("Shelf", 0.2, 0, 0.5, 1.0, 0.5, 2, dark=True, z=-1.0)
level(58, "Star and clock: a tall bridge on two stacked crates over the pond, a bomb that goes off "
          "on the grass on a shelf in front and a clock that brings back what went last. Lift "
          "that bomb off before its shelf, lift the board before the star takes the stack, and "
          "never let the clock bring the bomb back.",
      star_bridge([crate("Drum", -1.1, 0, 0.8, 0.9, 1.0, 2.5), crate("PostL", -1.1, 0.9, 0.7, 0.8, 1.0, 2)],
                  pond("Pond", -2.1, 0.9, z=0.4))
      + [clock("Clock", 1.8, 0, z=0.3), gift("Gift", 1.7, 0, 0.5, z=-1.2),
         _shelf57, ground_bomb("ShelfBomb", _shelf57, 0.2, 1.0, z=-1.0)],
      [tap("Gift"), tap("Clock", 0.4), tap("Gift", 0.5), tap("ShelfBomb", 0.4), tap("Shelf", 0.4)]
      + STAR_BRIDGE_WIN + [tap("Star", 0.6)],
      [tap("Shelf")])

_perch55l = rock("PerchL", 0.15, 0.25, 0.6, 0.8)
_perch55r = rock("PerchR", 1.85, 0.25, 0.6, 0.8)
level(55, "The cat on a rock in the spikes; its ring lies between two bombs on low stones, and a "
          "star waits on a high shelf right above it. From up there the star sweeps the bombs and "
          "spares the ring; let it fall first and it takes the ring too.",
      [spikes("Spikes", -1.4, 1.7, d=1.8), rock("Rock", -1.4, 1.4, 1.1, 1.1),
       book("Book", -1.02, 1.4, 0.3, 0.3, 0.8, 0.6, CORAL),
       mover("Mover", 1.0, 0), _perch55l, cradled_bomb("BombL", _perch55l, 0.38, 0.25),
       _perch55r, cradled_bomb("BombR", _perch55r, 1.62, 0.25),
       crate("PostF", 1.0, 0, 0.5, 1.6, 0.3, 1.5, z=-1.0), crate("PostB", 1.0, 0, 0.5, 1.6, 0.3, 1.5, z=1.0),
       plank("Shelf", 1.0, 1.6, 0.7, 0.16, 2.4, 1.0), star("Star", 1.0, 1.76), cat(-1.55, 1.4)],
      [tap("Book"), tap("Star", 0.4), tap("Mover", 0.8)],
      [tap("Mover")])

_mover56 = mover("Mover", 2.0, 0, z=-0.9)
_standa56 = crate("StandA", 0.2, 0, 0.5, 0.5, 0.5, 2, z=0.3)
_standb56 = crate("StandB", -1.2, 0, 0.5, 0.5, 0.5, 2, dark=True, z=-1.45)
_standc56 = crate("StandC", 1.1, 0, 0.5, 0.4, 0.5, 2, dark=True, z=-1.9)
level(56, "Star and bombs: the cat on a rock in spikes, three bombs that go off on the grass on "
          "stands round it and the ring with a bomb in its rim. Only the star on the grass "
          "reaches all four bombs; set it off before any stand goes or the cat rides.",
      [spikes("Spikes", -1.2, 1.8, z=0.2, d=2.0), rock("Rock", -1.2, 1.3, 1.0, 1.0, z=0.2),
       cat(-1.2, 1.3, z=0.2), _standa56, ground_bomb("BombA", _standa56, 0.2, 0.5, z=0.3),
       _standb56, ground_bomb("BombB", _standb56, -1.2, 0.5, z=-1.45),
       _standc56, ground_bomb("BombC", _standc56, 1.1, 0.4, z=-1.9),
       _mover56, cradled_bomb("RingBomb", _mover56, 1.7, 0.16, z=-0.9),
       star("Star", -0.1, 0, z=-1.1), gift("Gift", 1.6, 0, 0.5, z=1.2)],
      [tap("Gift"), tap("Star", 0.4), tap("Mover", 0.6)],
      [tap("Mover")])

level(59, "Star, question cube and fire: a tall bridge of book stacks over spikes, the cat over "
          "the left stack, a bomb on the board over the edge of a brazier whose ice waits on a lid. "
          "Put the fire out before the board goes, and the board before the star takes the stack.",
      star_bridge([book("PostL", -1.1, 0, 0.75, 0.85, 1.0, 1.5, LAVENDER),
                   book("PostL2", -1.1, 0.85, 0.7, 0.85, 1.0, 1.5, MINT)],
                  spikes("Spikes", -2.0, 0.8, z=0.7, d=1.0))
      + [fire("Fire", -0.15, z=0.7), crate("Lid", -0.15, 0.5, 0.45, 0.75, 0.45, 0.6, z=0.7),
         ice("Ice", -0.15, 1.25, 0.3, 0.5, z=0.7),
         book("Book", 1.8, 0, 0.7, 0.3, 0.9, 1.0, LEMON, z=0.2), qcube("QuestionCube", 1.8, 0.3, z=0.2)],
      [tap("QuestionCube"), tap("Book", 0.6), tap("QuestionCube", 0.5), tap("Book", 0.5),
       tap("Lid", 0.4), tap("Ice", 0.8)] + STAR_BRIDGE_WIN + [tap("Star", 0.6)],
      [tap("Board")])

level(60, "The first nesting doll: it takes two taps. It stands under the middle of the cat's "
          "board between two stone columns, its round head just below; lift the board before "
          "both taps and the cat lands on the doll and rolls off onto the spikes beside it.",
      [rock("RockL", -1.15, 1.3, 0.5, 1.0), rock("RockR", 1.05, 1.3, 0.5, 1.0),
       plank("Board", -0.05, 1.3, 2.7, 0.16, 1.0, 1.0), doll("Doll", -0.05, 0, z=0.05),
       gift("Gift", 1.05, 1.46, 0.45), spikes("SpikesL", -0.72, 0.3, d=1.2),
       spikes("SpikesR", 0.62, 0.3, d=1.2), cat(-0.15, 1.46)],
      [tap("Gift"), tap("Doll", 0.4), tap("Doll", 0.5), tap("Board", 0.4)],
      [tap("Board")])

level(62, "Dolls and a star: a tall bridge on two stacks (a book on a drum, a book on a crate), "
          "the cat over the left stack with a bomb beside it, a doll by the star at the stack's "
          "foot and one far off on the grass. The star takes the drum, its book and the near doll; "
          "open the far doll, lift the board and take the right stack before it.",
      star_bridge([barrel("Drum", -1.1, 0, 0.8, 1.0), book("PostL", -1.1, 1.0, 0.7, 0.7, 1.0, 1.5, CORAL)],
                  pond("Pond", -2.1, 0.9, z=0.5), right_post=[
                      crate("PostR", 0.9, 0, 0.5, 0.9, 1.0, 2, dark=True),
                      book("PostR2", 0.9, 0.9, 0.45, 0.8, 1.0, 1.2, LEMON)])
      + [doll("DollNear", -1.0, 0, z=-1.3), doll("DollFar", 1.9, 0, z=0.2)],
      [tap("DollFar"), tap("DollFar", 0.5), tap("Board"), tap("PostR2", 0.4), tap("PostR", 0.4),
       tap("Star", 0.6)],
      [tap("Star")])

_rock61 = rock("Rock", -0.5, 1.3, 1.2, 1.2, z=0.2)
_shelf61 = crate("Shelf", 0.85, 0, 0.6, 1.0, 0.8, 2, z=0.2)
_stand61 = crate("Stand", -1.95, 0, 0.5, 0.9, 0.8, 2, dark=True, z=0.2)
_front61 = crate("FrontStand", 0.45, 0, 0.6, 0.7, 0.6, 2, dark=True, z=-1.1)
level(61, "Doll, clock and mover: three bombs that go off on the grass sit round the cat's rock "
          "in spikes. Lift each bomb away before its stand goes, and only then ride the ring; "
          "a clock tapped after a bomb brings the bomb back.",
      [spikes("Spikes", -0.5, 2.1, z=0.2, d=1.9), _rock61, cat(-0.5, 1.3, z=0.2),
       _shelf61, ground_bomb("BombR", _shelf61, 0.85, 1.0, z=0.2),
       _stand61, ground_bomb("BombL", _stand61, -1.95, 0.9, z=0.2),
       _front61, ground_bomb("FrontBomb", _front61, 0.45, 0.7, z=-1.1),
       doll("Doll", 1.9, 0, z=1.0), clock("Clock", -1.6, 0, z=-1.3),
       mover("Mover", 1.5, 0, z=-0.75), fire("Fire", 2.1, z=-1.77),
       crate("Lid", 2.1, 0.5, 0.5, 0.8, 0.5, 0.8, z=-1.77), ice("Ice", 2.1, 1.3, 0.45, z=-1.77)],
      [tap("BombR"), tap("Shelf", 0.4), tap("BombL", 0.4), tap("Stand", 0.4), tap("FrontBomb", 0.4),
       tap("FrontStand", 0.4), tap("Doll", 0.4), tap("Doll", 0.5), tap("Clock", 0.4),
       tap("Doll", 0.5), tap("Doll", 0.5), tap("Lid", 0.4), tap("Ice", 0.8), tap("Mover", 0.4)],
      [tap("Shelf")])

_board = plank("Board", -0.1, 1.7, 2.6, 0.16, 1.0, 1.0)
level(63, "Everything at once: the cat over a book on a keg at the left end of a bridge, a "
          "brazier under the board with its ice on a lid, a bomb and a doll on the right and a star to clear them.",
      [barrel("Keg", -1.1, 0, 0.8, 0.9), book("PostL", -1.1, 0.9, 0.75, 0.8, 1.0, 1.5, LAVENDER),
       crate("PostR", 0.9, 0, 0.4, 1.7, 1.0, 2, dark=True),
       _board, fire("Fire", -0.1),
       crate("Lid", -0.1, 0.5, 0.45, 0.75, 0.45, 0.6), ice("Ice", -0.1, 1.25, 0.3, 0.5),
       cradled_bomb("Bomb", _board, -0.2, 1.86), crate("Stand", 1.9, 0, 0.6, 0.5, 0.8, 1.5, z=-0.2),
       doll("Doll", 1.9, 0.5, z=-0.2), star("Star", 1.6, 0, z=-1.3),
       spikes("Spikes", -2.0, 0.8, z=0.7, d=1.0), cat(-0.95, 1.86)],
      [tap("Lid"), tap("Ice", 0.8), tap("Board", 0.4), tap("Doll", 0.5), tap("Doll", 0.5),
       tap("Star", 0.3), tap("PostL", 0.6), tap("Keg", 0.5)],
      [tap("Bomb")])


def write(index):
    comment, pieces, win, lose = LEVELS[index]
    tree = {"name": "Level%d" % (index + 1), "comment": comment,
            "children": [{"name": "Island", "prefab": "Prefabs/Scenery/Island"}] + pieces}
    with open(os.path.join(ROOT, "Items", "%d.json" % index), "w") as f:
        f.write(dump(tree) + "\n")
    os.makedirs(os.path.join(ROOT, "Solutions"), exist_ok=True)
    with open(os.path.join(ROOT, "Solutions", "%d.json" % index), "w") as f:
        f.write(json.dumps({"win": win, "lose": lose}, ensure_ascii=False) + "\n")


def dump(tree):
    # One child per line keeps the files short and their diffs readable.
    kids = ",\n".join("    " + json.dumps(c, ensure_ascii=False) for c in tree["children"])
    return ('{\n  "name": %s,\n  "comment": %s,\n  "children": [\n%s\n  ]\n}'
            % (json.dumps(tree["name"]), json.dumps(tree["comment"], ensure_ascii=False), kids))


if __name__ == "__main__":
    for i in [int(a) for a in sys.argv[1:]] or sorted(LEVELS):
        write(i)

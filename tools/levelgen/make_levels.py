#!/usr/bin/env python3
"""Writes the plain-item levels (Items/0..31 but the three tuned by hand, made as 5, 18 and 27) and
their stored lines (Solutions/<n>.json).

The committed JSON is what ships; this script is how it was made. Each level is built from one of
a dozen pile shapes (bridges, stacked bridges, storeys, pillar shelves, see-saws, cantilevers,
pyramids, tables, log cabins, a cat in a box, ramps) with the cat on top, and each shape knows
its winning order (everything away from the cat first, the cat's own support last, the two ends
of a bridge a moment apart so the plank rests tipped and comes down whole) and a losing tap (the
support on the hazard's side). A win line must hold at a thumb's timing: check the result with
`levelcheck --all`, which shifts and jitters every line. The levels are numbered by their measured
difficulty (`levelcheck --explore 0-31`): each page from easier to harder, ending on one that
needs a plan. A level is made under the number it was designed as (the cat's turn and the colours
come from it) and ships at PLACE's place.

    tools/levelgen/make_levels.py [CONTENT_DIR]
"""
import json
import os
import sys

PALETTE = ["#7ED6B2", "#FF8A7A", "#B8A4FF", "#FFD166"]
MASS = {"Crate": 2.5, "DarkCrate": 2.5, "Barrel": 3, "Book": 1, "Cushion": 0.6, "GiftBox": 0.7,
        "Plank": 1.5, "Ball": 1}


# Where each level ships (made as -> place), by the share of random orders that win it: the first
# eight are the easy ones and teach, and the two pages fall from there to a level that needs a
# plan, the second page opening easier than the first ends. Levels 5, 18 and 27 (tuned by hand)
# ship at 3, 11 and 10. The first three keep their places (the guide hand's lines are theirs).
PLACE = {0: 0, 1: 1, 2: 2, 5: 3, 9: 4, 3: 5, 4: 6, 7: 7, 17: 8, 19: 9, 27: 10, 18: 11, 24: 12,
         25: 13, 28: 14, 15: 15, 6: 16, 11: 17, 10: 18, 14: 19, 16: 20, 8: 21, 12: 22, 13: 23,
         20: 24, 21: 25, 22: 26, 30: 27, 26: 28, 29: 29, 23: 30, 31: 31}
assert sorted(PLACE) == sorted(PLACE.values()) == list(range(32)), "each place is taken once"


class Level:
    def __init__(self, index, comment):
        self.index = index
        self.comment = comment
        self.children = [{"name": "Island", "prefab": "Prefabs/Scenery/Island"}]
        self.win = []
        self.lose = []
        self.cat = None
        self.colour = index % len(PALETTE)

    def item(self, name, prefab, pos, scale, rot=None, mass=None):
        node = {"name": name, "prefab": "Prefabs/Items/" + prefab,
                "transform": {"position": [round(v, 3) for v in pos],
                              "scale": [round(v, 3) for v in scale]}}
        if rot:
            node["transform"]["rotation"] = rot
        node["set"] = [{"path": "", "type": "Rigidbody", "mass": mass or MASS[prefab]}]
        if prefab in ("Book", "Cushion"):
            self.colour = (self.colour + 1) % len(PALETTE)
            node["set"].append({"path": "Cover" if prefab == "Book" else "", "type": "MeshRenderer",
                                "color": PALETTE[self.colour]})
        self.children.append(node)
        return name

    def scenery(self, name, prefab, pos, scale):
        self.children.append({"name": name, "prefab": "Prefabs/Scenery/" + prefab,
                              "transform": {"position": pos, "scale": scale}})

    def put_cat(self, x, y, turn=0):
        self.cat = {"name": "Cat", "prefab": "Prefabs/LevelCat",
                    "transform": {"position": [round(x, 3), round(y, 3), 0]}}
        if turn:
            self.cat["transform"]["rotation"] = [0, turn, 0]

    def tap(self, name, after=None, line="win"):
        entry = {"tap": name}
        if after is not None:
            entry["after"] = after
        (self.win if line == "win" else self.lose).append(entry)

    def rename(self, names):
        """Gives items plainer names (the first level's are the ones its tutorial speaks of)."""
        for node in self.children:
            node["name"] = names.get(node["name"], node["name"])
        for entry in self.win + self.lose:
            entry["tap"] = names.get(entry["tap"], entry["tap"])
        return self

    def write(self, content):
        place = PLACE.get(self.index, self.index)
        tree = {"name": "Level%d" % (place + 1), "comment": self.comment,
                "children": self.children + [self.cat]}
        with open(os.path.join(content, "Items", "%d.json" % place), "w") as f:
            json.dump(tree, f, indent=2)
            f.write("\n")
        with open(os.path.join(content, "Solutions", "%d.json" % place), "w") as f:
            json.dump({"win": self.win, "lose": self.lose}, f, indent=1)
            f.write("\n")


def stack(level, prefix, x, parts, z=0.0, y=0.0):
    """Stacks (prefab, height, width) from the ground up at x; returns the names and the top."""
    names = []
    for i, (prefab, h, w) in enumerate(parts):
        name = "%s%s%s" % (prefix, prefab, "" if len(parts) == 1 else str(i + 1))
        if prefab == "Barrel":
            scale = [w, h, w]
        elif prefab in ("Crate", "DarkCrate"):
            scale = [w, h, w]
        else:
            scale = [w, h, w * 0.85]
        level.item(name, prefab, [x, y + h / 2, z], scale)
        names.append(name)
        y += h
    return names, y


def bridge(level, left, right, span, plank_len=None, x=0.0, y=0.0, plank_name="Plank"):
    """Two support stacks `span` apart with a plank across; returns (left names, right names,
    plank, top of the plank)."""
    ln, ly = stack(level, "Left", x - span / 2, left, y=y)
    rn, ry = stack(level, "Right", x + span / 2, right, y=y)
    top = max(ly, ry)
    plank = level.item(plank_name, "Plank", [x, top + 0.1, 0], [plank_len or span + 1.0, 0.2, 1.0])
    return ln, rn, plank, top + 0.2


def take_supports_together(level, left, right, gap=0.6, pace=0.6):
    """Removes the two support stacks layer by layer from the top, the two sides of a layer
    `pace` seconds apart: long enough for the plank to come to rest tipped on the other side, so
    the result does not hang on the frame a thumb lands on."""
    for depth in range(max(len(left), len(right))):
        pair = [s[-1 - depth] for s in (left, right) if depth < len(s)]
        level.tap(pair[0], gap)
        for other in pair[1:]:
            level.tap(other, pace)




POND = "Water"


def hazard(level, kind, side, at=2.35, size=1.2):
    """A pond or spikes along one side of the island (side -1 left, +1 right)."""
    name = ("Left" if side < 0 else "Right") + ("Pond" if kind == POND else "Spikes")
    if kind == POND:
        level.scenery(name, "Water", [side * at, 0, 0], [size, 1, 3.0])
    else:
        level.scenery(name, "Spikes", [side * at, 0, 0], [size, 1, 1.6])


def bridge_level(index, comment, left, right, span, hazards, lose, cat_stack=(), ends=(),
                 grass=(), plank_len=None, base=0.0, ledge=None, cat_x=0.0, lose_gap=0.05,
                 pace=0.6):
    """A plank on two support stacks, `cat_stack` on its middle under the cat, `ends` on its
    ends, `grass` loose on the ground. Won by clearing the loose things, the cat's stack from the
    top, then the supports layer by layer both sides in turn, the plank last; lost by the taps
    in `lose` (names)."""
    L = Level(index, comment)
    if ledge:
        L.scenery("Ledge", "Ledge", [ledge[0], 0, 0], [ledge[1], base, 2.4])
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    ln, rn, plank, top = bridge(L, left, right, span, plank_len, y=base)
    names = []
    for i, (prefab, x, h, w) in enumerate(ends):
        names.append(L.item("End%s%d" % (prefab, i + 1), prefab, [x, top + h / 2, 0],
                            [w, h, w] if prefab not in ("Book", "Cushion") else [w, h, w * 0.8]))
    grass_names = []
    for i, (prefab, x, z, s) in enumerate(grass):
        y = base if ledge and abs(x - ledge[0]) < ledge[1] / 2 else 0
        grass_names.append(L.item("Loose%s%d" % (prefab, i + 1), prefab, [x, y + s[1] / 2, z], s,
                                  rot=[0, 20 * (i + 1), 0]))
    cat_names = []
    y = top
    for i, (prefab, h, w) in enumerate(cat_stack):
        scale = [w, h, w] if prefab not in ("Book", "Cushion") else [w, h, w * 0.85]
        cat_names.append(L.item("Seat%s%d" % (prefab, i + 1) if len(cat_stack) > 1 else prefab,
                                prefab, [cat_x, y + h / 2, 0], scale))
        y += h
    L.put_cat(cat_x, y, turn=(index * 7) % 21 - 10)
    for name in grass_names + names:
        L.tap(name)
    for name in reversed(cat_names):
        L.tap(name, 0.5)
    take_supports_together(L, ln, rn, pace=pace)
    L.tap(plank, 0.8)
    table = {"L": ln, "R": rn, "P": [plank], "C": cat_names, "E": names}
    for i, code in enumerate(lose):
        group, pos = code[0], int(code[1:]) if len(code) > 1 else 0
        L.tap(table[group][pos], None if i == 0 else lose_gap, line="lose")
    return L


def C(h=0.9, w=None, dark=False):
    return ("DarkCrate" if dark else "Crate", h, w or h)


def B(h=0.9, w=0.8):
    return ("Barrel", h, w)


def K(h=0.3, w=1.0):
    return ("Book", h, w)


def Q(h=0.3, w=0.9):
    return ("Cushion", h, w)


def G(h=0.6, w=None):
    return ("GiftBox", h, w or h)


def build(content):
    levels = []
    add = levels.append
    add(bridge_level(0, "The first level: a low plank on a gift box and a crate. Take the gift "
                        "and the crate, then the plank; the plank first drops the cat into the gap.",
                     [G(0.6, 0.8)], [C(0.6, 1.0)], 1.6, [(POND, 1, 2.2, 1.4)], ["P"])
        .rename({"LeftGiftBox": "GiftBox", "RightCrate": "Crate"}))
    add(bridge_level(14, "A cushion and a gift on a bridge, spikes on both sides: "
                        "take it down from the top, one piece at a time.",
                     [C(0.7)], [C(0.7, dark=True)], 2.0,
                     [("Spikes", -1, 2.3, 1.1), ("Spikes", 1, 2.3, 1.1)], ["L"],
                     cat_stack=[Q(0.35, 1.0), G(0.6, 0.8)]))
    add(bridge_level(16, "A tower of book, crate and cushion on a bridge, spikes on both sides.",
                     [C(0.7)], [C(0.7, dark=True)], 2.2,
                     [("Spikes", -1, 2.4, 0.9), ("Spikes", 1, 2.4, 0.9)], ["L"],
                     cat_stack=[K(0.3, 1.1), C(0.6), Q(0.3, 0.7)]))
    add(bridge_level(19, "A pile on a rock ledge with the pond at its foot: the plank's left end "
                         "hangs over the water.",
                     [C(0.8)], [C(0.8, dark=True)], 2.0, [(POND, -1, 2.3, 1.4)], ["L"],
                     cat_stack=[G(0.5, 0.7)], base=0.6, ledge=(0.3, 3.6),
                     grass=[("Book", 1.2, -1.0, [0.8, 0.25, 0.6])]))
    add(bridge_level(20, "Two storeys: barrels on a plank on crates, a cushion on top, the pond "
                         "on the right.",
                     [C(0.8), ("Plank", 0.2, 0.9), B(0.8, 0.7)],
                     [C(0.8, dark=True), ("Plank", 0.2, 0.9), B(0.8, 0.7)], 2.1,
                     [(POND, 1)], ["R0"], cat_stack=[Q()], pace=1.0))
    return levels


def row_level(index, comment, pillars, plank_len, hazards, lose, seat=None, grass=(), base=0.0,
              ledge=None, sweep=0.3, order=None):
    """A plank on a row of upright pillars (books or crates standing in a line). Won by taking
    every pillar in one quick sweep so the plank comes down flat, then the seat and the plank;
    lost by the taps in `lose` (pillar positions), a slow sweep from one side."""
    L = Level(index, comment)
    if ledge:
        L.scenery("Ledge", "Ledge", [ledge[0], 0, 0], [ledge[1], base, 2.4])
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    names = []
    top = base
    for i, (prefab, x, h, w) in enumerate(pillars):
        scale = [w, h, 0.8] if prefab == "Book" else [w, h, w]
        names.append(L.item("Pillar%d" % (i + 1), prefab, [x, base + h / 2, 0], scale))
        top = max(top, base + h)
    plank = L.item("Plank", "Plank", [0, top + 0.1, 0], [plank_len, 0.2, 1.0])
    top += 0.2
    grass_names = [L.item("Loose%s%d" % (p, i + 1), p, [x, s[1] / 2, z], s, rot=[0, 25, 0])
                   for i, (p, x, z, s) in enumerate(grass)]
    seat_name = None
    if seat:
        prefab, h, w = seat
        seat_name = L.item(prefab, prefab, [0, top + h / 2, 0],
                           [w, h, w] if prefab not in ("Book", "Cushion") else [w, h, w * 0.85])
        top += h
    L.put_cat(0, top, turn=(index * 5) % 17 - 8)
    for name in grass_names:
        L.tap(name)
    if seat_name:
        L.tap(seat_name, 0.5)
    swept = [names[i] for i in order] if order else names
    L.tap(swept[0], 0.6)
    for name in swept[1:]:
        L.tap(name, sweep)
    L.tap(plank, 0.8)
    for i, pos in enumerate(lose):
        L.tap(names[pos], None if i == 0 else 0.3, line="lose")
    return L


def seesaw_level(index, comment, fulcrum, plank_len, cat_x, weight, weight_x, hazards,
                 under_cat=None, grass=()):
    """A plank balanced on one support with the cat on one arm and a weight on the other. The
    weight holds the cat's arm up: take it first and the cat tips off. Won by taking the support
    under the cat's arm and the fulcrum together, so the plank drops level, then the weight and
    the plank."""
    L = Level(index, comment)
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    prefab, h, w = fulcrum
    fulcrum_name = L.item("Fulcrum", prefab, [0, h / 2, 0], [w, h, w])
    top = h
    plank = L.item("Plank", "Plank", [0, top + 0.1, 0], [plank_len, 0.2, 1.0])
    top += 0.2
    under = None
    if under_cat:
        up, uh, uw = under_cat
        under = L.item("Prop", up, [cat_x, uh / 2, 0], [uw, uh, uw])
    wp, wh, ww = weight
    weight_name = L.item("Weight", wp, [weight_x, top + wh / 2, 0], [ww, wh, ww])
    grass_names = [L.item("Loose%s%d" % (p, i + 1), p, [x, s[1] / 2, z], s, rot=[0, 25, 0])
                   for i, (p, x, z, s) in enumerate(grass)]
    L.put_cat(cat_x, top, turn=(index * 3) % 13 - 6)
    for name in grass_names:
        L.tap(name)
    L.tap(fulcrum_name, 0.5)
    if under:
        L.tap(under, 0.3)
    L.tap(weight_name, 0.8)
    L.tap(plank, 0.5)
    L.tap(weight_name, line="lose")
    return L


def build_page2():
    levels = []
    add = levels.append
    add(row_level(23, "A shelf on a row of four standing books, the pond on the right: pull the "
                      "books from one side and the shelf tips.",
                  [("Book", -1.2, 1.0, 0.3), ("Book", -0.4, 1.0, 0.3), ("Book", 0.4, 1.0, 0.3),
                   ("Book", 1.2, 1.0, 0.3)], 3.2, [(POND, 1)], [3, 2], seat=Q(0.3, 0.8),
                  order=[1, 2, 3, 0], sweep=1.0))
    add(seesaw_level(2, "A see-saw on a crate: the cat on the left arm over the pond, a crate on "
                         "the right arm holding it up.",
                     C(0.8), 3.4, -1.1, C(0.6, dark=True), 1.2, [(POND, -1)],
                     grass=[("GiftBox", 1.6, -1.2, [0.5, 0.5, 0.5])]))
    add(bridge_level(24, "Three storeys of crates and planks over the pond, a gift seat on top.",
                     [C(0.6), ("Plank", 0.2, 0.9), C(0.6), ("Plank", 0.2, 0.9), C(0.5)],
                     [C(0.6, dark=True), ("Plank", 0.2, 0.9), C(0.6, dark=True), ("Plank", 0.2, 0.9),
                      C(0.5, dark=True)], 2.0, [(POND, 1)], ["R0"], cat_stack=[G(0.5, 0.7)]))
    add(row_level(7, "A long shelf on five pillars, crates and books, spikes on the left and "
                      "the pond on the right; the cat sits on a gift.",
                  [("Crate", -1.4, 0.9, 0.5), ("Book", -0.7, 0.9, 0.3), ("Crate", 0, 0.9, 0.5),
                   ("Book", 0.7, 0.9, 0.3), ("Crate", 1.4, 0.9, 0.5)], 3.6,
                  [("Spikes", -1, 2.45, 0.9), (POND, 1, 2.45, 1.0)], [0, 1, 2], seat=G(0.5, 0.7),
                  grass=[("Ball", 0.9, -1.6, [0.5, 0.5, 0.5])]))
    add(seesaw_level(1, "A see-saw on a dark crate with a gift box for weight, spikes under the cat's "
                         "arm and a book left in the grass.",
                     C(0.9, dark=True), 3.6, 1.0, G(0.7, 0.7), -1.3, [("Spikes", 1, 2.3, 1.1)],
                     grass=[("Book", -1.5, -1.3, [0.8, 0.25, 0.6])]))
    add(bridge_level(17, "A bridge on a rock ledge: book stacks under the plank, a crate seat and "
                         "the pond at the ledge's foot on both sides.",
                     [K(0.4, 0.9), K(0.4, 0.9)], [K(0.4, 0.9), K(0.4, 0.9)],
                     2.0, [(POND, -1, 2.4, 1.2), (POND, 1, 2.4, 1.2)], ["L0", "L1"],
                     cat_stack=[C(0.6)], base=0.5, ledge=(0, 3.4), lose_gap=0.05))
    add(row_level(21, "A domino row of six books under a long plank over the pond's edge; take "
                      "them all in one sweep.",
                  [("Book", -1.5, 1.1, 0.25), ("Book", -0.9, 1.1, 0.25), ("Book", -0.3, 1.1, 0.25),
                   ("Book", 0.3, 1.1, 0.25), ("Book", 0.9, 1.1, 0.25), ("Book", 1.5, 1.1, 0.25)],
                  3.8, [(POND, -1, 2.5, 1.1)], [0, 1, 2, 3], seat=Q(0.3, 0.9)))
    add(seesaw_level(3, "A see-saw on a tall crate over the pond, a dark crate for weight and "
                         "a ball and book in the grass.",
                     C(1.1), 3.8, -1.3, C(0.7, dark=True), 1.4, [(POND, -1, 2.4, 1.3)],
                     grass=[("Ball", 1.3, -1.5, [0.5, 0.5, 0.5]),
                            ("Book", 1.9, -0.8, [0.7, 0.25, 0.55])]))
    add(bridge_level(12, "Four storeys of books and planks on a rock ledge, spikes at its foot on "
                         "the right.",
                     [K(0.4, 0.8), ("Plank", 0.2, 0.9), K(0.4, 0.8), ("Plank", 0.2, 0.9), K(0.4, 0.8)],
                     [K(0.4, 0.8), ("Plank", 0.2, 0.9), K(0.4, 0.8), ("Plank", 0.2, 0.9), K(0.4, 0.8)],
                     2.0, [("Spikes", 1, 2.4, 1.1)], ["R0"], cat_stack=[Q(0.25, 0.8)], base=0.4,
                     ledge=(-0.3, 3.8)))
    add(row_level(22, "Two tiers of pillars: a long plank on crates and barrels on a rock ledge "
                      "with spikes on both sides below.",
                  [("Crate", -1.3, 1.0, 0.6), ("Barrel", -0.45, 1.0, 0.6), ("Barrel", 0.45, 1.0, 0.6),
                   ("Crate", 1.3, 1.0, 0.6)], 3.4,
                  [("Spikes", -1, 2.45, 0.9), ("Spikes", 1, 2.45, 0.9)], [3, 2], seat=C(0.6),
                  base=0.4, ledge=(0, 3.6), order=[1, 2, 3, 0], sweep=1.0))
    return levels


def scaled(prefab, h, w):
    """The scale of a piece `h` tall and `w` wide (books and cushions a little shallower)."""
    return [w, h, w * 0.85] if prefab in ("Book", "Cushion") else [w, h, w]


def table_level(index, comment, legs, top_len, hazards, seat=None, depth=1.0, spread=0.35,
                lose=("RightFrontLeg", "RightBackLeg"), grass=(), order=None, gap=0.6, drop=0.8):
    """A table: a plank on four legs (two in front, two behind) with the cat in the middle. Won
    by taking the legs in `order` (default: front pair then back pair, quickly); lost by `lose`."""
    L = Level(index, comment)
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    prefab, h, w, half = legs
    names = {}
    for side_name, x in (("Left", -half), ("Right", half)):
        for row, z in (("Front", -spread), ("Back", spread)):
            name = "%s%sLeg" % (side_name, row)
            names[name] = L.item(name, prefab, [x, h / 2, z], scaled(prefab, h, w))
    plank = L.item("TableTop", "Plank", [0, h + 0.1, 0], [top_len, 0.2, depth])
    top = h + 0.2
    grass_names = [L.item("Loose%s%d" % (p, i + 1), p, [gx, sc[1] / 2, z], sc, rot=[0, 25, 0])
                   for i, (p, gx, z, sc) in enumerate(grass)]
    seat_name = None
    if seat:
        sp, sh, sw = seat
        seat_name = L.item(sp, sp, [0, top + sh / 2, 0], scaled(sp, sh, sw))
        top += sh
    L.put_cat(0, top, turn=(index * 7) % 15 - 7)
    for name in grass_names:
        L.tap(name)
    if seat_name:
        L.tap(seat_name, 0.5)
    for i, name in enumerate(order or ["LeftFrontLeg", "RightFrontLeg", "LeftBackLeg",
                                       "RightBackLeg"]):
        L.tap(name, 0.6 if i == 0 else gap)
    L.tap(plank, drop)
    for i, name in enumerate(lose):
        L.tap(name, None if i == 0 else 0.3, line="lose")
    return L


def cabin_level(index, comment, layers, hazards, seat=None, grass=(), lose=None, span=0.9,
                pace=0.3, seat_before_raft=False):
    """A log cabin: planks laid in pairs on a raft, each pair across the one below (along z, then
    along x), the cat on a seat on top. Won from the top down, each pair taken quickly (`pace`)
    so the seat comes down level, the seat (with `seat_before_raft`, before the raft) last; lost
    by `lose`."""
    L = Level(index, comment)
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    y = 0.0
    pairs = []
    for i, (length, thick) in enumerate(layers):
        along_x = i % 2 == 0
        pair = []
        if i == 0:
            pairs.append([L.item("Raft", "Plank", [0, y + thick / 2, 0], [length, thick, span + 0.4])])
            y += thick
            continue
        for j, off in enumerate((-span / 2, span / 2)):
            name = "Layer%d%s" % (i + 1, ("Front", "Back")[j] if along_x else ("Left", "Right")[j])
            pos = [0, y + thick / 2, off] if along_x else [off, y + thick / 2, 0]
            pair.append(L.item(name, "Plank", pos, [length, thick, 0.4] if along_x
                               else [0.4, thick, length]))
        pairs.append(pair)
        y += thick
    grass_names = [L.item("Loose%s%d" % (p, i + 1), p, [gx, sc[1] / 2, z], sc, rot=[0, 25, 0])
                   for i, (p, gx, z, sc) in enumerate(grass)]
    seat_name = None
    if seat:
        sp, sh, sw = seat
        seat_name = L.item(sp, sp, [0, y + sh / 2, 0], scaled(sp, sh, sw))
        y += sh
    L.put_cat(0, y, turn=(index * 5) % 13 - 6)
    for name in grass_names:
        L.tap(name)
    taps = [name for pair in reversed(pairs) for name in pair]
    if seat_name:
        # The seat drops onto the raft and the cat with it; the raft goes last, a short drop.
        taps.insert(len(taps) - (1 if seat_before_raft else 0), seat_name)
    for j, name in enumerate(taps):
        pair_second = j > 0 and name.endswith(("Back", "Right"))
        L.tap(name, pace if pair_second else 0.6)
    for i, name in enumerate(lose or [pairs[0][0]]):
        L.tap(name, None if i == 0 else 0.3, line="lose")
    return L


def pyramid_level(index, comment, rows, hazards, seat=None, grass=(), lose=None, gap=0.3,
                  pauses=None):
    """Crates stacked as a pyramid, each row resting on the gaps of the one below, the cat on
    top. `rows` are (count, size, step) from the bottom, the lowest with an odd count so that one
    crate carries the cat at the end. Won from the top row down, in each row the crates that do
    not carry the cat first, each row after a pause (0.6 s, or `pauses[row]` for the row that
    many from the bottom) that lets the pile settle; lost by `lose` (names)."""
    L = Level(index, comment)
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    y = 0.0
    named_rows = []
    for r, (count, size, step) in enumerate(rows):
        row = []
        for i in range(count):
            x = (i - (count - 1) / 2) * step
            row.append(L.item("Row%dCrate%d" % (r + 1, i + 1), "DarkCrate" if (r + i) % 2 else "Crate",
                              [x, y + size / 2, 0], [size, size, size]))
        named_rows.append(row)
        y += size
    grass_names = [L.item("Loose%s%d" % (p, i + 1), p, [gx, sc[1] / 2, z], sc, rot=[0, 25, 0])
                   for i, (p, gx, z, sc) in enumerate(grass)]
    seat_name = None
    if seat:
        sp, sh, sw = seat
        seat_name = L.item(sp, sp, [0, y + sh / 2, 0], scaled(sp, sh, sw))
        y += sh
    L.put_cat(0, y, turn=(index * 3) % 9 - 4)
    for name in grass_names:
        L.tap(name)
    if seat_name:
        L.tap(seat_name, 0.5)
    for r in reversed(range(len(named_rows))):
        row = named_rows[r]
        # The middle crate of an odd row carries the cat: it goes last. An even row's two middle
        # crates carry it together and go one right after the other.
        middle = [row[len(row) // 2]] if len(row) % 2 else row[len(row) // 2 - 1:len(row) // 2 + 1]
        for i, name in enumerate([n for n in row if n not in middle] + middle):
            L.tap(name, (pauses or {}).get(r, 0.6) if i == 0 else gap)
    for i, name in enumerate(lose or [named_rows[0][-1]]):
        L.tap(name, None if i == 0 else 0.3, line="lose")
    return L


def box_level(index, comment, supports, floor_len, walls, hazards, grass=(), lose=("R",),
              pace=0.6):
    """A cat in a box: a plank floor on two supports with standing walls round the cat (books or
    gift boxes on the floor). Won by the walls, then the supports in turn, the floor last; lost
    by `lose` ("L"/"R": a support first)."""
    L = Level(index, comment)
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    left, right, span = supports
    ln, rn, plank, top = bridge(L, left, right, span, floor_len, plank_name="Floor")
    wall_names = []
    for i, (prefab, x, z, size) in enumerate(walls):
        wall_names.append(L.item("Wall%d" % (i + 1), prefab, [x, top + size[1] / 2, z], size))
    grass_names = [L.item("Loose%s%d" % (p, i + 1), p, [gx, sc[1] / 2, z], sc, rot=[0, 25, 0])
                   for i, (p, gx, z, sc) in enumerate(grass)]
    L.put_cat(0, top, turn=(index * 7) % 11 - 5)
    for name in grass_names + wall_names:
        L.tap(name)
    take_supports_together(L, ln, rn, pace=pace)
    L.tap(plank, 0.8)
    table = {"L": ln[-1], "R": rn[-1]}
    for i, code in enumerate(lose):
        L.tap(table.get(code, code), None if i == 0 else 0.05, line="lose")
    return L


def cantilever_level(index, comment, post, plank_len, plank_x, cat_x, weight, weight_x, hazards,
                     weight_mass=8, prop=None, grass=()):
    """A plank on one post off its middle: the cat on the long arm, whose end hangs over the
    hazard, a heavy counterweight on the short arm holding it level (and a prop under the cat's
    arm, if any). Won by taking the post (and the prop) so the whole beam drops, then the
    weight and the beam; lost by taking the weight first: the long arm tips the cat off."""
    L = Level(index, comment)
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    pp, ph, pw = post
    post_name = L.item("Post", pp, [0, ph / 2, 0], [pw, ph, pw])
    top = ph
    plank = L.item("Beam", "Plank", [plank_x, top + 0.1, 0], [plank_len, 0.2, 1.0])
    top += 0.2
    prop_name = None
    if prop:
        qp, qh, qw = prop
        prop_name = L.item("Prop", qp, [cat_x, qh / 2, 0], scaled(qp, qh, qw))
    wp, wh, ww = weight
    weight_name = L.item("Counterweight", wp, [weight_x, top + wh / 2, 0], scaled(wp, wh, ww),
                         mass=weight_mass)
    grass_names = [L.item("Loose%s%d" % (p, i + 1), p, [gx, sc[1] / 2, z], sc, rot=[0, 25, 0])
                   for i, (p, gx, z, sc) in enumerate(grass)]
    L.put_cat(cat_x, top, turn=(index * 3) % 13 - 6)
    for name in grass_names:
        L.tap(name)
    L.tap(post_name, 0.5)
    if prop_name:
        L.tap(prop_name, 0.3)
    L.tap(weight_name, 0.8)
    L.tap(plank, 0.5)
    L.tap(weight_name, line="lose")
    return L


def ramp_level(index, comment, ledge, plank_len, plank_x, prop, cat_x, hazards, seat=None,
               grass=(), lose=None, slide=1.0):
    """A ramp to slide down: a plank from the top of a rock ledge to a prop on the grass, the cat
    on it. Take the prop and the plank's free end drops: the cat slides down onto the grass.
    `ledge` is (x, width, height); won by the loose things, the seat, then the prop, the plank
    last, once the cat has slid most of the way (`slide` seconds); lost by `lose` (names)."""
    L = Level(index, comment)
    lx, lw, lh = ledge
    L.scenery("Ledge", "Ledge", [lx, 0, 0], [lw, lh, 2.4])
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    qp, qx, qw = prop
    prop_name = L.item("Prop", qp, [qx, lh / 2, 0], scaled(qp, lh, qw))
    plank = L.item("Ramp", "Plank", [plank_x, lh + 0.1, 0], [plank_len, 0.2, 1.0])
    top = lh + 0.2
    grass_names = [L.item("Loose%s%d" % (p, i + 1), p, [gx, sc[1] / 2, z], sc, rot=[0, 25, 0])
                   for i, (p, gx, z, sc) in enumerate(grass)]
    seat_name = None
    if seat:
        sp, sh, sw = seat
        seat_name = L.item(sp, sp, [cat_x, top + sh / 2, 0], scaled(sp, sh, sw))
        top += sh
    L.put_cat(cat_x, top, turn=(index * 3) % 9 - 4)
    for name in grass_names:
        L.tap(name)
    if seat_name:
        L.tap(seat_name, 0.5)
    L.tap(prop_name, 0.6)
    L.tap(plank, slide)
    for i, name in enumerate(lose or [plank]):
        L.tap(name, None if i == 0 else 0.3, line="lose")
    return L


def double_bridge_level(index, comment, lower, upper, hazards, seat=None, grass=(), lose=("L",),
                        pace=0.6, drop=0.8):
    """Two bridges stacked: a plank on two supports, and on it a second pair of supports with a
    plank, the cat on top. `lower` and `upper` are (support, span, plank length). Won by the
    upper bridge (supports in turn, then its plank), then the lower one the same way; lost by
    `lose` ("L": the lower left support first)."""
    L = Level(index, comment)
    for kind, side, *rest in hazards:
        hazard(L, kind, side, *rest)
    (lp, lh, lw), lspan, llen = lower
    ll = L.item("LowerLeft" + lp, lp, [-lspan / 2, lh / 2, 0], scaled(lp, lh, lw))
    lr = L.item("LowerRight" + lp, lp, [lspan / 2, lh / 2, 0], scaled(lp, lh, lw))
    lplank = L.item("LowerPlank", "Plank", [0, lh + 0.1, 0], [llen, 0.2, 1.0])
    y = lh + 0.2
    (up, uh, uw), uspan, ulen = upper
    ul = L.item("UpperLeft" + up, up, [-uspan / 2, y + uh / 2, 0], scaled(up, uh, uw))
    ur = L.item("UpperRight" + up, up, [uspan / 2, y + uh / 2, 0], scaled(up, uh, uw))
    uplank = L.item("UpperPlank", "Plank", [0, y + uh + 0.1, 0], [ulen, 0.2, 1.0])
    y += uh + 0.2
    grass_names = [L.item("Loose%s%d" % (p, i + 1), p, [gx, sc[1] / 2, z], sc, rot=[0, 25, 0])
                   for i, (p, gx, z, sc) in enumerate(grass)]
    seat_name = None
    if seat:
        sp, sh, sw = seat
        seat_name = L.item(sp, sp, [0, y + sh / 2, 0], scaled(sp, sh, sw))
        y += sh
    L.put_cat(0, y, turn=(index * 7) % 13 - 6)
    for name in grass_names:
        L.tap(name)
    if seat_name:
        L.tap(seat_name, 0.5)
    L.tap(ul, 0.6)
    L.tap(ur, pace)
    L.tap(uplank, drop)
    L.tap(ll, 0.6)
    L.tap(lr, pace)
    L.tap(lplank, drop)
    table = {"L": ll, "R": lr, "UL": ul, "UR": ur}
    for i, code in enumerate(lose):
        L.tap(table[code], None if i == 0 else 0.05, line="lose")
    return L


def build_shapes():
    """The levels of the other shapes: cantilevers, pyramids, tables, log cabins, a box and
    ramps."""
    levels = []
    add = levels.append
    add(cantilever_level(8, "A cantilever: a beam on one crate, the cat on its long arm and a heavy "
                            "crate on the short one; take the post first, never the weight.",
                         C(1.0), 3.2, 0.6, 1.2, C(0.6, dark=True), -0.6,
                         [("Spikes", 1, 2.3, 1.1)], weight_mass=5))
    add(cantilever_level(4, "A cantilever out over the pond on a barrel post, a heavy gift box "
                            "holding the short arm down and a ball in the grass.",
                         B(0.9, 0.8), 3.2, -0.6, -1.2, G(0.5, 0.6), 0.6, [(POND, -1, 2.35, 1.3)],
                         weight_mass=4, grass=[("Ball", 1.5, -1.4, [0.5, 0.5, 0.5])]))
    add(pyramid_level(25, "A pyramid of six crates with the cat on the top one and the pond on both "
                         "sides: take it down row by row from the top.",
                      [(3, 0.7, 0.75), (2, 0.7, 0.75), (1, 0.6, 0)], [(POND, 1), (POND, -1)],
                      lose=["Row1Crate2", "Row1Crate3"], gap=0.25, pauses={1: 0.8}))
    add(pyramid_level(28, "A low pyramid of crates under a cushion, spikes on the right.",
                      [(3, 0.45, 0.5), (2, 0.45, 0.5), (1, 0.45, 0)], [("Spikes", 1, 2.3, 1.1)],
                      seat=Q(0.3, 0.8), lose=["Row1Crate2", "Row1Crate3"]))
    add(pyramid_level(29, "A pyramid of small crates with a book on top, spikes on the right and "
                          "the pond on the left: a bottom crate taken early brings it all down.",
                      [(3, 0.6, 0.65), (2, 0.6, 0.65), (1, 0.5, 0)],
                      [("Spikes", 1, 2.3, 1.1), (POND, -1)], seat=K(0.25, 0.8),
                      lose=["Row1Crate2", "Row1Crate3"]))
    add(pyramid_level(30, "A pyramid of crates with a gift on top and spikes on both sides; "
                          "only row by row from the top brings the cat down.",
                      [(3, 0.525, 0.575), (2, 0.525, 0.575), (1, 0.525, 0)],
                      [("Spikes", 1, 2.4, 1.0), ("Spikes", -1, 2.4, 1.0)], seat=G(0.5, 0.6),
                      lose=["Row2Crate1"], gap=0.25))
    add(table_level(10, "A table of four standing books with the cat on a cushion, the pond on the "
                        "right: take the legs on the left first so it tips away from the water.",
                    ("Book", 0.8, 0.3, 0.9), 2.4, [(POND, 1)], seat=Q(0.3, 0.8),
                    order=["LeftFrontLeg", "LeftBackLeg", "RightFrontLeg", "RightBackLeg"]))
    add(table_level(6, "A low table on four crate legs, spikes on the left: the legs on the right "
                        "go first.",
                    ("Crate", 0.6, 0.45, 0.75), 2.2, [("Spikes", -1, 2.3, 1.1)], seat=G(0.5, 0.7),
                    order=["RightFrontLeg", "RightBackLeg", "LeftFrontLeg", "LeftBackLeg"],
                    lose=("LeftFrontLeg", "LeftBackLeg")))
    add(cabin_level(26, "A narrow log cabin between two beds of spikes with the cat on a "
                        "cushion: one plank of a pair alone tips the cushion over.",
                    [(1.6, 0.3), (1.6, 0.3), (1.6, 0.3)],
                    [("Spikes", -1, 2.4, 1.0), ("Spikes", 1, 2.4, 1.0)], seat=Q(0.3, 0.9),
                    span=0.5, lose=["Layer3Front"], seat_before_raft=True, pace=0.25))
    add(box_level(9, "A cat in a box: standing books on a plank floor over two barrels hold the "
                      "cat while the floor tips; spikes on the right.",
                  ([B(0.8, 0.8)], [B(0.8, 0.8)], 1.8), 2.6,
                  [("Book", -0.55, 0, [0.2, 0.6, 0.8]), ("Book", 0.55, 0, [0.2, 0.6, 0.8])],
                  [("Spikes", 1, 2.2, 1.4)], lose=["Wall1", "Wall2", "R"], pace=0.8))
    add(ramp_level(15, "A ramp from a rock ledge to a crate: take the crate, let the cat slide "
                       "down the plank, then take the plank.",
                   (-1.6, 2.0, 0.8), 2.6, -0.3, ("Crate", 0.7, 0.8), 0.1, [(POND, 1, 2.35, 1.2)]))
    add(ramp_level(31, "A ramp down from a ledge on the right to a barrel, the pond on the left: "
                       "take the barrel, wait for the slide, then the plank.",
                   (1.6, 2.0, 0.8), 2.6, 0.3, ("Barrel", -0.7, 0.8), -0.1,
                   [(POND, -1, 2.35, 1.2)], slide=0.9))
    add(double_bridge_level(13, "Two bridges stacked: crates under a long plank, small crates on "
                                "it under a short one, a book on top, the pond on the left.",
                            (("Crate", 0.7, 0.8), 2.0, 3.0), (("Crate", 0.5, 0.6), 1.6, 2.4),
                            [(POND, -1, 2.35, 1.2), ("Spikes", 1, 2.35, 1.0)],
                            seat=K(0.25, 0.9)))
    add(table_level(11, "A tall table on crate legs with the cat on a cushion and the pond on the "
                        "right: the left legs go first.",
                    ("Crate", 0.8, 0.45, 0.8), 2.4, [(POND, 1)], seat=Q(0.3, 0.8),
                    order=["LeftFrontLeg", "LeftBackLeg", "RightFrontLeg", "RightBackLeg"], drop=0.6))
    return levels

if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    os.makedirs(os.path.join(root, "Solutions"), exist_ok=True)
    for level in build(root) + build_page2() + build_shapes():
        level.write(root)

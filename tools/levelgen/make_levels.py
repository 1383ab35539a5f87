#!/usr/bin/env python3
"""Writes the plain-item levels (Items/0..31 but 3, 5, 12 and 14, which are tuned by hand) and
their stored lines (Solutions/<n>.json).

The committed JSON is what ships; this script is how it was made. Each level is built from a few
pile shapes (bridges on stacks, towers on a bridge, shelves, see-saws) with the cat on top, and
each shape knows its winning order (everything away from the cat first, the cat's own support
last, both sides of a bridge together so the plank comes down flat) and a losing tap (the support
on the hazard's side). Check the result with `levelcheck --all`.

    tools/levelgen/make_levels.py [CONTENT_DIR]
"""
import json
import os
import sys

PALETTE = ["#7ED6B2", "#FF8A7A", "#B8A4FF", "#FFD166"]
MASS = {"Crate": 2.5, "DarkCrate": 2.5, "Barrel": 3, "Book": 1, "Cushion": 0.6, "GiftBox": 0.7,
        "Plank": 1.5, "Ball": 1}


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
        tree = {"name": "Level%d" % (self.index + 1), "comment": self.comment,
                "children": self.children + [self.cat]}
        with open(os.path.join(content, "Items", "%d.json" % self.index), "w") as f:
            json.dump(tree, f, indent=2)
            f.write("\n")
        with open(os.path.join(content, "Solutions", "%d.json" % self.index), "w") as f:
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


def take_supports_together(level, left, right, gap=0.6, pace=0.3):
    """Removes the two support stacks layer by layer from the top, both sides together."""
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
                 pace=0.3):
    """A plank on two support stacks, `cat_stack` on its middle under the cat, `ends` on its
    ends, `grass` loose on the ground. Won by clearing the loose things, the cat's stack from the
    top, then the supports layer by layer both sides together, the plank last; lost by the taps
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
    add(bridge_level(9, "A crate on a low bridge of two crates, a book in the grass and the pond "
                        "on the left.",
                     [C(0.6)], [C(0.6, dark=True)], 1.8, [(POND, -1)], ["L"], cat_stack=[C(0.6)],
                     grass=[("Book", 1.4, -1.2, [0.9, 0.3, 0.7])]))
    add(bridge_level(2, "A plank bridge on a crate and two small crates, a gift on each end and "
                        "spikes on the right. Clear the gifts, then the crates, then the plank.",
                     [C(1.0)], [C(0.5, 0.9, dark=True), C(0.5, 0.9)], 2.2,
                     [("Spikes", 1, 2.15, 1.2)], ["E1", "R0", "R1"],
                     ends=[("GiftBox", -1.1, 0.6, 0.6), ("GiftBox", 1.1, 0.6, 0.6)]))
    add(bridge_level(4, "A cushion and a gift on a bridge, spikes on both sides: "
                        "take it down from the top, one piece at a time.",
                     [C(0.7)], [C(0.7, dark=True)], 2.0,
                     [("Spikes", -1, 2.3, 1.1), ("Spikes", 1, 2.3, 1.1)], ["L"],
                     cat_stack=[Q(0.35, 1.0), G(0.6, 0.8)]))
    add(bridge_level(17, "A plank on two barrels, a cushion under the cat and the pond on the left: "
                        "take the left barrel first and the cat slides into the water.",
                     [B()], [B()], 2.0, [(POND, -1)], ["L"], cat_stack=[Q()], pace=0.25))
    add(bridge_level(1, "A high shelf on two stacks of crates with a gift and a book on it, spikes "
                        "on the right.",
                     [C(0.8), C(0.8, dark=True)], [C(0.8, dark=True), C(0.8)], 2.2,
                     [("Spikes", 1, 2.35, 1.0)], ["R1", "R0"],
                     ends=[("GiftBox", -1.1, 0.5, 0.5), ("Book", 1.1, 0.25, 0.7)]))
    add(bridge_level(27, "A gift tower on a low bridge, a ball on the grass and the pond behind "
                         "the right crate.",
                     [C(0.7)], [C(0.7, dark=True)], 2.0, [(POND, 1)], ["R"],
                     cat_stack=[G(0.6, 0.8), G(0.5, 0.6)],
                     grass=[("Ball", -1.7, -1.3, [0.6, 0.6, 0.6])]))
    add(bridge_level(11, "Books under both ends of the plank, crates under the books, a cushion "
                         "seat and spikes on the left.",
                     [C(0.8), K(0.3)], [C(0.8, dark=True), K(0.3)], 2.4,
                     [("Spikes", -1, 2.45, 0.9)], ["L0", "L1"], cat_stack=[Q(0.35, 1.0)]))
    add(bridge_level(6, "A bridge between a tall barrel and two crates with a gift on each end "
                         "and the pond on the right.",
                     [B(1.2, 0.9)], [C(0.6, 0.9), C(0.6, 0.9, dark=True)], 2.2,
                     [(POND, 1, 2.4, 1.3)], ["R0", "R1"],
                     ends=[("GiftBox", -1.35, 0.5, 0.5), ("GiftBox", 1.35, 0.5, 0.5)], pace=0.25))
    add(bridge_level(13, "A tower of book, crate and cushion on a bridge, spikes on both sides.",
                     [C(0.7)], [C(0.7, dark=True)], 2.2,
                     [("Spikes", -1, 2.4, 0.9), ("Spikes", 1, 2.4, 0.9)], ["L"],
                     cat_stack=[K(0.3, 1.1), C(0.6), Q(0.3, 0.7)]))
    add(bridge_level(21, "A pile on a rock ledge with the pond at its foot: the plank's left end "
                         "hangs over the water.",
                     [C(0.8)], [C(0.8, dark=True)], 2.0, [(POND, -1, 2.3, 1.4)], ["L"],
                     cat_stack=[G(0.5, 0.7)], base=0.6, ledge=(0.3, 3.6),
                     grass=[("Book", 1.2, -1.0, [0.8, 0.25, 0.6])]))
    add(bridge_level(20, "Two storeys: barrels on a plank on crates, a cushion on top, the pond "
                         "on the right.",
                     [C(0.8), ("Plank", 0.2, 0.9), B(0.8, 0.7)],
                     [C(0.8, dark=True), ("Plank", 0.2, 0.9), B(0.8, 0.7)], 2.1,
                     [(POND, 1)], ["R0"], cat_stack=[Q()]))
    return levels


def row_level(index, comment, pillars, plank_len, hazards, lose, seat=None, grass=(), base=0.0,
              ledge=None):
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
    L.tap(names[0], 0.6)
    for name in names[1:]:
        L.tap(name, 0.3)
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
    add(row_level(16, "A shelf on a row of four standing books, the pond on the right: pull the "
                      "books from one side and the shelf tips.",
                  [("Book", -1.2, 1.0, 0.3), ("Book", -0.4, 1.0, 0.3), ("Book", 0.4, 1.0, 0.3),
                   ("Book", 1.2, 1.0, 0.3)], 3.2, [(POND, 1)], [3, 2], seat=Q(0.3, 0.8)))
    add(seesaw_level(8, "A see-saw on a crate: the cat on the left arm over the pond, a crate on "
                         "the right arm holding it up.",
                     C(0.8), 3.4, -1.1, C(0.6, dark=True), 1.2, [(POND, -1)],
                     grass=[("GiftBox", 1.6, -1.2, [0.5, 0.5, 0.5])]))
    add(bridge_level(18, "A crate tower on a shelf of barrels under crates, spikes on both sides, "
                         "a gift on each end and balls in the grass.",
                     [B(0.8, 0.8), C(0.7)], [B(0.8, 0.8), C(0.7, dark=True)], 2.2,
                     [("Spikes", -1, 2.45, 0.9), ("Spikes", 1, 2.45, 0.9)], ["L1", "L0"],
                     cat_stack=[C(0.6), C(0.5, dark=True)],
                     ends=[("GiftBox", -1.1, 0.45, 0.45), ("GiftBox", 1.1, 0.45, 0.45)],
                     grass=[("Ball", -1.2, -1.5, [0.5, 0.5, 0.5]), ("Ball", 1.3, -1.4, [0.4, 0.4, 0.4])],
                     lose_gap=0.2, pace=0.25))
    add(bridge_level(19, "Three storeys of crates and planks over the pond, a gift seat on top.",
                     [C(0.6), ("Plank", 0.2, 0.9), C(0.6), ("Plank", 0.2, 0.9), C(0.5)],
                     [C(0.6, dark=True), ("Plank", 0.2, 0.9), C(0.6, dark=True), ("Plank", 0.2, 0.9),
                      C(0.5, dark=True)], 2.0, [(POND, 1)], ["R0"], cat_stack=[G(0.5, 0.7)],
                     pace=0.25))
    add(row_level(15, "A long shelf on five pillars, crates and books, spikes on the left and "
                      "the pond on the right; the cat sits on a gift.",
                  [("Crate", -1.4, 0.9, 0.5), ("Book", -0.7, 0.9, 0.3), ("Crate", 0, 0.9, 0.5),
                   ("Book", 0.7, 0.9, 0.3), ("Crate", 1.4, 0.9, 0.5)], 3.6,
                  [("Spikes", -1, 2.45, 0.9), (POND, 1, 2.45, 1.0)], [0, 1, 2], seat=G(0.5, 0.7),
                  grass=[("Ball", 0.9, -1.6, [0.5, 0.5, 0.5])]))
    add(seesaw_level(7, "A see-saw on a dark crate with a gift box for weight, spikes under the cat's "
                         "arm and a book left in the grass.",
                     C(0.9, dark=True), 3.6, 1.0, G(0.7, 0.7), -1.3, [("Spikes", 1, 2.3, 1.1)],
                     grass=[("Book", -1.5, -1.3, [0.8, 0.25, 0.6])]))
    add(bridge_level(22, "A bridge on a rock ledge: book stacks under the plank, a crate seat and "
                         "the pond at the ledge's foot on both sides.",
                     [K(0.4, 0.9), K(0.4, 0.9)], [K(0.4, 0.9), K(0.4, 0.9)],
                     2.0, [(POND, -1, 2.4, 1.2), (POND, 1, 2.4, 1.2)], ["L0", "L1"],
                     cat_stack=[C(0.6)], base=0.5, ledge=(0, 3.4), lose_gap=0.05))
    add(bridge_level(23, "Nested supports: a crate on a plank on barrels on a plank on crates,"
                         " spikes on the right and two gifts in the grass.",
                     [C(0.7), ("Plank", 0.2, 1.0), B(0.7, 0.7)],
                     [C(0.7, dark=True), ("Plank", 0.2, 1.0), B(0.7, 0.7)], 2.2,
                     [("Spikes", 1, 2.4, 1.0)], ["R0"], cat_stack=[C(0.7)],
                     grass=[("GiftBox", -1.7, -1.3, [0.5, 0.5, 0.5]),
                            ("GiftBox", 1.7, -1.3, [0.45, 0.45, 0.45])]))
    add(bridge_level(24, "A narrow high bridge on barrels under crates, a gift under the cat, "
                         "spikes on both sides.",
                     [B(0.8, 0.8), C(0.6)], [B(0.8, 0.8), C(0.6, dark=True)], 1.8,
                     [("Spikes", -1, 2.3, 1.1), ("Spikes", 1, 2.3, 1.1)], ["L1", "L0"],
                     cat_stack=[G(0.6, 0.8)], lose_gap=0.2, pace=0.25))
    add(row_level(25, "A domino row of six books under a long plank over the pond's edge; take "
                      "them all in one sweep.",
                  [("Book", -1.5, 1.1, 0.25), ("Book", -0.9, 1.1, 0.25), ("Book", -0.3, 1.1, 0.25),
                   ("Book", 0.3, 1.1, 0.25), ("Book", 0.9, 1.1, 0.25), ("Book", 1.5, 1.1, 0.25)],
                  3.8, [(POND, -1, 2.5, 1.1)], [0, 1, 2, 3], seat=Q(0.3, 0.9)))
    add(bridge_level(26, "A crate and barrel shelf with a book seat, balls in the grass and "
                         "the pond on the left.",
                     [C(0.8), C(0.7)], [B(0.8, 0.8), C(0.7, dark=True)], 2.2, [(POND, -1)],
                     ["L0", "L1"], cat_stack=[K(0.3, 0.9)],
                     grass=[("Ball", -0.3, -1.6, [0.5, 0.5, 0.5]), ("Ball", 0.5, -1.7, [0.4, 0.4, 0.4])],
                     lose_gap=0.1))
    add(seesaw_level(10, "A see-saw on a tall crate over the pond, a dark crate for weight and "
                         "a ball and book in the grass.",
                     C(1.1), 3.8, -1.3, C(0.7, dark=True), 1.4, [(POND, -1, 2.4, 1.3)],
                     grass=[("Ball", 1.3, -1.5, [0.5, 0.5, 0.5]),
                            ("Book", 1.9, -0.8, [0.7, 0.25, 0.55])]))
    add(bridge_level(28, "Four storeys of books and planks on a rock ledge, spikes at its foot on "
                         "the right.",
                     [K(0.4, 0.8), ("Plank", 0.2, 0.9), K(0.4, 0.8), ("Plank", 0.2, 0.9), K(0.4, 0.8)],
                     [K(0.4, 0.8), ("Plank", 0.2, 0.9), K(0.4, 0.8), ("Plank", 0.2, 0.9), K(0.4, 0.8)],
                     2.0, [("Spikes", 1, 2.4, 1.1)], ["R0"], cat_stack=[Q(0.3, 0.8)], base=0.4,
                     ledge=(-0.3, 3.8)))
    add(bridge_level(29, "A wide bridge on barrel and crate towers with books, a gift and a ball, "
                         "spikes on the left and the pond on the right.",
                     [B(0.7, 0.8), C(0.6), K(0.3, 0.8)], [C(0.7, dark=True), B(0.6, 0.7), K(0.3, 0.8)],
                     2.4, [("Spikes", -1, 2.5, 0.9), (POND, 1, 2.5, 1.0)], ["R0", "R1"],
                     cat_stack=[G(0.5, 0.7)],
                     ends=[("Book", -1.2, 0.25, 0.6), ("Book", 1.2, 0.25, 0.6)],
                     grass=[("Ball", 0.2, -1.6, [0.45, 0.45, 0.45])], lose_gap=0.1))
    add(row_level(30, "Two tiers of pillars: a long plank on crates and barrels on a rock ledge "
                      "with spikes on both sides below.",
                  [("Crate", -1.3, 1.0, 0.6), ("Barrel", -0.45, 1.0, 0.6), ("Barrel", 0.45, 1.0, 0.6),
                   ("Crate", 1.3, 1.0, 0.6)], 3.4,
                  [("Spikes", -1, 2.45, 0.9), ("Spikes", 1, 2.45, 0.9)], [3, 2], seat=C(0.6),
                  base=0.4, ledge=(0, 3.6)))
    add(bridge_level(31, "The grand pile: three storeys of crates, barrels and books, a gift tower "
                         "on top, balls and books in the grass, spikes and the pond.",
                     [C(0.6), ("Plank", 0.2, 0.9), B(0.6, 0.6), ("Plank", 0.2, 0.9), K(0.4, 0.7)],
                     [C(0.6, dark=True), ("Plank", 0.2, 0.9), B(0.6, 0.6), ("Plank", 0.2, 0.9),
                      K(0.4, 0.7)], 2.0, [("Spikes", -1, 2.45, 0.9), (POND, 1, 2.45, 1.0)], ["R0"],
                     cat_stack=[G(0.5, 0.7), G(0.4, 0.5)],
                     grass=[("Ball", -1.6, -1.5, [0.45, 0.45, 0.45]),
                            ("Book", 1.5, -1.5, [0.7, 0.25, 0.55])]))
    return levels


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    os.makedirs(os.path.join(root, "Solutions"), exist_ok=True)
    for level in build(root) + build_page2():
        level.write(root)

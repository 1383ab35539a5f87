#!/usr/bin/env python3
"""Writes the cat-room assets Rooms/Room_0..2: a shell (floor, walls) and one child per grade,
"0" (bare) to "6" (fully furnished), each holding every piece of its grade and the ones below.

Run from the repository root: python3 tools/roomgen/make_rooms.py
"""
import json
import os

WOOD = "#D9A066"
WOOD_DARK = "#B8794A"
CREAM = "#FFF4E0"
MINT = "#7ED6B2"
CORAL = "#FF8A7A"
LEMON = "#FFD166"
LAVENDER = "#B8A4FF"
INK = "#3D3552"

# Inside size of every room: x -W..W, z -D..B (the camera looks in from -z, past the front ends
# of the side walls), walls H high.
W, D, B, H = 2.9, 6.0, 2.6, 5.0


def node(name, pos, size, color, mesh="roundedBox", roundness=None, rot=None, children=None,
         components=None, tag=None, comment=None):
    r = {"type": "MeshRenderer", "mesh": mesh, "color": color}
    if roundness is not None:
        r["roundness"] = roundness
    n = {"name": name}
    if comment:
        n["comment"] = comment
    if tag:
        n["tag"] = tag
    t = {"position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in size]}
    if rot:
        t["rotation"] = rot
    n["transform"] = t
    n["components"] = [r] + (components or [])
    if children:
        n["children"] = children
    return n


def group(name, pos, children, rot=None, comment=None):
    n = {"name": name}
    if comment:
        n["comment"] = comment
    t = {"position": [round(v, 3) for v in pos]}
    if rot:
        t["rotation"] = rot
    n["transform"] = t
    n["children"] = children
    return n


# --- Furniture, each placed by its group's position (floor level y = 0). ---

def rug(pos, color, edge, w=2.6, d=1.8):
    return group("Rug", pos, [
        node("Edge", [0, 0.012, 0], [w, 0.024, d], edge, roundness=0.5),
        node("Top", [0, 0.03, 0], [w - 0.22, 0.02, d - 0.22], color, roundness=0.5),
        node("Stripe", [0, 0.045, 0], [w - 0.7, 0.012, 0.12], edge, roundness=0.5),
    ])


def cat_bed(pos, color, cushion):
    return group("CatBed", pos, [
        node("Rim", [0, 0.14, 0], [1.05, 0.7, 1.05], color, mesh="torus"),
        node("Cushion", [0, 0.08, 0], [0.82, 0.14, 0.82], cushion, mesh="cylinder"),
        node("Ball", [0.62, 0.1, -0.35], [0.2, 0.2, 0.2], CORAL, mesh="sphere"),
    ])


def scratching_post(pos):
    return group("ScratchingPost", pos, [
        node("Base", [0, 0.06, 0], [0.8, 0.12, 0.8], WOOD_DARK, roundness=0.3),
        node("Post", [0, 0.75, 0], [0.24, 1.3, 0.24], "#E8C99A", mesh="cylinder"),
        node("Rope1", [0, 0.5, 0], [0.28, 0.08, 0.28], "#C9A36E", mesh="cylinder"),
        node("Rope2", [0, 0.9, 0], [0.28, 0.08, 0.28], "#C9A36E", mesh="cylinder"),
        node("Platform", [0, 1.44, 0], [0.7, 0.1, 0.7], WOOD_DARK, roundness=0.3),
        node("Pad", [0, 1.51, 0], [0.58, 0.05, 0.58], LAVENDER, roundness=0.4),
        node("Toy", [0.22, 1.2, -0.2], [0.12, 0.12, 0.12], LEMON, mesh="sphere"),
    ])


def shelves(pos, color):
    books = []
    xs = [-0.55, -0.42, -0.3, -0.16, 0.3, 0.45]
    colors = [CORAL, MINT, LAVENDER, LEMON, CORAL, MINT]
    heights = [0.34, 0.3, 0.36, 0.28, 0.32, 0.3]
    for i, (x, c, h) in enumerate(zip(xs, colors, heights)):
        books.append(node(f"Book{i}", [x, 0.05 + h / 2, 0], [0.11, h, 0.26], c, roundness=0.1))
    return group("Shelves", pos, [
        node("Low", [0, 0, 0], [1.5, 0.08, 0.36], color, roundness=0.2),
        group("Books", [0, 0, 0], books),
        node("High", [0, 0.7, 0], [1.5, 0.08, 0.36], color, roundness=0.2),
        node("Jar", [-0.35, 0.88, 0], [0.2, 0.28, 0.2], "#DDEEFF", mesh="cylinder"),
        node("Fish", [-0.35, 0.9, -0.1], [0.08, 0.05, 0.03], "#F4A259", mesh="sphere"),
        node("Frame", [0.3, 0.93, 0.05], [0.34, 0.38, 0.04], WOOD_DARK, roundness=0.2),
        node("Photo", [0.3, 0.93, 0.02], [0.26, 0.3, 0.02], "#8EC5FF", roundness=0.1),
    ])


def plant(name, pos, pot, scale=1.0):
    s = scale
    return group(name, pos, [
        node("Pot", [0, 0.22 * s, 0], [0.42 * s, 0.44 * s, 0.42 * s], pot, mesh="cylinder"),
        node("Soil", [0, 0.44 * s, 0], [0.38 * s, 0.02, 0.38 * s], "#7A5236", mesh="cylinder"),
        node("Leaves1", [0, 0.78 * s, 0], [0.62 * s, 0.62 * s, 0.62 * s], "#6BBF59", mesh="sphere"),
        node("Leaves2", [0.16 * s, 1.02 * s, 0.05], [0.42 * s, 0.42 * s, 0.42 * s], "#9BD770",
             mesh="sphere"),
        node("Leaves3", [-0.17 * s, 0.96 * s, -0.05], [0.36 * s, 0.36 * s, 0.36 * s], "#7ED6B2",
             mesh="sphere"),
    ])


def lamp(pos, shade):
    return group("Lamp", pos, [
        node("Foot", [0, 0.04, 0], [0.44, 0.08, 0.44], INK, mesh="cylinder"),
        node("Stem", [0, 0.8, 0], [0.06, 1.5, 0.06], INK, mesh="cylinder"),
        node("Shade", [0, 1.62, 0], [0.62, 0.46, 0.62], shade, mesh="cone", components=[]),
        node("Glow", [0, 1.42, 0], [0.2, 0.2, 0.2], "#FFF2B0", mesh="sphere"),
    ])


def window(pos, curtain):
    return group("Window", pos, [
        node("Frame", [0, 0, 0], [1.5, 1.3, 0.08], "#FFFFFF", roundness=0.1),
        node("Sky", [0, 0, -0.03], [1.3, 1.1, 0.04], "#8EC5FF", roundness=0.05),
        node("Hill", [0.2, -0.42, -0.055], [1.1, 0.3, 0.02], "#9BD770", mesh="sphere"),
        node("Sun", [-0.35, 0.25, -0.06], [0.22, 0.22, 0.02], LEMON, mesh="sphere"),
        node("BarV", [0, 0, -0.06], [0.06, 1.1, 0.04], "#FFFFFF"),
        node("BarH", [0, 0, -0.06], [1.3, 0.06, 0.04], "#FFFFFF"),
        node("Sill", [0, -0.7, -0.1], [1.7, 0.08, 0.26], "#FFFFFF", roundness=0.2),
        node("CurtainL", [-0.92, -0.05, -0.12], [0.36, 1.5, 0.08], curtain, roundness=0.5),
        node("CurtainR", [0.92, -0.05, -0.12], [0.36, 1.5, 0.08], curtain, roundness=0.5),
        node("Rod", [0, 0.76, -0.14], [0.05, 2.3, 0.05], WOOD_DARK, mesh="cylinder",
             rot=[0, 0, 90]),
    ])


def picture(pos, color):
    return group("Picture", pos, [
        node("Frame", [0, 0, 0], [0.7, 0.55, 0.05], WOOD, roundness=0.15),
        node("Canvas", [0, 0, -0.03], [0.56, 0.41, 0.02], CREAM, roundness=0.05),
        node("Paw", [0, -0.04, -0.045], [0.16, 0.13, 0.02], color, mesh="sphere"),
        node("Toe1", [-0.1, 0.08, -0.045], [0.07, 0.07, 0.02], color, mesh="sphere"),
        node("Toe2", [0, 0.11, -0.045], [0.07, 0.07, 0.02], color, mesh="sphere"),
        node("Toe3", [0.1, 0.08, -0.045], [0.07, 0.07, 0.02], color, mesh="sphere"),
    ])


def yarn(pos, color):
    return group("Yarn", pos, [
        node("Ball", [0, 0.14, 0], [0.28, 0.28, 0.28], color, mesh="sphere"),
        node("Wrap", [0, 0.14, 0], [0.3, 0.1, 0.3], "#FFFFFF", mesh="torus", rot=[70, 20, 0]),
    ])


def bunting(z, colors):
    flags = []
    for i in range(9):
        x = -W + 0.5 + i * (2 * W - 1.0) / 8
        flags.append(node(f"Flag{i}", [x, 3.5 - 0.08 * (1 - ((i - 4) / 4) ** 2), z],
                          [0.22, 0.26, 0.02], colors[i % len(colors)], mesh="cone",
                          rot=[180, 0, 0]))
    return group("Bunting", [0, 0, 0], flags)


def sofa(pos, color):
    return group("Sofa", pos, [
        node("Seat", [0, 0.25, 0], [1.8, 0.36, 0.7], color, roundness=0.3),
        node("Back", [0, 0.62, 0.26], [1.8, 0.6, 0.2], color, roundness=0.4),
        node("ArmL", [-0.95, 0.4, 0], [0.2, 0.5, 0.7], color, roundness=0.45),
        node("ArmR", [0.95, 0.4, 0], [0.2, 0.5, 0.7], color, roundness=0.45),
        node("Pillow", [0.5, 0.55, 0.1], [0.4, 0.34, 0.12], LEMON, roundness=0.5, rot=[0, 0, 12]),
    ])


def bath_mat(pos):
    return group("BathMat", pos, [
        node("Mat", [0, 0.02, 0], [1.6, 0.04, 1.0], "#FFFFFF", roundness=0.5),
        node("Dots", [0, 0.045, 0], [1.2, 0.01, 0.6], "#8EC5FF", roundness=0.5),
    ])


def towel_rail(pos):
    return group("Towels", pos, [
        node("Rail", [0, 0, 0], [0.04, 1.0, 0.04], "#C8CCD8", mesh="cylinder", rot=[0, 0, 90]),
        node("Towel1", [-0.22, -0.28, -0.03], [0.4, 0.6, 0.05], CORAL, roundness=0.3),
        node("Towel2", [0.24, -0.24, -0.03], [0.4, 0.52, 0.05], MINT, roundness=0.3),
    ])


def mirror(pos):
    return group("Mirror", pos, [
        node("Frame", [0, 0, 0], [0.9, 0.05, 1.1], LEMON, mesh="cylinder", rot=[90, 0, 0]),
        node("Glass", [0, 0, -0.03], [0.78, 0.03, 0.98], "#A9D4FF", mesh="cylinder",
             rot=[90, 0, 0]),
    ])


def ducks(pos):
    return group("Duck", pos, [
        node("Body", [0, 0.1, 0], [0.26, 0.18, 0.2], LEMON, mesh="sphere"),
        node("Head", [-0.1, 0.24, 0], [0.14, 0.14, 0.14], LEMON, mesh="sphere"),
        node("Beak", [-0.19, 0.23, 0], [0.08, 0.04, 0.06], "#F4A259", mesh="sphere"),
    ])


# --- The shells. ---

def floor_boards(color_a, color_b):
    boards = []
    n = 8
    w = 2 * W / n
    for i in range(n):
        boards.append(node(f"Board{i}", [-W + w * (i + 0.5), 0.005, (B - D) / 2],
                           [w - 0.02, 0.01, D + B], color_a if i % 2 == 0 else color_b,
                           mesh="cube"))
    return group("Boards", [0, 0, 0], boards)


def floor_tiles(color_a, color_b):
    tiles = []
    size = 0.58
    nx = int(round(2 * W / size))
    nz = int(round((D + B) / size))
    for i in range(nx):
        for j in range(nz):
            if (i + j) % 2:
                continue
            tiles.append(node(f"Tile{i}_{j}", [-W + size * (i + 0.5), 0.006, -D + size * (j + 0.5)],
                              [size, 0.01, size], color_b, mesh="cube"))
    return group("Tiles", [0, 0, 0], tiles)


def shell(floor, wall, skirting, extras):
    ground = {"type": "BoxCollider", "size": [1, 1, 1]}
    solid = {"type": "BoxCollider", "size": [1, 1, 1]}
    return group("Shell", [0, 0, 0], [
        node("Floor", [0, -0.1, (B - D) / 2], [2 * W + 0.4, 0.2, D + B + 0.2], floor, mesh="cube",
             tag="Ground", components=[ground], comment="The floor the cat walks on."),
        node("BackWall", [0, H / 2, B + 0.1], [2 * W + 0.4, H, 0.2], wall, mesh="cube",
             components=[solid]),
        node("LeftWall", [-W - 0.1, H / 2, (B - D) / 2], [0.2, H, D + B + 0.2], wall, mesh="cube",
             components=[solid]),
        node("RightWall", [W + 0.1, H / 2, (B - D) / 2], [0.2, H, D + B + 0.2], wall, mesh="cube",
             components=[solid]),
        node("SkirtBack", [0, 0.08, B - 0.02], [2 * W, 0.16, 0.06], skirting, mesh="cube"),
        node("SkirtLeft", [-W + 0.02, 0.08, (B - D) / 2], [0.06, 0.16, D + B], skirting, mesh="cube"),
        node("SkirtRight", [W - 0.02, 0.08, (B - D) / 2], [0.06, 0.16, D + B], skirting,
             mesh="cube"),
    ] + extras)


def grades(pieces):
    out = []
    for g in range(7):
        children = [p for minimum, p in pieces if minimum <= g]
        out.append({"name": str(g), "active": g == 0, "children": children})
    return out


def room(rid, title, shell_node, pieces):
    return {
        "name": f"Room_{rid}",
        "comment": f"{title}: grade children 0 (bare) to 6 (fully furnished); the floor is "
                   "tagged Ground for the room cat's walks. Written by tools/roomgen.",
        "children": [shell_node] + grades(pieces),
    }


def room0():
    s = shell(WOOD, CREAM, WOOD_DARK, [
        floor_boards(WOOD, "#D09458"),
        node("Bulb", [-1.7, 3.7, 0.9], [0.2, 0.26, 0.2], "#FFF2B0", mesh="sphere"),
        node("Cord", [-1.7, (H + 3.8) / 2, 0.9], [0.025, H - 3.8, 0.025], INK, mesh="cylinder"),
    ])
    pieces = [
        (1, rug([0, 0, 0.1], CORAL, "#FFB3A7")),
        (2, cat_bed([-1.8, 0, 1.5], LAVENDER, CREAM)),
        (3, scratching_post([2.2, 0, 1.8])),
        (4, shelves([0.4, 1.9, B - 0.2], WOOD_DARK)),
        (5, plant("Plant", [-2.3, 0, 2.1], CORAL)),
        (5, yarn([1.1, 0, -1.1], MINT)),
        (6, window([-1.2, 2.2, B - 0.03], LEMON)),
        (6, lamp([2.3, 0, 0.6], LEMON)),
        (6, picture([1.9, 2.6, B - 0.03], CORAL)),
    ]
    return room(0, "The rented room", s, pieces)


def room1():
    s = shell(WOOD_DARK, "#CFEFDF", CREAM, [
        floor_boards(WOOD_DARK, "#A86C40"),
        group("Stripes", [0, 0, 0], [
            node(f"Stripe{i}", [-W + 0.35 + i * 0.7, H / 2, B - 0.005], [0.2, H, 0.01], "#BDE6D2",
                 mesh="cube") for i in range(9)]),
        node("Bulb", [-1.7, 3.7, 0.9], [0.2, 0.26, 0.2], "#FFF2B0", mesh="sphere"),
        node("Cord", [-1.7, (H + 3.8) / 2, 0.9], [0.025, H - 3.8, 0.025], INK, mesh="cylinder"),
    ])
    pieces = [
        (1, rug([0, 0, 0.2], LAVENDER, "#D8CCFF", w=3.0, d=2.0)),
        (2, cat_bed([1.9, 0, 1.4], CORAL, CREAM)),
        (3, scratching_post([-2.3, 0, 1.6])),
        (3, sofa([-0.3, 0, 2.1], CORAL)),
        (4, shelves([1.5, 2.0, B - 0.2], CREAM)),
        (5, plant("Plant", [2.4, 0, 2.2], LEMON, 1.2)),
        (5, plant("SmallPlant", [-1.5, 2.08, B - 0.2], MINT, 0.5)),
        (5, yarn([-1.0, 0, -1.2], CORAL)),
        (6, window([-1.0, 2.5, B - 0.03], CORAL)),
        (6, lamp([-2.4, 0, -0.2], MINT)),
        (6, bunting(B - 0.1, [CORAL, LEMON, MINT, LAVENDER])),
    ]
    return room(1, "The neighbour's home", s, pieces)


def room2():
    s = shell("#FFFFFF", "#DDEEFF", "#8EC5FF", [
        floor_tiles("#FFFFFF", "#CDE6FF"),
        node("WallTiles", [0, 0.6, B - 0.01], [2 * W, 1.2, 0.02], "#BFE0FF", mesh="cube"),
        node("TileLine", [0, 1.22, B - 0.02], [2 * W, 0.05, 0.03], "#FFFFFF", mesh="cube"),
        group("Bathtub", [-1.35, 0, 1.75], [
            node("Tub", [0, 0.4, 0], [2.1, 0.8, 1.1], "#FFFFFF", roundness=0.4),
            node("Water", [0, 0.77, 0], [1.8, 0.04, 0.8], "#8EC5FF", roundness=0.5),
            node("Tap", [-0.9, 1.0, 0.3], [0.08, 0.4, 0.08], "#C8CCD8", mesh="cylinder"),
            node("FootL", [-0.8, 0.05, -0.35], [0.14, 0.1, 0.14], LEMON, mesh="sphere"),
            node("FootR", [0.8, 0.05, -0.35], [0.14, 0.1, 0.14], LEMON, mesh="sphere"),
        ], comment="A bathroom has its tub from the start."),
        node("Bulb", [0.8, 3.7, 0.4], [0.2, 0.26, 0.2], "#FFF2B0", mesh="sphere"),
        node("Cord", [0.8, (H + 3.8) / 2, 0.4], [0.025, H - 3.8, 0.025], INK, mesh="cylinder"),
    ])
    bubbles = group("Bubbles", [-1.35, 0.82, 1.75], [
        node(f"Bubble{i}", [x, y, z], [r, r, r], "#FFFFFF", mesh="sphere")
        for i, (x, y, z, r) in enumerate([(-0.4, 0.05, 0, 0.3), (-0.1, 0.1, 0.1, 0.36),
                                          (0.25, 0.06, -0.05, 0.28), (0.5, 0.04, 0.15, 0.22),
                                          (0.0, 0.2, -0.1, 0.22)])])
    pieces = [
        (1, bath_mat([0.4, 0, 0.2])),
        (2, cat_bed([2.0, 0, 1.6], MINT, CREAM)),
        (3, scratching_post([2.2, 0, -0.4])),
        (4, shelves([1.4, 2.0, B - 0.2], "#FFFFFF")),
        (4, towel_rail([-2.0, 2.0, B - 0.06])),
        (5, plant("Plant", [0.5, 0, 2.2], LAVENDER, 0.9)),
        (5, ducks([-0.9, 0.8, 1.6])),
        (6, bubbles),
        (6, mirror([-0.2, 2.4, B - 0.04])),
        (6, lamp([-2.4, 0, -0.4], CORAL)),
        (6, yarn([1.0, 0, -1.2], LAVENDER)),
    ]
    return room(2, "Xiaomei's bathroom", s, pieces)


def main():
    out = os.path.join("content", "Rooms")
    os.makedirs(out, exist_ok=True)
    for rid, build in enumerate([room0, room1, room2]):
        with open(os.path.join(out, f"Room_{rid}.json"), "w", encoding="utf-8") as f:
            json.dump(build(), f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()

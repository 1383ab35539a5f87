#!/usr/bin/env python3
"""Takes a windowed screenshot of a few levels and tiles them into one PNG, for looking at the
level set as a player would.

    xvfb-run -a -s "-screen 0 1280x1280x24" tools/levelgen/contact_sheet.py OUT.png [LEVEL...]

SHEET_SHRINK and SHEET_COLUMNS (3 and 4) set the tiles' size and how many go in a row.

Without levels it shoots the first level of every page and every level that introduces a special
item. Each shot is taken by `levelcheck --show` after the pile has grown in (a new-item tip is
closed first). Needs only the standard library: the PNGs are read and written here.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
LEVELCHECK = os.environ.get("LEVELCHECK",
                            os.path.join(ROOT, "build", "debug", "tools", "levelcheck", "levelcheck"))
# Page starts, then the levels that bring a new item (bomb, fire, ice, mover, clock, cube, star, doll).
DEFAULT = [0, 16, 32, 48, 36, 42, 43, 45, 51, 54, 60]
SHRINK = int(os.environ.get("SHEET_SHRINK", 3))  # every tile is the window shrunk by this factor
COLUMNS = int(os.environ.get("SHEET_COLUMNS", 4))


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(path + ": only 8-bit RGB or RGBA, not interlaced")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 255
            elif kind == 2:
                cur[i] = (cur[i] + b) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(cur[x * channels:x * channels + 3]) for x in range(width))
        rows[-1] = b"".join(rows[-1])
        prev = cur
    return width, height, rows


def shrink(width, height, rows, k):
    out = []
    for y in range(0, height - k + 1, k):
        line = bytearray()
        for x in range(0, width - k + 1, k):
            for ch in range(3):
                total = sum(rows[y + dy][(x + dx) * 3 + ch] for dy in range(k) for dx in range(k))
                line.append(total // (k * k))
        out.append(bytes(line))
    return width // k, height // k, out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def shoot(level, folder):
    script = os.path.join(folder, "close_tip.txt")
    with open(script, "w") as f:
        # Levels without a new item have no tip; the line is then skipped with a log line.
        f.write("at 3 tap-object Canvas/TipsRoot/Tips/CloseButton\n")
    png = os.path.join(folder, "%d.png" % level)
    subprocess.run([LEVELCHECK, "--show", str(level), "--script", script, "--screenshot", png,
                    "--at-frame", "300", "--frames", "300"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return png


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    levels = [int(a) for a in sys.argv[2:]] or DEFAULT
    tiles = []
    with tempfile.TemporaryDirectory() as folder:
        for level in levels:
            tiles.append(shrink(*read_png(shoot(level, folder)), SHRINK))
    tw, th = tiles[0][0], tiles[0][1]
    gap = 6
    cols = min(COLUMNS, len(tiles))
    rows_n = (len(tiles) + cols - 1) // cols
    width, height = cols * tw + (cols + 1) * gap, rows_n * th + (rows_n + 1) * gap
    background = bytes((0x2B, 0x26, 0x3A)) * width
    sheet = [bytearray(background) for _ in range(height)]
    for i, (w, h, rows) in enumerate(tiles):
        x0 = gap + (i % cols) * (tw + gap)
        y0 = gap + (i // cols) * (th + gap)
        for y in range(min(h, th)):
            sheet[y0 + y][x0 * 3:(x0 + min(w, tw)) * 3] = rows[y][:min(w, tw) * 3]
    write_png(sys.argv[1], width, height, [bytes(r) for r in sheet])
    print("%s: levels %s" % (sys.argv[1], " ".join(str(n + 1) for n in levels)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The browser build end to end, in Debian's headless Chromium on its software WebGL 2:
the page loads, Play is tapped by touch, level 1 is won by its stored line (content/Solutions),
the page is reloaded and level 1 is found won. The main screen is compared with the desktop
build's at the same moment. Prints the figures (download, first frames, frames per second).

  browser_e2e.py --site build/web/site --desktop build/debug/src/velloran --out DIR

Run it under a display (xvfb-run) for the desktop build's window.
"""
import argparse
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, BrowserError  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WIDTH, HEIGHT = 720, 1280
PLAY = "Canvas/StartPanel/PlayButton"
LEVEL_1 = "Canvas/ChooseLevelPanel/LevelItemRoot/UnPassedLevelItem"
LEVEL_1_WON = "Canvas/ChooseLevelPanel/LevelItemRoot/PassedLevelItem"
TIP_CLOSE = "Canvas/TipsRoot/Tips/CloseButton"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def serve(site):
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), site, "0"],
                              stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    port = re.search(r":(\d+)/", line)
    check(port, f"the page server did not start: {line!r}")
    return server, int(port.group(1))


def tap_point(browser, path):
    # Right after a reload the page's Module exists before its runtime does: nothing to tap yet.
    answer = browser.evaluate(
        "typeof Module !== 'undefined' && typeof Module.ccall === 'function' ? "
        f"Module.ccall('velloran_tap_point', 'string', ['string'], [{json.dumps(path)}]) : ''")
    if not answer:
        return None
    x, y = answer.split()
    return float(x), float(y)


def wait_tap_point(browser, path, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        point = tap_point(browser, path)
        if point:
            return point
        time.sleep(0.1)
    raise Failure(f"'{path}' could not be tapped within {timeout} s")


def touch(browser, path, timeout=30, settle=0.0):
    """Taps `path` by touch where the game's tap aim says; `settle` seconds after it can first be
    tapped (a popup's entrance takes no touches), at the point it then has."""
    wait_tap_point(browser, path, timeout)
    if settle:
        time.sleep(settle)
    x, y = wait_tap_point(browser, path, timeout)
    browser.tap(x, y)
    return x, y


def stats(browser):
    return browser.evaluate("JSON.stringify(velloranStats)")


def frames_per_second(browser, seconds):
    start = browser.evaluate("velloranStats.frames")
    time.sleep(seconds)
    return (browser.evaluate("velloranStats.frames") - start) / seconds


def read_png(path):
    """Width, height and RGB rows of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    check(depth == 8 and colour in (2, 6) and interlace == 0, f"{path}: unsupported PNG kind")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 3 else
                    bytes(v for j, v in enumerate(line) if j % 4 != 3))
        previous = line
    return width, height, rows


def compare(png_a, png_b):
    """Share of pixels whose largest channel difference exceeds 24, and the mean difference."""
    wa, ha, a = read_png(png_a)
    wb, hb, b = read_png(png_b)
    check((wa, ha) == (wb, hb), f"screenshots differ in size: {wa}x{ha} and {wb}x{hb}")
    far, total = 0, 0
    for ra, rb in zip(a, b):
        for x in range(0, len(ra), 3):
            d = max(abs(ra[x] - rb[x]), abs(ra[x + 1] - rb[x + 1]), abs(ra[x + 2] - rb[x + 2]))
            far += d > 24
            total += abs(ra[x] - rb[x]) + abs(ra[x + 1] - rb[x + 1]) + abs(ra[x + 2] - rb[x + 2])
    return far / (wa * ha), total / (3 * wa * ha)


def desktop_run(binary, out):
    """The desktop build's main screen at the same moment (the frame after the main scene has
    settled) and its frame rate on the same screen, in a 720x1280 window."""
    data = tempfile.mkdtemp(prefix="velloran-desktop-")
    shot = os.path.join(out, "desktop-main.png")
    frame_log = os.path.join(data, "frames.tsv")
    subprocess.run([binary, "--content", os.path.join(ROOT, "content"), "--data-dir", data,
                    "--lang", "en", "--screenshot", shot, "--at-frame", "300", "--frames", "600",
                    "--frame-log", frame_log], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=300)
    with open(frame_log) as f:
        rows = [line.split("\t") for line in f.read().splitlines()[1:]]
    walls = [float(r[1]) for r in rows[300:]]
    shutil.rmtree(data, ignore_errors=True)
    return shot, 1000.0 * len(walls) / sum(walls)


def download_size(site):
    total = 0
    for name in os.listdir(site):
        with open(os.path.join(site, name), "rb") as f:
            total += len(gzip.compress(f.read(), 9))
    return total


def play(args, browser, port, out, report):
    browser.navigate(f"http://127.0.0.1:{port}/?lang=en")
    browser.wait_for("window.velloranStats && velloranStats.mainSceneFrameMs", 180,
                     "the main screen")
    s = json.loads(stats(browser))
    report["first_frame_ms"] = round(s["firstFrameMs"])
    report["main_screen_frame_ms"] = round(s["mainSceneFrameMs"])
    wait_tap_point(browser, PLAY, 30)
    time.sleep(3)  # the title settles
    browser.screenshot(os.path.join(out, "browser-main.png"))
    report["fps_main_screen"] = round(frames_per_second(browser, 5), 1)

    touch(browser, PLAY)
    touch(browser, LEVEL_1, settle=1.0)
    touch(browser, TIP_CLOSE, settle=1.5)
    with open(os.path.join(ROOT, "content", "Solutions", "0.json")) as f:
        line = json.load(f)["win"]
    first = line[0]["tap"]
    wait_tap_point(browser, first, 30)
    time.sleep(1.5)  # the level stands still before its first tap, as the level checker's does
    browser.screenshot(os.path.join(out, "browser-level.png"))
    report["fps_level"] = round(frames_per_second(browser, 3), 1)
    for step in line:
        time.sleep(step.get("after", 0))
        touch(browser, step["tap"], timeout=5)
    wait_tap_point(browser, "WinPopup", 30)
    time.sleep(1.5)  # the popup's entrance
    browser.screenshot(os.path.join(out, "browser-win.png"))
    # What the game reported saved is in IndexedDB once the page's sync after it has ended.
    browser.wait_for("velloranStats.syncs > 0", 10, "saved progress reaching IndexedDB")
    time.sleep(1)

    # A marker on the old page tells when the new one has replaced it.
    browser.evaluate("window.velloranBeforeReload = true")
    browser.reload()
    browser.wait_for("!window.velloranBeforeReload && window.velloranStats && "
                     "velloranStats.mainSceneFrameMs", 180, "the main screen after the reload")
    wait_tap_point(browser, PLAY, 30)
    touch(browser, PLAY, settle=2.0)
    wait_tap_point(browser, LEVEL_1_WON, 30)
    browser.screenshot(os.path.join(out, "browser-reloaded-grid.png"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--desktop", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    report = {"download_gzip_bytes": download_size(args.site)}

    desktop_shot, report["desktop_fps_main_screen"] = desktop_run(args.desktop, args.out)
    report["desktop_fps_main_screen"] = round(report["desktop_fps_main_screen"], 1)

    server, port = serve(args.site)
    profile = tempfile.mkdtemp(prefix="velloran-chromium-")
    browser = Browser(profile, WIDTH, HEIGHT)
    ok = False
    try:
        browser.open_page()
        browser.emulate_phone(WIDTH, HEIGHT)
        play(args, browser, port, args.out, report)
        far, mean = compare(os.path.join(args.out, "browser-main.png"), desktop_shot)
        report["main_screen_vs_desktop"] = {"pixels_off_by_more_than_24": round(far, 4),
                                            "mean_difference": round(mean, 2)}
        # The same renderer on another GL: edges and the animated pointer may differ a little.
        check(far < 0.03, f"the browser's main screen differs from the desktop's: {far:.1%} of "
                          "the pixels are off by more than 24")
        ok = True
    except (Failure, BrowserError) as e:
        print(f"browser e2e: FAILED: {e}", file=sys.stderr)
        try:
            browser.screenshot(os.path.join(args.out, "browser-failure.png"))
            print("\n".join(browser.evaluate("velloranStats.log").__iter__()), file=sys.stderr)
        except Exception:
            pass
    finally:
        browser.close()
        server.terminate()
        server.wait()
        shutil.rmtree(profile, ignore_errors=True)
    print(json.dumps(report, indent=1))
    print("browser e2e: " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

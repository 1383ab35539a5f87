#!/usr/bin/env python3
"""Packs the game's content for the browser build into OUT/content and OUT/fonts.

The content is copied as it is, except the music, re-encoded at a lower Vorbis quality (the
short sounds are small already). The UI font is cut down to the characters the content's texts
use, the characters the leaderboard's name check accepts (CJK ideographs U+4E00..U+9FA5, ASCII
letters and digits) and printable ASCII: a phone downloads a few megabytes less.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

MUSIC_QUALITY = "0"  # oggenc -q: about 64 kb/s for stereo at 48 kHz


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def content_characters(content):
    chars = set()
    for root, _, files in os.walk(content):
        for name in files:
            if name.endswith(".json"):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    for s in strings(json.load(f)):
                        chars.update(s)
    return chars


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: pack.py CONTENT_DIR FONT_FILE OUT_DIR")
    content, font, out = sys.argv[1:]
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(content, os.path.join(out, "content"),
                    ignore=shutil.ignore_patterns("Test", "Solutions", "*.md"))
    music = os.path.join(out, "content", "Music")
    for name in sorted(os.listdir(music)) if os.path.isdir(music) else []:
        if not name.endswith(".ogg"):
            continue
        path = os.path.join(music, name)
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "music.wav")
            subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
            subprocess.run(["oggenc", "-Q", "-q", MUSIC_QUALITY, "-o", path, wav], check=True)

    chars = content_characters(content)
    chars.update(chr(c) for c in range(0x20, 0x7F))
    chars.update(chr(c) for c in range(0x4E00, 0x9FA6))
    chars.update("…★☆✓×←→↑↓·—“”‘’、。，！？：；（）《》【】")
    os.makedirs(os.path.join(out, "fonts"))
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write("".join(sorted(c for c in chars if c.isprintable() or c == " ")))
        text_file = f.name
    try:
        subprocess.run(["pyftsubset", font, "--font-number=0", f"--text-file={text_file}",
                        "--no-hinting", "--desubroutinize", "--layout-features=*",
                        f"--output-file={os.path.join(out, 'fonts', 'ui.ttf')}"], check=True)
    finally:
        os.unlink(text_file)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Every character of every game text that the desktop's font draws is in the cut-down font the
web build packages: the texts of the C++ literals of the game's code and every string of its
scene files, tables and other packaged data, read here on their own (not by the list the build
cuts the fonts with). First a font cut without one game character must be caught.

    fonts_check.py SOURCE_DIR FONTS_DIR   (FONTS_DIR holds families.txt and the packaged fonts)
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import unicodedata
import xml.etree.ElementTree as ET

from fontTools import subset
from fontTools.ttLib import TTFont

CODE_FOLDERS = ("engine", "framework", "platform", "tools", "core", "upgrades", "boosters",
                "daily", "screens", "sim", "app")
# A C++ string literal (any prefix), its escapes still written out.
LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
ESCAPES = re.compile(r"\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]+|[0-7]{1,3}|.)")
SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'"}


def unescape(body):
    def one(m):
        e = m.group(1)
        if e[0] in "uU":
            return chr(int(e[1:], 16))
        return SIMPLE.get(e, "")  # \x and octal bytes are parts of UTF-8 the file spells out
    return ESCAPES.sub(one, body)


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_of(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings_of(item)


def game_texts(root):
    for folder in CODE_FOLDERS:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                        for m in LITERAL.finditer(f.read()):
                            yield unescape(m.group(1))
    for dirpath, _, names in os.walk(os.path.join(root, "assets")):
        for name in names:
            path = os.path.join(dirpath, name)
            if name.endswith(".json"):
                with open(path, encoding="utf-8") as f:
                    yield from strings_of(json.load(f))
            elif name.endswith(".xml"):
                for element in ET.parse(path).iter():
                    yield element.text or ""
                    yield from element.attrib.values()


def cmap(path):
    font = TTFont(path, lazy=True)
    return set(font.getBestCmap() or {})


def missing(chars, full_font, packaged_font):
    full, packaged = cmap(full_font), cmap(packaged_font)
    return sorted(c for c in chars if ord(c) in full and ord(c) not in packaged)


def main():
    root, fonts = sys.argv[1], sys.argv[2]
    chars = {c for text in game_texts(root) for c in text
             if unicodedata.category(c) not in ("Cc", "Cs")}
    chinese = [c for c in chars if 0x4E00 <= ord(c) <= 0x9FFF]
    assert len(chinese) > 100, "the game's Chinese texts were not found"
    failed = False
    with open(os.path.join(fonts, "families.txt"), encoding="utf-8") as f:
        rows = [line.strip().split("=", 1) for line in f if "=" in line]
    for family, file in rows:
        packaged = os.path.join(fonts, os.path.basename(file))
        full = subprocess.run(["fc-match", "-f", "%{file}", family], check=True,
                              capture_output=True, text=True).stdout
        if family == "Droid Sans Fallback":
            # The check itself: the same font cut without one game character is caught.
            left_out = chinese[0]
            with tempfile.TemporaryDirectory() as tmp:
                cut = os.path.join(tmp, "cut.ttf")
                subset.main([full, "--text=" + "".join(c for c in chars if c != left_out),
                             "--output-file=" + cut])
                assert missing(chars, full, cut) == [left_out], "a missing glyph went unseen"
        lost = missing(chars, full, packaged)
        if lost:
            failed = True
            print(f"{packaged} lacks {len(lost)} characters of the game's texts that {full} "
                  f"draws: {''.join(lost)}")
    print("fonts_check:", "FAILED" if failed else f"{len(chars)} characters, all in the fonts")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Every character the game can show: printable ASCII and every other character written in the
game's sources and packaged assets (texts in C++ literals, scene files, tables), escapes read.
The web build cuts its fonts down to these.

    text_chars.py SOURCE_DIR OUT.txt
"""
import json
import os
import re
import sys
import unicodedata

# The folders whose files hold the game's texts.
TEXT_FOLDERS = ("engine", "framework", "platform", "tools", "core", "upgrades", "boosters",
                "daily", "screens", "sim", "app", "assets")
TEXT_ENDINGS = (".cpp", ".h", ".json", ".xml", ".txt")
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from json_strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from json_strings(item)


def text_files(root):
    for folder in TEXT_FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(TEXT_ENDINGS):
                    yield os.path.join(dirpath, name)


def characters(root):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in text_files(root):
        with open(path, encoding="utf-8", errors="ignore") as f:
            text = f.read()
        chars.update(c for c in text if ord(c) >= 0x80)
        for m in ESCAPE.finditer(text):
            chars.add(chr(int(m.group(1) or m.group(2), 16)))
        if path.endswith(".json"):
            try:
                for s in json_strings(json.loads(text)):
                    chars.update(c for c in s if ord(c) >= 0x80)
            except ValueError:
                pass
    # Controls and surrogates are never drawn; spaces (a no-break or an ideographic one) are.
    return sorted(c for c in chars if unicodedata.category(c) not in ("Cc", "Cs"))


def main():
    root, out = sys.argv[1], sys.argv[2]
    text = "".join(characters(root))
    old = None
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            old = f.read()
    if text != old:  # an unchanged list leaves the fonts as they are
        with open(out, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()

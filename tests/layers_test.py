#!/usr/bin/env python3
"""The layers include only what lies below them: keymap/ nothing of ours, engine/ keymap/,
cli/ and fix/ the engine and keymap/, vcl/ keymap/, app/ vcl/ and keymap/. An include is
looked for in the file's own folder first, then in the folders below it; one that is found
only in a folder it may not use is named.

    layers_test.py SOURCE_DIR
"""
import os
import re
import sys

BELOW = {
    "keymap": [],
    "engine": ["keymap"],
    "cli": ["engine", "keymap"],
    "fix": ["engine", "keymap"],
    "vcl": ["keymap"],
    "app": ["vcl", "keymap"],
}

root = sys.argv[1]
wrong = []
for layer, below in BELOW.items():
    folder = os.path.join(root, layer)
    for name in sorted(os.listdir(folder)):
        if not name.endswith((".cpp", ".h", ".inc")):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                found = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                if not found:
                    continue
                header = found.group(1)
                # The folder each place would take it from ("../cli/files.h" is cli's).
                homes = []
                for place in [layer] + below + list(BELOW):
                    path = os.path.normpath(os.path.join(root, place, header))
                    if os.path.exists(path):
                        homes.append(os.path.relpath(path, root).split(os.sep)[0])
                if homes and homes[0] not in [layer] + below:
                    wrong.append("%s/%s:%d includes %s of %s/" % (
                        layer, name, number, header, homes[0]))
for line in wrong:
    print(line)
print("%d includes against the layers" % len(wrong))
sys.exit(1 if wrong else 0)

#!/usr/bin/env python3
"""Word by word on the labelled sample (tests/words/sample.tsv), with the small dictionaries made
for it: every line the sample records as right must still come out as meant.

    words_sample_test.py KOLVIX_CONVERT
    words_sample_test.py --windows WINERUN... KOLVIX_CONVERT.EXE   the Windows program under Wine

Lines recorded as wrong may change: they are reported, and tools/make-words-sample records
them again.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "words")

rows = []
for number, row in enumerate(open(os.path.join(FOLDER, "sample.tsv"), encoding="utf-8"), 1):
    if not row.startswith("#"):
        mode, source, typed, meant, given = row.rstrip("\n").split("\t")
        rows.append((number, mode, source, typed, meant, given or meant))

windows = sys.argv[1] == "--windows"
command = sys.argv[2:] if windows else sys.argv[1:2]
dictionaries = os.path.join(FOLDER, "dictionaries")
if windows:  # Wine's drive Z: is the root
    dictionaries = "Z:" + dictionaries.replace("/", "\\")
environment = {k: v for k, v in os.environ.items() if k != "DICPATH"}
result = subprocess.run(
    command + ["--dictionaries", dictionaries],
    input="".join(typed + "\n" for _, _, _, typed, _, _ in rows).encode(),
    stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment)
if result.returncode != 0 or result.stderr:
    sys.exit("kolvix-convert ended %d: %s" % (result.returncode, result.stderr.decode()))
got = result.stdout.decode().split("\n")[:-1]
if len(got) != len(rows):
    sys.exit("%d lines in, %d out" % (len(rows), len(got)))

broken, fixed, moved = [], [], []
by_mode = {}
for (number, mode, source, typed, meant, expected), line in zip(rows, got):
    right, count = by_mode.get(mode, (0, 0))
    by_mode[mode] = (right + (line == meant), count + 1)
    if line == expected:
        continue
    case = "sample.tsv:%d (%s, %s)\n  typed: %s\n  meant: %s\n  gives: %s" % (
        number, mode, source, typed, meant, line)
    if expected == meant:
        broken.append(case)
    elif line == meant:
        fixed.append(case)
    else:
        moved.append(case)

print("words sample: " + ", ".join("%s %d/%d" % (mode, right, count)
                                   for mode, (right, count) in by_mode.items()))
for title, cases in (("now right, recorded as wrong", fixed),
                     ("still wrong, differently", moved),
                     ("BROKEN: recorded as right", broken)):
    if cases:
        print("\n%s (%d):\n%s" % (title, len(cases), "\n".join(cases)))
if fixed or moved:
    print("\ntools/make-words-sample records the sample's lines as they come out now")
sys.exit(1 if broken else 0)

#!/usr/bin/env python3
"""kolvix-convert's figures: throughput against cat and sed, peak memory, and real text.

    convert_bench.py KOLVIX_CONVERT WORK_DIR

Throughput: 256 MiB of mixed Arabic and English lines through one pipe, against `cat` through
the same pipe and GNU sed doing the window's 33 pairs with `y///`. Memory: the peak resident
size converting 1 GiB from a pipe. Real text: the Arabic translations on this machine (its
gettext catalogs) and their English originals, mistyped key by key with XKB's us and ara
layouts, then restored with each key set; the share of lines that come back exactly.
"""
import gettext
import glob
import importlib.util
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location(
    "layout", os.path.join(HERE, "..", "tools", "make-layout-table.py"))
layout = importlib.util.module_from_spec(found)
found.loader.exec_module(layout)

program, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)


def figure(name, floor, ratio, goal):
    print("figure\t%s\t%s\t%.3f\t%s" % (name, floor, ratio, goal), flush=True)


def keyboards():
    """Per key and level, what each layout types: {(key, level): (english, arabic)}."""
    table = layout.keysyms()
    us, ara = layout.basic_symbols("us"), layout.basic_symbols("ara")
    typed = {}
    for key in layout.MAIN_BLOCK:
        for level in (1, 2):
            english, _ = layout.characters(us[key][level - 1], table)
            arabic, _ = layout.characters(ara[key][level - 1], table)
            typed[(key, level)] = ("".join(map(chr, english)), "".join(map(chr, arabic)))
    return typed


def corpus():
    """(English original, Arabic translation) pairs of one line each from the catalogs."""
    pairs = set()
    for path in glob.glob("/usr/share/locale/ar/LC_MESSAGES/*.mo"):
        try:
            catalog = gettext.GNUTranslations(open(path, "rb"))._catalog
        except Exception:
            continue
        for english, arabic in catalog.items():
            if isinstance(english, str) and english and arabic and "\n" not in english + arabic \
                    and "\x00" not in english:
                pairs.add((english, arabic))
    return sorted(pairs)


def mistype(text, by_char):
    """The text as the keys that type it on one layout give it on the other; longest first."""
    out, i = [], 0
    while i < len(text):
        for length in (2, 1):
            piece = text[i:i + length]
            if len(piece) == length and piece in by_char:
                out.append(by_char[piece])
                i += length
                break
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def run(arguments, data):
    return subprocess.run([program] + arguments, input=data, stdout=subprocess.PIPE,
                          check=True).stdout


def real_text():
    typed = keyboards()
    english_to_arabic = {e: a for e, a in typed.values() if e != a}
    arabic_to_english = {a: e for e, a in typed.values() if e != a}
    pairs = corpus()
    print("real text: %d lines from this machine's Arabic catalogs" % len(pairs))
    for direction, originals, by_char in (
            ("arabic", [a for _, a in pairs], arabic_to_english),
            ("english", [e for e, _ in pairs], english_to_arabic)):
        mistyped = "\n".join(mistype(line, by_char) for line in originals) + "\n"
        for keys in ("pairs", "layout"):
            restored = run(["--to", direction, "--keys", keys],
                           mistyped.encode()).decode().split("\n")[:-1]
            share = sum(r == o for r, o in zip(restored, originals)) / len(originals)
            print("real text: typed on the wrong layout, meant as %s, restored with --keys %s: "
                  "%.1f%% of lines" % (direction, keys, share * 100))
            figure("real %s lines restored, --keys %s" % (direction, keys), "all lines", share, "-")


def throughput():
    sample = ("hgsghl ugd;l, ;dt pHg;? this line was typed right\n"
              "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 \u0648\u0631\u062d\u0645\u0629 \u0627\u0644\u0644\u0647\n"
              "Ylhk hgHvrhl: 1234 (fdk hgrmsdk)\n").encode()
    path = os.path.join(work, "mixed.txt")
    size = 256 << 20
    if not os.path.exists(path) or os.path.getsize(path) != size:
        block = sample * (65536 // len(sample) + 1)
        with open(path, "wb") as out:
            written = 0
            while written < size:
                piece = block[:size - written]
                out.write(piece)
                written += len(piece)

    def took(command):
        start = time.perf_counter()
        subprocess.run(["sh", "-c", command + " >/dev/null"], check=True)
        return time.perf_counter() - start

    # cat and the converter take turns, so that a busy moment of the machine falls on both;
    # each keeps its best time.
    turns = {"cat": "cat '%s' | cat" % path}
    for keys in ("layout", "pairs"):
        turns[keys] = "cat '%s' | '%s' --keys %s" % (path, program, keys)
    best = {}
    for _ in range(7):
        for name, command in turns.items():
            best[name] = min(best.get(name, float("inf")), took(command))
    cat = best["cat"]
    pairs = "".join(chr(k) for k in b"',./;[\\]acdefghijklmnopqrstuvwxyz")
    arabic = subprocess.run([program, "--keys", "pairs", "--to", "arabic"], input=pairs.encode(),
                            stdout=subprocess.PIPE, check=True).stdout.decode()
    sed = min(took("cat '%s' | LC_ALL=C.UTF-8 sed 'y/%s/%s/'" % (
        path, pairs.replace("\\", "\\\\").replace("/", "\\/").replace("'", "'\\''"), arabic))
        for _ in range(3))
    for keys in ("layout", "pairs"):
        ours = best[keys]
        print("throughput, --keys %s: %.0f MB/s; cat %.0f MB/s; sed %.0f MB/s" % (
            keys, size / ours / 1e6, size / cat / 1e6, size / sed / 1e6))
        figure("kolvix-convert --keys %s, 256 MiB through a pipe" % keys, "cat", cat / ours,
               ">= 0.5")
        figure("kolvix-convert --keys %s against sed y/// of the 33 pairs" % keys, "GNU sed",
               sed / ours, ">= 20")


def memory():
    # 1 GiB: about a MiB of whole lines, 1024 times through the converter's pipe. GNU time
    # measures it: a child of this Python would count Python's own pages from before its exec.
    sample = open(os.path.join(work, "mixed.txt"), "rb").read(1 << 20)
    sample = sample[:sample.rfind(b"\n") + 1]
    with open(os.path.join(work, "sample.txt"), "wb") as out:
        out.write(sample)
    report = subprocess.run(
        ["sh", "-c", "for i in $(seq 1024); do cat '%s'; done | /usr/bin/time -f %%M '%s' "
         ">/dev/null" % (os.path.join(work, "sample.txt"), program)],
        stderr=subprocess.PIPE, check=True).stderr.decode().split()
    peak = int(report[-1]) / 1024
    print("memory: converting 1 GiB from a pipe, peak resident size %.1f MiB" % peak)
    figure("kolvix-convert peak memory on 1 GiB, MiB", "16 MiB", peak / 16, "<= 1")


throughput()
memory()
real_text()

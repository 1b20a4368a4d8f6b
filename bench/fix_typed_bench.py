#!/usr/bin/python3
"""KolvixFix's "fix what I just typed" in Wine's Notepad: the time from the key to the fixed run in
place, for one word and for a run of 100 keys, against the floor of typing the same characters
into Notepad by SendInput. The runs are typed as X key events on the virtual display (the fix
ignores injected keys), on the US layout under code page 1252.

    fix_typed_bench.py WINDOWS_BUILD

Runs in the Wine session of the Windows benchmarks. Debian's Python, for python3-xlib.
"""
import os
import statistics
import subprocess
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

build = os.path.abspath(sys.argv[1])
root = os.path.join(build, "wine")
winerun = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "winerun"),
           "--root", root, "--cp", "1252"]
session = dict(line.strip().split("=", 1) for line in open(os.path.join(root, "session"))
               if "=" in line)
screen = session["DISPLAY"].strip("'\"")
x = display.Display(screen)
subprocess.run(["setxkbmap", "-display", screen, "-layout", "us"], check=True)
SPELLED = {" ": "space", ";": "semicolon"}
ROUNDS = 7

SALAM = "\u0627\u0644\u0633\u0644\u0627\u0645"
ALAIKUM = "\u0639\u0644\u064a\u0643\u0645"
# (name, the keys as the US layout names them, what the fix makes of them)
CASES = [
    ("one word", "hgsghl", SALAM),
    ("a run of 100 keys", ("hgsghl ugd;l " * 8)[:99] + "l",
     ((SALAM + " " + ALAIKUM + " ") * 8)[:99] + "\u0645"),
]


def run(program, *arguments):
    done = subprocess.run(winerun + [os.path.join(build, program)] + list(arguments),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit("fix_typed_bench: %s %s: %s" % (program, arguments[0], done.stderr.decode()))
    return done.stdout.decode()


def eventually(check, patience=20):
    start = time.time()
    while time.time() - start < patience:
        if check():
            return True
        time.sleep(0.1)
    return False


def type_keys(keys):
    for key in keys:
        code = x.keysym_to_keycode(XK.string_to_keysym(SPELLED.get(key, key)))
        xtest.fake_input(x, X.KeyPress, code)
        xtest.fake_input(x, X.KeyRelease, code)
    x.sync()


def notepad_text():
    return run("tests/kolvixctl.exe", "notepad-text")


def main():
    processes = [subprocess.Popen(winerun + [os.path.join(build, "fix", "KolvixFix.exe")]),
                 subprocess.Popen(winerun + ["notepad.exe"])]
    try:
        if not eventually(lambda: subprocess.run(
                winerun + [os.path.join(build, "tests", "kolvixctl.exe"), "notepad-text"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0):
            sys.exit("fix_typed_bench: Notepad did not start")
        for name, keys, fixed in CASES:
            fixes, floors = [], []
            # The first round loads the dictionaries: not counted.
            for round in range(ROUNDS + 1):
                floors.append(float(run("bench/notepad_timer.exe", "type", fixed)))
                run("bench/notepad_timer.exe", "type", "")
                type_keys(keys)
                if not eventually(lambda: notepad_text() == keys):
                    sys.exit("fix_typed_bench: typed, Notepad shows %r" % notepad_text())
                fixes.append(float(run("bench/notepad_timer.exe", "fix", fixed)))
            fix, floor = statistics.median(fixes[1:]), statistics.median(floors[1:])
            print("KolvixFix, %s typed: key to the fixed run %.1f ms, typing it by SendInput "
                  "%.1f ms (median of %d)" % (name, fix, floor, ROUNDS))
            print("figure\tKolvixFix, %s typed, key to fixed run\ttyping it by SendInput\t"
                  "%.3f\t<= 1.5" % (name, fix / floor))
    finally:
        for program in ("notepad.exe", "KolvixFix.exe"):
            subprocess.run(["pkill", "-f", program], stderr=subprocess.DEVNULL)
        for process in processes:
            process.wait()


main()

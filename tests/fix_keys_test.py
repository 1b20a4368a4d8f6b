#!/usr/bin/python3
"""KolvixFix with real key events: a line typed into Wine's Notepad with the wrong XKB layout
active, selected with Ctrl+A and fixed with the Pause key, all as X key events on the virtual
display; then Ctrl+Z brings the typed line back. Both ways. Then ten fixes in a row with a
clipboard manager on the display, which reads every new clipboard content at once.

    fix_keys_test.py WINDOWS_BUILD

Runs in the Wine session of the Windows tests (its virtual display). Debian's Python, for
python3-xlib.
"""
import os
import subprocess
import sys
import threading
import time

from Xlib import X, XK, display
from Xlib.ext import xfixes, xtest

build = os.path.abspath(sys.argv[1])
root = os.path.join(build, "wine")
winerun = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "winerun"),
           "--root", root]
session = dict(line.strip().split("=", 1) for line in open(os.path.join(root, "session"))
               if "=" in line)
screen = session["DISPLAY"].strip("'\"")
x = display.Display(screen)


def ctl(*command):
    done = subprocess.run(winerun + [os.path.join(build, "tests", "kolvixctl.exe")] + list(command),
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return done.stdout.decode() if done.returncode == 0 else None


def eventually(check, patience=20):
    start = time.time()
    while time.time() - start < patience:
        if check():
            return True
        time.sleep(0.2)
    return False


def layout(name):
    subprocess.run(["setxkbmap", "-display", screen, "-layout", name], check=True)


def keycode(name):
    """The key of a US keysym name, wherever the layout active puts other characters on it."""
    return KEYS[name]


def tap(*names):
    codes = [keycode(name) for name in names]
    for code in codes:
        xtest.fake_input(x, X.KeyPress, code)
    for code in reversed(codes):
        xtest.fake_input(x, X.KeyRelease, code)
    x.sync()
    time.sleep(0.05)


# The keys, by what they type on the US layout.
layout("us")
KEYS = {name: x.keysym_to_keycode(XK.string_to_keysym(name))
        for name in list("abcdefghijklmnopqrstuvwxyz") + ["semicolon", "space", "Control_L",
                                                          "Shift_L", "Pause"]}
SPELLED = {";": "semicolon", " ": "space"}

cases = [
    # (the layout on, the keys pressed as the US layout names them, what Notepad shows, meant)
    ("us", "hgsghl ugd;l", "hgsghl ugd;l", "\u0627\u0644\u0633\u0644\u0627\u0645 "
                                           "\u0639\u0644\u064a\u0643\u0645"),
    ("ara", "hello world", "\u0627\u062b\u0645\u0645\u062e \u0635\u062e\u0642\u0645\u064a",
     "hello world"),
]


class ClipboardManager(threading.Thread):
    """Reads every new owner's clipboard as text at once, as desktop clipboard managers do."""

    def __init__(self):
        super().__init__(daemon=True)
        self.x = display.Display(screen)
        self.window = self.x.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.clipboard = self.x.intern_atom("CLIPBOARD")
        self.text = self.x.intern_atom("UTF8_STRING")
        self.property = self.x.intern_atom("KOLVIX_MANAGER")
        self.x.xfixes_query_version()
        self.x.xfixes_select_selection_input(self.window, self.clipboard,
                                             xfixes.XFixesSetSelectionOwnerNotifyMask)
        self.reads = 0
        self.stopping = False

    def run(self):
        while not self.stopping:
            if not self.x.pending_events():
                time.sleep(0.01)
                continue
            event = self.x.next_event()
            if event.type == self.x.extension_event.SetSelectionOwnerNotify[0]:
                self.window.convert_selection(self.clipboard, self.text, self.property,
                                              X.CurrentTime)
                self.x.flush()
            elif event.type == X.SelectionNotify and event.property != X.NONE:
                self.window.get_full_property(self.property, X.AnyPropertyType)
                self.reads += 1


def start(processes, options=()):
    fix = subprocess.Popen(winerun + list(options) + [os.path.join(build, "fix", "KolvixFix.exe")])
    notepad = subprocess.Popen(winerun + list(options) + ["notepad.exe"])
    processes += [fix, notepad]
    return eventually(lambda: ctl("fix-said") is not None and ctl("notepad-text") == "")


def stop(processes):
    for program in ("notepad.exe", "KolvixFix.exe"):
        subprocess.run(winerun + ["taskkill.exe", "/f", "/im", program],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for process in processes:
        process.wait(30)


def with_manager():
    """Ten fixes in a row, each pasted and said so, while a manager reads the clipboard."""
    layout("us")
    manager = ClipboardManager()
    manager.start()
    processes = []
    problems = []
    try:
        if not start(processes):
            return ["KolvixFix and Notepad did not start"]
        keys, meant = cases[0][1], cases[0][3]
        for round in range(10):
            tap("Control_L", "a")
            for key in keys:
                tap(SPELLED.get(key, key))
            if not eventually(lambda: ctl("notepad-text") == keys, 10):
                problems.append("round %d: typed, Notepad shows %r" % (round, ctl("notepad-text")))
                break
            tap("Control_L", "a")
            ctl("fix-unsay")
            tap("Pause")
            if not eventually(lambda: ctl("notepad-text") == meant and ctl("fix-said") == "Fixed.",
                              10):
                problems.append("round %d: Notepad shows %r, KolvixFix said %r" % (
                    round, ctl("notepad-text"), ctl("fix-said")))
            ctl("fix-unsay")
        if not manager.reads:
            problems.append("the manager never read the clipboard")
    finally:
        manager.stopping = True
        stop(processes)
    return problems


def typed_run():
    """Nothing selected: the key fixes what was just typed, from the first wrong word on, and a
    second press puts it back. On code page 1252, where Wine's one layout is the US one."""
    layout("us")
    processes = []
    problems = []
    try:
        if not start(processes, ["--cp", "1252"]):
            return ["KolvixFix and Notepad did not start"]
        tap("Shift_L", "i")
        for key in " said hgsghl":
            tap(SPELLED.get(key, key))
        typed = "I said hgsghl"
        if not eventually(lambda: ctl("notepad-text") == typed, 10):
            return ["typed, Notepad shows %r" % ctl("notepad-text")]
        tap("Pause")
        meant = "I said \u0627\u0644\u0633\u0644\u0627\u0645"
        if not eventually(lambda: ctl("notepad-text") == meant, 10):
            problems.append("after Pause, Notepad shows %r, KolvixFix said %r" % (
                ctl("notepad-text"), ctl("fix-said")))
        tap("Pause")
        if not eventually(lambda: ctl("notepad-text") == typed, 10):
            problems.append("after a second Pause, Notepad shows %r, KolvixFix said %r" % (
                ctl("notepad-text"), ctl("fix-said")))
        # Typed, then a click inside the text: what the keys did there is no longer known.
        for key in " hgsghl":
            tap(SPELLED.get(key, key))
        ctl("notepad-click")
        ctl("fix-unsay")
        tap("Pause")
        said = "Nothing was changed: nothing is selected, and nothing was just typed here."
        if not eventually(lambda: ctl("fix-said") == said, 10):
            problems.append("after a click and Pause, KolvixFix said %r" % ctl("fix-said"))
        if ctl("notepad-text") != typed + " hgsghl":
            problems.append("after a click and Pause, Notepad shows %r" % ctl("notepad-text"))
    finally:
        stop(processes)
    return problems


def typed_in_console():
    """At a cmd prompt in Wine's console, the same: the run fixed and put back in the line."""
    layout("us")
    processes = [subprocess.Popen(winerun + ["--cp", "1252", os.path.join(build, "fix",
                                                                          "KolvixFix.exe")]),
                 subprocess.Popen(winerun + ["--cp", "1252", "wineconsole", "cmd"])]
    problems = []
    try:
        if not eventually(lambda: ctl("fix-said") is not None and
                          (ctl("console-line") or "").endswith(">")):
            return ["KolvixFix and the console did not start: %r" % ctl("console-line")]
        prompt = ctl("console-line")
        for key in "echo hgsghl":
            tap(SPELLED.get(key, key))
        typed = prompt + "echo hgsghl"
        if not eventually(lambda: ctl("console-line") == typed, 10):
            return ["typed, the console shows %r" % ctl("console-line")]
        tap("Pause")
        meant = prompt + "echo \u0627\u0644\u0633\u0644\u0627\u0645"
        if not eventually(lambda: ctl("console-line") == meant, 10):
            problems.append("after Pause, the console shows %r, KolvixFix said %r" % (
                ctl("console-line"), ctl("fix-said")))
        tap("Pause")
        if not eventually(lambda: ctl("console-line") == typed, 10):
            problems.append("after a second Pause, the console shows %r" % ctl("console-line"))
    finally:
        for program in ("cmd.exe", "conhost.exe", "KolvixFix.exe"):
            subprocess.run(winerun + ["taskkill.exe", "/f", "/im", program],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for process in processes:
            process.wait(30)
    return problems


def password_field(box):
    """Keys typed into a password field are not kept: the key finds nothing to fix there. An edit
    control with the password style, and a field of a program's own that tells accessibility it
    is protected, as a browser's password field does."""
    layout("us")
    processes = [subprocess.Popen(winerun + ["--cp", "1252", os.path.join(build, "fix",
                                                                          "KolvixFix.exe")])]
    problems = []
    try:
        # KolvixFix first, to see the field take the focus.
        if not eventually(lambda: ctl("fix-said") is not None):
            return ["KolvixFix did not start"]
        processes.append(subprocess.Popen(
            winerun + [os.path.join(build, "tests", "kolvixctl.exe"), box]))
        if not eventually(lambda: ctl("password-length") == "0"):
            return ["the password box did not start"]
        for key in "hgsghl":
            tap(key)
        if not eventually(lambda: ctl("password-length") == "6", 10):
            return ["typed, the field holds %r characters" % ctl("password-length")]
        ctl("fix-unsay")
        tap("Pause")
        if not eventually(lambda: (ctl("fix-said") or "").startswith("Nothing was changed"), 10):
            problems.append("after Pause, KolvixFix said %r" % ctl("fix-said"))
        if ctl("password-length") != "6":
            problems.append("the field took %r characters and Backspaces" %
                            ctl("password-length"))
    finally:
        for program in ("kolvixctl.exe", "KolvixFix.exe"):
            subprocess.run(winerun + ["taskkill.exe", "/f", "/im", program],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for process in processes:
            process.wait(30)
    return problems


failures = 0
subprocess.run(winerun + ["reg.exe", "delete", "HKCU\\Software\\Kolvix", "/f"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    for active, keys, typed, meant in cases:
        layout(active)
        processes = []
        problems = []
        if not start(processes):
            problems.append("KolvixFix and Notepad did not start")
        else:
            for key in keys:
                tap(SPELLED.get(key, key))
            if not eventually(lambda: ctl("notepad-text") == typed, 10):
                problems.append("typed %r, Notepad shows %r" % (typed, ctl("notepad-text")))
            # Wine gives Ctrl with a key the character of the X layout's keysym, so under the
            # Arabic one Ctrl+A would type SHEEN where Windows' Arabic layout selects all: the
            # keys after the typing go on the US layout.
            layout("us")
            time.sleep(0.5)
            tap("Control_L", "a")
            tap("Pause")
            if not eventually(lambda: ctl("notepad-text") == meant, 10):
                problems.append("after Pause, Notepad shows %r, KolvixFix said %r" % (
                    ctl("notepad-text"), ctl("fix-said")))
            tap("Control_L", "z")
            if not eventually(lambda: ctl("notepad-text") == typed, 10):
                problems.append("after Ctrl+Z, Notepad shows %r" % ctl("notepad-text"))
        stop(processes)
        what = "%s typed with the %s layout on" % (meant, active)
        if problems:
            failures += 1
            print("FAILED: %s: %s" % (what, "; ".join(problems)))
        else:
            print("ok: %s: fixed by Pause, back with Ctrl+Z" % what)
    for check, what in [
            (typed_run, "what was just typed, fixed with nothing selected and put back by a "
                        "second Pause"),
            (typed_in_console, "what was just typed at a cmd prompt, fixed and put back"),
            (lambda: password_field("password-box"),
             "nothing typed into a password edit control is kept or fixed"),
            (lambda: password_field("protected-box"),
             "nothing typed into a field that accessibility calls protected is kept or fixed"),
            (with_manager, "with a clipboard manager, ten fixes in a row, each pasted and said "
                           "so")]:
        problems = check()
        if problems:
            failures += 1
            print("FAILED: %s: %s" % (what, "; ".join(problems)))
        else:
            print("ok: %s" % what)
finally:
    layout("us")
sys.exit(1 if failures else 0)

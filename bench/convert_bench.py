#!/usr/bin/env python3
"""kolvix-convert's figures: throughput against cat and sed, peak memory, and real text.

    convert_bench.py KOLVIX_CONVERT WORK_DIR [--words] [--windows WINDOWS_BUILD]

Throughput: 256 MiB of mixed Arabic and English lines through one pipe, against `cat` through
the same pipe and GNU sed doing the window's 33 pairs with `y///`. Memory: the peak resident
size converting 1 GiB from a pipe. Real text: the Arabic translations on this machine (its
gettext catalogs) and their English originals, mistyped key by key with XKB's us and ara
layouts, then restored with each key set; the share of lines that come back exactly. Word by
word: the development set (bench/devset.py) against the per-line rule, by source. Windows (with
--windows): the same development set through that build's kolvix-convert.exe under Wine, which
must give the same bytes, and its start and memory with and without the dictionaries.
"""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import devset  # noqa: E402
from devset import corpus, mistype, mistypers  # noqa: E402

program, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
windows = sys.argv[sys.argv.index("--windows") + 1] if "--windows" in sys.argv else None


def figure(name, floor, ratio, goal):
    print("figure\t%s\t%s\t%.3f\t%s" % (name, floor, ratio, goal), flush=True)


def run(arguments, data):
    return subprocess.run([program] + arguments, input=data, stdout=subprocess.PIPE,
                          check=True).stdout


def real_text():
    keys_of = mistypers()
    pairs = corpus()
    print("real text: %d lines from this machine's Arabic catalogs" % len(pairs))
    for direction, originals, by_char in (
            ("arabic", [a for _, a in pairs], keys_of["arabic"]),
            ("english", [e for e, _ in pairs], keys_of["english"])):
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
    # each keeps its best time. A shared machine's busy spells are long (the same program
    # measured 0.47x and 0.55x in best of 7): fifteen turns, and the medians shown beside.
    turns = {"cat": "cat '%s' | cat" % path}
    implementations = available_implementations()
    for implementation in implementations:
        for keys in ("layout", "pairs"):
            turns[(implementation, keys)] = "cat '%s' | KOLVIX_IMPLEMENTATION=%s '%s' --keys %s --by lines" % (
                path, implementation, program, keys)
    times = {name: [] for name in turns}
    for _ in range(15):
        for name, command in turns.items():
            times[name].append(took(command))
    best = {name: min(taken) for name, taken in times.items()}
    median = {name: sorted(taken)[len(taken) // 2] for name, taken in times.items()}
    cat = best["cat"]
    pairs = "".join(chr(k) for k in b"',./;[\\]acdefghijklmnopqrstuvwxyz")
    arabic = subprocess.run([program, "--keys", "pairs", "--to", "arabic"], input=pairs.encode(),
                            stdout=subprocess.PIPE, check=True).stdout.decode()
    sed = min(took("cat '%s' | LC_ALL=C.UTF-8 sed 'y/%s/%s/'" % (
        path, pairs.replace("\\", "\\\\").replace("/", "\\/").replace("'", "'\\''"), arabic))
        for _ in range(3))
    # The portable loops must keep up without AVX-512; with it, more.
    goals = {"portable": ">= 0.5", "avx512": ">= 0.75"}
    for implementation in implementations:
        for keys in ("layout", "pairs"):
            ours = best[(implementation, keys)]
            print("throughput, %s, --keys %s, line by line: %.0f MB/s; cat %.0f MB/s; sed %.0f MB/s"
                  " (medians of the turns: %.0f and %.0f MB/s)"
                  % (implementation, keys, size / ours / 1e6, size / cat / 1e6, size / sed / 1e6,
                     size / median[(implementation, keys)] / 1e6, size / median["cat"] / 1e6))
            figure("kolvix-convert --keys %s --by lines, %s, 256 MiB through a pipe"
                   % (keys, implementation), "cat", cat / ours, goals[implementation])
            figure("kolvix-convert --keys %s --by lines, %s, against sed y/// of the 33 pairs"
                   % (keys, implementation), "GNU sed", sed / ours, ">= 20")


def available_implementations():
    """The implementations this processor runs, as kolvix-convert says; the others are named."""
    here = []
    for implementation in ("portable", "avx512"):
        tried = subprocess.run([program, "--to", "arabic"], input=b"",
                               env=dict(os.environ, KOLVIX_IMPLEMENTATION=implementation),
                               stderr=subprocess.PIPE)
        if tried.returncode == 0:
            here.append(implementation)
        else:
            print("throughput: %s skipped: %s" % (implementation, tried.stderr.decode().strip()))
    return here


def memory():
    # 1 GiB: about a MiB of whole lines, 1024 times through the converter's pipe. GNU time
    # measures it: a child of this Python would count Python's own pages from before its exec.
    sample = open(os.path.join(work, "mixed.txt"), "rb").read(1 << 20)
    sample = sample[:sample.rfind(b"\n") + 1]
    with open(os.path.join(work, "sample.txt"), "wb") as out:
        out.write(sample)
    report = subprocess.run(
        ["sh", "-c", "for i in $(seq 1024); do cat '%s'; done | /usr/bin/time -f %%M '%s' --by lines "
         ">/dev/null" % (os.path.join(work, "sample.txt"), program)],
        stderr=subprocess.PIPE, check=True).stderr.decode().split()
    peak = int(report[-1]) / 1024
    print("memory: converting 1 GiB from a pipe, peak resident size %.1f MiB" % peak)
    figure("kolvix-convert peak memory on 1 GiB, MiB", "16 MiB", peak / 16, "<= 1")




def words_figures():
    """--to auto word by word against the per-line rule, on the development set's lines mistyped
    three ways (whole lines, about 40 % of the words of a line, one word of a line), typed
    right, and Arabic lines with English words typed with either layout on; for each source
    and for all of them."""
    found = devset.sources(work)
    samples = devset.samples(found)
    rules = {"word by word": [], "per line": ["--by", "lines"]}
    print("development set: " + ", ".join(
        "%s %d lines (%s)" % (source, sum(map(len, languages.values())),
                              ", ".join("%s %d" % (language, len(lines))
                                        for language, lines in languages.items() if lines))
        for source, languages in found.items()))

    results = {}
    for rule, options in rules.items():
        for mode, lines in samples.items():
            text = "\n".join("".join(typed) for _, _, _, typed, _ in lines) + "\n"
            out = subprocess.run([program] + options, input=text.encode(), stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, check=True).stdout.decode()
            results[(rule, mode)] = [devset.split(line) for line in out.split("\n")[:-1]]

    def share(hits, total):
        return hits / total if total else 0.0

    def measure(rule, chosen):
        right = {}
        changed = total = b_gh = b_gh_total = 0
        for mode, lines in samples.items():
            hits = count = 0
            for (source, language, original, _, wrong), restored in zip(
                    lines, results[(rule, mode)]):
                if not chosen(source):
                    continue
                count += 1
                hits += restored == original
                for i, token in enumerate(original):
                    if not token.strip():
                        continue
                    if i not in wrong:
                        total += 1
                        changed += i >= len(restored) or restored[i] != token
                    elif language == "english" and ("b" in token or "gh" in token):
                        b_gh_total += 1
                        b_gh += i < len(restored) and restored[i] == token
            right[mode] = share(hits, count)
        return right, share(changed, total), share(b_gh, b_gh_total)

    # The headline figures are of the sources measured from the start; web programs' messages,
    # dense with markup and placeholders, are summed on their own.
    web = ("MediaWiki", "Django")
    groups = [(source, (source,)) for source in found] + [
        ("all", tuple(s for s in found if s not in web)),
        ("web messages", tuple(s for s in found if s in web))]
    web_results = {}
    for source, chosen in groups:
        for rule in rules:
            right, changed, b_gh = measure(rule, lambda s: s in chosen)
            print("words, %s, %s: whole lines %.1f%%, some words %.1f%%, one word %.1f%%, "
                  "mixed lines %.1f%% (English layout on) and %.1f%% (Arabic layout on), "
                  "correct words changed %.2f%%, English words with b or gh %.1f%%" % (
                      source, rule, right["whole lines"] * 100, right["some words"] * 100,
                      right["one word"] * 100, right["mixed, English layout on"] * 100,
                      right["mixed, Arabic layout on"] * 100, changed * 100, b_gh * 100))
            if source == "all":
                results[rule] = (right, changed, b_gh)
            elif source == "web messages":
                web_results[rule] = right
    word, line = results["word by word"], results["per line"]
    figure("auto, whole lines restored: %.1f%% (per-line rule %.1f%%)" % (
        word[0]["whole lines"] * 100, line[0]["whole lines"] * 100), "per-line rule",
        word[0]["whole lines"] / max(line[0]["whole lines"], 1e-9), ">= 1")
    figure("auto, whole lines restored", "98 %", word[0]["whole lines"] / 0.98, ">= 1")
    partly = (word[0]["some words"] + word[0]["one word"]) / 2
    figure("auto, lines with some words mistyped fully right: %.1f%% (per-line rule %.1f%%)" % (
        partly * 100, (line[0]["some words"] + line[0]["one word"]) / 2 * 100), "97 %",
        partly / 0.97, ">= 1")
    mixed = (word[0]["mixed, English layout on"] + word[0]["mixed, Arabic layout on"]) / 2
    figure("auto, Arabic lines with English words, either layout on: %.1f%% (per-line rule "
           "%.1f%%)" % (mixed * 100, (line[0]["mixed, English layout on"] +
                                      line[0]["mixed, Arabic layout on"]) / 2 * 100), "95 %",
           mixed / 0.95, ">= 1")
    if web_results:
        web_mixed = [(web_results[rule]["mixed, English layout on"] +
                      web_results[rule]["mixed, Arabic layout on"]) / 2 for rule in rules]
        figure("auto, web programs' Arabic lines with English words or placeholders, either "
               "layout on: %.1f%% (per-line rule %.1f%%)" % (web_mixed[0] * 100,
                                                             web_mixed[1] * 100),
               "95 %", web_mixed[0] / 0.95, "-")
    figure("auto, correct words changed: %.2f%% (per-line rule %.2f%%)" % (
        word[1] * 100, line[1] * 100), "0.1 %", word[1] / 0.001, "<= 1")
    figure("auto, English words with b or gh typed on Arabic restored: %.1f%% (per-line rule "
           "%.1f%%)" % (word[2] * 100, line[2] * 100), "98 %", word[2] / 0.98, ">= 1")

    # The same dictionary work: every word of all the lines above, looked up by hunspell -l in
    # both dictionaries, against converting them word by word. Both read their dictionaries.
    path = os.path.join(work, "words.txt")
    with open(path, "w") as out:
        for lines in samples.values():
            out.write("\n".join("".join(typed) for _, _, _, typed, _ in lines) + "\n")

    def best(command):
        took, peak = None, 0
        for _ in range(3):
            start = time.perf_counter()
            report = subprocess.run(["sh", "-c", "/usr/bin/time -f %%M %s < '%s' >/dev/null" % (
                command, path)], stderr=subprocess.PIPE, check=True).stderr.decode().split()
            seconds = time.perf_counter() - start
            took = seconds if took is None else min(took, seconds)
            peak = int(report[-1]) / 1024
        return took, peak

    ours, peak = best("'%s'" % program)
    hunspell, _ = best("hunspell -l -d en_US,ar")
    size = os.path.getsize(path)
    print("words: %.1f MB in %.2f s word by word, hunspell -l %.2f s; peak resident size %.1f MiB "
          "(the dictionaries)" % (size / 1e6, ours, hunspell, peak))
    figure("auto word by word, speed against hunspell -l on the same text", "hunspell -l",
           hunspell / ours, ">= 0.5")


def windows_figures(build):
    """The Windows build under Wine against this one, on the development set words_figures
    wrote: the same bytes out, word by word and line by line; then the start of a one-line run
    and its peak memory, word by word (the dictionaries loaded) and line by line, beside the
    same figures here."""
    build = os.path.abspath(build)
    winerun = [os.path.join(HERE, "..", "tools", "winerun"), "--root", os.path.join(build, "wine")]
    exe = os.path.join(build, "cli", "kolvix-convert.exe")
    path = os.path.join(work, "words.txt")
    started = not os.path.exists(os.path.join(build, "wine", "session"))
    if started:
        subprocess.run(winerun + ["session-start"], check=True)
    try:
        for rule, options in (("word by word", []), ("line by line", ["--by", "lines"])):
            with open(path, "rb") as text:
                here = subprocess.run([program] + options, stdin=text, stdout=subprocess.PIPE,
                                      check=True).stdout
            with open(path, "rb") as text:
                there = subprocess.run(winerun + [exe] + options, stdin=text,
                                       stdout=subprocess.PIPE, check=True).stdout
            lines = here.split(b"\n")
            same = sum(a == b for a, b in zip(lines, there.split(b"\n")))
            print("windows: %s, %d lines of the development set: %s" % (
                rule, len(lines) - 1, "the same bytes as here" if here == there else
                "%d lines differ" % (len(lines) - same)))
            figure("Windows output, %s, the same as here" % rule, "all lines",
                   same / len(lines), ">= 1")

        def start(command):
            took, peak = None, 0
            for _ in range(5):
                begin = time.perf_counter()
                report = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, input=b"hg\n",
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        check=True).stderr.decode().split()
                seconds = time.perf_counter() - begin
                took = seconds if took is None else min(took, seconds)
                peak = int(report[-1]) / 1024
            return took, peak

        for rule, options in (("word by word", []), ("line by line", ["--by", "lines"])):
            (linux, linux_peak), (wine, wine_peak) = (start([program] + options),
                                                      start(winerun + [exe] + options))
            print("windows: one line %s: start %.2f s under Wine (%.2f s here), peak resident "
                  "size %.1f MiB under Wine (%.1f MiB here)" % (rule, wine, linux, wine_peak,
                                                                linux_peak))
    finally:
        if started:
            subprocess.run(winerun + ["session-stop"], check=True)


def word_limits():
    """Word by word in time linear in a line and memory that does not grow with the input: a
    line of punctuation against a line of words, and the peak resident size over what the
    dictionaries alone take, on long lines of three kinds."""
    import random
    chance = random.Random(19)
    english = [w.split("/")[0] for w in open("/usr/share/hunspell/en_US.dic").read().split("\n")[1:]
               if w and w.isalpha()]
    english_to_arabic = mistypers()["english"]
    words_line, length = [], 0
    while length < 1 << 20:
        word = chance.choice(english)
        # Half of them typed on the Arabic layout, so that both dictionaries are asked.
        word = mistype(word, english_to_arabic) if chance.random() < 0.5 else word
        words_line.append(word)
        length += len(word.encode()) + 1
    lines = {"words": " ".join(words_line) + "\n", "commas": ", " * (1 << 19) + "\n"}
    took = {}
    for name, line in lines.items():
        path = os.path.join(work, "line-%s.txt" % name)
        with open(path, "w") as out:
            out.write(line)
        best = None
        for _ in range(3):
            start = time.perf_counter()
            subprocess.run(["sh", "-c", "'%s' <'%s' >/dev/null" % (program, path)], check=True)
            seconds = time.perf_counter() - start
            best = seconds if best is None else min(best, seconds)
        took[name] = best
    print("words: a 1 MiB line of ', ' in %.2f s, of words in %.2f s" % (
        took["commas"], took["words"]))
    figure("auto word by word, a 1 MiB line of ', ' against one of words", "the line of words",
           took["commas"] / took["words"], "<= 1")

    def peak(generator, size):
        report = subprocess.run(
            ["sh", "-c", "python3 '%s' %s %d | /usr/bin/time -f %%M '%s' >/dev/null" % (
                os.path.join(HERE, "long_lines.py"), generator, size, program)],
            stderr=subprocess.PIPE, check=True).stderr.decode().split()
        return int(report[-1]) / 1024

    dictionaries = peak("hello", 0)
    # Letters without spaces go at about 40 MB/s, other words at a few hundred kB/s (hunspell
    # asks every one): a gibibyte of those would take most of an hour, so they are measured at
    # two sizes, the growth between them shown.
    for kind, sizes in (("letters", (64 << 20, 1 << 30)), ("distinct", (8 << 20, 32 << 20)),
                        ("words", (8 << 20, 32 << 20))):
        small, large = (peak(kind, size) - dictionaries for size in sizes)
        print("words: one line of %s, peak resident size over the dictionaries' %.1f MiB: "
              "%.1f MiB at %d MiB, %.1f MiB at %d MiB" % (
                  kind, dictionaries, small, sizes[0] >> 20, large, sizes[1] >> 20))
        figure("auto word by word, one line of %s, %d MiB: memory over the dictionaries', MiB" % (
            kind, sizes[1] >> 20), "64 MiB", large / 64, "<= 1")


if "--words" in sys.argv[3:]:
    words_figures()
    if windows:
        windows_figures(windows)
    word_limits()
    sys.exit(0)
throughput()
memory()
real_text()
words_figures()
if windows:
    windows_figures(windows)
word_limits()

"""The development set of word by word: real lines in both languages, and the same lines
mistyped key by key with XKB's us and ara layouts.

Sources: the Arabic gettext catalogs of this machine and their English originals (interface
strings of GNOME and system programs); LibreOffice's Arabic interface strings and their English
originals (libreoffice-l10n-ar); English quotations, jokes and chat lines (fortunes), the
informal ones. The two Debian packages are downloaded, not installed, into a work folder.
"""
import gettext
import glob
import importlib.util
import json
import os
import random
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
_found = importlib.util.spec_from_file_location(
    "layout", os.path.join(HERE, "..", "tools", "make-layout-table.py"))
layout = importlib.util.module_from_spec(_found)
_found.loader.exec_module(layout)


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


def mistypers():
    """{meant language: what its keys type on the other layout}."""
    typed = keyboards()
    return {"english": {e: a for e, a in typed.values() if e != a},
            "arabic": {a: e for e, a in typed.values() if e != a}}


def catalog_pairs(paths):
    """(English original, Arabic translation) pairs of one line each from gettext catalogs."""
    pairs = set()
    for path in paths:
        try:
            catalog = gettext.GNUTranslations(open(path, "rb"))._catalog
        except Exception:
            continue
        for english, arabic in catalog.items():
            if isinstance(english, str) and english and arabic and "\n" not in english + arabic \
                    and "\x00" not in english:
                # Text only: no message context ("label\x04Open"), no mnemonic marks ("_Open").
                english = english.split("\x04")[-1]
                pairs.add((english.replace("_", "").replace("~", ""),
                           arabic.replace("_", "").replace("~", "")))
    return sorted(pairs)


def json_pairs(paths):
    """(English original, Arabic translation) pairs of one line each from MediaWiki's message
    files: each ar.json beside its en.json."""
    pairs = set()
    for path in paths:
        try:
            arabic = json.load(open(path, encoding="utf-8"))
            english = json.load(open(os.path.join(os.path.dirname(path), "en.json"),
                                     encoding="utf-8"))
        except (OSError, ValueError):
            continue
        for key, translation in arabic.items():
            original = english.get(key)
            if key.startswith("@") or not isinstance(translation, str) or \
                    not isinstance(original, str) or not translation or not original:
                continue
            if "\n" not in original + translation:
                pairs.add((original, translation))
    return sorted(pairs)


def corpus():
    """This machine's Arabic catalogs, as pairs."""
    return catalog_pairs(glob.glob("/usr/share/locale/ar/LC_MESSAGES/*.mo"))


def fetched(package, work):
    """A Debian package's files, downloaded with apt and unpacked into `work`; None when apt
    cannot get it."""
    folder = os.path.join(work, "packages", package)
    if os.path.isdir(folder):
        return folder
    download = os.path.join(work, "packages")
    os.makedirs(download, exist_ok=True)
    got = subprocess.run(["apt-get", "download", "-qq", package], cwd=download,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    debs = sorted(glob.glob(os.path.join(download, package + "_*.deb")))
    if got.returncode != 0 or not debs:
        return None
    subprocess.run(["dpkg-deb", "-x", debs[-1], folder + ".part"], check=True)
    os.rename(folder + ".part", folder)
    return folder


def fortune_lines(folder, most=3000):
    """Lines of the English fortunes with three words or more: no attributions, no art."""
    lines = set()
    for path in sorted(glob.glob(os.path.join(folder, "usr/share/games/fortunes/*"))):
        if "." in os.path.basename(path) or not os.path.isfile(path):
            continue
        for line in open(path, encoding="utf-8", errors="replace"):
            line = line.strip()
            if line.startswith("--") or not (10 <= len(line) <= 120) or "\ufffd" in line:
                continue
            letters = sum(c.isalpha() for c in line)
            if len(line.split()) >= 3 and letters >= 0.7 * len(line.replace(" ", "")):
                lines.add(re.sub(r"\s+", " ", line))
    chosen = sorted(lines)
    random.Random(7).shuffle(chosen)
    return sorted(chosen[:most])


def sources(work):
    """{source: {meant language: lines}}, with what could not be had left out and said."""
    pairs = corpus()
    found = {"catalogs": {"arabic": [a for _, a in pairs], "english": [e for e, _ in pairs]}}
    office = fetched("libreoffice-l10n-ar", work)
    if office:
        pairs = catalog_pairs(glob.glob(os.path.join(office, "usr/lib/libreoffice/program/"
                                                     "resource/ar/LC_MESSAGES/*.mo")))
        found["LibreOffice"] = {"arabic": [a for _, a in pairs], "english": [e for e, _ in pairs]}
    # Messages of web programs: placeholders in braces ({{PLURAL:$1|...}}, %(name)s, {{ name }}),
    # markup (<kbd>, <code>) and names inside Arabic sentences.
    wiki = fetched("mediawiki", work)
    if wiki:
        pairs = json_pairs(glob.glob(os.path.join(wiki, "usr/share/mediawiki/**/ar.json"),
                                     recursive=True))
        found["MediaWiki"] = {"arabic": [a for _, a in pairs], "english": [e for e, _ in pairs]}
    django = fetched("python3-django", work)
    if django:
        pairs = catalog_pairs(glob.glob(os.path.join(django, "usr/lib/python3/dist-packages/"
                                                     "django/**/ar/LC_MESSAGES/*.mo"),
                                        recursive=True))
        found["Django"] = {"arabic": [a for _, a in pairs], "english": [e for e, _ in pairs]}
    fortunes = fetched("fortunes", work)
    if fortunes:
        found["fortunes"] = {"arabic": [], "english": fortune_lines(fortunes)}
    for name in ("LibreOffice", "MediaWiki", "Django", "fortunes"):
        if name not in found:
            print("development set: %s left out, apt could not download it" % name)
    return found


def split(line):
    return re.split(r"(\s+)", line)


def latin(token):
    return sum("a" <= c.lower() <= "z" for c in token) >= 2


def samples(found):
    """The lines mistyped four ways: whole lines, about 40 % of the words of a line, one word
    of a line, and none (typed right); and the Arabic lines with English words in them typed
    as people write them, the English layout on (the Arabic words and marks mistyped) or the
    Arabic one (the English words mistyped). {mode: [(source, language, original tokens, typed
    tokens, indices of the mistyped tokens)]}."""
    by_char = mistypers()
    chance = random.Random(2026)
    out = {"whole lines": [], "some words": [], "one word": [], "typed right": [],
           "mixed, English layout on": [], "mixed, Arabic layout on": []}
    for source, languages in found.items():
        for language, originals in languages.items():
            keys = by_char[language]
            for line in originals:
                tokens = split(line)
                words = [i for i, t in enumerate(tokens) if t.strip() and mistype(t, keys) != t]
                out["typed right"].append((source, language, tokens, tokens, set()))
                if not words:
                    continue
                whole = [mistype(t, keys) for t in tokens]
                out["whole lines"].append((source, language, tokens, whole, set(words)))
                if len(words) < 2:
                    continue
                some = set(chance.sample(words, max(1, round(len(words) * 0.4))))
                out["some words"].append((source, language, tokens, [
                    mistype(t, keys) if i in some else t for i, t in enumerate(tokens)], some))
                one = {chance.choice(words)}
                out["one word"].append((source, language, tokens, [
                    mistype(t, keys) if i in one else t for i, t in enumerate(tokens)], one))
    for source, languages in found.items():
        for line in languages.get("arabic", []):
            tokens = split(line)
            english = {i for i, t in enumerate(tokens) if t.strip() and latin(t)}
            arabic = {i for i, t in enumerate(tokens) if t.strip() and i not in english and
                      mistype(t, by_char["arabic"]) != t}
            if not english or not arabic:
                continue
            out["mixed, English layout on"].append((source, "arabic", tokens, [
                mistype(t, by_char["arabic"]) if i in arabic else t
                for i, t in enumerate(tokens)], arabic))
            out["mixed, Arabic layout on"].append((source, "arabic", tokens, [
                mistype(t, by_char["english"]) if i in english else t
                for i, t in enumerate(tokens)], english))
    return out

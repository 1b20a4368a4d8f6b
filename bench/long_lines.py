#!/usr/bin/env python3
"""One line of SIZE bytes on standard output, for word by word's memory figures.

    long_lines.py KIND SIZE

KIND: letters (keys of the English layout without a space), distinct (short words, none of
them twice), words (words of the English and the Arabic dictionary), hello (one word: what
loading the dictionaries takes).
"""
import random
import sys

kind, size = sys.argv[1], int(sys.argv[2])
out = sys.stdout.buffer
if kind == "hello":
    out.write(b"hello\n")
    sys.exit(0)
if kind == "letters":
    block = b"hgsghlugd;l" * 100000
elif kind == "words":
    chance = random.Random(5)
    words = []
    for language in ("en_US", "ar"):
        listed = open("/usr/share/hunspell/%s.dic" % language, encoding="utf-8").read()
        words += [w.split("/")[0] for w in listed.split("\n")[1:] if w and w.split("/")[0].isalpha()]
    block = " ".join(chance.choice(words) for _ in range(200000)).encode() + b" "
written = 0
if kind == "distinct":
    letters = b"qwertyuiopasdfghjkl"
    number = 0
    while written < size:
        words = []
        for _ in range(10000):
            x, word = number, bytearray()
            number += 1
            while True:
                word.append(letters[x % 19])
                x //= 19
                if x == 0:
                    break
            words.append(bytes(word))
        piece = (b" ".join(words) + b" ")[:size - written]
        out.write(piece)
        written += len(piece)
else:
    while written < size:
        piece = block[:size - written]
        out.write(piece)
        written += len(piece)
out.write(b"\n")

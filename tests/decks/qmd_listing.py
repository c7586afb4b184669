#!/usr/bin/env python3
"""Checks of the QMD generator's message unit, shared by the QMD decks' check.sh scripts.

unit_lines(work, unit)      the lines of fort.<unit> in the work folder (21: the DEVO WHAT(5) unit)
once(lines, texts)          a fault text unless each text stands on exactly one line
failed(lines)               a fault text when the generator's failure exit was called
named_yields(work, pairs)   a fault text unless each (unit, name) yield file names its estimator
Each returns None when the check passes.
"""


def unit_lines(work, unit=21):
    return open(f"{work}/fort.{unit}", errors="replace").read().split("\n")


def count(lines, text):
    return sum(text in line for line in lines)


def once(lines, texts):
    for text in texts:
        n = count(lines, text)
        if n != 1:
            return f"{n} lines with {text!r} on the QMD unit, expected 1"
    return None


def failed(lines):
    if count(lines, "errex is called with error message"):
        return "the generator reported a failure"
    return None


def named_yields(work, pairs):
    for unit, name in pairs:
        try:
            data = open(f"{work}/fort.{unit}", "rb").read()
        except OSError:
            return f"no yield file on unit {unit}"
        if name.encode() not in data:
            return f"unit {unit} holds no yield {name}"
    return None

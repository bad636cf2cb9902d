#!/usr/bin/env python3
"""Reads ctest's JUnit report and tells whether every failed test failed only because its
program could not connect to the virtual X server.

Prints a ctest -R expression naming exactly those tests and exits 0 when every failure is of
that kind; exits 1 (printing the other failures on standard error) when any test failed for
another reason, and 2 when nothing failed or the report is missing.
"""
import re
import sys
import xml.etree.ElementTree as ET

# What Qt's xcb platform prints when the display refuses the connection, before any test runs.
DISPLAY_FAILURE = re.compile(r"could not connect to display", re.IGNORECASE)


def cmake_escape(name):
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", name)


def main(path):
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as error:
        print(f"no test report: {error}", file=sys.stderr)
        return 2
    display, other = [], []
    for case in root.iter("testcase"):
        if case.get("status") not in ("fail", "failed") and case.find("failure") is None:
            continue
        output = "".join(part.text or "" for part in case.iter("system-out"))
        (display if DISPLAY_FAILURE.search(output) else other).append(case.get("name", ""))
    if other:
        print("failed: " + ", ".join(other), file=sys.stderr)
        return 1
    if not display:
        return 2
    print("^(" + "|".join(cmake_escape(n) for n in display) + ")$")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

#!/usr/bin/env python3
"""Keeps the libraries layered: code never includes a header of a higher layer, and a CMake
target never links a library of a higher layer.

Layers, bottom-up (a layer may use every layer below it):
  libs/e57             the E57 file format
  libs/base            foundation: utilities, geometry, data, point clouds, scan projects, ...
  libs/process         point and surface processing
  libs/gl              OpenGL rendering
  libs/reconstruction  surface reconstruction kits
  app                  the application

Every quoted or angled include of every source file under libs/ and app/ (library code, its
tests, test kits and benchmarks alike) is resolved as the compiler does: beside the including
file first, then along the include roots of cmake/XolHelpers.cmake. An include that resolves
to a file of a higher layer is a violation; so is a CMake file under libs/ or app/ that names
a target defined in a higher layer. Headers that are not in the tree (Qt, generated forms)
are skipped. Prints one line per violation and exits with 1 when there was one.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

LAYERS = ["libs/e57", "libs/base", "libs/process", "libs/gl", "libs/reconstruction", "app"]
# The include roots of every target, in the compiler's search order.
INCLUDE_ROOTS = ["libs/base", "libs/gl", "libs/process", "libs/core", "libs/reconstruction", "libs",
                 "app/src"]
SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
TARGET_DEFINITION = re.compile(
    r'\b(?:xol_folder_library|xol_add_library|xol_add_tests|xol_add_bench|add_library|add_executable)'
    r'\(\s*(Xol[A-Za-z0-9_]+)\b')
TARGET_NAME = re.compile(r'\bXol[A-Za-z0-9_]+\b')


def layer_of(path):
    """Index of the layer owning a path relative to the root, None outside every layer."""
    for index, layer in enumerate(LAYERS):
        if path == layer or path.startswith(layer + "/"):
            return index
    return None


def walk(top, keep):
    for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if keep(name):
                yield os.path.relpath(os.path.join(folder, name), ROOT)


def resolve(including, header, quoted):
    """The tree file an include names (relative to the root), None when it is not ours."""
    candidates = [os.path.dirname(including)] if quoted else []
    for base in candidates + INCLUDE_ROOTS:
        path = os.path.normpath(os.path.join(base, header))
        if not path.startswith("..") and os.path.isfile(os.path.join(ROOT, path)):
            return path
    return None


def include_violations():
    for top in ("libs", "app"):
        for source in walk(top, lambda name: name.endswith(SOURCE_SUFFIXES)):
            own = layer_of(source)
            if own is None:
                continue
            with open(os.path.join(ROOT, source), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quoted = match.group(1) is not None
                    header = match.group(1) if quoted else match.group(2)
                    written = f'"{header}"' if quoted else f"<{header}>"
                    target = resolve(source, header, quoted)
                    if target is None:
                        continue
                    used = layer_of(target)
                    if used is not None and used > own:
                        yield (f"{source}:{number}: includes {written} ({target}): "
                               f"{LAYERS[own]} must not use {LAYERS[used]}")


def cmake_files():
    for top in ("libs", "app"):
        yield from walk(top, lambda name: name == "CMakeLists.txt")


def strip_comment(line):
    return line.split("#", 1)[0]


def link_violations():
    owner = {}
    files = list(cmake_files())
    for cmake in files:
        with open(os.path.join(ROOT, cmake), encoding="utf-8") as f:
            for target in TARGET_DEFINITION.findall("\n".join(strip_comment(l) for l in f)):
                owner.setdefault(target, cmake)
    for cmake in files:
        own = layer_of(cmake)
        with open(os.path.join(ROOT, cmake), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                for target in TARGET_NAME.findall(strip_comment(line)):
                    if target not in owner:
                        continue
                    used = layer_of(owner[target])
                    if used is not None and own is not None and used > own:
                        yield (f"{cmake}:{number}: names target {target} ({os.path.dirname(owner[target])}): "
                               f"{LAYERS[own]} must not use {LAYERS[used]}")


def main():
    violations = list(include_violations()) + list(link_violations())
    for violation in violations:
        print(violation, file=sys.stderr)
    if violations:
        print(f"{len(violations)} use(s) of a higher layer. Layers, bottom-up: {', '.join(LAYERS)}.",
              file=sys.stderr)
        print("  Move the type or function to the lowest library all its users share, or turn the",
              file=sys.stderr)
        print("  dependency around through an interface the higher layer implements.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Keeps the folder graph of the libraries and the application free of cycles: a folder includes
and links only the folders it declares in the "uses" column of the Layout table of README.md.

Every folder with a CMakeLists.txt under libs/ and app/ is one row of that table (a row may take
sub-folders in with "(+ CDT)"). The "uses" column names folders in backticks: a row's path
(`libs/base/Data`), its last part (`Data`; a part two rows share, like Interaction, resolves in
the row's own layer first), a sub-folder of the name before it (`PointCloud` (+ `IO`)) or a whole
layer (`libs/base`, `libs/gl`, `libs` for all of them). Text outside backticks names outside
libraries and is not checked. What a folder uses, it may use with everything that folder uses.

The table itself must keep to the layers, bottom-up:
  libs/e57             the E57 file format
  libs/base            foundation: utilities, geometry, data, point clouds, scan projects, ...
  libs/process         point and surface processing
  libs/gl              OpenGL rendering
  libs/reconstruction  surface reconstruction kits
  app                  the application
and must not run in a circle.

Every quoted or angled include of every source file under libs/ and app/ (library code, its tests,
test kits and benchmarks alike) is resolved as the compiler does: beside the including file first,
then along the include roots of cmake/XolHelpers.cmake. An include of a file of a folder that is
not declared is a violation; so is a CMake file that names a target defined in the CMake file of a
folder that is not declared. Headers that are not in the tree (Qt, generated forms) are skipped.
Prints one line per violation, then every pair of folders that use each other, and exits with 1
when there was a violation.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

LAYERS = ["libs/e57", "libs/base", "libs/process", "libs/gl", "libs/reconstruction", "app"]
# The include roots of every target, in the compiler's search order.
INCLUDE_ROOTS = ["libs/base", "libs/gl", "libs/process", "libs/reconstruction", "libs", "app/src"]
SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
TARGET_DEFINITIONS = {"xol_folder_library", "xol_add_library", "xol_add_tests", "xol_add_bench",
                      "add_library", "add_executable"}
TARGET_NAME = re.compile(r'\bXol[A-Za-z0-9_]+\b')
TABLE_HEADER = re.compile(r'^\|\s*folder\s*\|\s*holds\s*\|\s*uses\s*\|\s*$')
ROW_FOLDER = re.compile(r'^([^\s(]+)\s*(?:\(\+\s*([^)]*)\))?\s*$')
USE = re.compile(r'\(\+\s*`([^`]+)`\s*\)|`([^`]+)`')


class TableError(Exception):
    pass


def layer_of(path):
    """Index of the layer owning a path relative to the root, None outside every layer."""
    for index, layer in enumerate(LAYERS):
        if path == layer or path.startswith(layer + "/"):
            return index
    return None


def read_table(readme):
    """The Layout table: {row path: (sub-folders, uses, uses of the tests only)}, a use being
    (text, is a sub-folder of the use before)."""
    rows = {}
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next((i for i, line in enumerate(lines) if TABLE_HEADER.match(line)), None)
    if start is None:
        raise TableError(f"{os.path.relpath(readme, ROOT)}: no table with the columns folder | holds | uses")
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 3:
            raise TableError(f"README.md: a Layout row needs three cells: {line}")
        match = ROW_FOLDER.match(cells[0])
        if not match:
            raise TableError(f"README.md: unreadable folder cell: {cells[0]}")
        path = match.group(1)
        subs = [s.strip() for s in (match.group(2) or "").split(",") if s.strip()]
        own_cell, _, tests_cell = cells[2].partition("tests:")
        uses = [(m.group(1) or m.group(2), m.group(1) is not None) for m in USE.finditer(own_cell)]
        test_uses = [(m.group(1) or m.group(2), m.group(1) is not None) for m in USE.finditer(tests_cell)]
        rows[path] = ([f"{path}/{s}" for s in subs], uses, test_uses)
    return rows


def resolve_use(row, name, previous, rows):
    """The rows a use names, from the point of view of a row."""
    if previous is not None:
        name = f"{previous}/{name}"
    if name in rows:
        return [name]
    if name in LAYERS or name == "libs":
        return [r for r in rows if r != row and (r == name or r.startswith(name + "/"))]
    named = [r for r in rows if r.endswith("/" + name)]
    own = layer_of(row)
    for layer in [own] + list(range(own - 1, -1, -1)) if own is not None else []:
        in_layer = [r for r in named if layer_of(r) == layer]
        if len(in_layer) == 1:
            return in_layer
        if len(in_layer) > 1:
            raise TableError(f"README.md: `{name}` in the row of {row} names {', '.join(in_layer)}; "
                             "write the folder's path")
    raise TableError(f"README.md: the row of {row} uses `{name}`, which is no folder of the table "
                     "in its layer or below")


def resolve_uses(row, uses, rows):
    targets = []
    previous = None
    for name, is_sub in uses:
        resolved = resolve_use(row, name, previous if is_sub else None, rows)
        targets += resolved
        if not is_sub:
            previous = resolved[0] if len(resolved) == 1 else None
    return set(targets) - {row}


def closure_of(start, direct):
    seen, stack = set(), list(start)
    while stack:
        used = stack.pop()
        if used in seen:
            continue
        seen.add(used)
        stack.extend(direct[used])
    return seen


def allowed_uses(rows):
    """Every row's declared uses with what they use in turn, for its code and for its tests and
    benchmarks; checks layers and circles."""
    direct, direct_tests = {}, {}
    for row, (_, uses, test_uses) in rows.items():
        direct[row] = resolve_uses(row, uses, rows)
        direct_tests[row] = resolve_uses(row, test_uses, rows)
        for used in direct[row] | direct_tests[row]:
            own, other = layer_of(row), layer_of(used)
            if own is not None and other is not None and other > own:
                raise TableError(f"README.md: {row} ({LAYERS[own]}) must not use {used} ({LAYERS[other]}); "
                                 f"layers, bottom-up: {', '.join(LAYERS)}")
    closure, test_closure = {}, {}
    for row in rows:
        closure[row] = closure_of(direct[row], direct)
        if row in closure[row]:
            raise TableError(f"README.md: the uses of {row} lead back to it")
        test_closure[row] = closure[row] | closure_of(direct_tests[row], direct)
        if row in test_closure[row]:
            raise TableError(f"README.md: the uses of the tests of {row} lead back to it")
    return closure, test_closure


def walk(top, keep):
    for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if keep(name):
                yield os.path.relpath(os.path.join(folder, name), ROOT)


def library_folders():
    """Every folder under libs/ and app/ with a CMakeLists.txt that is a library of its own."""
    for cmake in walk("libs", lambda name: name == "CMakeLists.txt"):
        yield os.path.dirname(cmake)
    for cmake in walk("app/src", lambda name: name == "CMakeLists.txt"):
        yield os.path.dirname(cmake)


def folder_map(rows):
    """Folder -> its row; every library folder must have one."""
    owner = {}
    for row, (subs, _, _) in rows.items():
        owner[row] = row
        for sub in subs:
            owner[sub] = row
    missing = [folder for folder in library_folders() if folder not in owner]
    if missing:
        raise TableError("README.md: the Layout table has no row for " + ", ".join(missing))
    return owner


def row_of(path, owner):
    """The row of the deepest table folder holding a path (relative to the root), None if none."""
    folder = os.path.dirname(path)
    while folder:
        if folder in owner:
            return owner[folder]
        folder = os.path.dirname(folder)
    return None


def resolve(including, header, quoted):
    """The tree file an include names (relative to the root), None when it is not ours."""
    candidates = [os.path.dirname(including)] if quoted else []
    for base in candidates + INCLUDE_ROOTS:
        path = os.path.normpath(os.path.join(base, header))
        if not path.startswith("..") and os.path.isfile(os.path.join(ROOT, path)):
            return path
    return None


def is_test_source(path):
    """Whether a file belongs to the tests or benchmarks of its folder."""
    return any(part in ("tests", "bench") for part in path.split("/"))


def include_uses(owner):
    """(row, used row, in tests, where, what) for every include of another row's file."""
    for top in ("libs", "app"):
        for source in walk(top, lambda name: name.endswith(SOURCE_SUFFIXES)):
            own = row_of(source, owner)
            if own is None:
                continue
            with open(os.path.join(ROOT, source), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quoted = match.group(1) is not None
                    header = match.group(1) if quoted else match.group(2)
                    target = resolve(source, header, quoted)
                    used = row_of(target, owner) if target else None
                    if used is not None and used != own:
                        written = f'"{header}"' if quoted else f"<{header}>"
                        yield (own, used, is_test_source(source), f"{source}:{number}",
                               f"includes {written} ({target})")


COMMAND = re.compile(r'\b([A-Za-z_][A-Za-z0-9_]*)\s*\(')
ARGUMENT = re.compile(r'"(?:[^"\\]|\\.)*"|[^\s()"]+|[()]')
FOLDER_KEYWORDS = {"QT", "PUBLIC_LIBS", "PRIVATE_LIBS", "TEST_LIBS", "EXTRA_SOURCES", "SOURCES", "LIBS"}
TEST_TARGET = re.compile(r'^Xol[A-Za-z0-9_]*(?:Tests|Bench)$')


def cmake_commands(path):
    """(command, [(argument, line)]) for every command of a CMake file, comments dropped."""
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        lines = [line.split("#", 1)[0] for line in f]
    tokens = []
    for number, line in enumerate(lines, 1):
        for match in re.finditer(r'[A-Za-z_][A-Za-z0-9_]*\s*\(|' + ARGUMENT.pattern, line):
            tokens.append((match.group(0), number))
    index = 0
    while index < len(tokens):
        text, _ = tokens[index]
        index += 1
        command = COMMAND.fullmatch(text.replace(" ", "").replace("\t", "") or "x")
        if not (text.endswith("(") and command):
            continue
        depth, arguments = 1, []
        while index < len(tokens) and depth:
            text, number = tokens[index]
            index += 1
            if text.endswith("("):
                depth += 1
                head = text[:-1].strip()
                if head:
                    arguments.append((head, number))
            elif text == ")":
                depth -= 1
            else:
                arguments.append((text, number))
        yield command.group(1), arguments


def cmake_names(path):
    """(target name, line, in tests) for every Xol target a CMake file names."""
    for command, arguments in cmake_commands(path):
        first = arguments[0][0] if arguments else ""
        tests = command in ("xol_add_tests", "xol_add_bench") or bool(TEST_TARGET.match(first))
        section = None
        for argument, number in arguments:
            if command in ("xol_folder_library", "xol_add_library") and argument in FOLDER_KEYWORDS:
                section = argument
            for name in TARGET_NAME.findall(argument):
                yield name, number, tests or section == "TEST_LIBS"


def link_uses(owner):
    """(row, used row, in tests, where, what) for every CMake name of another row's target."""
    files = [c for top in ("libs", "app") for c in walk(top, lambda name: name == "CMakeLists.txt")]
    defined_in = {}
    for cmake in files:
        for command, arguments in cmake_commands(cmake):
            if arguments and command in TARGET_DEFINITIONS and TARGET_NAME.fullmatch(arguments[0][0]):
                defined_in.setdefault(arguments[0][0], row_of(cmake, owner))
    for cmake in files:
        own = row_of(cmake, owner)
        if own is None:
            continue
        for target, number, tests in cmake_names(cmake):
            used = defined_in.get(target)
            if used is not None and used != own:
                yield own, used, tests, f"{cmake}:{number}", f"names target {target}"


def path_between(graph, start, goal):
    """A shortest path start -> ... -> goal in the graph of actual uses, None when there is none."""
    previous, frontier = {start: None}, [start]
    while frontier:
        following = []
        for node in frontier:
            for nxt in sorted(graph.get(node, ())):
                if nxt in previous:
                    continue
                previous[nxt] = node
                if nxt == goal:
                    path = [goal]
                    while previous[path[-1]] is not None:
                        path.append(previous[path[-1]])
                    return path[::-1]
                following.append(nxt)
        frontier = following
    return None


def main():
    readme = os.path.join(ROOT, "README.md")
    try:
        rows = read_table(readme)
        allowed, test_allowed = allowed_uses(rows)
        owner = folder_map(rows)
    except TableError as error:
        print(error, file=sys.stderr)
        return 1

    uses = list(include_uses(owner)) + list(link_uses(owner))
    graph = {}
    for own, used, _, _, _ in uses:
        graph.setdefault(own, set()).add(used)
    violations = [(own, used, where, what) for own, used, tests, where, what in uses
                  if used not in (test_allowed if tests else allowed)[own]]
    for own, used, where, what in violations:
        print(f"{where}: {what}: {own} must not use {used}", file=sys.stderr)
    if not violations:
        return 0

    cycles = []
    for own, used in sorted({(own, used) for own, used, _, _ in violations}):
        back = path_between(graph, used, own)
        if back:
            cycles.append(" -> ".join([own] + back))
    for cycle in cycles:
        print(f"cycle: {cycle}", file=sys.stderr)
    print(f"{len(violations)} use(s) of an undeclared folder, {len(cycles)} of them in a cycle. "
          "A folder uses only what its row of the Layout table in README.md declares.", file=sys.stderr)
    print("  Move the type or function to the lowest folder all its users share, or turn the",
          file=sys.stderr)
    print("  dependency around through an interface the higher folder implements.", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())

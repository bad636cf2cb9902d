#!/usr/bin/env python3
"""Mutation check: do the tests catch the small faults a developer makes?

Applies each one-line mutant of a list (scripts/mutants.txt by default) to a clean copy of a
commit, builds only the test program that guards it, runs that program and prints whether the
mutant was killed (a test failed or the program crashed or timed out) or survived (every test
passed). A mutant whose original line is not found, or that does not build, is reported apart
and does not count. Run by hand (it builds and runs a lot); it is not part of ./test.sh.

    scripts/mutants.py                      # the working tree's HEAD, every mutant
    scripts/mutants.py --rev main~3         # another commit
    scripts/mutants.py --only geometry,e57  # mutants whose name contains "geometry" or "e57"
    scripts/mutants.py --list               # the mutants, nothing built
    scripts/mutants.py --random 8 --seed 3  # 8 mutants drawn from the lines changed since main
    scripts/mutants.py --random 8 --since main~5 --print   # drawn, printed in the list's form

--random draws its own one-line mutants instead of reading the list: from the lines that the
change (--since REV up to --rev) added to the program's sources (tests and benchmarks aside) it
picks, with a fixed --seed, lines where an operator can be turned (< to <=, > to >=, == to !=,
&& to ||, + to -), a condition dropped (an if's condition made false), a sign swapped or an
index moved, and tries each against the tests of the library that holds the file. So a new
guard's test is tried before the guard lands; --print shows them in the list's form, ready to
be kept in scripts/mutants.txt once a test kills them.

The copy lives beside the checkout (<checkout>-mutants/, so that ../shared/testdata is found
the same way) with its own build folder; ccache makes the first build quick after a normal
build. The list's format is described at the top of scripts/mutants.txt.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


@dataclass
class Mutant:
    name: str
    target: str = ""
    file: str = ""
    original: str = ""
    replacement: str = ""
    filter: str = "*"
    line: int = 0  # where the entry starts in the list, for messages


def parse_list(path):
    mutants, current = [], None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line.startswith("== "):
                current = Mutant(name=line[3:].strip(), line=number)
                mutants.append(current)
                continue
            if current is None:
                raise SystemExit(f"{path}:{number}: an entry starts with '== name'")
            key, _, value = line.partition(" ")
            if key == "target:":
                current.target = value.strip()
            elif key == "file:":
                current.file = value.strip()
            elif key == "filter:":
                current.filter = value.strip()
            elif key == "-":
                current.original = value
            elif key == "+":
                current.replacement = value
            else:
                raise SystemExit(f"{path}:{number}: unknown line: {line}")
    for m in mutants:
        if not (m.target and m.file and m.original):
            raise SystemExit(f"{path}:{m.line}: mutant '{m.name}' needs target, file and a '-' line")
        if m.original == m.replacement:
            raise SystemExit(f"{path}:{m.line}: mutant '{m.name}' changes nothing")
    return mutants


def run(cmd, cwd=None, timeout=None, env=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, env=env, timeout=timeout, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, errors="replace")
        return p.returncode, p.stdout
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        return None, out


def make_copy(rev, copy):
    """A clean tree of `rev` at `copy`, kept between runs (only files that changed are
    rewritten, so the build stays incremental)."""
    code, out = run(["git", "rev-parse", "--verify", rev + "^{commit}"], cwd=ROOT)
    if code != 0:
        raise SystemExit(f"unknown revision {rev}: {out.strip()}")
    commit = out.strip()
    staging = copy + ".staging"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    archive = subprocess.Popen(["git", "archive", commit], cwd=ROOT, stdout=subprocess.PIPE)
    subprocess.run(["tar", "-x", "-C", staging], stdin=archive.stdout, check=True)
    archive.wait()
    sync_tree(staging, copy)
    shutil.rmtree(staging, ignore_errors=True)
    return commit


def sync_tree(source, target):
    """Makes `target` hold what `source` holds, rewriting only files whose bytes differ (their
    times change, the others' stay, so ninja rebuilds only what differs); `target`/build is
    left alone."""
    wanted = set()
    for dirpath, _, files in os.walk(source):
        rel = os.path.relpath(dirpath, source)
        os.makedirs(os.path.join(target, rel), exist_ok=True)
        for name in files:
            relfile = os.path.normpath(os.path.join(rel, name))
            wanted.add(relfile)
            src, dst = os.path.join(source, relfile), os.path.join(target, relfile)
            with open(src, "rb") as f:
                data = f.read()
            if os.path.exists(dst):
                with open(dst, "rb") as f:
                    if f.read() == data:
                        continue
            shutil.copyfile(src, dst)  # a fresh time, so the build sees the change
            shutil.copymode(src, dst)
    for dirpath, dirs, files in os.walk(target):
        rel = os.path.relpath(dirpath, target)
        if rel == ".":
            dirs[:] = [d for d in dirs if d != "build"]
        for name in files:
            relfile = os.path.normpath(os.path.join(rel, name))
            if relfile not in wanted:
                os.remove(os.path.join(target, relfile))


def configure(copy, build):
    if os.path.exists(os.path.join(build, "build.ninja")):
        return
    code, out = run(["cmake", "-S", copy, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"])
    if code != 0:
        raise SystemExit("configure failed:\n" + out[-4000:])


def build(build_dir, target, jobs):
    return run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", target], timeout=3600)


def find_program(build_dir, target):
    for dirpath, _, files in os.walk(build_dir):
        if target in files and os.access(os.path.join(dirpath, target), os.X_OK):
            return os.path.join(dirpath, target)
    return None


def test_env():
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "xcb")
    env.setdefault("LP_NUM_THREADS", "1")
    env.setdefault("OMP_WAIT_POLICY", "passive")
    return env


def run_tests(program, gtest_filter, timeout):
    cmd = [program, "--gtest_filter=" + gtest_filter, "--gtest_brief=1"]
    if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + cmd
    start = time.time()
    code, out = run(cmd, cwd=os.path.dirname(program), timeout=timeout, env=test_env())
    return code, out, time.time() - start


def apply(copy, m):
    path = os.path.join(copy, m.file)
    if not os.path.exists(path):
        return None, "file not found"
    with open(path, encoding="utf-8") as f:
        text = f.read()
    count = text.count(m.original)
    if count != 1:
        return None, f"original line found {count} times"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(m.original, m.replacement, 1))
    return text, ""


def restore(copy, m, text):
    with open(os.path.join(copy, m.file), "w", encoding="utf-8") as f:
        f.write(text)


# --- Mutants drawn from a change ------------------------------------------------------------

SOURCE_ROOTS = ("libs/", "app/", "downloader/src/")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")


def changed_lines(since, rev):
    """{file: [added line texts]} of the program's own sources between `since` and `rev`."""
    code, out = run(["git", "diff", "--unified=0", "--no-color", "--diff-filter=AM",
                     f"{since}...{rev}", "--"] + [r.rstrip("/") for r in SOURCE_ROOTS], cwd=ROOT)
    if code != 0:
        raise SystemExit(f"git diff {since}...{rev} failed: {out.strip()}")
    result, current = {}, None
    for line in out.splitlines():
        if line.startswith("+++ "):
            path = line[4:]
            path = path[2:] if path.startswith("b/") else path
            parts = path.split("/")
            keep = (path.startswith(SOURCE_ROOTS) and path.endswith(SOURCE_SUFFIXES)
                    and "tests" not in parts and "bench" not in parts and "support" not in parts)
            current = path if keep else None
        elif current and line.startswith("+") and not line.startswith("+++"):
            result.setdefault(current, []).append(line[1:])
    return result


def code_part(line):
    """The line with string and character literals and a trailing // comment blanked, so an
    operator is looked for only in code."""
    out, quote, i = [], None, 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            out.append(" ")
            if c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            out.append(" ")
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out).ljust(len(line))


# (name, pattern in the code part, replacement). Binary operators are matched with the
# spaces the formatter puts around them, so templates, streams and arrows stay out.
OPERATORS = [
    ("< to <=", re.compile(r"(?<=\S) < (?=\S)"), " <= "),
    ("<= to <", re.compile(r" <= "), " < "),
    ("> to >=", re.compile(r"(?<=\S) > (?=\S)"), " >= "),
    (">= to >", re.compile(r" >= "), " > "),
    ("== to !=", re.compile(r" == "), " != "),
    ("!= to ==", re.compile(r" != "), " == "),
    ("&& to ||", re.compile(r" && "), " || "),
    ("|| to &&", re.compile(r" \|\| "), " && "),
    ("+ to -", re.compile(r"(?<=[\w)\]]) \+ (?=[\w(])"), " - "),
    ("- to +", re.compile(r"(?<=[\w)\]]) - (?=[\w(])"), " + "),
    ("index 0 to 1", re.compile(r"\[0\]"), "[1]"),
    ("index 1 to 0", re.compile(r"\[1\]"), "[0]"),
    ("index 1 to 2", re.compile(r"\[1\]"), "[2]"),
    ("index 2 to 1", re.compile(r"\[2\]"), "[1]"),
]
IF_CONDITION = re.compile(r"\bif \(")


def balanced_end(text, start):
    """Index just past the parenthesis that closes the one at `start`, or -1 on this line."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i + 1
    return -1


def line_mutations(line):
    """Every (kind, mutated line) of one source line."""
    stripped = line.strip()
    if not stripped or stripped.startswith(("//", "*", "/*", "#")):
        return []
    code = code_part(line)
    found = []
    for name, pattern, replacement in OPERATORS:
        for m in pattern.finditer(code):
            found.append((name, line[:m.start()] + replacement + line[m.end():]))
    for m in IF_CONDITION.finditer(code):
        open_at = m.end() - 1
        close_at = balanced_end(code, open_at)
        if close_at > 0 and line[open_at + 1:close_at - 1].strip() not in ("false", "true"):
            found.append(("dropped condition", line[:open_at] + "(false)" + line[close_at:]))
    return found


def folder_test_target(path):
    """The test program of the library that holds `path`: the nearest folder with a
    CMakeLists.txt that defines a library with tests."""
    if path.startswith("downloader/"):
        return "KyxHDownloaderTests"
    folder = os.path.dirname(path)
    while folder:
        cmake = os.path.join(ROOT, folder, "CMakeLists.txt")
        if os.path.exists(cmake) and os.path.isdir(os.path.join(ROOT, folder, "tests")):
            with open(cmake, encoding="utf-8") as f:
                text = f.read()
            m = re.search(r"xol_folder_library\(\s*(\w+)", text)
            if m:
                return m.group(1) + "Tests"
            m = re.search(r"xol_add_tests\(\s*(\w+)", text)
            if m:
                return m.group(1)
        folder = os.path.dirname(folder)
    return ""


def draw_mutants(since, rev, count, seed):
    """`count` mutants drawn with `seed` from the lines the change added; each line's text must
    occur once in its file at `rev`, as a listed mutant's must."""
    import random
    candidates = []
    for path, lines in sorted(changed_lines(since, rev).items()):
        target = folder_test_target(path)
        if not target:
            continue
        code, text = run(["git", "show", f"{rev}:{path}"], cwd=ROOT)
        if code != 0:
            continue
        for line in dict.fromkeys(lines):  # each added line once, in order
            if text.count(line) != 1:
                continue
            for kind, mutated in line_mutations(line):
                candidates.append(Mutant(name=f"random: {path}: {kind}: {line.strip()[:60]}",
                                         target=target, file=path, original=line,
                                         replacement=mutated))
    rng = random.Random(seed)
    rng.shuffle(candidates)
    # At most one mutant per line, so a few draws spread over the change.
    chosen, lines_taken = [], set()
    for m in candidates:
        if (m.file, m.original) in lines_taken:
            continue
        lines_taken.add((m.file, m.original))
        chosen.append(m)
        if len(chosen) == count:
            break
    return chosen, len(candidates)


def print_entries(mutants):
    for m in mutants:
        print(f"== {m.name}")
        print(f"target: {m.target}")
        print(f"file: {m.file}")
        if m.filter != "*":
            print(f"filter: {m.filter}")
        print(f"- {m.original.strip()}")
        print(f"+ {m.replacement.strip()}")
        print()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rev", default="HEAD", help="commit to mutate (default HEAD)")
    parser.add_argument("--list-file", default=os.path.join(ROOT, "scripts", "mutants.txt"))
    parser.add_argument("--only", default="",
                        help="run only mutants whose name contains one of these comma-separated texts")
    parser.add_argument("--jobs", type=int, default=max(1, min(8, os.cpu_count() or 1)))
    parser.add_argument("--timeout", type=int, default=900, help="seconds per test run")
    parser.add_argument("--copy", default=os.path.abspath(ROOT) + "-mutants")
    parser.add_argument("--list", action="store_true", help="print the mutants and stop")
    parser.add_argument("--verbose", action="store_true", help="print the failing tests of each kill")
    parser.add_argument("--random", type=int, default=0, metavar="N",
                        help="draw N mutants from the lines the change added instead of reading the list")
    parser.add_argument("--seed", type=int, default=1, help="seed of --random's draw")
    parser.add_argument("--since", default="main",
                        help="with --random: the change is what --rev added since this commit (default main)")
    parser.add_argument("--print", action="store_true",
                        help="with --random: print the drawn mutants in the list's form and stop")
    args = parser.parse_args()

    if args.random:
        mutants, pool = draw_mutants(args.since, args.rev, args.random, args.seed)
        print(f"drew {len(mutants)} of {pool} possible mutants of {args.since}...{args.rev} "
              f"(seed {args.seed})", flush=True)
        if args.print:
            print_entries(mutants)
            return 0
    else:
        wanted = [w.strip().lower() for w in args.only.split(",")] if args.only else [""]
        mutants = [m for m in parse_list(args.list_file) if any(w in m.name.lower() for w in wanted)]
    if args.list:
        for m in mutants:
            # Whether the mutant applies to the working tree as it is.
            try:
                with open(os.path.join(ROOT, m.file), encoding="utf-8") as f:
                    found = f.read().count(m.original)
            except OSError:
                found = -1
            state = "" if found == 1 else ("  (file not found)" if found < 0 else f"  (found {found} times)")
            print(f"{m.name:55s} {m.target:32s} {m.file}{state}")
        print(f"{len(mutants)} mutants")
        return 0
    if not mutants:
        raise SystemExit("no mutant selected")

    copy = args.copy
    commit = make_copy(args.rev, copy)
    build_dir = os.path.join(copy, "build")
    configure(copy, build_dir)
    print(f"mutating {commit[:12]} in {copy}", flush=True)

    # The unmutated programs must build and pass, or a kill would mean nothing.
    baseline = {}
    for target in sorted({m.target for m in mutants}):
        code, out = build(build_dir, target, args.jobs)
        if code != 0:
            raise SystemExit(f"{target} does not build unmutated:\n{out[-3000:]}")
        program = find_program(build_dir, target)
        if not program:
            raise SystemExit(f"{target}: no program found in {build_dir}")
        filters = {m.filter for m in mutants if m.target == target}
        for flt in filters:
            code, out, _ = run_tests(program, flt, args.timeout)
            if code != 0:
                # A window test may miss a deadline on a machine busy with other builds: the
                # unmutated run counts as failing only when a second run fails too.
                print(f"{target} ({flt}) failed unmutated once; running it again", flush=True)
                code, out, _ = run_tests(program, flt, args.timeout)
            if code != 0:
                raise SystemExit(f"{target} ({flt}) fails unmutated:\n{out[-3000:]}")
        baseline[target] = program

    results = []
    for m in mutants:
        original, why = apply(copy, m)
        if original is None:
            results.append((m, "not applied", why, 0.0))
            print(f"  not applied  {m.name}: {why}", flush=True)
            continue
        try:
            code, out = build(build_dir, m.target, args.jobs)
            if code != 0:
                results.append((m, "no build", "", 0.0))
                print(f"  no build     {m.name}", flush=True)
                continue
            code, out, seconds = run_tests(baseline[m.target], m.filter, args.timeout)
            if code == 0:
                verdict, detail = "SURVIVED", ""
            else:
                verdict = "killed"
                failed = [l.strip() for l in out.splitlines() if l.startswith("[  FAILED  ]") and "." in l]
                detail = "timed out" if code is None else (f"{len(failed)} failed" if failed else f"exit {code}")
                if args.verbose and failed:
                    detail += ": " + ", ".join(f.split("]", 1)[1].strip().split(" ")[0] for f in failed[:5])
            results.append((m, verdict, detail, seconds))
            print(f"  {verdict:12s} {m.name} ({detail or 'all passed'}, {seconds:.0f} s)", flush=True)
        finally:
            restore(copy, m, original)
    # Leave the copy's programs unmutated for the next run.
    for target in baseline:
        build(build_dir, target, args.jobs)

    counted = [r for r in results if r[1] in ("killed", "SURVIVED")]
    killed = sum(1 for r in counted if r[1] == "killed")
    print()
    print(f"{'mutant':55s} {'verdict':12s} detail")
    for m, verdict, detail, _ in results:
        print(f"{m.name:55s} {verdict:12s} {detail}")
    print()
    skipped = len(results) - len(counted)
    if counted:
        print(f"killed {killed} of {len(counted)} ({100.0 * killed / len(counted):.0f} %), "
              f"survived {len(counted) - killed}, not counted {skipped}")
    else:
        print(f"no mutant counted, not counted {skipped}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

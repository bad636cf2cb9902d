#!/usr/bin/env python3
"""Reads DXF files with ezdxf and audits them.

Usage: dxf_audit.py FILE [TYPE=COUNT ...] [layers=declared] [FILE ...]

Each file is read with ezdxf's strict reader and audited. TYPE=COUNT arguments after a
file give the expected number of model-space entities of that type; layers=declared asks
that the layer of every model-space entity is in the file's LAYER table with a colour and a
line type of its LTYPE table. Every IMAGE entity must resolve its image definition, every
table's count (its group 70) must equal the number of records it holds, and the audit must
need no fixes. Exit code 0 when every file passes, 1 otherwise,
2 when ezdxf is not available.
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(2)


def raw_groups(path):
    """The file's (code, value) pairs as written, without ezdxf's repairs."""
    with open(path, "rb") as stream:
        lines = stream.read().decode("latin-1").splitlines()
    return [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def table_count_problems(groups):
    """A table's group 70 that differs from the records between it and its ENDTAB."""
    problems = []
    i = 0
    while i < len(groups):
        if groups[i] != ("0", "TABLE"):
            i += 1
            continue
        name = groups[i + 1][1] if i + 1 < len(groups) and groups[i + 1][0] == "2" else "?"
        count = None
        j = i + 1
        while j < len(groups) and groups[j][0] != "0":
            if groups[j][0] == "70" and count is None:
                count = int(groups[j][1])
            j += 1
        records = 0
        while j < len(groups) and groups[j] != ("0", "ENDTAB"):
            if groups[j][0] == "0":
                records += 1
            j += 1
        if count != records:
            problems.append("table %s counts %s records and holds %d" % (name, count, records))
        i = j
    return problems


def check(path, expected):
    problems = table_count_problems(raw_groups(path))
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # any reader failure fails the file
        return ["cannot read: %s: %s" % (type(exc).__name__, exc)]
    auditor = doc.audit()
    for error in auditor.errors:
        problems.append("audit error: %s" % error.message)
    msp = doc.modelspace()
    counts = {}
    for entity in msp:
        counts[entity.dxftype()] = counts.get(entity.dxftype(), 0) + 1
    for kind, count in expected.items():
        if kind == "layers":
            continue
        if counts.get(kind, 0) != count:
            problems.append("expected %d %s entities, found %d" % (count, kind, counts.get(kind, 0)))
    if expected.pop("layers", None) == "declared":
        # ezdxf's own defaults ("0", "Defpoints", "CONTINUOUS") count only when the file has them.
        declared = {layer.dxf.name: layer for layer in doc.layers}
        for name in sorted({entity.dxf.layer for entity in msp}):
            layer = declared.get(name)
            if layer is None:
                problems.append("layer %r is not in the LAYER table" % name)
            elif not 1 <= abs(layer.dxf.color) <= 255:
                problems.append("layer %r has no colour" % name)
            elif layer.dxf.linetype not in doc.linetypes:
                problems.append("layer %r has the undeclared line type %r" % (name, layer.dxf.linetype))
    for image in msp.query("IMAGE"):
        if image.image_def is None:
            problems.append("IMAGE %s has no image definition" % image.dxf.handle)
    fixes = [fix.message for fix in auditor.fixes]
    # A file that ezdxf has to repair is not accepted either.
    for fix in fixes:
        problems.append("audit fix needed: %s" % fix)
    print("%s: version %s, entities %s, %d fixes%s" % (
        path, doc.dxfversion, counts, len(fixes), "".join("\n  fix: " + f for f in fixes)))
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 1
    files = []
    for arg in argv[1:]:
        if "=" in arg and files:
            kind, count = arg.split("=", 1)
            files[-1][1][kind] = count if kind == "layers" else int(count)
        else:
            files.append((arg, {}))
    failed = False
    for path, expected in files:
        problems = check(path, expected)
        for problem in problems:
            print("%s: %s" % (path, problem))
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

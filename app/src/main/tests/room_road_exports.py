#!/usr/bin/env python3
"""Reads the exports of the room road with independent readers and prints what they hold as
one JSON object.

Usage: room_road_exports.py STEM CLOUD   (STEM.svg, STEM.dxf, STEM.csv, STEM.xlsx; CLOUD a .pts)

svg:   width and height attributes, the number of elements, the title and every text element.
dxf:   the audit's error count, the LAYER table's names, and per layer of the model-space
       entities their count and the extents of their points (x and y, drawing units).
csv:   the rows, split at ';'.
xlsx:  the cells of the active sheet, row by row: as written (formulas as text) and as stored
       (the values a reader that does not recalculate sees).
cloud: the number of points, their extents and the range of the fourth column.
Exit code 2 when ezdxf or openpyxl is missing.
"""
import csv
import json
import sys
import xml.etree.ElementTree as ET

try:
    import ezdxf
    import openpyxl
except ImportError as exc:
    print("missing reader: %s" % exc)
    sys.exit(2)


def entity_points(e):
    kind = e.dxftype()
    if kind == "LINE":
        return [e.dxf.start, e.dxf.end]
    if kind == "LWPOLYLINE":
        return [(p[0], p[1]) for p in e.get_points()]
    if kind == "POLYLINE":
        return [v.dxf.location for v in e.vertices]
    if kind in ("TEXT", "MTEXT", "INSERT", "POINT"):
        return []
    if kind == "CIRCLE" or kind == "ARC":
        c, r = e.dxf.center, e.dxf.radius
        return [(c[0] - r, c[1] - r), (c[0] + r, c[1] + r)]
    return []


def read_dxf(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    layers = {}
    for e in doc.modelspace():
        info = layers.setdefault(e.dxf.layer, {"count": 0, "min": [1e300, 1e300], "max": [-1e300, -1e300]})
        info["count"] += 1
        for p in entity_points(e):
            for a in range(2):
                info["min"][a] = min(info["min"][a], p[a])
                info["max"][a] = max(info["max"][a], p[a])
    return {
        "audit_errors": len(auditor.errors),
        "table_layers": sorted(layer.dxf.name for layer in doc.layers),
        "layers": layers,
        "units": doc.header.get("$INSUNITS", 0),
    }


def read_cloud(path):
    n = 0
    lo = [1e300] * 3
    hi = [-1e300] * 3
    ilo, ihi = 1e300, -1e300
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) < 4:
                continue
            n += 1
            for a in range(3):
                v = float(fields[a])
                lo[a] = min(lo[a], v)
                hi[a] = max(hi[a], v)
            i = float(fields[3])
            ilo, ihi = min(ilo, i), max(ihi, i)
    return {"points": n, "min": lo, "max": hi, "intensity": [ilo, ihi]}


def main(argv):
    stem, cloud = argv[1], argv[2]
    root = ET.parse(stem + ".svg").getroot()
    with open(stem + ".csv", newline="", encoding="utf-8") as f:
        rows = [row for row in csv.reader(f, delimiter=";")]
    written = openpyxl.load_workbook(stem + ".xlsx").active
    stored = openpyxl.load_workbook(stem + ".xlsx", data_only=True).active
    out = {
        "svg": {"width": root.get("width"), "height": root.get("height"), "elements": sum(1 for _ in root.iter()),
                "title": "".join(e.text or "" for e in root.iter() if e.tag.endswith("}title")),
                "texts": [(e.text or "") for e in root.iter() if e.tag.endswith("}text")]},
        "dxf": read_dxf(stem + ".dxf"),
        "csv": rows,
        "xlsx": [[c for c in row] for row in written.iter_rows(values_only=True)],
        "xlsx_stored": [[c for c in row] for row in stored.iter_rows(values_only=True)],
        "cloud": read_cloud(cloud),
    }
    print(json.dumps(out, ensure_ascii=True, default=str))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

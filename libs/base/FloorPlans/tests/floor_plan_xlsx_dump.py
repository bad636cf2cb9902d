#!/usr/bin/env python3
"""Prints every cell of the active sheet of an xlsx workbook, read with openpyxl.

Usage: floor_plan_xlsx_dump.py FILE
       floor_plan_xlsx_dump.py --stored FILE

One line per cell of A1 to H<last row>, tab-separated: cell name, value (formulas as their
text, empty cells empty), bold (0/1), number format, bottom border style ("none" without).
Exit code 2 when openpyxl is not available, 1 when the file cannot be read.

With --stored the sheet's XML is read as it is stored, as a reader that does not calculate
sees it (Python's own zip and XML modules, no openpyxl): one line per numeric or formula cell,
tab-separated: cell name, formula (empty without), stored value.
"""
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

try:
    import openpyxl
except ImportError:
    openpyxl = None


def stored(path):
    space = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    try:
        with zipfile.ZipFile(path) as archive:
            root = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
    except Exception as exc:
        print("cannot read: %s: %s" % (type(exc).__name__, exc))
        return 1
    for cell in root.iter("{%s}c" % space["m"]):
        if cell.get("t") not in (None, "n"):
            continue
        formula = cell.find("m:f", space)
        value = cell.find("m:v", space)
        print("%s\t%s\t%s" % (cell.get("r"), "" if formula is None else formula.text,
                              "" if value is None else value.text))
    return 0


def main(path):
    if openpyxl is None:
        print("openpyxl is not installed")
        return 2
    try:
        book = openpyxl.load_workbook(path)
    except Exception as exc:  # any reader failure fails the file
        print("cannot read: %s: %s" % (type(exc).__name__, exc))
        return 1
    sheet = book.active
    print("sheet\t%s" % sheet.title)
    for row in range(1, sheet.max_row + 1):
        for column in "ABCDEFGH":
            cell = sheet["%s%d" % (column, row)]
            value = "" if cell.value is None else str(cell.value)
            bottom = cell.border.bottom.style if cell.border and cell.border.bottom else None
            print("%s%d\t%s\t%d\t%s\t%s" % (column, row, value, 1 if cell.font.b else 0,
                                            cell.number_format, bottom or "none"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--stored":
        sys.exit(stored(sys.argv[2]))
    sys.exit(main(sys.argv[1]) if len(sys.argv) == 2 else 1)

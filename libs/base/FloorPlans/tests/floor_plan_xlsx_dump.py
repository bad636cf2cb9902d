#!/usr/bin/env python3
"""Prints every cell of the active sheet of an xlsx workbook, read with openpyxl.

Usage: floor_plan_xlsx_dump.py FILE

One line per cell of A1 to H<last row>, tab-separated: cell name, value (formulas as their
text, empty cells empty), bold (0/1), number format, bottom border style ("none" without).
Exit code 2 when openpyxl is not available, 1 when the file cannot be read.
"""
import sys

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed")
    sys.exit(2)


def main(path):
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
    sys.exit(main(sys.argv[1]) if len(sys.argv) == 2 else 1)

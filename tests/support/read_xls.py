#!/usr/bin/env python3
"""Reads a spreadsheet file with xlrd, a reader independent of the writer
under test, and prints what it found as JSON on standard output.

    read_xls.py FILE            the first sheet's cells
    read_xls.py --stream FILE   the compound document's streams (name, size, sha256)

Everything xlrd logs while reading (its warnings) is returned as "log", so
the tests can require a clean read.
"""
import hashlib
import io
import json
import sys

import xlrd
import xlrd.compdoc


def cells(path):
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log)
    sheet = book.sheet_by_index(0)
    out = {"sheets": book.sheet_names(), "nrows": sheet.nrows, "ncols": sheet.ncols,
           "biff": book.biff_version, "cells": []}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            kind = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number"}.get(cell.ctype, str(cell.ctype))
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            out["cells"].append([r, c, kind, cell.value, fmt])
    out["log"] = log.getvalue()
    return out


def streams(path):
    log = io.StringIO()
    with open(path, "rb") as f:
        doc = xlrd.compdoc.CompDoc(f.read(), logfile=log)
    out = {"streams": [], "log": ""}
    for entry in doc.dirlist:
        if entry.etype == 2:
            data = doc.get_named_stream(entry.name)
            out["streams"].append([entry.name, len(data), hashlib.sha256(data).hexdigest()])
    out["log"] = log.getvalue()
    return out


def main():
    if sys.argv[1] == "--stream":
        result = streams(sys.argv[2])
    else:
        result = cells(sys.argv[1])
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()

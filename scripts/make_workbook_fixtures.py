#!/usr/bin/python3
"""Writes the small workbooks the converter's tests read, under tests/fixtures/workbooks/.

Most are written by openpyxl (python3-openpyxl, Debian's python3), an xlsx writer of its own;
shared_strings.xlsx is written part by part the way spreadsheet programs save: shared strings
with rich-text runs, and sheet files named against the workbook's order. Run from the
repository root:

    /usr/bin/python3 scripts/make_workbook_fixtures.py
"""
import io
import os
import zipfile
from xml.sax.saxutils import escape

import openpyxl

OUT = "tests/fixtures/workbooks"
STAMP = (2026, 1, 1, 0, 0, 0)

PART_FIELDS = ["ID", "Name", "Sprite", "LvMax", "Capacity", "LvUpCoast", "UnlockID1",
               "UnlockLv1", "UnlockID2", "UnlockLv2", "UnlockID3", "UnlockLv3", "Num", "Material",
               "LvUpCon", "Income_lv0", "Income_lv1", "Income_lv2", "Income_lv3", "Income_lv4",
               "Income_lv5", "Income_lv6", "ProduceLvMax", "ProduceMultiply", "ProuduceLvCoast",
               "ProuduceCon", "Scal", "DeMax", "DeMin", "EnName", "Metallic", "Smoothness",
               "PPosition"]
SKILL_FIELDS = ["Level", "Multiply", "MultiplyCoast", "OffTime", "OffTimeCoast", "ClickEnerge",
                "ClickECoast"]
TEXT_FIELDS = {"ID", "Name", "Sprite", "Material", "EnName", "PPosition"}


def part_row(n):
    row = []
    for f in PART_FIELDS:
        if f in TEXT_FIELDS:
            row.append(f"{f}{n}")
        elif f == "Num":
            row.append(n)
        elif f in ("LvUpCon", "ProuduceCon", "Metallic", "Smoothness"):
            row.append(0.25 + n / 8)
        else:
            row.append(n * 10 + len(f))
    return row


def skill_row(n):
    return [n, n / 10, 1000 * n, 120 + n, 2000 * n, 5 + n, 1800 * n]


def parts():
    return [part_row(n) for n in range(140)]


def skills():
    return [skill_row(n) for n in range(26)]


def fixed_zip(raw, path, method=zipfile.ZIP_DEFLATED):
    """The workbook's bytes again with fixed dates, so the fixtures only change on purpose."""
    with zipfile.ZipFile(io.BytesIO(raw)) as src, zipfile.ZipFile(path, "w", method) as out:
        for info in src.infolist():
            fixed = zipfile.ZipInfo(info.filename, date_time=STAMP)
            fixed.compress_type = method
            out.writestr(fixed, src.read(info.filename))


def book_bytes(sheets):
    book = openpyxl.Workbook()
    book.remove(book.active)
    for name, header, rows in sheets:
        sheet = book.create_sheet(name)
        sheet.append(header)
        for row in rows:
            sheet.append(row)
    raw = io.BytesIO()
    book.save(raw)
    return raw.getvalue()


def write(name, sheets):
    data = book_bytes(sheets)
    fixed_zip(data, os.path.join(OUT, name))
    return data


def standard(part_rows=None, skill_rows=None):
    return [("Parts", PART_FIELDS, part_rows or parts()),
            ("Skills", SKILL_FIELDS, skill_rows or skills())]


def main():
    os.makedirs(OUT, exist_ok=True)

    # Rows past 141 hold what would fail; halves in integer columns; empty number cells.
    long_parts = parts()
    long_parts[0][PART_FIELDS.index("LvUpCoast")] = 2.5
    long_parts[0][PART_FIELDS.index("Capacity")] = 3.5
    long_parts[0][PART_FIELDS.index("LvMax")] = 3.5
    long_parts[0][PART_FIELDS.index("UnlockLv1")] = -2.5
    long_parts[0][PART_FIELDS.index("Income_lv0")] = None
    long_parts += [["extra", "not read"] + ["not a number"] * 31 for _ in range(12)]
    long_skills = skills()
    long_skills[3][SKILL_FIELDS.index("Level")] = 2.5
    long_skills[3][SKILL_FIELDS.index("OffTime")] = 3.5
    long_skills[3][SKILL_FIELDS.index("Multiply")] = None
    write("long_and_halves.xlsx", standard(long_parts, long_skills))

    bad = parts()
    bad[3][PART_FIELDS.index("LvUpCoast")] = "abc"  # row 5, column F
    write("text_in_number.xlsx", standard(bad))

    blank = parts()
    blank[9][PART_FIELDS.index("EnName")] = None  # row 11, column AD
    write("empty_text.xlsx", standard(blank))

    write("one_sheet.xlsx", [("Parts", PART_FIELDS, parts())])

    good = write("good.xlsx", standard())
    with open(os.path.join(OUT, "good.xlsx"), "rb") as f:
        whole = f.read()
    with open(os.path.join(OUT, "truncated.xlsx"), "wb") as f:
        f.write(whole[: len(whole) // 2])

    # A worksheet that inflates to 70 MiB from about 70 KB.
    with zipfile.ZipFile(io.BytesIO(good)) as src, \
            zipfile.ZipFile(os.path.join(OUT, "bomb.xlsx"), "w", zipfile.ZIP_DEFLATED) as out:
        for info in src.infolist():
            fixed = zipfile.ZipInfo(info.filename, date_time=STAMP)
            fixed.compress_type = zipfile.ZIP_DEFLATED
            data = src.read(info.filename)
            if info.filename == "xl/worksheets/sheet1.xml":
                data = data.replace(b"<sheetData>", b"<sheetData>" + b" " * (70 << 20), 1)
            out.writestr(fixed, data, compresslevel=9)

    write_shared_strings(os.path.join(OUT, "shared_strings.xlsx"))


def column_name(c):
    s = ""
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


def write_shared_strings(path):
    strings = []

    def sid(text):
        if text not in strings:
            strings.append(text)
        return strings.index(text)

    def sheet_xml(header, rows, with_refs):
        out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
               '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
               "<sheetData>"]
        for r, values in enumerate([header] + rows, start=1):
            out.append(f'<row r="{r}">')
            for c, v in enumerate(values, start=1):
                ref = f' r="{column_name(c)}{r}"' if with_refs else ""
                if v is None:
                    out.append(f'<c{ref} s="1"/>')  # styled but empty
                elif isinstance(v, str):
                    out.append(f'<c{ref} t="s"><v>{sid(v)}</v></c>')
                else:
                    out.append(f"<c{ref}><v>{v!r}</v></c>")
            out.append("</row>")
        out.append("</sheetData></worksheet>")
        return "".join(out)

    part_rows = parts()
    part_rows[0][PART_FIELDS.index("Name")] = "钢铁躯干骨架"
    part_rows[1][PART_FIELDS.index("EnName")] = "Rich <b> & run"
    skills_xml = sheet_xml(SKILL_FIELDS, skills(), with_refs=False)
    parts_xml = sheet_xml(PART_FIELDS, part_rows, with_refs=True)
    items = []
    for s in strings:
        if s == "Rich <b> & run":
            # Two rich-text runs and a phonetic hint that is not part of the text.
            items.append('<si><r><rPr><b/></rPr><t>Rich &lt;b&gt;</t></r>'
                         '<r><t xml:space="preserve"> &amp; run</t></r>'
                         '<rPh sb="0" eb="1"><t>x</t></rPh></si>')
        else:
            items.append(f"<si><t>{escape(s)}</t></si>")
    parts_ns = "http://schemas.openxmlformats.org/"
    files = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="' + parts_ns +
            'package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/>'
            "</Types>",
        "_rels/.rels": "<Relationships/>",
        "xl/workbook.xml":
            '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="' + parts_ns +
            'spreadsheetml/2006/main" xmlns:rel="' + parts_ns +
            'officeDocument/2006/relationships"><sheets>'
            '<sheet name="Parts" sheetId="2" rel:id="rId7"/>'
            '<sheet name="Skills" sheetId="1" rel:id="rId3"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels":
            '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="' + parts_ns +
            'package/2006/relationships">'
            '<Relationship Id="rId3" Type="' + parts_ns +
            'officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId7" Type="' + parts_ns +
            'officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>'
            '<Relationship Id="rId9" Type="' + parts_ns +
            'officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>'
            "</Relationships>",
        # Sheet file 1 is the second sheet, file 2 the first.
        "xl/worksheets/sheet1.xml": skills_xml,
        "xl/worksheets/sheet2.xml": parts_xml,
    }
    files["xl/strings.xml"] = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="' + parts_ns +
                               'spreadsheetml/2006/main">' + "".join(items) + "</sst>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for name, text in files.items():
            out.writestr(zipfile.ZipInfo(name, date_time=STAMP), text.encode("utf-8"),
                         compress_type=zipfile.ZIP_DEFLATED)


if __name__ == "__main__":
    main()

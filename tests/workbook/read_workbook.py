#!/usr/bin/python3
"""Reads a workbook back with a reader that is not ours and prints what it finds, one fact a line.

    read_workbook.py FILE.xlsx     (openpyxl)
    read_workbook.py FILE.ods      (odfpy for the cells, styles and properties; settings.xml for the view)

Lines, in this order:
    sheets N
    sheet NAME
    CELL [bold] text "TEXT"                  a text cell (TEXT as JSON), for every cell that holds something
    CELL [bold] number VALUE "FORMAT"        a number cell: VALUE as Python's repr of the float, its number format
    frozen CELL                              the first cell below and right of the frozen panes, or "frozen none"
    width COLUMN CHARACTERS                  each column's width in characters of the default font's digits
    title TEXT
    creator TEXT
Exits 1 with a message on stderr when the file cannot be read.
"""

import json
import re
import sys
import xml.etree.ElementTree as ElementTree
import zipfile


def column_letter(index):
    """A for 0, B for 1, ..., AA for 26."""
    letters = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return letters


def cell_line(name, bold, kind, value, number_format=None):
    line = f"{name} {'bold ' if bold else ''}{kind} "
    if kind == "number":
        return line + f"{float(value)!r} {json.dumps(number_format, ensure_ascii=False)}"
    return line + json.dumps(value, ensure_ascii=False)


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    print(f"sheets {len(book.sheetnames)}")
    sheet = book.worksheets[0]
    print(f"sheet {sheet.title}")
    widest_row = 0
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            bold = bool(cell.font is not None and cell.font.b)
            if cell.data_type == "n" and isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool):
                print(cell_line(cell.coordinate, bold, "number", cell.value, cell.number_format))
            elif cell.data_type == "s":
                print(cell_line(cell.coordinate, bold, "text", cell.value))
            else:
                print(f"{cell.coordinate} {cell.data_type} {cell.value!r}")
            widest_row = max(widest_row, cell.column)
    print(f"frozen {sheet.freeze_panes or 'none'}")
    for index in range(widest_row):
        letter = column_letter(index)
        dimension = sheet.column_dimensions.get(letter)
        width = dimension.width if dimension is not None and dimension.customWidth else None
        print(f"width {letter} {width if width is not None else 'default'}")
    print(f"title {book.properties.title}")
    print(f"creator {book.properties.creator}")


# A digit of the default 10-point sans face is about 0.196 cm wide (0.556 em).
DIGIT_CM = 10 * 0.556 * 2.54 / 72
UNIT_CM = {"cm": 1.0, "mm": 0.1, "in": 2.54, "pt": 2.54 / 72, "pc": 2.54 / 6}


def read_ods(path):
    from odf import dc, meta, number, style, table, teletype
    from odf.namespaces import OFFICENS, STYLENS, TABLENS
    from odf.opendocument import load

    document = load(path)
    styles = {}
    for container in (document.styles, document.automaticstyles):
        for element in container.childNodes:
            name = element.getAttribute("name") if element.qname[1] != "default-style" else None
            if name:
                styles[name] = element

    def bold(style_name):
        while style_name:
            found = styles.get(style_name)
            if found is None:
                return False
            for properties in found.getElementsByType(style.TextProperties):
                weight = properties.getAttribute("fontweight")
                if weight:
                    return weight == "bold"
            style_name = found.getAttribute("parentstylename")
        return False

    def number_format(style_name):
        found = styles.get(style_name)
        data_style = styles.get(found.getAttribute("datastylename")) if found is not None else None
        if data_style is None or data_style.qname[1] != "number-style":
            return "General"
        numbers = data_style.getElementsByType(number.Number)
        if len(numbers) != 1:
            return "unreadable"
        n = numbers[0]
        places = int(n.getAttribute("decimalplaces") or 0)
        integers = int(n.getAttribute("minintegerdigits") or 0)
        grouped = n.getAttribute("grouping") == "true"
        whole = ("#,##" + "0" * max(integers, 1) if grouped else "0" * max(integers, 1)) if integers else "#"
        return whole + ("." + "0" * places if places else "")

    tables = document.spreadsheet.getElementsByType(table.Table)
    print(f"sheets {len(tables)}")
    sheet = tables[0]
    name = sheet.getAttribute("name")
    print(f"sheet {name}")

    widths = []
    for column in sheet.getElementsByType(table.TableColumn):
        found = styles.get(column.getAttribute("stylename"))
        width = None
        if found is not None:
            for properties in found.getElementsByType(style.TableColumnProperties):
                text = properties.getAttribute("columnwidth")
                match = re.fullmatch(r"([0-9.]+)(cm|mm|in|pt|pc)", text or "")
                if match:
                    width = float(match.group(1)) * UNIT_CM[match.group(2)] / DIGIT_CM
        repeated = int(column.getAttribute("numbercolumnsrepeated") or 1)
        widths += [width] * repeated

    widest_row = 0
    row_number = 0
    for row in sheet.getElementsByType(table.TableRow):
        row_repeat = int(row.getAttribute("numberrowsrepeated") or 1)
        for _ in range(row_repeat):
            row_number += 1
            column = 0
            for cell in row.childNodes:
                if cell.qname != (TABLENS, "table-cell") and cell.qname != (TABLENS, "covered-table-cell"):
                    continue
                repeat = int(cell.getAttribute("numbercolumnsrepeated") or 1)
                for _ in range(repeat):
                    kind = cell.attributes.get((OFFICENS, "value-type"))
                    coordinate = f"{column_letter(column)}{row_number}"
                    style_name = cell.getAttribute("stylename")
                    if kind == "float":
                        value = cell.attributes.get((OFFICENS, "value"))
                        print(cell_line(coordinate, bold(style_name), "number", value, number_format(style_name)))
                    elif kind == "string":
                        print(cell_line(coordinate, bold(style_name), "text",
                                        "\n".join(teletype.extractText(p) for p in cell.childNodes)))
                    elif kind is not None:
                        print(f"{coordinate} {kind}")
                    if kind is not None:
                        widest_row = max(widest_row, column + 1)
                    column += 1

    frozen = "none"
    with zipfile.ZipFile(path) as archive:
        settings = ElementTree.fromstring(archive.read("settings.xml"))
    config = "{urn:oasis:names:tc:opendocument:xmlns:config:1.0}"
    for entry in settings.iter(config + "config-item-map-entry"):
        if entry.get(config + "name") != name:
            continue
        items = {item.get(config + "name"): item.text for item in entry.findall(config + "config-item")}
        rows = int(items.get("VerticalSplitPosition") or 0) if items.get("VerticalSplitMode") == "2" else 0
        columns = int(items.get("HorizontalSplitPosition") or 0) if items.get("HorizontalSplitMode") == "2" else 0
        if rows or columns:
            frozen = f"{column_letter(columns)}{rows + 1}"
            # The lower pane must start below the frozen rows, or it shows them again.
            if int(items.get("PositionBottom") or 0) < rows:
                frozen += f" (lower pane from row {int(items.get('PositionBottom') or 0) + 1})"
    print(f"frozen {frozen}")

    for index in range(widest_row):
        width = widths[index] if index < len(widths) else None
        print(f"width {column_letter(index)} {round(width, 2) if width is not None else 'default'}")

    def meta_text(kind):
        found = document.meta.getElementsByType(kind)
        return teletype.extractText(found[0]) if found else None

    print(f"title {meta_text(dc.Title)}")
    initial, last = meta_text(meta.InitialCreator), meta_text(dc.Creator)
    print(f"creator {initial}" if initial == last else f"creator {initial} (initial) {last} (last)")


def main():
    if len(sys.argv) != 2 or not sys.argv[1].endswith((".xlsx", ".ods")):
        sys.exit("usage: read_workbook.py FILE.xlsx|FILE.ods")
    path = sys.argv[1]
    try:
        (read_xlsx if path.endswith(".xlsx") else read_ods)(path)
    except Exception as error:  # any failure to read is the test's finding
        sys.exit(f"read_workbook.py: cannot read {path}: {type(error).__name__}: {error}")


if __name__ == "__main__":
    main()

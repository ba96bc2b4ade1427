#!/usr/bin/env python3
"""pixel_spans.py GDI_DIR [--colours] [--rows]: reads NAME.white.ppm files as gdiref.exe
writes them (test cases drawn by GDI over white) and prints the table a pixel test includes:
per case its drawn pixels and the hash of its rows, each run of drawn pixels written "X0-X1";
with --colours each run is of one colour and written "X0-X1C" (C: k black, r red, x other);
with --rows, the rows themselves. A table is made again with, for the wide pens
(WidenTest.cpp, no colours) and the traced shapes (ShapePixelsTest.cpp, --colours):
    build/release/bin/write_widen_fixtures W/fix     (or write_shape_fixtures)
    for f in W/fix/*; do n=$(basename "${f%.*}")
      printf '64\t64\t%s\t%s\n' "$f" "W/gdi/$n"; done >W/list
    tests/wine/run.sh W/prefix build/win64/bin/gdiref.exe W/list
    tests/gdiref/pixel_spans.py W/gdi >tests/raster/WidenExpected.inc
    tests/gdiref/pixel_spans.py W/gdi --colours >tests/iconmeta/ShapeExpected.inc
"""
import pathlib
import sys


def read_ppm(path):
    data = path.read_bytes()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", path
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def colour(rgb):
    if rgb == b"\xff\xff\xff":
        return None
    if "--colours" not in sys.argv:
        return ""
    if rgb == b"\x00\x00\x00":
        return "k"
    if rgb == b"\xff\x00\x00":
        return "r"
    return "x"


def rows(path):
    width, height, pixels = read_ppm(path)
    out, count = [], 0
    for y in range(height):
        line = pixels[y * width * 3:(y + 1) * width * 3]
        kinds = [colour(line[3 * x:3 * x + 3]) for x in range(width)]
        runs, x = [], 0
        while x < width:
            if kinds[x] is None:
                x += 1
                continue
            start = x
            while x < width and kinds[x] == kinds[start]:
                x += 1
            count += x - start
            runs.append(f"{start}-{x}{kinds[start]}")
        if runs:
            out.append(f"{y}:{','.join(runs)};")
    return "".join(out), count


def fnv(text):
    h = 1469598103934665603
    for c in text.encode():
        h = ((h ^ c) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def main():
    folder = pathlib.Path(sys.argv[1])
    for path in sorted(folder.glob("*.white.ppm")):
        name = path.name[: -len(".white.ppm")]
        text, count = rows(path)
        if "--rows" in sys.argv:
            print(name, text)
        else:
            print(f'    {{"{name}", {{{count}, 0x{fnv(text):016x}ull}}}},')


main()

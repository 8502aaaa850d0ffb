#!/usr/bin/env python3
"""Builds the glyph tables of the graphics modes' text from free fonts.

8 x 16: GNU Unifont (unifont.hex). 8 x 8: the public-domain misc-fixed 5 x 8
font (5x8.pcf.gz) placed in the 8 x 8 cell, with glyphs it lacks taken
from Unifont halved in height. In both sizes the shades, blocks and
box-drawing codes 0xB0-0xDF are drawn here, so that their lines meet the
cell edges and join their neighbours.

The code-to-Unicode mapping is the program's own (platform/cp437.cpp): a
small helper built from it prints the 256 code points, so the tables and
the terminal always agree on what a code shows.

Usage: tools/glyphgen/glyphgen.py [--unifont PATH] [--fixed PATH]
Writes platform/display/glyphs_8x16.cpp and platform/display/glyphs_8x8.cpp.
"""
import argparse
import gzip
import os
import struct
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def cp437_code_points():
    helper_source = r'''
#include <cstdio>
#include "platform/cp437.h"
int main() {
  for (int c = 0; c < 256; ++c) std::printf("%u\n", unsigned(galo::cp437ToUnicode(uint8_t(c))));
}
'''
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'dump.cpp')
        exe = os.path.join(tmp, 'dump')
        with open(src, 'w') as f:
            f.write(helper_source)
        subprocess.run(['c++', '-std=c++20', '-I', ROOT, src,
                        os.path.join(ROOT, 'platform', 'cp437.cpp'), '-o', exe], check=True)
        out = subprocess.run([exe], check=True, capture_output=True, text=True).stdout
    points = [int(line) for line in out.split()]
    assert len(points) == 256
    return points


# ---- Unifont: "XXXX:hex", 32 hex digits for 8 x 16, 64 for 16 x 16.
def read_unifont(path):
    glyphs = {}
    with open(path) as f:
        for line in f:
            cp, _, data = line.strip().partition(':')
            glyphs[int(cp, 16)] = data
    return glyphs


def unifont_8x16(glyphs, cp):
    data = glyphs.get(cp)
    if data is None:
        return None
    if len(data) == 32:
        return [int(data[i:i + 2], 16) for i in range(0, 32, 2)]
    # A double-width glyph: halve it, a column set when either of its pair is.
    rows = []
    for i in range(0, 64, 4):
        wide = int(data[i:i + 4], 16)
        row = 0
        for col in range(8):
            if (wide >> (14 - 2 * col)) & 3:
                row |= 0x80 >> col
        rows.append(row)
    return rows


# ---- PCF, the X server's compiled bitmap font format.
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5


def read_pcf(path):
    with gzip.open(path, 'rb') as f:
        blob = f.read()
    assert blob[:4] == b'\x01fcp'
    (count,) = struct.unpack_from('<i', blob, 4)
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from('<iiii', blob, 8 + 16 * i)
        tables[kind] = (fmt, offset)

    def table(kind):
        fmt, offset = tables[kind]
        (fmt2,) = struct.unpack_from('<i', blob, offset)
        order = '>' if fmt2 & 4 else '<'
        return fmt2, offset + 4, order

    fmt, pos, order = table(PCF_METRICS)
    metrics = []
    if fmt & 0x100:
        (n,) = struct.unpack_from(order + 'h', blob, pos)
        pos += 2
        for i in range(n):
            lb, rb, w, asc, desc = (b - 0x80 for b in blob[pos:pos + 5])
            metrics.append((lb, rb, w, asc, desc))
            pos += 5
    else:
        (n,) = struct.unpack_from(order + 'i', blob, pos)
        pos += 4
        for i in range(n):
            lb, rb, w, asc, desc, _ = struct.unpack_from(order + 'hhhhhH', blob, pos)
            metrics.append((lb, rb, w, asc, desc))
            pos += 12

    fmt, pos, order = table(PCF_BITMAPS)
    (n,) = struct.unpack_from(order + 'i', blob, pos)
    pos += 4
    offsets = struct.unpack_from(order + '%di' % n, blob, pos)
    pos += 4 * n + 16
    data_start = pos
    pad = 1 << (fmt & 3)
    msbit = bool(fmt & 8)
    assert (fmt >> 4) & 3 == 0, 'scan units wider than a byte are not handled'

    def bitmap(index):
        lb, rb, w, asc, desc = metrics[index]
        width = rb - lb
        stride = ((width + 7) // 8 + pad - 1) // pad * pad
        rows = []
        base = data_start + offsets[index]
        for r in range(asc + desc):
            bits = []
            for c in range(width):
                byte = blob[base + r * stride + c // 8]
                bit = (byte >> (7 - c % 8)) & 1 if msbit else (byte >> (c % 8)) & 1
                bits.append(bit)
            rows.append(bits)
        return lb, asc, rows

    fmt, pos, order = table(PCF_BDF_ENCODINGS)
    min2, max2, min1, max1, _default = struct.unpack_from(order + 'hhhhh', blob, pos)
    pos += 10
    per_row = max2 - min2 + 1
    total = per_row * (max1 - min1 + 1)
    indices = struct.unpack_from(order + '%dH' % total, blob, pos)
    font = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            index = indices[(b1 - min1) * per_row + (b2 - min2)]
            if index != 0xFFFF:
                font[(b1 << 8) | b2] = index
    return font, bitmap


def fixed_8x8(font, bitmap, cp):
    """A 5 x 8 glyph in the 8 x 8 cell: one column in from the left, the
    font's baseline on the cell's row 6, so descenders use row 7."""
    index = font.get(cp)
    if index is None:
        return None
    lb, asc, rows = bitmap(index)
    cell = [0] * 8
    top = 7 - asc
    for r, bits in enumerate(rows):
        y = top + r
        if not 0 <= y < 8:
            continue
        for c, bit in enumerate(bits):
            x = 1 + lb + c
            if bit and 0 <= x < 8:
                cell[y] |= 0x80 >> x
    return cell


def halve_height(rows16):
    return [rows16[2 * i] | rows16[2 * i + 1] for i in range(8)]


# ---- The shades, blocks and box-drawing codes, drawn to the cell.
# Arms of each box-drawing code: (up, down, left, right), 1 single, 2 double.
BOX_ARMS = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0), 0xB6: (2, 2, 1, 0),
    0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0), 0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0),
    0xBB: (0, 2, 2, 0), 0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1), 0xC2: (0, 1, 1, 1),
    0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1), 0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2),
    0xC7: (2, 2, 0, 1), 0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2), 0xCE: (2, 2, 2, 2),
    0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1), 0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1),
    0xD3: (2, 0, 0, 1), 0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0), 0xDA: (0, 1, 0, 1),
}


def draw_box(arms, height):
    cx, cy = 3, height // 2
    grid = [[0] * 8 for _ in range(height)]
    up, down, left, right = arms
    # Each arm: (weight, is_vertical, sign along its axis, perpendicular weights).
    arm_lines = [(up, True, -1, (left, right)), (down, True, 1, (left, right)),
             (left, False, -1, (up, down)), (right, False, 1, (up, down))]

    def start_offset(perp):
        # Where an arm begins, relative to the centre, in its own direction:
        # past the nearer line of a double crossing, from the far line of a
        # double corner, else from the centre itself.
        if perp[0] == 2 and perp[1] == 2:
            return 1
        if sorted(perp) == [0, 2]:
            return -1
        return 0

    def arm_cells(is_vertical, sign, offset):
        centre = cy if is_vertical else cx
        limit = height - 1 if is_vertical else 7
        begin = centre + sign * offset
        end = limit if sign > 0 else 0
        step = 1 if end >= begin else -1
        return range(begin, end + step, step)

    def put(is_vertical, along, across, value):
        if is_vertical:
            grid[along][across] = value
        else:
            grid[across][along] = value

    for weight, vertical, sign, perp in arm_lines:
        if weight == 2:
            centre_across = cx if vertical else cy
            for a in arm_cells(vertical, sign, start_offset(perp)):
                for d in (-1, 0, 1):
                    put(vertical, a, centre_across + d, 1)
    for weight, vertical, sign, perp in arm_lines:
        if weight == 2:
            centre_across = cx if vertical else cy
            for a in arm_cells(vertical, sign, max(start_offset(perp), 0)):
                put(vertical, a, centre_across, 0)
    for weight, vertical, sign, perp in arm_lines:
        if weight == 1:
            centre_across = cx if vertical else cy
            for a in arm_cells(vertical, sign, start_offset(perp)):
                put(vertical, a, centre_across, 1)
    return grid


def draw_block(code, height):
    grid = [[0] * 8 for _ in range(height)]
    for y in range(height):
        for x in range(8):
            if code == 0xB0:
                on = (y % 2 == 0 and x % 4 == 0) or (y % 2 == 1 and x % 4 == 2)
            elif code == 0xB1:
                on = (x + y) % 2 == 0
            elif code == 0xB2:
                on = not ((y % 2 == 0 and x % 4 == 0) or (y % 2 == 1 and x % 4 == 2))
            elif code == 0xDB:
                on = True
            elif code == 0xDC:
                on = y >= height // 2
            elif code == 0xDD:
                on = x < 4
            elif code == 0xDE:
                on = x >= 4
            elif code == 0xDF:
                on = y < height // 2
            grid[y][x] = 1 if on else 0
    return grid


def drawn_glyph(code, height):
    grid = draw_box(BOX_ARMS[code], height) if code in BOX_ARMS else draw_block(code, height)
    return [sum(0x80 >> x for x in range(8) if row[x]) for row in grid]


def write_table(path, name, height, glyphs, sources):
    lines = [
        '// Generated by tools/glyphgen/glyphgen.py; do not edit, run the script.',
    ] + ['// ' + line for line in sources] + [
        '#include "platform/display/glyphs.h"',
        '',
        'namespace galo {',
        '',
        'const std::array<std::array<uint8_t, %d>, 256> %s = {{' % (height, name),
    ]
    for code, rows in enumerate(glyphs):
        hexes = ', '.join('0x%02X' % r for r in rows)
        lines.append('    {{%s}},  // 0x%02X' % (hexes, code))
    lines += ['}};', '', '}  // namespace galo', '']
    with open(path, 'w') as f:
        f.write('\n'.join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--unifont', default='/usr/share/unifont/unifont.hex')
    parser.add_argument('--fixed', default='/usr/share/fonts/X11/misc/5x8.pcf.gz')
    args = parser.parse_args()

    points = cp437_code_points()
    unifont = read_unifont(args.unifont)
    font, bitmap = read_pcf(args.fixed)
    tall, small = [], []
    borrowed = []
    for code, cp in enumerate(points):
        if 0xB0 <= code <= 0xDF:
            tall.append(drawn_glyph(code, 16))
            small.append(drawn_glyph(code, 8))
            continue
        rows16 = unifont_8x16(unifont, cp)
        if rows16 is None:
            raise SystemExit('Unifont lacks U+%04X (code 0x%02X)' % (cp, code))
        tall.append(rows16)
        rows8 = fixed_8x8(font, bitmap, cp)
        if rows8 is None:
            rows8 = halve_height(rows16)
            borrowed.append(code)
        small.append(rows8)
    write_table(os.path.join(ROOT, 'platform', 'display', 'glyphs_8x16.cpp'), 'kGlyphs8x16', 16, tall,
                ['Glyphs from GNU Unifont; codes 0xB0-0xDF drawn by the generator.'])
    write_table(os.path.join(ROOT, 'platform', 'display', 'glyphs_8x8.cpp'), 'kGlyphs8x8', 8, small,
                ['Glyphs from misc-fixed 5x8 (public domain), any it lacks from GNU',
                 'Unifont halved in height; codes 0xB0-0xDF drawn by the generator.'])
    if borrowed:
        print('8x8 codes taken from Unifont: ' + ' '.join('0x%02X' % c for c in borrowed))


if __name__ == '__main__':
    main()

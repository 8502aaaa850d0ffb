#!/usr/bin/env python3
"""How far the picture that terminal cells draw is from the screen it shows.

Reads a pane captured with `tmux capture-pane -p -e` and a picture of the
framebuffer (any format ImageMagick reads), draws every captured cell as the
block symbol it holds would cover it (4 x 8 points a cell, foreground where
the symbol is inked, background elsewhere), scales the framebuffer to the
same points by averaging, and prints the mean absolute difference of the
colour channels (0-255) over the picture's cells, with the picture's size in
cells.

Usage: cell_picture_error.py PANE_FILE PICTURE_FILE
"""
import re
import subprocess
import sys

SUB_X = 4
SUB_Y = 8

# The 16 ANSI colours as xterm shows them by default.
ANSI16 = [
    (0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0),
    (0, 0, 238), (205, 0, 205), (0, 205, 205), (229, 229, 229),
    (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def colour256(index):
    if index < 16:
        return ANSI16[index]
    if index >= 232:
        grey = 8 + 10 * (index - 232)
        return (grey, grey, grey)
    levels = [0, 95, 135, 175, 215, 255]
    cube = index - 16
    return (levels[cube // 36], levels[cube // 6 % 6], levels[cube % 6])


def coverage(char):
    """The inked points of a symbol, as a function of (x, y) in points, or
    a fraction of ink for shades; None for a symbol this model lacks."""
    code = ord(char)
    if char == " ":
        return lambda x, y: 0.0
    if code == 0x2588:
        return lambda x, y: 1.0
    if code == 0x2580:
        return lambda x, y: 1.0 if y < SUB_Y // 2 else 0.0
    if 0x2581 <= code <= 0x2587:  # lower eighths
        eighths = code - 0x2580
        return lambda x, y: 1.0 if y >= SUB_Y - eighths * SUB_Y / 8 else 0.0
    if 0x2589 <= code <= 0x258F:  # left eighths, seven down to one
        eighths = 0x2590 - code
        return lambda x, y: 1.0 if x + 0.5 < eighths * SUB_X / 8 else 0.0
    if code == 0x2590:
        return lambda x, y: 1.0 if x >= SUB_X // 2 else 0.0
    if 0x2591 <= code <= 0x2593:
        shade = (code - 0x2590) / 4
        return lambda x, y: shade
    if code == 0x2594:
        return lambda x, y: 1.0 if y < 1 else 0.0
    if code == 0x2595:
        return lambda x, y: 1.0 if x >= SUB_X - 0.5 else 0.0
    quadrants = {  # upper left, upper right, lower left, lower right
        0x2596: (0, 0, 1, 0), 0x2597: (0, 0, 0, 1), 0x2598: (1, 0, 0, 0),
        0x2599: (1, 0, 1, 1), 0x259A: (1, 0, 0, 1), 0x259B: (1, 1, 1, 0),
        0x259C: (1, 1, 0, 1), 0x259D: (0, 1, 0, 0), 0x259E: (0, 1, 1, 0),
        0x259F: (0, 1, 1, 1),
    }
    if code in quadrants:
        q = quadrants[code]
        return lambda x, y: float(q[(2 if y >= SUB_Y // 2 else 0) + (1 if x >= SUB_X // 2 else 0)])
    if 0x1FB00 <= code <= 0x1FB3B:  # sextants: two columns, three rows
        n = code - 0x1FB00 + 1
        # U+1FB00 onwards skip the patterns that other blocks already give
        # (nothing, the left column, the right column, everything).
        for skipped in (21, 42):
            if n >= skipped:
                n += 1
        return lambda x, y: float(n >> (int(y * 3 // SUB_Y) * 2 + int(x * 2 // SUB_X)) & 1)
    return None


SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|[()][A-Za-z0-9]|[=>])")


def parse_pane(text):
    """Rows of cells: (char, foreground, background)."""
    rows = []
    fg, bg, reverse = None, None, False
    for line in text.split("\n"):
        cells = []
        i = 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                params = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))] or [0]
                k = 0
                while k < len(params):
                    p = params[k]
                    if p == 0:
                        fg, bg, reverse = None, None, False
                    elif p == 7:
                        reverse = True
                    elif p == 27:
                        reverse = False
                    elif 30 <= p <= 37:
                        fg = ANSI16[p - 30]
                    elif 90 <= p <= 97:
                        fg = ANSI16[p - 90 + 8]
                    elif 40 <= p <= 47:
                        bg = ANSI16[p - 40]
                    elif 100 <= p <= 107:
                        bg = ANSI16[p - 100 + 8]
                    elif p == 39:
                        fg = None
                    elif p == 49:
                        bg = None
                    elif p in (38, 48) and k + 1 < len(params):
                        if params[k + 1] == 5 and k + 2 < len(params):
                            colour = colour256(params[k + 2])
                            k += 2
                        elif params[k + 1] == 2 and k + 4 < len(params):
                            colour = tuple(params[k + 2:k + 5])
                            k += 4
                        else:
                            colour = None
                        if p == 38:
                            fg = colour
                        else:
                            bg = colour
                    k += 1
                i = m.end()
                continue
            m = OTHER_ESCAPE.match(line, i)
            if m:
                i = m.end()
                continue
            f = fg if fg is not None else (229, 229, 229)
            b = bg if bg is not None else (0, 0, 0)
            if reverse:
                f, b = b, f
            cells.append((line[i], f, b, bg is not None or line[i] != " "))
            i += 1
        rows.append(cells)
    return rows


def main():
    pane_file, picture_file = sys.argv[1], sys.argv[2]
    with open(pane_file, encoding="utf-8", errors="replace") as f:
        rows = parse_pane(f.read())
    # The picture: the cells from the top left that draw something.
    used_rows = [r for r, cells in enumerate(rows) if any(c[3] for c in cells)]
    if not used_rows:
        sys.exit("no picture in the pane")
    height = max(used_rows) + 1
    width = max(max((x + 1 for x, c in enumerate(rows[r]) if c[3]), default=0) for r in used_rows)
    w, h = width * SUB_X, height * SUB_Y
    raw = subprocess.run(["convert", picture_file, "-scale", f"{w}x{h}!", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    total = 0.0
    unknown = 0
    for cy in range(height):
        cells = rows[cy] if cy < len(rows) else []
        for cx in range(width):
            char, fg, bg, _ = cells[cx] if cx < len(cells) else (" ", (0, 0, 0), (0, 0, 0), False)
            ink = coverage(char)
            if ink is None:
                unknown += 1
                ink = lambda x, y: 0.5
            for sy in range(SUB_Y):
                for sx in range(SUB_X):
                    a = ink(sx, sy)
                    drawn = [a * fg[n] + (1 - a) * bg[n] for n in range(3)]
                    at = ((cy * SUB_Y + sy) * w + cx * SUB_X + sx) * 3
                    total += sum(abs(drawn[n] - raw[at + n]) for n in range(3))
    error = total / (w * h * 3)
    print(f"{error:.2f} {width}x{height} unknown={unknown}")


if __name__ == "__main__":
    main()

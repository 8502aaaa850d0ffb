#!/usr/bin/env python3
"""Looks at screenshots of an xterm (6 x 13 cells, no border) that runs GALO.

  title SHOT                   the text screen's top row is white on blue
  same SHOT PICTURE [SCALE]    the picture (the framebuffer, F12) is at the top
                               left at the whole-number SCALE (1 unless given),
                               pixel for pixel, and nothing is drawn beside or
                               below it
  identical SHOT OTHER         two screenshots are the same, pixel for pixel
  clean SHOT ROWS              below the first ROWS rows of cells the window
                               shows nothing but its background

Sixel gives colours in percent: 101 steps, where xterm keeps 8 bits of each
channel (a percentage p shows as the top byte of p * 65535 / 100), so a
palette level such as 0xAA (170) can only come out as 168 or 171. `same`
asks of every pixel what a percentage can give: each channel within one
level of the framebuffer's, every colour of the framebuffer shown as one
and the same colour wherever it is, and no two of them shown alike. A
pixel in the wrong place, a colour replaced by another one (as a sampled
palette does with a rare colour) or a pixel left out all fail it.
"""
import subprocess
import sys

CELL_W, CELL_H = 6, 13
LEVELS = 1


def load(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return int(size[0]), int(size[1]), raw


def pixel(image, x, y):
    width, _, raw = image
    at = (y * width + x) * 3
    return tuple(raw[at:at + 3])


def close(a, b):
    return all(abs(a[n] - b[n]) <= LEVELS for n in range(3))


def title(shot):
    # Most pixels of the first row's cells are blue.
    counts = {}
    for x in range(0, 80 * CELL_W, 3):
        for y in range(0, CELL_H, 3):
            p = pixel(shot, x, y)
            counts[p] = counts.get(p, 0) + 1
    blue = sum(n for p, n in counts.items() if p[2] > 120 and p[0] < 60 and p[1] < 60)
    return 0 if blue > sum(counts.values()) // 2 else 1


def same(shot, picture, scale):
    width, height, picture_raw = picture
    shot_width, shot_height, shot_raw = shot
    if shot_width < width * scale or shot_height < height * scale:
        print(f"the window is smaller than the picture at scale {scale}: "
              f"{shot_width}x{shot_height}")
        return 1
    colours = [[picture_raw[(y * width + x) * 3:(y * width + x) * 3 + 3] for x in range(width)]
               for y in range(height)]
    # Each colour of the framebuffer as the terminal shows it at its first
    # pixel; then every row of the shot against the picture's row in those
    # colours, scaled. Only a row that differs is looked at pixel by pixel.
    first = {}
    for y, row in enumerate(colours):
        for x, colour in enumerate(row):
            if colour not in first:
                at = (y * scale * shot_width + x * scale) * 3
                first[colour] = shot_raw[at:at + 3]
    wrong = {}
    for y in range(height * scale):
        row = colours[y // scale]
        expected = b"".join(first[colour] * scale for colour in row)
        at = y * shot_width * 3
        if shot_raw[at:at + len(expected)] == expected:
            continue
        for x in range(width * scale):
            want = row[x // scale]
            got = shot_raw[at + x * 3:at + x * 3 + 3]
            if got != first[want]:
                seen = wrong.setdefault(want, {})
                seen.setdefault(got, [0, (x, y)])[0] += 1
    verdict = 0
    for colour, got in first.items():
        if not close(got, colour):
            print(f"colour {tuple(colour)} shown as {tuple(got)}")
            verdict = 1
        if colour in wrong:
            print(f"colour {tuple(colour)} shown as {tuple(got)} and also as "
                  + ", ".join(f"{tuple(c)} x {n} (first at {p[0]},{p[1]})"
                              for c, (n, p) in wrong[colour].items()))
            verdict = 1
    by_shown = {}
    for colour, got in first.items():
        by_shown.setdefault(got, []).append(tuple(colour))
    for got, alike in by_shown.items():
        if len(alike) > 1:
            print(f"colours {alike} all shown as {tuple(got)}")
            verdict = 1
    as_level = sum(1 for colour, got in first.items() if colour == got)
    if verdict == 0:
        print(f"{len(first)} colours at scale {scale}, each shown as one colour within {LEVELS} "
              f"level ({as_level} of them to the level)")
    # Beside and below the picture, as far as the window goes: the
    # background alone (the picture is neither larger nor placed elsewhere).
    background = pixel(shot, shot_width - 1, shot_height - 1)
    for y in range(0, shot_height, 2):
        for x in range(0, shot_width, 2):
            if (x >= width * scale or y >= height * scale) and pixel(shot, x, y) != background:
                print(f"drawn outside the picture at {x},{y}: {pixel(shot, x, y)}")
                return 1
    return verdict


def identical(shot, other):
    if shot[:2] != other[:2]:
        print(f"sizes differ: {shot[:2]} and {other[:2]}")
        return 1
    if shot[2] == other[2]:
        return 0
    width = shot[0]
    for at in range(0, len(shot[2]), 3):
        if shot[2][at:at + 3] != other[2][at:at + 3]:
            x, y = (at // 3) % width, (at // 3) // width
            print(f"first difference at {x},{y}: {pixel(shot, x, y)} and {pixel(other, x, y)}")
            break
    return 1


def clean(shot, rows):
    width, height, _ = shot
    background = pixel(shot, width - 1, height - 1)
    for y in range(rows * CELL_H, height):
        for x in range(width):
            if pixel(shot, x, y) != background:
                print(f"at {x},{y}: {pixel(shot, x, y)} on {background}")
                return 1
    return 0


def main():
    what = sys.argv[1]
    shot = load(sys.argv[2])
    if what == "title":
        return title(shot)
    if what == "same":
        return same(shot, load(sys.argv[3]), int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    if what == "identical":
        return identical(shot, load(sys.argv[3]))
    if what == "clean":
        return clean(shot, int(sys.argv[3]))
    return 2


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Looks at screenshots of an xterm (6 x 13 cells, no border) that runs GALO.

  title SHOT             the text screen's top row is white on blue
  same SHOT PICTURE      the picture (the framebuffer, F12) is at the top left
                         at scale 1, pixel for pixel, and nothing is drawn
                         beside or below it
  identical SHOT OTHER   two screenshots are the same, pixel for pixel
  clean SHOT ROWS        below the first ROWS rows of cells the window shows
                         nothing but its background

Sixel gives colours in percent, so a channel may be off by a few levels.
Chafa makes a sixel picture's palette from a sample of its pixels (one in
ten at 640 x 480) by median cut: a colour too rare to be sampled, such as a
one-pixel line, is shown as the nearest colour the palette has. `same`
therefore asks every colour that covers at least 2 % of the picture to be
exact everywhere, every other colour to be exact or to show as one single
colour (so that every pixel is still where the framebuffer has it), and the
pixels shown in another colour to be under 0.5 % of the picture.
"""
import subprocess
import sys

CELL_W, CELL_H = 6, 13
LEVELS = 4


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


def same(shot, picture):
    width, height, _ = picture
    if shot[0] < width or shot[1] < height:
        print(f"the window is smaller than the picture: {shot[0]}x{shot[1]}")
        return 1
    # For every colour of the framebuffer: how many pixels, and what the
    # terminal shows at them.
    shown = {}
    for y in range(height):
        for x in range(width):
            want = pixel(picture, x, y)
            got = pixel(shot, x, y)
            seen = shown.setdefault(want, {})
            key = want if close(got, want) else got
            seen[key] = seen.get(key, 0) + 1
    total = width * height
    wrong = 0
    verdict = 0
    for colour, seen in sorted(shown.items(), key=lambda item: -sum(item[1].values())):
        count = sum(seen.values())
        exact = seen.get(colour, 0)
        others = {c: n for c, n in seen.items() if c != colour}
        wrong += count - exact
        if not others:
            continue
        share = count / total
        print(f"colour {colour} ({count} pixels, {100 * share:.2f} %) shown as "
              + ", ".join(f"{c} x {n}" for c, n in others.items()))
        if share >= 0.02 or len(others) > 1 or exact > 0:
            verdict = 1
    print(f"{total - wrong} of {total} pixels exact, {wrong} in a colour Chafa's palette lacks")
    if wrong >= total * 0.005:
        verdict = 1
    # Beside and below the picture, as far as the window goes: the
    # background alone (the picture is neither larger nor placed elsewhere).
    background = pixel(shot, shot[0] - 1, shot[1] - 1)
    for y in range(0, shot[1], 2):
        for x in range(0, shot[0], 2):
            if (x >= width or y >= height) and pixel(shot, x, y) != background:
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
        return same(shot, load(sys.argv[3]))
    if what == "identical":
        return identical(shot, load(sys.argv[3]))
    if what == "clean":
        return clean(shot, int(sys.argv[3]))
    return 2


if __name__ == "__main__":
    sys.exit(main())

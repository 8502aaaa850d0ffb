#!/usr/bin/env python3
"""Looks at screenshots of an xterm (6 x 13 cells, no border) that runs GALO.

  title SHOT                   the text screen's top row is white on blue
  same SHOT PICTURE [SCALE]    the picture (the framebuffer, F12) is at the top
                               left at the whole-number SCALE (1 unless given),
                               pixel for pixel, and nothing is drawn beside or
                               below it
  average SHOT PICTURE W H     the picture shown below its size at W x H: each
                               pixel the mean colour of the framebuffer's area
                               that it covers, within the bound that the
                               palette's quantisation allows, and nothing
                               drawn beside or below it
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

Below the framebuffer's size the picture is area-averaged, which gives
more colours than the 256 registers: each channel of the mean, rounded to
the level, is rounded again to a multiple of a step, the finest power of
two (1, 2, 4, ... 64) that leaves at most 256 colours. `average` works out
the exact mean and the same step from the framebuffer, and allows each
channel step / 2 from the mean, half a level for the mean's own rounding
and one level for the percentage.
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


def axis_shares(source, size):
    """For each of size pixels, the source pixels it covers and their shares,
    in units of 1 / size of a source pixel (so a pixel's shares add up to
    source)."""
    out = []
    for n in range(size):
        start, end = n * source, (n + 1) * source
        out.append([(s, min(end, (s + 1) * size) - max(start, s * size))
                    for s in range(start // size, min(source, -(-end // size)))
                    if min(end, (s + 1) * size) > max(start, s * size)])
    return out


def rounded_mean(total, count):
    quotient, remainder = divmod(total, count)
    if 2 * remainder > count or (2 * remainder == count and quotient % 2 == 1):
        quotient += 1
    return min(quotient, 255)


def average(shot, picture, width, height):
    source_width, source_height, raw = picture
    shot_width, shot_height, shot_raw = shot
    across = axis_shares(source_width, width)
    down = axis_shares(source_height, height)
    count = source_width * source_height
    means = []  # the exact mean of each pixel, and it rounded to the level
    for y in range(height):
        rows = [(raw[s * source_width * 3:(s + 1) * source_width * 3], share) for s, share in down[y]]
        for x in range(width):
            sums = [0, 0, 0]
            for row, row_share in rows:
                for s, share in across[x]:
                    weight = row_share * share
                    for c in range(3):
                        sums[c] += weight * row[s * 3 + c]
            means.append(([v / count for v in sums], tuple(rounded_mean(v, count) for v in sums)))
    step = 1
    while len({tuple(min((v + step // 2) // step * step, 255) for v in level)
               for _, level in means}) > 256:
        step *= 2
    bound = step / 2 + 1.5
    worst, where = 0.0, None
    for at, (exact, _) in enumerate(means):
        x, y = at % width, at // width
        got = shot_raw[(y * shot_width + x) * 3:(y * shot_width + x) * 3 + 3]
        off = max(abs(got[c] - exact[c]) for c in range(3))
        if off > worst:
            worst, where = off, (x, y, tuple(got), tuple(round(v, 1) for v in exact))
    print(f"{width}x{height} from {source_width}x{source_height}: step {step}, "
          f"worst channel {worst:.1f} from the mean (bound {bound}) at {where}")
    if worst > bound:
        return 1
    background = pixel(shot, shot_width - 1, shot_height - 1)
    for y in range(0, shot_height, 2):
        for x in range(0, shot_width, 2):
            if (x >= width or y >= height) and pixel(shot, x, y) != background:
                print(f"drawn outside the picture at {x},{y}: {pixel(shot, x, y)}")
                return 1
    return 0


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
    if what == "average":
        return average(shot, load(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    if what == "identical":
        return identical(shot, load(sys.argv[3]))
    if what == "clean":
        return clean(shot, int(sys.argv[3]))
    return 2


if __name__ == "__main__":
    sys.exit(main())

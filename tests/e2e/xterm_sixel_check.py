#!/usr/bin/env python3
"""Looks at screenshots of an xterm (6 x 13 cells, no border) that runs GALO.

  title SHOT            the text screen's top row is white on blue
  same SHOT PICTURE     the picture (the framebuffer, F12) is at the top left
                        pixel for pixel (sixel colours come in percent, so a
                        channel may be off by a few levels)
  clean SHOT            outside the 80 x 25 text grid the window is one colour
"""
import subprocess
import sys

CELL_W, CELL_H = 6, 13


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


def main():
    what = sys.argv[1]
    shot = load(sys.argv[2])
    if what == "title":
        # Any pixel of the first row's cells is blue or white.
        counts = {}
        for x in range(0, 80 * CELL_W, 3):
            for y in range(0, CELL_H, 3):
                p = pixel(shot, x, y)
                counts[p] = counts.get(p, 0) + 1
        blue = sum(n for p, n in counts.items() if p[2] > 120 and p[0] < 60 and p[1] < 60)
        return 0 if blue > sum(counts.values()) // 2 else 1
    if what == "same":
        picture = load(sys.argv[3])
        width, height, _ = picture
        if shot[0] < width or shot[1] < height:
            print(f"the window is smaller than the picture: {shot[0]}x{shot[1]}")
            return 1
        wrong = 0
        first = None
        for y in range(height):
            for x in range(width):
                a, b = pixel(shot, x, y), pixel(picture, x, y)
                if any(abs(a[n] - b[n]) > 4 for n in range(3)):
                    wrong += 1
                    if first is None:
                        first = (x, y, a, b)
        print(f"{wrong} of {width * height} pixels differ" + (f", first {first}" if first else ""))
        return 0 if wrong == 0 else 1
    if what == "clean":
        width, height, _ = shot
        background = pixel(shot, width - 1, height - 1)
        grid_w, grid_h = 80 * CELL_W, 25 * CELL_H
        for y in range(0, min(height, 480)):
            for x in range(0, min(width, 640)):
                if x < grid_w and y < grid_h:
                    continue
                if pixel(shot, x, y) != background:
                    print(f"at {x},{y}: {pixel(shot, x, y)} on {background}")
                    return 1
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())

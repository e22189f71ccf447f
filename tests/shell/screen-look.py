#!/usr/bin/env python3
"""Looks at a screenshot of the editor for the marker end-to-end test.

    screen-look.py playhead PNG          prints "x y": the play head's column and top row
    screen-look.py white PNG X Y         the strip's white ground at X..X+20, row Y
    screen-look.py marker PNG X TOP      a marker picture and its dashed line at column X
    screen-look.py nomarker PNG X TOP    neither at column X
    screen-look.py head PNG X TOP        the play head's solid line at column X
    screen-look.py list PNG TOP          prints "x y": a point inside the marker list's edit field

TOP is the wave area's top row; the strip's pictures end two rows above it.
Exits 1 when the thing is not there.
"""
import subprocess
import sys

RED = (255, 0, 0)
WHITE = (255, 255, 255)


class Shot:
    def __init__(self, path):
        data = subprocess.run(["convert", path, "ppm:-"], capture_output=True, check=True).stdout
        fields = data.split(maxsplit=4)
        assert fields[0] == b"P6" and fields[3] == b"255"
        self.w, self.h = int(fields[1]), int(fields[2])
        self.pix = fields[4]

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.pix[i:i + 3])

    def run_down(self, x, y, color):
        n = 0
        while y + n < self.h and self.at(x, y + n) == color:
            n += 1
        return n


def playhead(shot):
    best = (0, 0, 0)
    for x in range(shot.w):
        y = 0
        while y < shot.h:
            n = shot.run_down(x, y, RED)
            if n > best[0]:
                best = (n, x, y)
            y += max(n, 1)
    n, x, y = best
    if n < 100:
        return 1
    print(x, y)
    return 0


def marker(shot, x, top):
    picture = shot.at(x, top - 2) == RED
    line = all(shot.at(x, y) == RED for y in range(top, top + 4)) and shot.at(x, top + 4) != RED
    return 0 if picture and line else 1


def nomarker(shot, x, top):
    return 0 if shot.at(x, top - 2) == WHITE and shot.at(x, top) != RED else 1


def head(shot, x, top):
    return 0 if shot.run_down(x, top, RED) >= 100 else 1


def marker_list(shot, strip_top):
    # The edit field: the widest white run above the document windows.
    best = (0, 0, 0)
    for y in range(strip_top - 30):
        x = 0
        while x < shot.w:
            n = 0
            while x + n < shot.w and shot.at(x + n, y) == WHITE:
                n += 1
            if n > best[0]:
                best = (n, x, y)
            x += max(n, 1)
    n, x, y = best
    if n < 100:
        return 1
    print(x + n // 2, y)
    return 0


def main(argv):
    what, shot = argv[1], Shot(argv[2])
    numbers = [int(a) for a in argv[3:]]
    if what == "playhead":
        return playhead(shot)
    if what == "white":
        x, y = numbers
        return 0 if all(shot.at(x + d, y) == WHITE for d in range(21)) else 1
    if what == "marker":
        return marker(shot, *numbers)
    if what == "nomarker":
        return nomarker(shot, *numbers)
    if what == "head":
        return head(shot, *numbers)
    if what == "list":
        return marker_list(shot, *numbers)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

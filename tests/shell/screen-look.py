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

    def run(self, x, y, dx, dy, color):
        """How many pixels of the colour follow each other from (x, y) on."""
        n = 0
        while x + n * dx < self.w and y + n * dy < self.h and self.at(x + n * dx, y + n * dy) == color:
            n += 1
        return n

    def find(self, y, color, count, start=0):
        """The first x >= start in row y where count pixels of the colour begin, or -1."""
        row = self.pix[y * self.w * 3:(y + 1) * self.w * 3]
        pattern = bytes(color) * count
        i = row.find(pattern, start * 3)
        while i >= 0 and i % 3:
            i = row.find(pattern, i + 1)
        return -1 if i < 0 else i // 3

    def longest_column(self, color):
        """(length, x, y) of the longest vertical run of the colour."""
        columns = set()
        for y in range(0, self.h, 8):
            x = self.find(y, color, 1)
            while x >= 0:
                columns.add(x)
                x = self.find(y, color, 1, x + 1)
        best = (0, 0, 0)
        for x in columns:
            y = 0
            while y < self.h:
                n = self.run(x, y, 0, 1, color)
                best = max(best, (n, x, y))
                y += max(n, 1)
        return best

    def longest_row_run(self, color, rows, least):
        """(length, x, y) of the longest horizontal run of the colour, at least `least` long."""
        best = (0, 0, 0)
        for y in rows:
            x = self.find(y, color, least)
            while x >= 0:
                n = self.run(x, y, 1, 0, color)
                best = max(best, (n, x, y))
                x = self.find(y, color, least, x + n)
        return best


def playhead(shot):
    n, x, y = shot.longest_column(RED)
    if n < 100:
        return 1
    print(x, y)
    return 0


def marker(shot, x, top, strip_bottom):
    picture = shot.at(x, strip_bottom - 2) == RED
    line = all(shot.at(x, y) == RED for y in range(top, top + 4)) and shot.at(x, top + 4) != RED
    return 0 if picture and line else 1


def nomarker(shot, x, top, strip_bottom):
    return 0 if shot.at(x, strip_bottom - 2) == WHITE and shot.at(x, top) != RED else 1


def head(shot, x, top):
    return 0 if shot.run(x, top, 0, 1, RED) >= 100 else 1


def marker_list(shot, strip_top):
    # The edit field: the widest white run above the marker strip.
    n, x, y = shot.longest_row_run(WHITE, range(strip_top), 100)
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

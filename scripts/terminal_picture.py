#!/usr/bin/env python3
"""Turns a tmux capture with colours (capture-pane -p -e) into an ImageMagick
drawing (MVG) of the terminal as it looks: each cell 10x20 pixels, block
symbols drawn exactly, other characters in DejaVu Sans Mono, the colours of
xterm's 256-colour palette.

Usage: terminal_picture.py COLUMNS ROWS < capture > picture.mvg
       (then: convert mvg:picture.mvg picture.png)
"""
import re
import sys

CELL_W, CELL_H = 10, 20


def xterm_colour(n):
    base = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205),
            (0, 205, 205), (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0),
            (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    if n < 16:
        return base[n]
    if n < 232:
        levels = [0, 95, 135, 175, 215, 255]
        n -= 16
        return levels[n // 36], levels[n // 6 % 6], levels[n % 6]
    g = 8 + 10 * (n - 232)
    return g, g, g


def rects(ch):
    """The parts of a cell a block symbol covers, as (x0, y0, x1, y1) in
    eighths of the cell; None for a character drawn from the font."""
    q = {"UL": (0, 0, 4, 4), "UR": (4, 0, 8, 4), "LL": (0, 4, 4, 8), "LR": (4, 4, 8, 8)}
    quads = {"▘": "UL", "▝": "UR", "▖": "LL", "▗": "LR", "▚": "UL LR", "▞": "UR LL",
             "▙": "UL LL LR", "▛": "UL UR LL", "▜": "UL UR LR", "▟": "UR LL LR"}
    if ch == " ":
        return []
    if ch == "█":
        return [(0, 0, 8, 8)]
    if ch == "▀":
        return [(0, 0, 8, 4)]
    if ch == "▌":
        return [(0, 0, 4, 8)]
    if ch == "▐":
        return [(4, 0, 8, 8)]
    if ch == "▔":
        return [(0, 0, 8, 1)]
    if ch == "▕":
        return [(7, 0, 8, 8)]
    if "▁" <= ch <= "▇":  # lower eighths
        k = ord(ch) - ord("▀")
        return [(0, 8 - k, 8, 8)]
    if "▉" <= ch <= "▏":  # left eighths
        k = ord("▐") - ord(ch)
        return [(0, 0, k, 8)]
    if ch in quads:
        return [q[part] for part in quads[ch].split()]
    return None


def main():
    columns, rows = int(sys.argv[1]), int(sys.argv[2])
    fg_default, bg_default = (229, 229, 229), (0, 0, 0)
    out = ["viewbox 0 0 %d %d" % (columns * CELL_W, rows * CELL_H),
           "fill 'rgb(0,0,0)' rectangle 0,0 %d,%d" % (columns * CELL_W, rows * CELL_H),
           "font DejaVu-Sans-Mono", "font-size 16"]
    sgr = re.compile(r"\x1b\[([0-9;]*)m")
    for y, line in enumerate(sys.stdin.read().split("\n")[:rows]):
        fg, bg = fg_default, bg_default
        x, i = 0, 0
        while i < len(line) and x < columns:
            m = sgr.match(line, i)
            if m:
                params = [int(p) if p else 0 for p in m.group(1).split(";")]
                k = 0
                while k < len(params):
                    p = params[k]
                    if p == 0:
                        fg, bg = fg_default, bg_default
                    elif p in (38, 48) and k + 2 < len(params) and params[k + 1] == 5:
                        if p == 38:
                            fg = xterm_colour(params[k + 2])
                        else:
                            bg = xterm_colour(params[k + 2])
                        k += 2
                    elif 30 <= p <= 37:
                        fg = xterm_colour(p - 30)
                    elif 40 <= p <= 47:
                        bg = xterm_colour(p - 40)
                    elif 90 <= p <= 97:
                        fg = xterm_colour(p - 90 + 8)
                    elif p == 39:
                        fg = fg_default
                    elif p == 49:
                        bg = bg_default
                    k += 1
                i = m.end()
                continue
            ch = line[i]
            i += 1
            x0, y0 = x * CELL_W, y * CELL_H
            if bg != (0, 0, 0):
                out.append("fill 'rgb(%d,%d,%d)' rectangle %d,%d %d,%d" % (bg + (x0, y0, x0 + CELL_W - 1, y0 + CELL_H - 1)))
            parts = rects(ch)
            if parts is None:
                text = ch.replace("\\", "\\\\").replace("'", "\\'")
                out.append("fill 'rgb(%d,%d,%d)' text %d,%d '%s'" % (fg + (x0, y0 + 15, text)))
            for a, b, c, d in parts or []:
                out.append("fill 'rgb(%d,%d,%d)' rectangle %d,%d %d,%d" % (
                    fg + (x0 + a * CELL_W // 8, y0 + b * CELL_H // 8,
                          x0 + c * CELL_W // 8 - 1, y0 + d * CELL_H // 8 - 1)))
            x += 1
    print("\n".join(out))


main()

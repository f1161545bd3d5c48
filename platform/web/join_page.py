#!/usr/bin/env python3
"""Joins the page's script from its parts, for emcc's --pre-js:

  join_page.py OUT PART...

Each part declares what it holds; the joined script keeps them all inside
one function, so none of them is a global of the page, and sets
Module.woof to what woofPage() (page/page.js) returns.
"""
import os
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: join_page.py OUT PART...")
    out, parts = sys.argv[1], sys.argv[2:]
    text = ["Module.woof = (function () {\n'use strict';\n"]
    for part in parts:
        with open(part, encoding="utf-8") as f:
            text.append("\n// " + os.path.basename(part) + "\n" + f.read())
    text.append("\nreturn woofPage();\n})();\n")
    data = "".join(text).encode("utf-8")
    # An unchanged script keeps its date, so the game is not linked again.
    if os.path.exists(out):
        with open(out, "rb") as f:
            if f.read() == data:
                return
    with open(out + ".new", "wb") as f:
        f.write(data)
    os.replace(out + ".new", out)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Draws the scale-marks test skin: for each scale the program stores, one
8 by 8 cell at that scale in a flat colour of the scale's own, so that a
drawing of the skin at any DPI shows which stored bitmap it came from.

Usage: make_scale_marks.py OUTPUT_DIR
"""

import sys
from pathlib import Path

from PIL import Image

# Nothing written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "resources"))
from make_images import SCALE_DPIS, Scale  # noqa: E402

CELL = 8


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for k, dpi in enumerate(SCALE_DPIS):
        size = Scale(dpi).edge(CELL)
        colour = (30 + 35 * k, 230 - 30 * k, 60 + 20 * k)
        Image.new("RGB", (size, size), colour).save(out / f"scale_mark_{k}.bmp", format="BMP")


main()

#!/usr/bin/python3
"""Draws the program's bitmaps, once for each scale it shows, and its icon.

Usage: make_images.py OUTPUT_DIR. The build runs it with Debian's
/usr/bin/python3 (it has python3-pil). Every shape is drawn at several times
the final size and reduced with a box filter, which gives anti-aliased edges
and the same bytes on every run.

At a scale other than 100 %, lines that bound a skin's pieces land where the
program cuts them, on whole pixels (MulDiv's rounding); everything else is
drawn at the exact scale within its piece.
"""

import io
import math
import struct
import sys
from pathlib import Path

from PIL import Image, ImageDraw

WHITE = (255, 255, 255)
BAND_OUTLINE = (74, 77, 86)
BAND_TOP = (46, 48, 55)
BAND_BOTTOM = (27, 28, 33)
BAND_ROWS = 30
EDGE_GREY = (208, 210, 215)
SKIN_WIDTH, SKIN_HEIGHT, TITLE_HEIGHT = 144, 47, 43
CLOSE_BOX_X, CLOSE_BOX_Y, CLOSE_BOX_W, CLOSE_BOX_H = 88, 1, 45, 20
CLOCK_BOX_W = 30
CHECK_BOX = 16
TEXT_BUTTON_W, TEXT_BUTTON_H, TEXT_BUTTON_BELOW = 37, 33, 2
RING_FRAME, RING_FRAMES = 48, 8
LOGO_SIZE = 64
SCALE_DPIS = (96, 120, 144, 168, 192, 240, 288)
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


class Scale:
    """One DPI's sizes, from those at 96 DPI."""

    def __init__(self, dpi):
        self.dpi = dpi

    def edge(self, v):
        """A whole-pixel edge, rounded as the program's MulDiv rounds it."""
        return (2 * v * self.dpi + 96) // 192

    def at(self, v):
        """The exact scaled length; whole ones stay ints so that 100 % draws as it always has."""
        scaled = v * (self.dpi / 96)
        return int(scaled) if scaled == int(scaled) else scaled


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def band_colour(y, scale):
    """Colour of the title band at final pixel row y, inside the outline's top and bottom rows."""
    first, last = scale.edge(1), scale.edge(BAND_ROWS - 1) - 1
    return mix(BAND_TOP, BAND_BOTTOM, max(0.0, min(1.0, (y - first) / (last - first))))


def vertical_gradient(draw, box, top, bottom, scale):
    """Fills box (in final pixels) row by row, one colour per final pixel row."""
    x0, y0, x1, y1 = box
    rows = y1 - y0
    for r in range(rows):
        colour = mix(top, bottom, r / max(1, rows - 1))
        draw.rectangle([x0 * scale, (y0 + r) * scale, x1 * scale - 1, (y0 + r + 1) * scale - 1], fill=colour)


def reduce(image, scale):
    return image.reduce(scale) if scale > 1 else image


def draw_band(draw, width, scale, s):
    """The near-black title band with its lighter outline, over the skin's top BAND_ROWS rows."""
    outline = scale.edge(1)
    draw.rectangle([0, 0, width * s - 1, scale.edge(BAND_ROWS) * s - 1], fill=BAND_OUTLINE)
    for y in range(outline, scale.edge(BAND_ROWS - 1)):
        draw.rectangle([outline * s, y * s, (width - outline) * s - 1, (y + 1) * s - 1], fill=band_colour(y, scale))


# The title band's boxes by state (normal, hover, pressed): the box and the white mark on it.
BAND_BOX_LOOKS = [((20, 21, 25), (236, 236, 238)),
                  ((86, 89, 99), (255, 255, 255)),
                  ((122, 124, 132), (214, 215, 219))]


def draw_band_box(draw, x, y, width, state, scale, s):
    """A title-band button's box, width by CLOSE_BOX_H at 100 %, at final pixel (x, y); its size and mark colour."""
    box, mark = BAND_BOX_LOOKS[state]
    w, h = scale.edge(width), scale.edge(CLOSE_BOX_H)
    draw.rounded_rectangle([x * s, y * s, (x + w) * s - 1, (y + h) * s - 1], radius=scale.at(3) * s, fill=box)
    return w, h, mark


def draw_close_box(draw, x, y, state, scale, s):
    """The close button's box with its white "x", filling its piece at final pixel (x, y).

    State 0 is normal, 1 hover, 2 pressed.
    """
    w, h, cross = draw_band_box(draw, x, y, CLOSE_BOX_W, state, scale, s)
    cx, cy, half = x + w / 2, y + h / 2, scale.at(3.6)
    for sign in (-1, 1):
        draw.line([((cx - half) * s, (cy - sign * half) * s), ((cx + half) * s, (cy + sign * half) * s)],
                  fill=cross, width=round(scale.at(1.5) * s))


def draw_clock_box(draw, x, y, state, scale, s):
    """The schedule button's box with a white clock face showing a quarter past: a ring and two hands."""
    w, h, face = draw_band_box(draw, x, y, CLOCK_BOX_W, state, scale, s)
    box = BAND_BOX_LOOKS[state][0]
    cx, cy = (x + w / 2) * s, (y + h / 2) * s
    outer, ring = scale.at(6.4) * s, scale.at(1.4) * s
    draw.ellipse([cx - outer, cy - outer, cx + outer, cy + outer], fill=face)
    inner = outer - ring
    draw.ellipse([cx - inner, cy - inner, cx + inner, cy + inner], fill=box)
    hand = round(scale.at(1.4) * s)
    draw.line([(cx, cy), (cx, cy - scale.at(3.8) * s)], fill=face, width=hand)
    draw.line([(cx, cy), (cx + scale.at(3.0) * s, cy)], fill=face, width=hand)
    r = hand / 2
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=face)


def frame_skin(scale, with_close_box):
    """144 by 47 at 100 %: title area (band over the top of the white body), then the bottom border."""
    s = 4
    width, height, side = scale.edge(SKIN_WIDTH), scale.edge(SKIN_HEIGHT), scale.edge(3)
    band, title = scale.edge(BAND_ROWS), scale.edge(TITLE_HEIGHT)
    image = Image.new("RGB", (width * s, height * s), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, band * s, side * s - 1, height * s - 1], fill=EDGE_GREY)
    draw.rectangle([(width - side) * s, band * s, width * s - 1, height * s - 1], fill=EDGE_GREY)
    draw.rectangle([0, title * s, width * s - 1, height * s - 1], fill=EDGE_GREY)
    draw_band(draw, width, scale, s)
    if with_close_box:
        # The program keeps the close button this far from the window's right edge.
        close_x = width - scale.edge(SKIN_WIDTH - CLOSE_BOX_X)
        draw_close_box(draw, close_x, scale.edge(CLOSE_BOX_Y), 0, scale, s)
    return reduce(image, s)


def band_button(scale, width, draw_box):
    """Normal, hover and pressed, each width by 20 at 100 %, one under another, over the band rows they cover."""
    s = 4
    w, h, top_row = scale.edge(width), scale.edge(CLOSE_BOX_H), scale.edge(CLOSE_BOX_Y)
    image = Image.new("RGB", (w * s, 3 * h * s), WHITE)
    draw = ImageDraw.Draw(image)
    for state in range(3):
        top = state * h
        for r in range(h):
            draw.rectangle([0, (top + r) * s, w * s - 1, (top + r + 1) * s - 1], fill=band_colour(top_row + r, scale))
        draw_box(draw, 0, top, state, scale, s)
    return reduce(image, s)


def check_box(scale):
    """16 by 16 cells at 100 %: unchecked and checked side by side, normal, hover and pressed one under another.

    The box has the text buttons' border and light face; the tick is in the shell's text colour.
    """
    s = 8
    looks = [((178, 180, 187), (250, 250, 251)),
             ((150, 153, 162), (255, 255, 255)),
             ((140, 143, 152), (222, 223, 227))]
    cell = scale.edge(CHECK_BOX)
    image = Image.new("RGB", (2 * cell * s, 3 * cell * s), WHITE)
    draw = ImageDraw.Draw(image)
    for state, (edge, face) in enumerate(looks):
        for checked in (0, 1):
            x, y = checked * cell * s, state * cell * s
            inset, side = scale.at(1) * s, scale.at(14) * s
            border = scale.at(1) * s
            draw.rounded_rectangle([x + inset, y + inset, x + inset + side - 1, y + inset + side - 1],
                                   radius=scale.at(3) * s, fill=edge)
            draw.rounded_rectangle([x + inset + border, y + inset + border, x + inset + side - border - 1,
                                    y + inset + side - border - 1], radius=scale.at(2) * s, fill=face)
            if checked:
                unit = scale.at(1) * s
                tick = [(x + 4.2 * unit, y + 8.4 * unit), (x + 7.0 * unit, y + 11.2 * unit),
                        (x + 11.8 * unit, y + 5.0 * unit)]
                draw.line(tick, fill=(70, 70, 72), width=round(2.0 * unit), joint="curve")
                r = unit
                for px, py in (tick[0], tick[-1]):
                    draw.ellipse([px - r, py - r, px + r, py + r], fill=(70, 70, 72))
    return reduce(image, s)


def text_button(scale):
    """Three 37 by 33 bands at 100 % (normal, hover, pressed) of a light box with a grey border, then 2 white rows."""
    s = 4
    looks = [((178, 180, 187), (250, 250, 251), (233, 234, 237)),
             ((150, 153, 162), (255, 255, 255), (245, 246, 248)),
             ((140, 143, 152), (222, 223, 227), (212, 213, 218))]
    w, h, border = scale.edge(TEXT_BUTTON_W), scale.edge(TEXT_BUTTON_H), scale.edge(1)
    image = Image.new("RGB", (w * s, (3 * h + scale.edge(TEXT_BUTTON_BELOW)) * s), WHITE)
    draw = ImageDraw.Draw(image)
    for state, (edge, top, bottom) in enumerate(looks):
        y = h * state
        draw.rounded_rectangle([0, y * s, w * s - 1, (y + h) * s - 1], radius=scale.at(4) * s, fill=edge)
        inner_w, inner_h = w - 2 * border, h - 2 * border
        inner = Image.new("RGB", (inner_w * s, inner_h * s))
        vertical_gradient(ImageDraw.Draw(inner), (0, 0, inner_w, inner_h), top, bottom, s)
        mask = Image.new("L", inner.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, inner.width - 1, inner.height - 1], radius=scale.at(3) * s,
                                               fill=255)
        image.paste(inner, (border * s, (y + border) * s), mask)
    return reduce(image, s)


def wait_ring(scale):
    """Eight 48 by 48 frames at 100 %, side by side; the dark segment moves one place clockwise per frame."""
    s = 8
    segments = 8
    shades = {0: (58, 61, 69), 1: (132, 135, 143), 2: (178, 180, 186)}
    rest = (214, 216, 220)
    cell = scale.edge(RING_FRAME)
    image = Image.new("RGB", (RING_FRAMES * cell * s, cell * s), WHITE)
    draw = ImageDraw.Draw(image)
    for frame in range(RING_FRAMES):
        cx, cy = (cell * frame + cell // 2) * s, cell // 2 * s
        for k in range(segments):
            colour = shades.get((frame - k) % segments, rest)
            angle = math.radians(-90 + 360 * k / segments)
            inner, outer = scale.at(9.5) * s, scale.at(18.5) * s
            p0 = (cx + inner * math.cos(angle), cy + inner * math.sin(angle))
            p1 = (cx + outer * math.cos(angle), cy + outer * math.sin(angle))
            width = scale.at(5.5) * s
            draw.line([p0, p1], fill=colour, width=round(width))
            for px, py in (p0, p1):
                r = width / 2
                draw.ellipse([px - r, py - r, px + r, py + r], fill=colour)
    return reduce(image, s)


def logo_layer(size, background):
    """The logo at size by size: a white outlined triangle and a heartbeat line on a dark rounded square."""
    s = 8 if size < 256 else 2
    unit = size * s / 64.0
    image = Image.new("RGBA", (size * s, size * s), background)
    square = Image.new("RGBA", image.size)
    vertical_gradient(ImageDraw.Draw(square), (0, 0, size, size), (62, 66, 78), (26, 28, 34), s)
    mask = Image.new("L", image.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, image.width - 1, image.height - 1], radius=12 * unit, fill=255)
    image.paste(square, (0, 0), mask)
    draw = ImageDraw.Draw(image)

    def stroke(points, colour, width):
        pts = [(x * unit, y * unit) for x, y in points]
        draw.line(pts, fill=colour, width=round(width * unit), joint="curve")
        r = width * unit / 2
        for x, y in (pts[0], pts[-1]):
            draw.ellipse([x - r, y - r, x + r, y + r], fill=colour)

    triangle = [(32, 11), (54.5, 50.5), (9.5, 50.5), (32, 11)]
    stroke(triangle, (255, 255, 255, 255), 3.4)
    heartbeat = [(5, 40), (19, 40), (23, 35), (28, 46), (33.5, 27), (38, 44), (41, 40), (59, 40)]
    stroke(heartbeat, (255, 98, 84, 255), 2.8)
    return image.resize((size, size), Image.BOX) if s > 1 else image


def write_icon(path, sizes):
    """An .ico with 32-bit images: DIBs for the small sizes, PNG for 256 as Windows expects."""
    entries = []
    for size in sizes:
        image = logo_layer(size, (0, 0, 0, 0))
        if size >= 256:
            buffer = io.BytesIO()
            image.save(buffer, format="PNG", optimize=False)
            entries.append((size, buffer.getvalue()))
            continue
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        rows = []
        for y in range(size - 1, -1, -1):
            row = bytearray()
            for x in range(size):
                r, g, b, a = image.getpixel((x, y))
                row += bytes((b, g, r, a))
            rows.append(bytes(row))
        mask_stride = ((size + 31) // 32) * 4
        mask = bytes(mask_stride * size)
        entries.append((size, header + b"".join(rows) + mask))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in entries)
    path.write_bytes(out)


def skins(scale):
    return {
        "logo": logo_layer(scale.edge(LOGO_SIZE), (255, 255, 255, 255)).convert("RGB"),
        "main_frame": frame_skin(scale, with_close_box=True),
        "message_frame": frame_skin(scale, with_close_box=False),
        "close_button": band_button(scale, CLOSE_BOX_W, draw_close_box),
        "clock_button": band_button(scale, CLOCK_BOX_W, draw_clock_box),
        "check_box": check_box(scale),
        "text_button": text_button(scale),
        "wait_ring": wait_ring(scale),
    }


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for dpi in SCALE_DPIS:
        # The 100 % names are those the bitmaps had before there were other scales.
        suffix = "" if dpi == 96 else f"_{dpi * 100 // 96}"
        for name, image in skins(Scale(dpi)).items():
            image.save(out / f"{name}{suffix}.bmp", format="BMP")
    write_icon(out / "velmo.ico", ICON_SIZES)


if __name__ == "__main__":
    main()

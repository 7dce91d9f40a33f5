#!/usr/bin/python3
"""Draws the program's bitmaps and icon into this folder.

Run with Debian's /usr/bin/python3 (it has python3-pil). Every shape is drawn
at several times the final size and reduced with a box filter, which gives
anti-aliased edges and the same bytes on every run.
"""

import io
import math
import struct
from pathlib import Path

from PIL import Image, ImageDraw

HERE = Path(__file__).resolve().parent

WHITE = (255, 255, 255)
BAND_OUTLINE = (74, 77, 86)
BAND_TOP = (46, 48, 55)
BAND_BOTTOM = (27, 28, 33)
BAND_ROWS = 30
EDGE_GREY = (208, 210, 215)
SKIN_WIDTH, SKIN_HEIGHT, TITLE_HEIGHT = 144, 47, 43
CLOSE_BOX_X, CLOSE_BOX_Y, CLOSE_BOX_W, CLOSE_BOX_H = 88, 1, 45, 20


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def band_colour(y):
    """Colour of the title band at pixel row y (rows 1 to 28 lie inside the outline)."""
    return mix(BAND_TOP, BAND_BOTTOM, max(0.0, min(1.0, (y - 1) / (BAND_ROWS - 3))))


def vertical_gradient(draw, box, top, bottom, scale):
    """Fills box (in final pixels) row by row, one colour per final pixel row."""
    x0, y0, x1, y1 = box
    rows = y1 - y0
    for r in range(rows):
        colour = mix(top, bottom, r / max(1, rows - 1))
        draw.rectangle([x0 * scale, (y0 + r) * scale, x1 * scale - 1, (y0 + r + 1) * scale - 1], fill=colour)


def reduce(image, scale):
    return image.reduce(scale) if scale > 1 else image


def draw_band(draw, width, scale):
    """The near-black title band with its lighter outline, rows 0 to BAND_ROWS - 1."""
    s = scale
    draw.rectangle([0, 0, width * s - 1, BAND_ROWS * s - 1], fill=BAND_OUTLINE)
    for y in range(1, BAND_ROWS - 1):
        draw.rectangle([s, y * s, (width - 1) * s - 1, (y + 1) * s - 1], fill=band_colour(y))


def draw_close_box(draw, x, y, state, scale):
    """The close button's box with its white "x"; state 0 normal, 1 hover, 2 pressed."""
    box, cross = [((20, 21, 25), (236, 236, 238)),
                  ((86, 89, 99), (255, 255, 255)),
                  ((122, 124, 132), (214, 215, 219))][state]
    s = scale
    draw.rounded_rectangle([x * s, y * s, (x + CLOSE_BOX_W) * s - 1, (y + CLOSE_BOX_H) * s - 1],
                           radius=3 * s, fill=box)
    cx, cy, half = x + CLOSE_BOX_W / 2, y + CLOSE_BOX_H / 2, 3.6
    for sign in (-1, 1):
        draw.line([((cx - half) * s, (cy - sign * half) * s), ((cx + half) * s, (cy + sign * half) * s)],
                  fill=cross, width=round(1.5 * s))


def frame_skin(with_close_box):
    """144 by 47: title area (band over the top of the white body), then the bottom border."""
    s = 4
    image = Image.new("RGB", (SKIN_WIDTH * s, SKIN_HEIGHT * s), WHITE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, BAND_ROWS * s, 3 * s - 1, SKIN_HEIGHT * s - 1], fill=EDGE_GREY)
    draw.rectangle([(SKIN_WIDTH - 3) * s, BAND_ROWS * s, SKIN_WIDTH * s - 1, SKIN_HEIGHT * s - 1], fill=EDGE_GREY)
    draw.rectangle([0, TITLE_HEIGHT * s, SKIN_WIDTH * s - 1, SKIN_HEIGHT * s - 1], fill=EDGE_GREY)
    draw_band(draw, SKIN_WIDTH, s)
    if with_close_box:
        draw_close_box(draw, CLOSE_BOX_X, CLOSE_BOX_Y, 0, s)
    return reduce(image, s)


def close_button():
    """45 by 60: normal, hover and pressed, each 45 by 20, over the band rows they cover."""
    s = 4
    image = Image.new("RGB", (CLOSE_BOX_W * s, 3 * CLOSE_BOX_H * s), WHITE)
    draw = ImageDraw.Draw(image)
    for state in range(3):
        top = state * CLOSE_BOX_H
        for r in range(CLOSE_BOX_H):
            draw.rectangle([0, (top + r) * s, CLOSE_BOX_W * s - 1, (top + r + 1) * s - 1],
                           fill=band_colour(CLOSE_BOX_Y + r))
        draw_close_box(draw, 0, top, state, s)
    return reduce(image, s)


def text_button():
    """37 by 101: three 37 by 33 bands (normal, hover, pressed) of a light box with a grey border."""
    s = 4
    looks = [((178, 180, 187), (250, 250, 251), (233, 234, 237)),
             ((150, 153, 162), (255, 255, 255), (245, 246, 248)),
             ((140, 143, 152), (222, 223, 227), (212, 213, 218))]
    image = Image.new("RGB", (37 * s, 101 * s), WHITE)
    draw = ImageDraw.Draw(image)
    for state, (border, top, bottom) in enumerate(looks):
        y = 33 * state
        draw.rounded_rectangle([0, y * s, 37 * s - 1, (y + 33) * s - 1], radius=4 * s, fill=border)
        inner = Image.new("RGB", (35 * s, 31 * s))
        vertical_gradient(ImageDraw.Draw(inner), (0, 0, 35, 31), top, bottom, s)
        mask = Image.new("L", inner.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, inner.width - 1, inner.height - 1], radius=3 * s, fill=255)
        image.paste(inner, (s, (y + 1) * s), mask)
    return reduce(image, s)


def wait_ring():
    """384 by 48: eight 48 by 48 frames; the dark segment moves one place clockwise per frame."""
    s = 8
    segments = 8
    shades = {0: (58, 61, 69), 1: (132, 135, 143), 2: (178, 180, 186)}
    rest = (214, 216, 220)
    image = Image.new("RGB", (384 * s, 48 * s), WHITE)
    draw = ImageDraw.Draw(image)
    for frame in range(8):
        cx, cy = (48 * frame + 24) * s, 24 * s
        for k in range(segments):
            colour = shades.get((frame - k) % segments, rest)
            angle = math.radians(-90 + 360 * k / segments)
            inner, outer = 9.5 * s, 18.5 * s
            p0 = (cx + inner * math.cos(angle), cy + inner * math.sin(angle))
            p1 = (cx + outer * math.cos(angle), cy + outer * math.sin(angle))
            width = 5.5 * s
            draw.line([p0, p1], fill=colour, width=round(width))
            for px, py in (p0, p1):
                r = width / 2
                draw.ellipse([px - r, py - r, px + r, py + r], fill=colour)
    return reduce(image, s)


def logo_layer(size, background):
    """The logo at size by size: a white outlined triangle and a heartbeat line on a dark rounded square."""
    s = 8 if size < 128 else 2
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


def main():
    images = {
        "logo.bmp": logo_layer(64, (255, 255, 255, 255)).convert("RGB"),
        "main_frame.bmp": frame_skin(with_close_box=True),
        "message_frame.bmp": frame_skin(with_close_box=False),
        "close_button.bmp": close_button(),
        "text_button.bmp": text_button(),
        "wait_ring.bmp": wait_ring(),
    }
    for name, image in images.items():
        image.save(HERE / name, format="BMP")
    write_icon(HERE / "velmo.ico", [16, 24, 32, 48, 64, 256])


if __name__ == "__main__":
    main()

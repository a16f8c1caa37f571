"""Small tiling textures for floors and water, painted procedurally and saved
as PNG (no image library needed)."""

import math
import os
import random
import struct
import zlib

from lib import TEMPLATES

OUT = os.path.join(TEMPLATES, "textures")


def save_png(path, w, h, pixels):
    """RGB, or RGBA when the pixels carry a fourth (alpha) value."""
    channels = len(pixels[0])
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(max(0, min(255, int(v))) for v in pixels[y * w + x])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6 if channels == 4 else 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def value_noise(w, h, cells, seed):
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x / w * cells, y / h * cells
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = grid[y0][x0] * (1 - tx) + grid[y0][x1] * tx
        b = grid[y1][x0] * (1 - tx) + grid[y1][x1] * tx
        return a * (1 - ty) + b * ty
    return at


def fbm(w, h, seed, octaves=((4, 0.5), (8, 0.3), (16, 0.2))):
    layers = [(value_noise(w, h, c, seed + i), a) for i, (c, a) in enumerate(octaves)]
    return lambda x, y: sum(n(x, y) * a for n, a in layers)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def paint(name, w, h, fn):
    save_png(os.path.join(OUT, name), w, h, [fn(x, y) for y in range(h) for x in range(w)])


def write_all():
    os.makedirs(OUT, exist_ok=True)
    n = fbm(128, 128, 11)
    blades = value_noise(128, 128, 64, 5)

    def grass(x, y):
        t = n(x, y)
        c = mix((74, 128, 58), (118, 170, 72), t)
        s = blades(x, y)
        c = mix(c, (104, 156, 70), s * 0.3)
        # faint tile lines every 32 px give the floor scale
        if x % 64 == 0 or y % 64 == 0:
            c = mix(c, (60, 100, 48), 0.25)
        return c
    paint("grass.png", 128, 128, grass)

    n2 = fbm(128, 128, 23)

    def sand(x, y):
        t = n2(x, y)
        c = mix((196, 160, 110), (226, 196, 142), t)
        ripple = 0.5 + 0.5 * math.sin((y + 6 * math.sin(x / 128 * 2 * math.pi * 2)) / 128 * 2 * math.pi * 6)
        return mix(c, (176, 140, 96), ripple * 0.18)
    paint("sand.png", 128, 128, sand)

    n3 = fbm(128, 128, 37)

    def basalt(x, y):
        t = n3(x, y)
        c = mix((44, 40, 46), (78, 70, 74), t)
        # flagstones
        if x % 32 in (0, 1) or y % 32 in (0, 1):
            c = mix(c, (24, 20, 24), 0.7)
        return c
    paint("basalt.png", 128, 128, basalt)

    n4 = fbm(128, 128, 41, ((4, 0.6), (8, 0.4)))

    def water(x, y):
        t = n4(x, y)
        w = 0.5 + 0.5 * math.sin((x + y) / 128 * 2 * math.pi * 3 + t * 6)
        c = mix((30, 110, 170), (70, 170, 215), t)
        return mix(c, (190, 235, 255), max(0, w - 0.82) * 3)
    paint("water.png", 128, 128, water)

    def lava(x, y):
        t = n4(x, y)
        w = 0.5 + 0.5 * math.sin((x - y) / 128 * 2 * math.pi * 2 + t * 7)
        c = mix((70, 12, 4), (200, 60, 8), t * t)
        return mix(c, (255, 200, 90), max(0, w - 0.8) * 3.0)
    paint("lava.png", 128, 128, lava)

    n5 = fbm(64, 64, 53, ((4, 0.6), (16, 0.4)))

    def wood(x, y):
        # Pale planks (tinted by each crate's colour): grain rings along y, a
        # seam every 16 px; the same texture lies across a broken crate's cuts.
        t = n5(x, y)
        ring = 0.5 + 0.5 * math.sin((x + t * 9.0) / 64 * 2 * math.pi * 5)
        c = mix((236, 226, 210), (196, 180, 160), ring * 0.7 + t * 0.3)
        if x % 16 == 0:
            c = mix(c, (120, 104, 88), 0.6)
        return c
    paint("wood.png", 64, 64, wood)

    n6 = fbm(128, 128, 67, ((4, 0.5), (16, 0.3), (32, 0.2)))

    def rune_disc(x, y):
        # A round stone medallion for the arenas' rune discs (a cylinder's cap
        # maps the square onto the disc): weathered stone, a carved rim, a ring
        # of glyph notches, an eight-pointed star, all as darker grooves.
        t = n6(x, y)
        c = mix((150, 146, 138), (206, 200, 188), t)
        u, v = (x + 0.5) / 64.0 - 1.0, (y + 0.5) / 64.0 - 1.0
        r = math.hypot(u, v)
        a = math.atan2(v, u)
        groove = 0.0
        for ring, width in ((0.93, 0.035), (0.72, 0.03), (0.30, 0.025)):
            groove = max(groove, 1.0 - abs(r - ring) / width)
        if 0.74 < r < 0.91:
            k = (a / (2 * math.pi) * 24) % 1.0
            if abs(k - 0.5) < 0.09 and abs(r - 0.825) < 0.06:
                groove = max(groove, 0.9)
        if r < 0.70:
            star = abs(math.cos(4 * a))
            edge = 0.70 * (0.35 + 0.65 * star ** 6)
            groove = max(groove, 1.0 - abs(r - edge) / 0.03)
        groove = max(0.0, min(1.0, groove))
        c = mix(c, (70, 66, 62), groove * 0.8)
        if r > 0.97:
            c = mix(c, (110, 106, 100), 0.6)
        return c
    paint("rune_disc.png", 128, 128, rune_disc)

    n7 = fbm(64, 64, 71, ((4, 0.5), (8, 0.3), (32, 0.2)))
    pebbles = value_noise(64, 64, 32, 9)

    def dirt(x, y):
        # Worn ground for the paths and bare patches (a flat cylinder's cap maps
        # it onto the disc): light soil speckled with pebbles, tinted per map,
        # fading out towards a ragged rim so the patch blends into the floor.
        t = n7(x, y)
        c = mix((206, 196, 184), (250, 244, 234), t)
        if pebbles(x, y) > 0.78:
            c = mix(c, (150, 140, 128), 0.6)
        u, v = (x + 0.5) / 32.0 - 1.0, (y + 0.5) / 32.0 - 1.0
        r = math.hypot(u, v) + (t - 0.5) * 0.35
        a = 1.0 if r < 0.7 else max(0.0, 1.0 - (r - 0.7) / 0.3)
        return c + (255 * a * a * (3 - 2 * a),)
    paint("dirt.png", 64, 64, dirt)

    n8 = fbm(64, 64, 83, ((8, 0.5), (16, 0.3), (32, 0.2)))
    blades2 = value_noise(64, 64, 64, 13)

    def turf(x, y):
        # The ground under tall grass: matted stalks and roots, light so the
        # patch's own colour tints it.
        t = n8(x, y)
        c = mix((176, 176, 168), (238, 238, 228), t)
        s = blades2(x, (y * 4) % 64)
        return mix(c, (140, 140, 132), max(0.0, s - 0.6) * 1.6)
    paint("turf.png", 64, 64, turf)

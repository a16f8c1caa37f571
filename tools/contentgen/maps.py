"""The arenas. Each map is placed at the origin; the player spawns on
"mainRole", opponents on the children of "AiRole" in order, props on the
children of "RoleProps".

Layers: the boundary is "wall_not" (nothing passes), fixed obstacles
"wall_obstacle" (dashes may pass), crates "obstacle_move" (solid box + dynamic
body on the same object). Floors, grass and decorations stay on layer 0,
outside every ray mask."""

import math
import random

from lib import node, rgb, mesh, glow, emitter, write, box_collider, sphere_collider, rigidbody, fade, scale_rgb
import textures

BOX, SPH, CYL, CONE, RING, PLANE, TORUS, CAPSULE = ("box", "sphere", "cylinder", "cone", "ring", "plane",
                                                   "torus", "capsule")
TEX = "templates/textures/"


def face_center(x, z):
    return math.degrees(math.atan2(-x, -z))


def spawn_points(points):
    return [node("ai_%d" % i, (x, 0, z), (0, face_center(x, z), 0)) for i, (x, z) in enumerate(points)]


def floor(size, tex, tint, tiles, outer=None, outer_tex=None, outer_tint=None):
    kids = [mesh("ground", PLANE, tint, (0, 0, 0), scale=[size / 10, 1, size / 10], texture=TEX + tex,
                 tiling=[tiles, tiles], extra=[box_collider((size, 1, size), (0, -0.5, 0))])]
    if outer:
        kids.append(mesh("ground_outer", PLANE, outer_tint or tint, (0, -0.05, 0), scale=[outer / 10, 1, outer / 10],
                         texture=TEX + (outer_tex or tex), tiling=[tiles * outer / size, tiles * outer / size],
                         extra=[box_collider((outer, 1, outer), (0, -0.55, 0))]))
    return node("floor", None, None, None, None, kids)


def wall_segment(name, pos, length, height, thick, color, cap, yaw=0, crenel=True):
    """A boundary wall on "wall_not": one collider, blocks and a coping."""
    kids = [mesh(name + "_body", BOX, color, (0, height / 2, 0), scale=[length, height, thick]),
            mesh(name + "_cap", BOX, cap, (0, height + 0.08, 0), scale=[length + 0.1, 0.16, thick + 0.14])]
    if crenel:
        n = int(length / 2.2)
        for i in range(n):
            x = -length / 2 + (i + 0.5) * length / n
            kids.append(mesh("%s_mer_%d" % (name, i), BOX, cap, (x, height + 0.36, 0), scale=[0.7, 0.4, thick + 0.1]))
    return node(name, pos, (0, yaw, 0), None, [box_collider((length, height + 1.0, thick), (0, (height + 1.0) / 2, 0))],
                kids, layer="wall_not")


def boundary_square(half, height, color, cap, post):
    t = 1.0
    L = 2 * half + t
    kids = [
        wall_segment("wall_n", (0, 0, half + t / 2), L, height, t, color, cap),
        wall_segment("wall_s", (0, 0, -half - t / 2), L, height, t, color, cap),
        wall_segment("wall_e", (half + t / 2, 0, 0), L, height, t, color, cap, yaw=90),
        wall_segment("wall_w", (-half - t / 2, 0, 0), L, height, t, color, cap, yaw=90),
    ]
    for i, (x, z) in enumerate(((half, half), (-half, half), (half, -half), (-half, -half))):
        kids.append(node("tower_%d" % i, (x + math.copysign(0.5, x), 0, z + math.copysign(0.5, z)), None, None,
                         [box_collider((2.0, 4.0, 2.0), (0, 2.0, 0))], [
                             mesh("tower_%d_body" % i, CYL, color, (0, 1.4, 0), scale=[2.0, 2.8, 2.0], segments=8),
                             mesh("tower_%d_top" % i, CYL, cap, (0, 2.95, 0), scale=[2.3, 0.3, 2.3], segments=8),
                             mesh("tower_%d_roof" % i, CONE, post, (0, 3.7, 0), scale=[2.2, 1.2, 2.2], segments=8),
                         ], layer="wall_not"))
    return node("walls", None, None, None, None, kids)


def boundary_ring(radius, sides, height, color, cap, post):
    """A polygonal arena wall (wall_not), one collider per side."""
    kids = []
    side = 2 * radius * math.tan(math.pi / sides) + 0.4
    for i in range(sides):
        a = 360.0 * (i + 0.5) / sides
        x, z = math.sin(math.radians(a)) * (radius + 0.5), math.cos(math.radians(a)) * (radius + 0.5)
        kids.append(wall_segment("wall_%d" % i, (x, 0, z), side, height, 1.0, color, cap, yaw=a))
    for i in range(sides):
        a = 360.0 * i / sides
        x, z = math.sin(math.radians(a)) * (radius + 0.6), math.cos(math.radians(a)) * (radius + 0.6)
        kids.append(node("pylon_%d" % i, (x, 0, z), None, None, [box_collider((1.4, 4.0, 1.4), (0, 2.0, 0))], [
            mesh("pylon_%d_body" % i, BOX, post, (0, 1.5, 0), scale=[1.4, 3.0, 1.4]),
            mesh("pylon_%d_top" % i, BOX, cap, (0, 3.1, 0), scale=[1.6, 0.2, 1.6]),
        ], layer="wall_not"))
    return node("walls", None, None, None, None, kids)


def rock(name, pos, size, color, yaw=0, seed=0):
    """A fixed obstacle on "wall_obstacle": a cluster of tilted boxes."""
    rnd = random.Random(seed)
    s = size
    kids = [mesh(name + "_a", BOX, color, (0, s * 0.4, 0), (rnd.uniform(-8, 8), rnd.uniform(0, 90), rnd.uniform(-8, 8)),
                 scale=[s, s * 0.85, s * 0.9]),
            mesh(name + "_b", BOX, scale_rgb(color, 1.12), (s * 0.35, s * 0.25, s * 0.3),
                 (rnd.uniform(-15, 15), rnd.uniform(0, 90), rnd.uniform(-15, 15)), scale=[s * 0.6, s * 0.55, s * 0.6]),
            mesh(name + "_c", BOX, scale_rgb(color, 0.9), (-s * 0.4, s * 0.18, -s * 0.25),
                 (rnd.uniform(-15, 15), rnd.uniform(0, 90), rnd.uniform(-15, 15)), scale=[s * 0.5, s * 0.4, s * 0.5])]
    return node(name, pos, (0, yaw, 0), None, [box_collider((s * 1.3, s * 1.2, s * 1.2), (0, s * 0.5, 0))], kids,
                layer="wall_obstacle")


def pillar(name, pos, radius, height, color, cap, glow_c=None):
    kids = [mesh(name + "_shaft", CYL, color, (0, height / 2, 0), scale=[radius * 2, height, radius * 2], segments=10),
            mesh(name + "_base", BOX, cap, (0, 0.2, 0), scale=[radius * 2.6, 0.4, radius * 2.6]),
            mesh(name + "_top", BOX, cap, (0, height + 0.15, 0), scale=[radius * 2.6, 0.3, radius * 2.6])]
    if glow_c:
        kids.append(glow(name + "_rune", CYL, glow_c, (0, height * 0.6, 0), scale=[radius * 2.05, 0.18, radius * 2.05],
                         alpha=0.9))
    return node(name, pos, None, None, [box_collider((radius * 2.2, height + 0.5, radius * 2.2), (0, height / 2, 0))],
                kids, layer="wall_obstacle")


def crate(name, pos, color, band, size=1.2, breakable=False, yaw=0):
    """A movable crate: solid box + dynamic body on "obstacle_move"; the
    breakable ones shatter when knocked hard enough."""
    s = size
    comps = [box_collider((s, s, s), (0, s / 2, 0)), rigidbody(mass=20, drag=0.5)]
    if breakable:
        # The knock rule, and the tool that breaks the crate into fragments;
        # the cut faces show the same wood, paler, as fresh splinters do.
        comps.append({"type": "ShatterOnCollision", "requiredForce": 1, "cooldownTime": 1})
        comps.append({"type": "ShatterTool", "planes": 4, "minVolume": 0.02, "burstSpeed": 3.0,
                      "interiorColor": [1.45, 1.35, 1.2, 1.0], "interiorTextureScale": 1.6})
    kids = [mesh(name + "_box", BOX, color, (0, s / 2, 0), scale=[s, s, s], texture=TEX + "wood.png"),
            mesh(name + "_band_a", BOX, band, (0, s / 2, 0), scale=[s * 1.02, s * 0.14, s * 1.02]),
            mesh(name + "_band_b", BOX, band, (0, s / 2, 0), scale=[s * 0.14, s * 1.02, s * 1.02]),
            mesh(name + "_lid", BOX, scale_rgb(color, 0.85), (0, s + 0.01, 0), scale=[s * 0.9, 0.03, s * 0.9])]
    if breakable:
        kids.append(mesh(name + "_mark", BOX, rgb("e84a3a"), (0, s * 0.5, s * 0.515), (0, 0, 45),
                         scale=[s * 0.4, s * 0.08, 0.02]))
        kids.append(mesh(name + "_mark2", BOX, rgb("e84a3a"), (0, s * 0.5, s * 0.515), (0, 0, -45),
                         scale=[s * 0.4, s * 0.08, 0.02]))
    return node(name, pos, (0, yaw, 0), None, comps, kids, layer="obstacle_move")


def grass_patch(name, pos, w, d, color, seed, tall=0.9):
    """Tall grass: a trigger the fighters enter; the patch turns see-through
    (alpha 0.4) while someone hides in it. Every renderer of the patch is
    alpha-blended so all of it can fade."""
    rnd = random.Random(seed)
    kids = []
    n = int(w * d * 3)
    for i in range(n):
        x, z = rnd.uniform(-w / 2 + 0.15, w / 2 - 0.15), rnd.uniform(-d / 2 + 0.15, d / 2 - 0.15)
        h = tall * rnd.uniform(0.7, 1.3)
        c = scale_rgb(color, rnd.uniform(0.8, 1.25))
        kids.append(mesh("%s_tuft_%d" % (name, i), CONE, c, (x, h / 2, z),
                         (rnd.uniform(-14, 14), rnd.uniform(0, 90), rnd.uniform(-14, 14)),
                         scale=[0.38, h, 0.38], segments=5, blend="alpha", shadows=False))
    base = scale_rgb(color, 0.7)
    comps = [mesh("_", BOX, base, scale=[w, 0.05, d], blend="alpha", texture=TEX + "turf.png",
                  tiling=[w / 2, d / 2])["components"][0],
             box_collider((w, 2.0, d), (0, 1.0, 0), trigger=True),
             {"type": "Map_Cao"}]
    comps[0]["center"] = [0, 0.025, 0]
    comps[0]["castShadows"] = False
    return node(name, pos, None, None, comps, kids)


def glow_plane(name, pos, radius, color, stone=None):
    """A carved stone rune disc whose grooves and spokes glow in the map's colour;
    its emission pulses gently (Map_1_plane drives "_EmissionColor")."""
    kids = [glow(name + "_ring", RING, color, (0, 0.045, 0), scale=radius * 2 + 0.3, alpha=0.45, ring=0.03)]
    for i in range(4):
        kids.append(glow("%s_spoke_%d" % (name, i), BOX, color, (0, 0.043, 0), (0, i * 45, 0),
                         scale=[0.05, 0.005, radius * 1.6], alpha=0.25))
    comp = mesh("_", CYL, stone or rgb("b9b2a4"), scale=[radius * 2, 0.04, radius * 2], texture=TEX + "rune_disc.png",
                emission=[0, 0, 0])["components"][0]
    comp["center"] = [0, 0.02, 0]
    pulse = {"type": "Map_1_plane", "startColor": [round(c * 0.22, 3) for c in color[:3]], "endColor": [0, 0, 0]}
    return node(name, pos, None, None, [comp, pulse], kids)


def water(name, pos, w, d, tex="water.png", color=None, emission=None, collider=True, tiles=2):
    comp = mesh("_", PLANE, color or rgb("ffffff", 0.9), scale=[w / 10, 1, d / 10], texture=TEX + tex,
                tiling=[tiles * w / 10, tiles * d / 10], emission=emission, receive=False)["components"][0]
    comps = [comp, {"type": "Map_WaterPlane"}]
    return node(name, pos, None, None, comps, [])


def pond(name, pos, w, d, rim):
    """A pool with a stone kerb; the kerb is a fixed obstacle so fighters walk around."""
    kids = [water(name + "_water", (0, 0.06, 0), w, d, tiles=1)]
    t = 0.45
    for i, (x, z, sx, sz) in enumerate(((0, d / 2 + t / 2, w + 2 * t, t), (0, -d / 2 - t / 2, w + 2 * t, t),
                                        (w / 2 + t / 2, 0, t, d), (-w / 2 - t / 2, 0, t, d))):
        kids.append(mesh("%s_kerb_%d" % (name, i), BOX, rim, (x, 0.18, z), scale=[sx, 0.36, sz]))
    for i in range(6):
        x = -w / 2 + (i + 0.5) * w / 6
        kids.append(mesh("%s_stone_%d" % (name, i), BOX, scale_rgb(rim, 1.1), (x, 0.38, d / 2 + t / 2), (0, 17 * i, 0),
                         scale=[0.5, 0.12, 0.4]))
    return node(name, pos, None, None, [box_collider((w + 2 * t, 1.5, d + 2 * t), (0, 0.75, 0))], kids,
                layer="wall_obstacle")


def tree(name, pos, s, leaf, trunk, seed):
    rnd = random.Random(seed)
    return node(name, pos, (0, rnd.uniform(0, 90), 0), None, None, [
        mesh(name + "_trunk", CYL, trunk, (0, s * 0.6, 0), scale=[s * 0.3, s * 1.2, s * 0.3], segments=7),
        mesh(name + "_crown_a", CONE, leaf, (0, s * 1.6, 0), scale=[s * 1.8, s * 1.6, s * 1.8], segments=7),
        mesh(name + "_crown_b", CONE, scale_rgb(leaf, 1.12), (0, s * 2.4, 0), scale=[s * 1.3, s * 1.3, s * 1.3],
             segments=7),
        mesh(name + "_crown_c", CONE, scale_rgb(leaf, 1.22), (0, s * 3.0, 0), scale=[s * 0.8, s * 1.0, s * 0.8],
             segments=7),
    ])


def torch(name, pos, flame, post):
    return node(name, pos, None, None, None, [
        mesh(name + "_post", CYL, post, (0, 0.9, 0), scale=[0.18, 1.8, 0.18], segments=6),
        mesh(name + "_bowl", CYL, rgb("3a3030"), (0, 1.85, 0), scale=[0.45, 0.2, 0.45], segments=8),
        glow(name + "_fire", SPH, flame, (0, 2.05, 0), scale=[0.35, 0.5, 0.35], alpha=0.9),
        emitter(name + "_flame", (0, 2.0, 0), color=flame, color_end=fade(rgb("ff3000")), rate=25, life=[0.4, 0.7],
                speed=[0.6, 1.2], size=0.35, size_end=0.05, shape="cone", angle=12, radius=0.12, duration=1,
                loop=True, rot=(-90, 0, 0)),
    ])


def flowers(name, pos, seed, colors, n=7, spread=0.9):
    rnd = random.Random(seed)
    kids = []
    for i in range(n):
        x, z = rnd.uniform(-spread, spread), rnd.uniform(-spread, spread)
        c = colors[i % len(colors)]
        kids.append(mesh("%s_%d" % (name, i), SPH, c, (x, 0.12, z), scale=[0.16, 0.1, 0.16], shadows=False,
                         emission=scale_rgb(c, 0.15)))
    kids.append(mesh(name + "_leaves", CYL, rgb("3f7f34"), (0, 0.03, 0), scale=[spread * 2.2, 0.04, spread * 2.2],
                     segments=7, shadows=False))
    return node(name, pos, None, None, None, kids)


def dirt(name, pos, r, color, rz=None, yaw=0):
    """A worn patch of ground (decal-like, no collider)."""
    return mesh(name, CYL, color, (pos[0], 0.012, pos[2]), (0, yaw, 0), scale=[r * 2, 0.01, (rz or r) * 2],
                segments=16, blend="alpha", shadows=False, texture=TEX + "dirt.png")


def cactus(name, pos, s, seed):
    rnd = random.Random(seed)
    g = rgb("4f8a3a")
    kids = [mesh(name + "_trunk", CAPSULE, g, (0, s * 0.9, 0), scale=[s * 0.4, s * 0.9, s * 0.4], segments=8)]
    for i, side in enumerate((-1, 1)):
        h = s * rnd.uniform(0.7, 1.1)
        kids.append(mesh("%s_arm_%d" % (name, i), CAPSULE, g, (side * s * 0.38, h, 0), (0, 0, side * -90),
                         scale=[s * 0.26, s * 0.2, s * 0.26], segments=8))
        kids.append(mesh("%s_tip_%d" % (name, i), CAPSULE, g, (side * s * 0.52, h + s * 0.25, 0),
                         scale=[s * 0.24, s * 0.25, s * 0.24], segments=8))
    return node(name, pos, (0, rnd.uniform(0, 90), 0), None, None, kids)


def lava_crack(name, pos, length, yaw):
    return glow(name, BOX, rgb("ff6a1a"), (pos[0], 0.015, pos[2]), (0, yaw, 0), scale=[0.14, 0.01, length],
                alpha=0.85)


def props_points(points):
    return node("RoleProps", None, None, None, None,
                [node("prop_%d" % i, (x, 0, z)) for i, (x, z) in enumerate(points)])


def assemble(name, parts, main, ais, props):
    return node(name, None, None, None, None, parts + [
        node("mainRole", (main[0], 0, main[1]), (0, face_center(main[0], main[1]) if main != (0, 0) else 0, 0)),
        node("AiRole", None, None, None, None, spawn_points(ais)),
        props_points(props),
    ])


# ------------------------------------------------------------------ Map_01: the meadow training ground

def map_01():
    stone, cap, roof = rgb("9a958a"), rgb("c4bfb2"), rgb("8a3b2a")
    rockc = rgb("8b8679")
    half = 15
    parts = [
        floor(2 * half, "grass.png", rgb("ffffff"), 6, outer=90, outer_tint=rgb("b8c8a8")),
        boundary_square(half, 1.6, stone, cap, roof),
        node("obstacles", None, None, None, None, [
            rock("rock_0", (-6.5, 0, -3.0), 1.6, rockc, 10, 1),
            rock("rock_1", (6.5, 0, -3.0), 1.5, rockc, 60, 2),
            rock("rock_2", (-5.5, 0, 7.0), 1.3, rockc, 30, 3),
            pillar("pillar_0", (3.0, 0, 3.0), 0.55, 2.6, stone, cap),
            pillar("pillar_1", (-3.0, 0, 3.0), 0.55, 2.6, stone, cap),
            pond("pond", (7.5, 0, 8.0), 4.0, 2.8, rgb("a8a396")),
        ]),
        node("crates", None, None, None, None, [
            crate("crate_0", (-10.5, 0, 5.5), rgb("b07a45"), rgb("6b4a2b"), breakable=True),
            crate("crate_1", (-9.2, 0, 5.8), rgb("b07a45"), rgb("6b4a2b"), yaw=20),
            crate("crate_2", (10.5, 0, -5.0), rgb("b07a45"), rgb("6b4a2b"), breakable=True),
            crate("crate_3", (1.5, 0, -6.0), rgb("b07a45"), rgb("6b4a2b"), yaw=35),
            crate("crate_4", (-1.5, 0, 11.5), rgb("b07a45"), rgb("6b4a2b"), breakable=True),
            crate("crate_5", (12.0, 0, 12.0), rgb("b07a45"), rgb("6b4a2b"), size=1.0),
        ]),
        node("decor", None, None, None, None, [
            grass_patch("grass_0", (-10.5, 0, -8.5), 4, 3, rgb("4f9a3a"), 7),
            grass_patch("grass_1", (10.5, 0, 1.5), 3, 4, rgb("4f9a3a"), 8),
            grass_patch("grass_2", (-2.0, 0, -11.5), 5, 2, rgb("4f9a3a"), 9),
            grass_patch("grass_3", (-11.5, 0, 11.0), 3, 3, rgb("4f9a3a"), 10),
            glow_plane("rune_center", (0, 0, 0.5), 2.2, rgb("ffcf5a")),
            dirt("worn_center", (0, 0, 0.5), 3.6, rgb("8a7a55", 0.55)),
            dirt("worn_path", (0, 0, -6.0), 1.2, rgb("8a7a55", 0.45), rz=5.0),
            dirt("worn_west", (-9.0, 0, 3.0), 1.8, rgb("8a7a55", 0.35), rz=1.2, yaw=30),
            dirt("worn_east", (9.5, 0, -8.0), 1.6, rgb("8a7a55", 0.35), rz=1.1, yaw=-20),
        ] + [flowers("flowers_%d" % i, p, 70 + i, [rgb("ffd84a"), rgb("ff7ab0"), rgb("ffffff")])
             for i, p in enumerate(((-12.5, 0, -3.5), (12.8, 0, 9.5), (-6.0, 0, 12.8), (5.0, 0, -12.8), (11.5, 0, -12.0),
                                    (-13.0, 0, 13.0)))] + [
            torch("torch_0", (-13.5, 0, -13.5), rgb("ffb347"), rgb("4a3a2a")),
            torch("torch_1", (13.5, 0, -13.5), rgb("ffb347"), rgb("4a3a2a")),
        ] + [tree("tree_%d" % i, p, s, rgb("3f7a3a"), rgb("6b4a2b"), i) for i, (p, s) in enumerate([
            ((-20, 0, 10), 1.4), ((-22, 0, -4), 1.2), ((-19, 0, -17), 1.5), ((20, 0, 12), 1.3),
            ((22, 0, -2), 1.5), ((19, 0, -16), 1.2), ((-8, 0, 21), 1.6), ((6, 0, 22), 1.3), ((16, 0, 20), 1.2),
            ((-16, 0, 20), 1.4), ((-6, 0, -21), 1.2), ((8, 0, -22), 1.5)])]),
    ]
    ais = [(0, 11), (-9, 10), (9.5, 11.8), (-11.5, 1.5), (12, -1), (-9, -8), (8.5, -9.5), (-4, 5.5), (3.4, 6.5)]
    props = [(0, -3.5), (-4, -7), (4, -8.5), (-8.5, 0.5), (8.5, 3), (-2, 8), (2.5, 9.5), (-12.5, -12.5),
             (12.5, -12.5), (-12.5, 7.5), (12.5, 7.5), (0, 13)]
    return assemble("Map_01", parts, (0, -10), ais, props)


# ------------------------------------------------------------------ Map_02: the canyon of the wilds

def map_02():
    sandstone, cap, post = rgb("c98b55"), rgb("e0ac73"), rgb("9a5e36")
    rockc = rgb("b7794a")
    parts = [
        floor(32, "sand.png", rgb("ffffff"), 6, outer=100, outer_tint=rgb("d8b58a")),
        boundary_square(15, 2.2, sandstone, cap, post),
        node("obstacles", None, None, None, None, [
            rock("mesa_0", (-7.0, 0, 0.0), 2.2, rockc, 15, 21),
            rock("mesa_1", (7.0, 0, 1.0), 2.0, rockc, 45, 22),
            rock("mesa_2", (0.0, 0, 7.5), 1.8, rockc, 70, 23),
            pillar("obelisk_0", (-4.0, 0, -6.0), 0.5, 3.2, sandstone, cap, glow_c=rgb("5ff2ff")),
            pillar("obelisk_1", (4.0, 0, -6.0), 0.5, 3.2, sandstone, cap, glow_c=rgb("5ff2ff")),
            pillar("obelisk_2", (-9.5, 0, 9.5), 0.5, 3.2, sandstone, cap, glow_c=rgb("5ff2ff")),
            pillar("obelisk_3", (9.5, 0, 9.5), 0.5, 3.2, sandstone, cap, glow_c=rgb("5ff2ff")),
        ]),
        node("crates", None, None, None, None, [
            crate("crate_0", (-11.0, 0, -4.0), rgb("9c6b3f"), rgb("503420"), breakable=True),
            crate("crate_1", (-11.0, 0, -2.7), rgb("9c6b3f"), rgb("503420"), yaw=12),
            crate("crate_2", (11.5, 0, -6.5), rgb("9c6b3f"), rgb("503420"), breakable=True),
            crate("crate_3", (0.0, 0, -1.5), rgb("9c6b3f"), rgb("503420"), breakable=True, yaw=45),
            crate("crate_4", (-3.5, 0, 12.0), rgb("9c6b3f"), rgb("503420")),
            crate("crate_5", (4.0, 0, 12.5), rgb("9c6b3f"), rgb("503420"), breakable=True, yaw=30),
            crate("crate_6", (12.0, 0, 4.5), rgb("9c6b3f"), rgb("503420"), size=1.0),
        ]),
        node("decor", None, None, None, None, [
            # an oasis channel across the north: shallow, fighters wade through it
            water("oasis", (0, 0.03, 4.0), 6, 2.2, tiles=1),
            node("oasis_banks", (0, 0, 4.0), None, None, None, [
                mesh("bank_n", BOX, rgb("a8875a"), (0, 0.04, 1.25), scale=[6.4, 0.08, 0.3]),
                mesh("bank_s", BOX, rgb("a8875a"), (0, 0.04, -1.25), scale=[6.4, 0.08, 0.3]),
            ] + [mesh("bank_stone_%d" % i, BOX, rgb("b49c78"), (x, 0.1, z), (0, 23 * i, 0), scale=[0.45, 0.18, 0.35])
                 for i, (x, z) in enumerate(((-2.4, 1.3), (-0.6, 1.35), (1.7, 1.3), (-1.5, -1.3), (0.8, -1.35),
                                             (2.6, -1.3)))]),
            grass_patch("reeds_0", (-4.5, 0, 4.0), 3, 2.2, rgb("7f9a3a"), 31, tall=0.9),
            grass_patch("reeds_1", (4.5, 0, 4.0), 3, 2.2, rgb("7f9a3a"), 32, tall=0.9),
            grass_patch("brush_0", (-10.5, 0, -11.0), 4, 3, rgb("9a8a3a"), 33),
            grass_patch("brush_1", (10.5, 0, -11.5), 4, 3, rgb("9a8a3a"), 34),
            cactus("cactus_0", (-12.8, 0, 2.0), 0.9, 1),
            cactus("cactus_1", (12.8, 0, -9.5), 1.0, 2),
            cactus("cactus_2", (-6.5, 0, -12.8), 0.8, 3),
            cactus("cactus_3", (7.0, 0, 12.8), 0.9, 4),
            dirt("dune_0", (-5.0, 0, -9.0), 2.4, rgb("c9a06a", 0.5), rz=1.4, yaw=20),
            dirt("dune_1", (6.0, 0, -3.0), 2.0, rgb("c9a06a", 0.45), rz=1.2, yaw=-35),
            dirt("dune_2", (-8.5, 0, 8.0), 1.8, rgb("c9a06a", 0.45), rz=1.1, yaw=60),
            glow_plane("sigil_0", (-11.5, 0, 11.5), 1.4, rgb("5fe3d2"), rgb("d8c6a0")),
            glow_plane("sigil_1", (11.5, 0, 11.5), 1.4, rgb("5fe3d2"), rgb("d8c6a0")),
            glow_plane("sigil_2", (0, 0, -12.0), 1.6, rgb("5fe3d2"), rgb("d8c6a0")),
            torch("torch_0", (-13.5, 0, -13.5), rgb("ffb347"), rgb("6a4a30")),
            torch("torch_1", (13.5, 0, -13.5), rgb("ffb347"), rgb("6a4a30")),
        ] + [rock("cliff_%d" % i, p, s, rgb("a86a40"), i * 37, 40 + i) for i, (p, s) in enumerate([
            ((-21, 0, 8), 4.0), ((-23, 0, -6), 5.0), ((-19, 0, -19), 3.5), ((21, 0, 10), 4.5), ((23, 0, -5), 3.8),
            ((20, 0, -19), 4.2), ((-9, 0, 22), 4.6), ((8, 0, 23), 5.2), ((0, 0, -23), 4.0)])]),
    ]
    # scenery rocks outside the walls must not block anything: take them off the obstacle layer
    for c in next(p for p in parts if p["name"] == "decor")["children"]:
        if c["name"].startswith("cliff_"):
            c.pop("layer", None)
            c.pop("components", None)
    ais = [(0, 11.5), (-10, 11), (10, 11.5), (-12, 3.5), (12, 0), (-8.5, -9), (8, -9.5), (-3.5, 2.5), (3.5, 4.5)]
    props = [(0, -4.5), (-6.5, -9), (6.5, -9), (-10, 6.5), (10, 6.5), (-3.5, 9.5), (3.5, 9.5), (-12.5, -7.5),
             (12.5, -2.5), (0, 13), (-7, -4), (7, -3.5)]
    return assemble("Map_02", parts, (0, -10.5), ais, props)


# ------------------------------------------------------------------ Map_03: the lava colosseum

def map_03():
    basalt, cap, post = rgb("4a4246"), rgb("6e6266"), rgb("2e282c")
    lava = rgb("ff6a1a")
    R = 15
    parts = [
        # a twelve-sided basalt platform (the collider under it is a plain box)
        node("floor", None, None, None, None, [
            node("ground", None, None, None, [box_collider((34, 1, 34), (0, -0.5, 0))], [
                mesh("platform", CYL, rgb("ffffff"), (0, -0.6, 0), (0, 15, 0), scale=[34.5, 1.2, 34.5], segments=12,
                     texture=TEX + "basalt.png", tiling=[6, 6]),
                mesh("platform_rim", CYL, rgb("2a2226"), (0, -0.9, 0), (0, 15, 0), scale=[36, 1.2, 36], segments=12),
            ])]),
        # a lava sea all around the ring (pure decoration, below the platform's edge)
        water("lava_sea", (0, -0.8, 0), 120, 120, tex="lava.png", color=rgb("ffffff"), emission=rgb("4a1404"),
              tiles=0.6),
        boundary_ring(R, 12, 1.8, basalt, cap, post),
        node("obstacles", None, None, None, None, [
            pillar("obsidian_0", (0, 0, 5.5), 0.7, 3.0, rgb("2a2026"), cap, glow_c=lava),
            pillar("obsidian_1", (-5.5, 0, -1.5), 0.7, 3.0, rgb("2a2026"), cap, glow_c=lava),
            pillar("obsidian_2", (5.5, 0, -1.5), 0.7, 3.0, rgb("2a2026"), cap, glow_c=lava),
            rock("slag_0", (-8.5, 0, 6.5), 1.6, rgb("3a3034"), 25, 51),
            rock("slag_1", (8.5, 0, 6.5), 1.5, rgb("3a3034"), 70, 52),
            rock("slag_2", (0, 0, -8.0), 1.4, rgb("3a3034"), 10, 53),
        ]),
        node("crates", None, None, None, None, [
            crate("crate_0", (-3.0, 0, 10.5), rgb("6a5a52"), rgb("ff8a3a"), breakable=True),
            crate("crate_1", (3.0, 0, 10.5), rgb("6a5a52"), rgb("ff8a3a"), breakable=True),
            crate("crate_2", (-11.0, 0, -3.0), rgb("6a5a52"), rgb("ff8a3a")),
            crate("crate_3", (11.0, 0, -3.0), rgb("6a5a52"), rgb("ff8a3a"), breakable=True),
            crate("crate_4", (-6.0, 0, -10.0), rgb("6a5a52"), rgb("ff8a3a"), yaw=30),
            crate("crate_5", (6.0, 0, -10.0), rgb("6a5a52"), rgb("ff8a3a"), breakable=True, yaw=-30),
        ]),
        node("decor", None, None, None, None, [
            glow_plane("forge_rune", (0, 0, 0), 2.6, rgb("ff8a3a"), rgb("6a5e58")),
        ] + [lava_crack("crack_%d" % i, p, l, y) for i, (p, l, y) in enumerate((
            ((-3.5, 0, -3.5), 2.6, 40), ((4.0, 0, -4.5), 2.2, -25), ((-7.0, 0, 3.5), 1.8, 80), ((7.5, 0, 2.0), 2.4, 100),
            ((-2.0, 0, 8.0), 2.0, 15), ((3.0, 0, 7.0), 1.6, -60), ((-10.0, 0, -6.0), 2.2, 130),
            ((10.0, 0, -7.0), 2.0, 50)))] + [
            glow_plane("forge_rune_w", (-10.5, 0, 3.0), 1.3, rgb("ff8a3a"), rgb("6a5e58")),
            glow_plane("forge_rune_e", (10.5, 0, 3.0), 1.3, rgb("ff8a3a"), rgb("6a5e58")),
            grass_patch("ash_0", (-4.0, 0, -12.0), 4, 2, rgb("6a4a3a"), 61, tall=0.8),
            grass_patch("ash_1", (9.5, 0, 9.5), 3, 3, rgb("6a4a3a"), 62, tall=0.8),
            grass_patch("ash_2", (-9.5, 0, 9.5), 3, 3, rgb("6a4a3a"), 63, tall=0.8),
            emitter("embers_air", (0, 0.5, 0), color=rgb("ffb347"), color_end=fade(rgb("ff3000")), rate=18,
                    life=[2.0, 3.0], speed=[0.3, 0.8], size=0.12, size_end=0.0, shape="hemisphere", radius=16,
                    duration=1, loop=True, gravity=0.6),
        ] + [torch("brazier_%d" % i, (math.sin(a) * (R - 1.2), 0, math.cos(a) * (R - 1.2)), rgb("ffb347"), post)
             for i, a in enumerate([math.radians(45 + 90 * k) for k in range(4)])]),
    ]
    ais = [(0, 11.5), (-8.5, 9.0), (8.5, 9.5), (-11.5, 1.5), (11.5, 1.0), (-8.5, -8.5), (8.5, -8.5), (-3, 2.5),
           (3, 2.5)]
    props = [(0, -4.5), (-4.5, -6.5), (4.5, -6.5), (-9.0, -1.0), (9.0, -1.0), (-2.5, 8.0), (2.5, 8.0),
             (0, 12.5), (-11.5, -6.5), (11.5, -6.5), (-7.5, 3.5), (7.5, 3.5)]
    return assemble("Map_03", parts, (0, -11.5), ais, props)


def write_all():
    textures.write_all()
    for m in (map_01(), map_02(), map_03()):
        write("Prefabs", m)

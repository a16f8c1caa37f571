"""Prop pickups (one per prop type), the orbiting knife, the shield bubble and
the fighter's prop anchor."""

import math

from lib import node, rgb, glow, mesh, emitter, write, sphere_collider, fade, scale_rgb
from fx import anim, spin

SPH, CYL, CONE, RING, TORUS, BOX = "sphere", "cylinder", "cone", "ring", "torus", "box"


def pickup(name, item_children, color, radius=0.7):
    """Root on "props" with a trigger sphere the fighters' rays find; the item
    floats and turns above a glowing pad."""
    kids = [
        glow("pad", RING, color, (0, 0.05, 0), scale=1.3, alpha=0.55, ring=0.12),
        glow("pad_fill", CYL, color, (0, 0.03, 0), scale=[1.1, 0.01, 1.1], alpha=0.1),
        node("item", (0, 0.9, 0), None, 1.4, None, item_children),
        glow("beam", CYL, color, (0, 0.8, 0), scale=[0.5, 1.6, 0.5], alpha=0.08),
        emitter("motes", (0, 0.2, 0), color=color, color_end=fade(color), rate=8, life=[0.8, 1.2],
                speed=[0.4, 0.8], size=0.1, size_end=0.0, shape="cone", angle=10, radius=0.4, duration=1,
                loop=True, rot=(-90, 0, 0)),
    ]
    a = anim(2.0, [
        {"path": "item", "position": [[0, [0, 0.85, 0]], [1.0, [0, 1.05, 0], "sine"], [2.0, [0, 0.85, 0], "sine"]],
         "rotation": [[0, [0, 0, 0]], [2.0, [0, 360, 0]]]},
        {"path": "pad", "scale": [[0, [1, 1, 1]], [1.0, [1.12, 1.12, 1.12], "sine"], [2.0, [1, 1, 1], "sine"]]},
    ], loop=True)
    return node(name, None, None, None, [sphere_collider(radius, (0, 0.8, 0), trigger=True), a], kids, layer="props")


def heart():
    red, hi = rgb("ff2d4b"), rgb("ff9aa8")
    return [
        mesh("heart_l", SPH, red, (-0.14, 0.08, 0), scale=[0.36, 0.36, 0.26], emission=scale_rgb(red, 0.35)),
        mesh("heart_r", SPH, red, (0.14, 0.08, 0), scale=[0.36, 0.36, 0.26], emission=scale_rgb(red, 0.35)),
        mesh("heart_tip", "box", red, (0, -0.1, 0), (0, 0, 45), scale=[0.34, 0.34, 0.24],
             emission=scale_rgb(red, 0.35)),
        mesh("heart_shine", SPH, hi, (-0.16, 0.16, 0.1), scale=[0.1, 0.1, 0.06], unlit=True, shadows=False),
        glow("cross_h", BOX, rgb("ffffff"), (0, 0.02, 0.14), scale=[0.2, 0.06, 0.02], alpha=0.9),
        glow("cross_v", BOX, rgb("ffffff"), (0, 0.02, 0.14), scale=[0.06, 0.2, 0.02], alpha=0.9),
    ]


def shield():
    blue, rim, boss = rgb("3a7bd5"), rgb("e8c45a"), rgb("dfe8f5")
    return [
        mesh("shield_face", CYL, blue, (0, 0, 0), (90, 0, 0), scale=[0.66, 0.08, 0.8],
             emission=scale_rgb(blue, 0.3)),
        mesh("shield_rim", "torus", rim, (0, 0, 0), (90, 0, 0), scale=[0.7, 0.7, 0.84], ring=0.08),
        mesh("shield_boss", SPH, boss, (0, 0, 0.05), scale=[0.2, 0.2, 0.12]),
        mesh("shield_bar", "box", rim, (0, 0, 0.045), scale=[0.08, 0.62, 0.02]),
    ]


def boots():
    green, wing, sole = rgb("2fbf71"), rgb("fff6c9"), rgb("6b4a2b")
    kids = []
    for side, x in (("L", -0.14), ("R", 0.14)):
        kids += [
            mesh("boot_leg_" + side, "box", green, (x, 0.08, -0.03), scale=[0.16, 0.3, 0.17]),
            mesh("boot_toe_" + side, "box", green, (x, -0.1, 0.06), scale=[0.17, 0.12, 0.32]),
            mesh("boot_sole_" + side, "box", sole, (x, -0.17, 0.06), scale=[0.18, 0.04, 0.34]),
            glow("wing_" + side, "box", wing, (x + (0.12 if x > 0 else -0.12), 0.14, -0.08),
                 (0, 0, 30 if x > 0 else -30), scale=[0.2, 0.05, 0.14], alpha=0.9),
        ]
    return kids


def knife(name, blade, edge, scale=1.0):
    return node(name, None, None, None, None, [
        mesh(name + "_grip", CYL, rgb("3a2a20"), (0, 0, -0.12 * scale), (90, 0, 0),
             scale=[0.05 * scale, 0.18 * scale, 0.05 * scale]),
        mesh(name + "_guard", "box", rgb("e8c45a"), (0, 0, -0.02 * scale), scale=[0.16 * scale, 0.03 * scale,
                                                                              0.03 * scale]),
        mesh(name + "_blade", "box", blade, (0, 0, 0.2 * scale), scale=[0.07 * scale, 0.02 * scale, 0.42 * scale],
             emission=scale_rgb(edge, 0.4)),
        mesh(name + "_tip", "box", blade, (0, 0, 0.42 * scale), (0, 45, 0),
             scale=[0.05 * scale, 0.019 * scale, 0.05 * scale], emission=scale_rgb(edge, 0.4)),
    ])


def knives():
    steel, edge = rgb("dfe6ee"), rgb("9fe8ff")
    kids = []
    for i, a in enumerate((-40, 0, 40)):
        k = knife("knife_%d" % i, steel, edge, 1.1)
        k["rotation"] = [-90, 0, a]
        k["position"] = [math.sin(math.radians(a)) * 0.12, 0, 0]
        kids.append(k)
    return kids


def gem(color, size):
    hi = [min(1, c * 1.4) for c in color[:3]] + [1]
    return [
        mesh("gem_top", CONE, color, (0, size * 0.25, 0), scale=[size, size * 0.5, size],
             emission=scale_rgb(color, 0.5), segments=6),
        mesh("gem_bottom", CONE, color, (0, -size * 0.45, 0), (180, 0, 0), scale=[size, size * 0.9, size],
             emission=scale_rgb(color, 0.5), segments=6),
        glow("gem_glow", SPH, hi, scale=size * 1.5, alpha=0.3),
    ]


def coins():
    gold, dark = rgb("ffc629"), rgb("c98a12")
    kids = []
    for i in range(4):
        kids.append(mesh("coin_%d" % i, CYL, gold, (0.02 * (i % 2), -0.2 + i * 0.08, 0.0), (0, i * 20, 0),
                         scale=[0.42, 0.07, 0.42], emission=scale_rgb(gold, 0.25)))
    kids.append(mesh("coin_up", CYL, gold, (0.0, 0.12, 0.1), (80, 0, 0), scale=[0.42, 0.07, 0.42],
                     emission=scale_rgb(gold, 0.25)))
    kids.append(mesh("coin_mark", "box", dark, (0.0, 0.12, 0.14), scale=[0.08, 0.22, 0.02]))
    return kids


def parent_point():
    """The fighter's prop anchor: static shield knife slots and the knife ring."""
    defend = []
    for i in range(4):
        a = 360.0 * i / 4 + 45
        x, z = math.sin(math.radians(a)) * 1.0, math.cos(math.radians(a)) * 1.0
        # knives stand guard, points up
        defend.append(node("slot_%d" % i, (x, 1.0, z), (-90, a, 0)))
    ring = []
    for i in range(6):
        a = 360.0 * i / 6
        x, z = math.sin(math.radians(a)) * 1.6, math.cos(math.radians(a)) * 1.6
        # knives point along the direction of travel of the turning ring
        ring.append(node("slot_%d" % i, (x, 1.0, z), (0, a + 90, 0)))
    return node("Props_parentPoint", None, None, None, None, [
        node("RoleProps_Defend_2", None, None, None, None, defend),
        node("RoleProps_FlyKnify_4", None, None, None, None, ring),
    ])


def write_all():
    write("Prefabs_Props", pickup("PropsPick_Hp_1", heart(), rgb("ff5a6e")))
    write("Prefabs_Props", pickup("PropsPick_Defend_2", shield(), rgb("5aa8ff")))
    write("Prefabs_Props", pickup("PropsPick_SpAdd_3", boots(), rgb("5cff9d")))
    write("Prefabs_Props", pickup("PropsPick_FlyKnife_4", knives(), rgb("9fe8ff")))
    write("Prefabs_Props", pickup("PropsPick_Exp_5", gem(rgb("3ee0c0"), 0.3), rgb("3ee0c0"), radius=0.6))
    write("Prefabs_Props", pickup("PropsPick_ExpBig_6", gem(rgb("b45cff"), 0.5), rgb("c77dff"), radius=0.8))
    write("Prefabs_Props", pickup("PropsPick_Gold_7", coins(), rgb("ffd54a")))
    # type 0 has no pickup; the table still names a template, so it exists and shows nothing
    write("Prefabs_Props", node("PropsPick_None_0"))
    # the orbiting knife of the knife ring and the shield (no collider: the ring
    # finds fighters by an overlap query)
    k = knife("knife", rgb("e8eef5"), rgb("9fe8ff"), 2.2)
    write("Prefabs_Props", node("Props_FlyKnify", None, None, None, None, [
        k, glow("knife_glow", SPH, rgb("5fd0ff"), (0, 0, 0.45), scale=[0.3, 0.14, 1.2], alpha=0.25),
        emitter("knife_trail", (0, 0, 0.2), color=rgb("bff1ff"), color_end=fade(rgb("9fe8ff")), rate=40,
                life=[0.15, 0.3], speed=[0.05, 0.2], size=0.16, size_end=0.0, radius=0.1, duration=1, loop=True),
    ]))
    write("Prefabs_Props", node("Props_Defend", None, None, None, [anim(1.2, [spin("bubble_ring", 1.2)], loop=True)], [
        glow("bubble", SPH, rgb("5aa8ff"), (0, 1.0, 0), scale=[2.2, 2.4, 2.2], alpha=0.22),
        glow("bubble_ring", TORUS, rgb("bfe0ff"), (0, 1.0, 0), (20, 0, 0), scale=2.3, alpha=0.5, ring=0.03),
    ]))
    write("Prefabs_Role", parent_point())

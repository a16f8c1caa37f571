"""The aiming indicator and the ground ring under the player's hero.

It is scaled uniformly to the reach of the skill the charge has reached, so
its shapes are authored at unit size: one unit of the indicator is one world
unit per unit of reach. The arrows of paths (dash, line) are one unit wide
too and narrowed by the game to the path's width. Everything lies flat just
above the ground."""

from lib import node, rgb, glow, write
from fx import anim

RING, CYL, BOX, CONE = "ring", "cylinder", "box", "cone"

AIM = rgb("7fe3ff")
AIM2 = rgb("e8fbff")
WARN = rgb("ffb347")
# The player's own colour: its status bar's green.
ME = rgb("5fe35a")


def flat_arrow(name, width, length, color, head=0.28, alpha=0.45, head_w=2.2):
    """A flat arrow from the hero (origin) to `length` along +z."""
    shaft = length - head
    return node(name, None, None, None, None, [
        glow(name + "_shaft", BOX, color, (0, 0.0, shaft / 2 + 0.05), scale=[width, 0.002, shaft - 0.1],
             alpha=alpha),
        glow(name + "_edge_l", BOX, AIM2, (-width / 2, 0.001, shaft / 2 + 0.05), scale=[0.012, 0.002, shaft - 0.1],
             alpha=0.8),
        glow(name + "_edge_r", BOX, AIM2, (width / 2, 0.001, shaft / 2 + 0.05), scale=[0.012, 0.002, shaft - 0.1],
             alpha=0.8),
        # the head: a flat triangle made of a thin cone seen from above
        glow(name + "_head", CONE, AIM2, (0, 0.0, shaft + head / 2), (90, 0, 0),
             scale=[width * head_w, head, 0.004], alpha=0.8),
    ])


def fan(name, half_angle, color):
    import math
    kids = []
    n = 7
    for i in range(n):
        a = -half_angle + 2 * half_angle * i / (n - 1)
        edge = i in (0, n - 1)
        kids.append(glow("%s_ray_%d" % (name, i), BOX, AIM2 if edge else color,
                         (math.sin(math.radians(a)) * 0.5, 0.001, math.cos(math.radians(a)) * 0.5), (0, a, 0),
                         scale=[0.015 if edge else 0.008, 0.002, 1.0], alpha=0.8 if edge else 0.35))
    # the covered sector: a flat triangle with its tip at the hero
    w = 2 * math.tan(math.radians(half_angle))
    kids.append(glow(name + "_fill", CONE, color, (0, 0, 0.5), (-90, 0, 0), scale=[w, 1.0, 0.004], alpha=0.3))
    return node(name, None, None, None, None, kids, active=False)


def indicator():
    variants = [
        # dashes: a broad arrow to the landing point; projectiles: a lighter
        # line to where the flight ends. Both are authored one unit wide: the
        # game narrows their holder to the path's own width.
        node("JianTou_Dash", None, None, None, None, [flat_arrow("dash", 1.0, 1.0, AIM, head_w=1.3)], active=False),
        node("JianTou_Line", None, None, None, None, [flat_arrow("line", 1.0, 1.0, AIM, head=0.16, alpha=0.35, head_w=1.3)],
             active=False),
        # volleys: a fan
        fan("JianTou_Fan", 30, AIM),
        # area around the hero
        node("JianTou_Circle", None, None, None, None, [
            glow("circle_fill", CYL, AIM, (0, 0, 0), scale=[1.0, 0.002, 1.0], alpha=0.18),
            glow("circle_edge", RING, AIM2, (0, 0.001, 0), scale=1.0, alpha=0.8, ring=0.025),
        ], active=False),
        # a leap to a point ahead
        node("JianTou_Point", None, None, None, None, [
            flat_arrow("point_path", 0.05, 0.86, WARN, head=0.1, alpha=0.4),
            glow("point_target", RING, WARN, (0, 0.001, 1.0), scale=0.3, alpha=0.85, ring=0.1),
        ], active=False),
    ]
    pulse = anim(1.2, [{"path": "yuan/yuan_ring",
                        "scale": [[0, [1, 1, 1]], [0.6, [1.03, 1, 1.03], "sine"], [1.2, [1, 1, 1], "sine"]]}],
                 loop=True)
    return node("roleFeature_jiantou", None, None, None, [pulse], [
        node("jiantou", None, None, None, None, variants),
        # the range circle; the level-3 preview hangs on its front point
        node("yuan", None, None, None, None, [
            glow("yuan_ring", RING, AIM, (0, 0, 0), scale=2.0, alpha=0.22, ring=0.006),
            node("F_point", (0, 0, 1.0)),
        ]),
    ])


def player_ring():
    """The ring on the ground under the player's hero, so it is found at a
    glance in a crowd: a bright band in the player's colour with a white rim
    and a faint disc, slowly breathing."""
    breathe = anim(1.6, [{"path": "ring_band",
                          "scale": [[0, [1, 1, 1]], [0.8, [1.06, 1, 1.06], "sine"], [1.6, [1, 1, 1], "sine"]]}],
                   loop=True)
    return node("roleFeature_playerRing", None, None, None, [breathe], [
        glow("ring_disc", CYL, ME, (0, 0, 0), scale=[1.5, 0.002, 1.5], alpha=0.16),
        glow("ring_band", RING, ME, (0, 0.002, 0), scale=1.55, alpha=0.95, ring=0.12),
        glow("ring_rim", RING, AIM2, (0, 0.003, 0), scale=1.7, alpha=0.6, ring=0.02),
    ])


def write_all():
    write("Prefabs", indicator())
    write("Prefabs", player_ring())

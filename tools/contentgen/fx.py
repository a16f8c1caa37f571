"""Skill effects, hit effects and the shared effects.

Skill effects that the game arms (a RoleSkillFx is added at run time) carry a
trigger sphere and a kinematic body on their root; the game sets the radius.
Everything else is visual. Emitters restart whenever a pooled copy is
activated, and the animators restart their default state, so every fetch
replays the effect."""

from lib import node, rgb, glow, mesh, emitter, write, sphere_collider, rigidbody, fade, scale_rgb, ring_points

SPH, CYL, CONE, RING, TORUS, BOX, QUAD = "sphere", "cylinder", "cone", "ring", "torus", "box", "quad"


def anim(length, tracks, loop=False, events=()):
    st = {"length": length, "loop": loop, "tracks": tracks}
    if events:
        st["events"] = [{"time": t, "name": n} for t, n in events]
    return {"type": "Animator", "defaultState": "play", "states": {"play": st}}


def spin(path, period, axis=1, turns=1):
    r0 = [0, 0, 0]
    r1 = [0, 0, 0]
    r1[axis] = 360 * turns
    return {"path": path, "rotation": [[0, r0], [period, r1]]}


def grow(path, t0, s0, t1, s1, ease="out", more=()):
    keys = [[t0, s0], [t1, s1, ease]] + [list(k) for k in more]
    return {"path": path, "scale": keys}


def armed(name, radius, children, extra=()):
    """A template the skill framework arms: trigger sphere + kinematic body."""
    comps = [sphere_collider(radius, trigger=True), rigidbody(kinematic=True, gravity=False)] + list(extra)
    return node(name, None, None, None, comps, children)


def visual(name, children, extra=()):
    return node(name, None, None, None, list(extra) or None, children)


def sparks(name, color, n=34, speed=(3, 6), life=(0.3, 0.55), size=(0.34, 0.0), radius=0.2, gravity=-6.0,
           pos=(0, 0, 0), shape="sphere", angle=None, rot=(0, 0, 0), drag=1.5):
    return emitter(name, pos, rot, color=color, color_end=fade(color), burst=n, life=list(life),
                   speed=list(speed), size=size[0], size_end=size[1], radius=radius, gravity=gravity,
                   duration=0.5, shape=shape, angle=angle, drag=drag)


def puff(name, color, n=10, speed=(0.6, 1.4), life=(0.4, 0.7), size=(0.35, 0.9), radius=0.3, pos=(0, 0, 0),
         shape="hemisphere", gravity=0.6, alpha_blend=True):
    return emitter(name, pos, color=color, color_end=fade(color), burst=n, life=list(life), speed=list(speed),
                   size=size[0], size_end=size[1], radius=radius, gravity=gravity, duration=0.5, shape=shape,
                   blend="alpha" if alpha_blend else None, drag=2.0)


def trail(name, color, rate=80, life=(0.25, 0.4), size=(0.5, 0.0), speed=(0.1, 0.4), radius=0.15, pos=(0, 0, 0)):
    return emitter(name, pos, color=color, color_end=fade(color), rate=rate, life=list(life), speed=list(speed),
                   size=size[0], size_end=size[1], radius=radius, duration=1.0, loop=True, shape="sphere")


def hit_effect(name, core, spark, shape_kids=()):
    """Hit flash at the victim: a flash sphere that pops and fades, sparks, a ring."""
    kids = [
        glow("flash", SPH, spark, scale=0.55, alpha=0.6),
        glow("flash_core", SPH, core, scale=0.25, alpha=0.9),
        glow("shock", RING, spark, rot=(90, 0, 0), scale=1.4, alpha=0.7, ring=0.1),
        sparks("sparks", spark + [1] if len(spark) == 3 else spark, n=22),
    ] + list(shape_kids)
    a = anim(0.5, [grow("flash", 0, 0.3, 0.1, 1.2, "out", [[0.28, 0.01, "in"]]),
                   grow("flash_core", 0, 0.5, 0.08, 1.4, "out", [[0.2, 0.01, "in"]]),
                   grow("shock", 0, 0.2, 0.3, 2.2, "out", [[0.45, 0.01, "in"]])])
    return visual(name, kids, [a])


# ------------------------------------------------------------------ Kalto: gale steel, cyan

K1, K2 = rgb("3fd2ff"), rgb("c8f6ff")


def kalto():
    out = []
    # dash: a wind wedge ahead of the hero and speed streaks behind
    out.append(armed("Kalto_skill_oneFx", 1.5, [
        glow("wedge", CONE, K1, (0, 1.0, 1.1), (90, 0, 0), scale=[2.0, 1.4, 1.4], alpha=0.4),
        glow("wedge_core", SPH, K2, (0, 1.0, 0.9), scale=[1.2, 1.0, 0.6], alpha=0.5),
        glow("edge", TORUS, K1, (0, 1.0, 0.6), (90, 0, 0), scale=[1.8, 1.8, 1.8], alpha=0.6, ring=0.07),
        emitter("streaks", (0, 1.0, 0.4), (0, 180, 0), color=K2, color_end=fade(K1), rate=90, life=[0.15, 0.3],
                speed=[6, 10], size=0.16, size_end=0.0, shape="cone", angle=25, radius=0.6, duration=1, loop=True),
        emitter("dust", (0, 0.1, 0), color=rgb("d8d2c2", 0.6), color_end=rgb("d8d2c2", 0.0), rate=40,
                life=[0.3, 0.6], speed=[0.5, 1.5], size=0.4, size_end=1.0, shape="hemisphere", radius=0.5,
                duration=1, loop=True, blend="alpha"),
    ], [anim(0.3, [grow("edge", 0, [1.2, 1.2, 1.2], 0.3, [1.7, 1.7, 1.7], "out")], loop=True)]))
    # thrown sword wave: a glowing crescent flying +z
    arc = []
    for i, a in enumerate((-60, -30, 0, 30, 60)):
        import math
        r = 1.0
        x, z = math.sin(math.radians(a)) * r, math.cos(math.radians(a)) * r - 1.0
        w = 0.9 if a == 0 else 0.75
        arc.append(glow("arc_%d" % i, BOX, K2 if a == 0 else K1, (x * 1.5, 0, z * 1.5), (0, a, 0),
                        scale=[0.85, 0.22 * w, 0.26 * w], alpha=0.95))
    out.append(armed("Kalto_skill_twoFx", 0.8, [
        node("crescent", None, None, None, None, arc + [
            glow("crescent_core", SPH, K2, (0, 0, -0.1), scale=[2.4, 0.25, 0.6], alpha=0.6),
            glow("crescent_halo", SPH, K1, (0, 0, -0.3), scale=[3.0, 0.5, 1.2], alpha=0.25)]),
        trail("wake", K1, rate=120, size=(0.35, 0.0)),
    ], [anim(0.2, [{"path": "crescent", "scale": [[0, [1, 1, 1]], [0.1, [1.1, 1.3, 1.1], "sine"],
                                                  [0.2, [1, 1, 1], "sine"]]}], loop=True)]))
    # whirlwind blades at the two sword tips
    out.append(armed("Kalto_skill_threeFx", 1.6, [
        glow("blade_glow", SPH, K1, scale=[1.4, 0.4, 1.4], alpha=0.55),
        glow("blade_core", SPH, K2, scale=0.4, alpha=0.7),
        glow("blade_ring", TORUS, K1, scale=1.6, alpha=0.55, ring=0.07),
        trail("blade_trail", K2, rate=150, life=(0.25, 0.45), size=(0.35, 0.0), radius=0.4),
    ], [anim(0.3, [spin("blade_ring", 0.3)], loop=True)]))
    # the whirlwind itself around the hero
    out.append(visual("Kalto_skill_threeFx_1", [
        glow("whirl_floor", RING, K1, (0, 0.08, 0), scale=3.6, alpha=0.55, ring=0.1),
        glow("whirl_floor2", RING, K1, (0, 0.1, 0), scale=2.6, alpha=0.3, ring=0.06),
        node("whirl", (0, 0.9, 0), None, None, None, [
            glow("whirl_band_0", TORUS, K1, (0, -0.5, 0), scale=[3.0, 1.0, 3.0], alpha=0.35, ring=0.04),
            glow("whirl_band_1", TORUS, K1, (0, 0.2, 0), scale=[3.3, 1.0, 3.3], alpha=0.25, ring=0.03),
            glow("whirl_band_2", TORUS, K1, (0, 0.8, 0), scale=[2.6, 1.0, 2.6], alpha=0.25, ring=0.03),
        ]),
        emitter("whirl_dust", (0, 0.2, 0), color=rgb("e6e0d0", 0.5), color_end=rgb("e6e0d0", 0.0), rate=50,
                life=[0.4, 0.7], speed=[2, 3.5], size=0.4, size_end=1.2, shape="hemisphere", radius=1.6,
                duration=1, loop=True, blend="alpha", drag=1.0),
    ], [anim(0.8, [spin("whirl", 0.8, turns=2), spin("whirl_floor2", 0.8)], loop=True)]))
    out.append(hit_effect("Kalto_skill_behitFx", K2, K1))
    return out


# ------------------------------------------------------------------ Tevrin: verdant arrows

T1, T2, T3 = rgb("b8ff6a"), rgb("f4ffd8"), rgb("ffe066")


def arrow(name, head, shaft, length=1.1, width=1.0, r=0.6, trail_c=None):
    return armed(name, r, [
        node("arrow", None, None, None, None, [
            mesh("shaft", CYL, rgb("7a5230"), (0, 0, -length * 0.35), (90, 0, 0), scale=[0.05, length, 0.05]),
            glow("shaft_glow", CYL, shaft, (0, 0, -length * 0.35), (90, 0, 0),
                 scale=[0.12 * width, length, 0.12 * width], alpha=0.5),
            glow("head", CONE, head, (0, 0, length * 0.22), (90, 0, 0), scale=[0.18 * width, 0.36, 0.18 * width],
                 alpha=1.0),
            glow("fletch_a", BOX, shaft, (0, 0, -length * 0.8), (0, 0, 0), scale=[0.26 * width, 0.02, 0.2],
                 alpha=0.9),
            glow("fletch_b", BOX, shaft, (0, 0, -length * 0.8), (0, 0, 90), scale=[0.26 * width, 0.02, 0.2],
                 alpha=0.9),
        ]),
        trail("arrow_trail", trail_c or shaft, rate=110, size=(0.28 * width, 0.0), pos=(0, 0, -length * 0.5)),
    ])


def tevrin():
    out = [
        arrow("Tevrin_skill_oneFx", T2, T1, 1.5, 1.5, 0.6),
        arrow("Tevrin_skill_twoFx", T3, T1, 1.3, 1.25, 0.6),
        arrow("Tevrin_skill_threeFx", T2, T3, 1.6, 1.8, 0.7, trail_c=T3),
    ]
    # charge: light gathering at the bow, until the arrows leave (it never ends itself)
    out.append(visual("Tevrin_skill_oneFx_x", [
        glow("charge_core", SPH, T2, scale=0.5, alpha=0.9),
        glow("charge_halo", SPH, T1, scale=1.3, alpha=0.35),
        glow("charge_ring", TORUS, T3, scale=1.5, alpha=0.7, ring=0.05),
        glow("charge_ring2", TORUS, T1, rot=(90, 0, 0), scale=1.2, alpha=0.5, ring=0.05),
        emitter("charge_in", color=fade(T1, 0.0), color_end=T2, rate=90, life=[0.35, 0.45], speed=[-4.5, -3.5],
                size=0.2, size_end=0.05, shape="sphere", radius=1.6, duration=1, loop=True),
    ], [anim(0.6, [grow("charge_halo", 0, 0.6, 0.3, 1.0, "sine", [[0.6, 0.6, "sine"]]),
                   {"path": "charge_ring", "rotation": [[0, [0, 0, 0]], [0.6, [360, 180, 0]]]},
                   {"path": "charge_ring2", "rotation": [[0, [90, 0, 0]], [0.6, [90, 360, 0]]]}], loop=True)]))
    out.append(hit_effect("Tevrin_skill_behitFx", T2, T1))
    return out


# ------------------------------------------------------------------ Misola: arcane stars

M1, M2, M3 = rgb("7fd6ff"), rgb("f2f8ff"), rgb("c79bff")


def misola():
    out = []
    out.append(armed("Misola_skill_oneFx", 1.4, [
        glow("veil", SPH, M1, (0, 1.0, 0.3), scale=[1.6, 1.8, 2.0], alpha=0.25),
        glow("veil_core", SPH, M2, (0, 1.0, 0.5), scale=0.5, alpha=0.6),
        emitter("stardust", (0, 1.0, 0), color=M2, color_end=fade(M3), rate=120, life=[0.3, 0.6],
                speed=[0.3, 1.2], size=0.18, size_end=0.0, shape="sphere", radius=0.8, duration=1, loop=True),
    ], [anim(0.4, [grow("veil_core", 0, 0.8, 0.2, 1.25, "sine", [[0.4, 0.8, "sine"]])], loop=True)]))
    out.append(armed("Misola_skill_twoFx", 0.9, [
        glow("bolt_core", SPH, M2, scale=0.22, alpha=0.9),
        glow("bolt_glow", SPH, M1, scale=[0.6, 0.6, 0.9], alpha=0.45),
        glow("bolt_ring", TORUS, M3, rot=(90, 0, 0), scale=0.6, alpha=0.7, ring=0.08),
        trail("bolt_trail", M1, rate=120, size=(0.35, 0.0)),
    ], [anim(0.25, [{"path": "bolt_ring", "rotation": [[0, [90, 0, 0]], [0.25, [90, 0, 360]]]}], loop=True)]))
    out.append(visual("Misola_skill_threeFx_0", [
        glow("orb_core", SPH, M2, scale=0.26, alpha=0.9),
        glow("orb_halo", SPH, M3, scale=0.7, alpha=0.35),
        glow("orb_ring_a", TORUS, M1, scale=0.75, alpha=0.8, ring=0.05),
        glow("orb_ring_b", TORUS, M3, rot=(90, 0, 0), scale=0.65, alpha=0.8, ring=0.05),
        trail("orb_motes", M1, rate=30, life=(0.4, 0.7), size=(0.12, 0.0), radius=0.35),
    ], [anim(1.2, [{"path": "orb_ring_a", "rotation": [[0, [0, 0, 0]], [1.2, [360, 0, 180]]]},
                   {"path": "orb_ring_b", "rotation": [[0, [90, 0, 0]], [1.2, [90, 360, 0]]]},
                   grow("orb_halo", 0, 0.85, 0.6, 1.15, "sine", [[1.2, 0.85, "sine"]])], loop=True)]))
    out.append(armed("Misola_skill_threeFx_1", 0.8, [
        node("star", None, None, None, None, [
            glow("star_a", BOX, M1, scale=[0.6, 0.1, 0.1], alpha=0.9),
            glow("star_b", BOX, M1, scale=[0.1, 0.6, 0.1], alpha=0.9),
            glow("star_c", BOX, M1, rot=(0, 0, 45), scale=[0.35, 0.06, 0.06], alpha=0.9),
            glow("star_d", BOX, M1, rot=(0, 0, -45), scale=[0.35, 0.06, 0.06], alpha=0.9),
        ]),
        glow("star_glow", SPH, M3, scale=[0.6, 0.6, 1.0], alpha=0.4),
        trail("star_trail", M3, rate=120, size=(0.3, 0.0)),
    ], [anim(0.3, [{"path": "star", "rotation": [[0, [0, 0, 0]], [0.3, [0, 0, 360]]]}], loop=True)]))
    out.append(hit_effect("Misola_skill_behitFx", M2, M3))
    return out


# ------------------------------------------------------------------ Garrak: stone and ember

G1, G2, G3 = rgb("ffb347"), rgb("fff1c9"), rgb("ff6a1a")
DUST = rgb("b9a88a")


def garrak():
    out = []
    out.append(armed("Garrak_skill_oneFx", 1.8, [
        glow("ram", SPH, G1, (0, 0.9, 0.6), scale=[1.8, 1.6, 1.0], alpha=0.3),
        glow("ram_edge", TORUS, G2, (0, 0.9, 0.9), (90, 0, 0), scale=1.8, alpha=0.5, ring=0.05),
        emitter("ram_dust", (0, 0.1, 0), color=fade(DUST, 0.7), color_end=fade(DUST, 0.0), rate=60, life=[0.4, 0.8],
                speed=[1, 2.5], size=0.5, size_end=1.4, shape="hemisphere", radius=0.8, duration=1, loop=True,
                blend="alpha", drag=1.5),
        emitter("ram_sparks", (0, 0.9, 0.8), color=G1, color_end=fade(G3), rate=50, life=[0.2, 0.35],
                speed=[3, 6], size=0.12, size_end=0.0, shape="cone", angle=50, radius=0.6, duration=1,
                loop=True, gravity=-5),
    ]))
    # the hammer sweep: an arc of force spinning in front of him
    out.append(armed("Garrak_skill_twoFx", 2.0, [
        node("sweep", None, None, None, None, [
            glow("sweep_arc", TORUS, G1, scale=[3.4, 1.0, 3.4], alpha=0.55, ring=0.05),
            glow("sweep_arc2", TORUS, G2, (0, 0.25, 0), scale=[2.8, 1.0, 2.8], alpha=0.4, ring=0.035),
            glow("sweep_blade", BOX, G2, (1.5, 0, 0), scale=[0.7, 0.5, 0.1], alpha=0.7),
            glow("sweep_blade2", BOX, G1, (-1.5, 0, 0), scale=[0.7, 0.5, 0.1], alpha=0.6),
        ]),
        emitter("sweep_dust", (0, -0.8, 0), color=fade(DUST, 0.6), color_end=fade(DUST, 0.0), rate=40,
                life=[0.4, 0.7], speed=[1.5, 3], size=0.5, size_end=1.2, shape="hemisphere", radius=1.5,
                duration=1, loop=True, blend="alpha", drag=1.5),
    ], [anim(0.3, [spin("sweep", 0.3)], loop=True)]))
    # level-3 preview under the aiming indicator; it sits inside the indicator,
    # which is scaled to the level-3 size (7), so it is authored at 1/7
    out.append(visual("Garrak_skill_threeFx_0", [
        glow("preview_ring", RING, G3, (0, 0.01, 0), scale=0.86, alpha=0.8, ring=0.08),
        glow("preview_fill", CYL, G1, (0, 0.005, 0), scale=[0.84, 0.002, 0.84], alpha=0.2),
        glow("preview_cross_a", BOX, G2, (0, 0.012, 0), scale=[0.5, 0.002, 0.04], alpha=0.7),
        glow("preview_cross_b", BOX, G2, (0, 0.012, 0), scale=[0.04, 0.002, 0.5], alpha=0.7),
    ], [anim(0.8, [grow("preview_ring", 0, 0.8, 0.4, 1.0, "sine", [[0.8, 0.8, "sine"]])], loop=True)]))
    # target marker on the ground where he will land
    out.append(visual("Garrak_skill_threeFx_1", [
        glow("mark_ring", RING, G3, (0, 0.06, 0), scale=6.0, alpha=0.85, ring=0.05),
        glow("mark_inner", RING, G1, (0, 0.07, 0), scale=3.0, alpha=0.6, ring=0.1),
        glow("mark_fill", CYL, G3, (0, 0.04, 0), scale=[5.8, 0.01, 5.8], alpha=0.18),
        node("mark_arrow", (0, 2.2, 0), None, None, None, [
            glow("mark_arrow_head", CONE, G3, (0, -0.3, 0), (180, 0, 0), scale=[0.6, 0.6, 0.6], alpha=0.9),
            glow("mark_arrow_tail", BOX, G1, (0, 0.25, 0), scale=[0.2, 0.6, 0.2], alpha=0.8),
        ]),
    ], [anim(0.6, [grow("mark_inner", 0, 1.0, 0.6, 1.8, "out"),
                   {"path": "mark_arrow", "position": [[0, [0, 2.4, 0]], [0.3, [0, 1.6, 0], "in"],
                                                       [0.6, [0, 2.4, 0], "out"]]}], loop=True)]))
    # impact: shockwave, debris, dust
    out.append(visual("Garrak_skill_threeFx_2", [
        glow("quake_ring", RING, G1, (0, 0.08, 0), scale=1.0, alpha=0.75, ring=0.08),
        glow("quake_ring2", RING, G3, (0, 0.1, 0), scale=1.0, alpha=0.7, ring=0.15),
        glow("quake_flash", SPH, G3, (0, 0.3, 0), scale=[3, 1, 3], alpha=0.45),
        emitter("quake_rocks", (0, 0.2, 0), color=rgb("6b5a45"), color_end=rgb("4a3e30", 0.0), burst=30,
                life=[0.5, 0.9], speed=[4, 8], size=0.25, size_end=0.15, shape="hemisphere", radius=1.0,
                duration=0.6, gravity=-18, blend="alpha"),
        emitter("quake_dust", (0, 0.2, 0), color=fade(DUST, 0.8), color_end=fade(DUST, 0.0), burst=26,
                life=[0.6, 1.0], speed=[2, 5], size=0.8, size_end=2.0, shape="hemisphere", radius=1.5,
                duration=0.6, blend="alpha", drag=3.0),
        sparks("quake_sparks", G1, n=40, speed=(5, 10), pos=(0, 0.3, 0), shape="hemisphere"),
    ], [anim(0.9, [grow("quake_ring", 0, 0.5, 0.35, 7.5, "out", [[0.6, 8.0], [0.61, 0.01, "step"]]),
                   grow("quake_ring2", 0, 0.5, 0.25, 5.0, "out", [[0.5, 6.0], [0.51, 0.01, "step"]]),
                   grow("quake_flash", 0, [0.3, 0.3, 0.3], 0.1, [1.1, 1.2, 1.1], "out",
                        [[0.3, [0.01, 0.01, 0.01], "in"]])])]))
    # impact area (armed): cracks glowing in the ground
    cracks = []
    for i in range(6):
        a = i * 60 + 15
        cracks.append(glow("crack_%d" % i, BOX, G3, (0, 0.05, 0), (0, a, 0), scale=[0.12, 0.02, 2.6],
                           alpha=0.9))
    out.append(armed("Garrak_skill_threeFx_3", 3.0, [
        node("cracks", None, None, None, None, cracks),
        glow("crater", CYL, G3, (0, 0.03, 0), scale=[2.0, 0.01, 2.0], alpha=0.5),
        emitter("embers", (0, 0.1, 0), color=G1, color_end=fade(G3), rate=40, life=[0.5, 0.9], speed=[1, 2.5],
                size=0.15, size_end=0.0, shape="hemisphere", radius=2.0, duration=1, loop=True, gravity=1.5),
    ], [anim(0.5, [grow("cracks", 0, [0.2, 1, 0.2], 0.2, [1, 1, 1], "out")])]))
    out.append(hit_effect("Garrak_skill_behitFx", G2, G1, [
        puff("hit_dust", fade(DUST, 0.7), n=8, size=(0.4, 1.1))]))
    return out


# ------------------------------------------------------------------ Ombrel: violet shadow

O1, O2, O3 = rgb("b07bff"), rgb("f0e6ff"), rgb("3a1466")


def ombrel():
    out = []
    # waypoint dash: its first child is the trail the skill plays and stops per leg
    out.append(armed("Ombrel_skill_oneFx", 1.5, [
        emitter("shadow_trail", color=O1, color_end=fade(O3), rate=140, life=[0.25, 0.45], speed=[0.2, 0.8],
                size=0.45, size_end=0.0, shape="sphere", radius=0.5, duration=1, loop=True),
        glow("afterimage", SPH, O1, (0, 0, -0.3), scale=[0.9, 1.7, 0.9], alpha=0.25),
        emitter("shadow_smoke", (0, -0.8, 0), color=fade(O3, 0.6), color_end=fade(O3, 0.0), rate=40,
                life=[0.4, 0.7], speed=[0.3, 1.0], size=0.5, size_end=1.1, shape="hemisphere", radius=0.5,
                duration=1, loop=True, blend="alpha"),
    ]))
    out.append(armed("Ombrel_skill_twoFx_0", 1.3, [
        glow("streak", SPH, O1, (0, 0, -0.6), scale=[0.8, 1.4, 2.4], alpha=0.3),
        glow("streak_core", SPH, O2, (0, 0, 0.2), scale=[0.3, 0.5, 0.9], alpha=0.6),
        trail("streak_trail", O1, rate=120, size=(0.4, 0.0), radius=0.4),
    ]))
    blades = []
    for i, a in enumerate((0, 120, 240)):
        blades.append(glow("slash_%d" % i, BOX, O1, (0, 0, 0), (0, a, 0), scale=[0.14, 0.06, 4.2],
                           alpha=0.7 if i == 0 else 0.5))
    out.append(armed("Ombrel_skill_twoFx_1", 2.2, [
        node("slashes", None, (0, 0, 0), None, None, blades),
        glow("slash_ring", TORUS, O1, scale=[4.4, 1.0, 4.4], alpha=0.5, ring=0.04),
        glow("slash_disc", CYL, O3, (0, -0.9, 0), scale=[4.0, 0.01, 4.0], alpha=0.35),
        sparks("slash_sparks", O2, n=30, speed=(4, 8), radius=1.5, gravity=-2.0),
    ], [anim(0.4, [spin("slashes", 0.2, turns=1), grow("slash_ring", 0, [0.45, 1, 0.45], 0.2, [1.05, 1, 1.05], "out")],
             loop=True)]))
    # hidden-phase effects
    glyph = [glow("glyph_ring", RING, O1, (0, 0.02, 0), scale=3.2, alpha=0.9, ring=0.06),
             glow("glyph_ring2", RING, O3, (0, 0.03, 0), scale=2.2, alpha=0.8, ring=0.1)]
    for i in range(3):
        glyph.append(glow("glyph_bar_%d" % i, BOX, O1, (0, 0.025, 0), (0, i * 60, 0), scale=[0.08, 0.01, 2.6],
                          alpha=0.8))
    out.append(visual("Ombrel_skill_threeFx_0", glyph + [
        emitter("glyph_rise", (0, 0.05, 0), color=O1, color_end=fade(O3), burst=30, life=[0.3, 0.5],
                speed=[1.5, 3.5], size=0.2, size_end=0.0, shape="hemisphere", radius=1.4, duration=0.5),
    ], [anim(0.5, [grow("glyph_ring", 0, 0.6, 0.3, 1.1, "out"),
                   {"path": "glyph_ring2", "rotation": [[0, [0, 0, 0]], [0.5, [0, 180, 0]]]}])]))
    out.append(visual("Ombrel_skill_threeFx_1", [
        # A dark shadow over the hidden hero (alpha-blended), not a glow: it darkens what it covers.
        mesh("veil", SPH, [0.16, 0.05, 0.3, 0.72], scale=[1.3, 1.9, 1.3], shadows=False, unlit=True),
        glow("veil_rim", TORUS, O1, scale=[1.5, 1, 1.5], alpha=0.6, ring=0.06),
        emitter("veil_smoke", color=fade(O3, 0.7), color_end=fade(O3, 0.0), rate=60, life=[0.5, 0.8],
                speed=[0.4, 1.2], size=0.5, size_end=1.0, shape="sphere", radius=0.7, duration=1, loop=True,
                blend="alpha"),
        emitter("veil_motes", color=O2, color_end=fade(O1), rate=40, life=[0.4, 0.7], speed=[0.5, 1.5],
                size=0.12, size_end=0.0, shape="sphere", radius=0.6, duration=1, loop=True, gravity=1.0),
    ], [anim(0.8, [{"path": "veil_rim", "rotation": [[0, [0, 0, 0]], [0.8, [0, 360, 20]]]},
                   grow("veil", 0, [0.92, 0.95, 0.92], 0.4, [1.06, 1.05, 1.06], "sine",
                        [[0.8, [0.92, 0.95, 0.92], "sine"]])], loop=True)]))
    out.append(visual("Ombrel_skill_threeFx_2", [
        glow("pool", CYL, O3, (0, 0.02, 0), scale=[2.0, 0.01, 2.0], alpha=0.7),
        glow("pool_rim", RING, O1, (0, 0.03, 0), scale=2.1, alpha=0.7, ring=0.05),
        emitter("pool_wisps", (0, 0.05, 0), color=O1, color_end=fade(O3), rate=30, life=[0.5, 0.9],
                speed=[0.8, 1.6], size=0.16, size_end=0.0, shape="hemisphere", radius=0.9, duration=1, loop=True),
    ], [anim(1.0, [{"path": "pool_rim", "rotation": [[0, [0, 0, 0]], [1.0, [0, 360, 0]]]}], loop=True)]))
    out.append(armed("Ombrel_skill_threeFx_3", 3.5, [
        glow("blast", SPH, O1, scale=1.0, alpha=0.5),
        glow("blast_core", SPH, O1, scale=1.0, alpha=0.6),
        glow("blast_ring", RING, O1, (0, -0.5, 0), scale=1.0, alpha=0.9, ring=0.08),
        sparks("blast_sparks", O2, n=50, speed=(6, 12), radius=0.5, gravity=-3.0),
        emitter("blast_smoke", color=fade(O3, 0.7), color_end=fade(O3, 0.0), burst=24, life=[0.5, 0.8],
                speed=[2, 4], size=0.8, size_end=1.8, shape="sphere", radius=0.8, duration=0.5, blend="alpha",
                drag=2.5),
    ], [anim(0.5, [grow("blast", 0, 0.5, 0.25, 6.5, "out", [[0.5, 7.0]]),
                   grow("blast_core", 0, 0.3, 0.12, 2.5, "out", [[0.35, 0.01, "in"]]),
                   grow("blast_ring", 0, 1.0, 0.3, 8.0, "out", [[0.5, 8.5]])])]))
    out.append(hit_effect("Ombrel_skill_behitFx", O2, O1, [
        glow("x_a", BOX, O2, rot=(0, 0, 45), scale=[1.4, 0.1, 0.05], alpha=0.9),
        glow("x_b", BOX, O2, rot=(0, 0, -45), scale=[1.4, 0.1, 0.05], alpha=0.9)]))
    return out


# ------------------------------------------------------------------ shared effects

GOLD, WHITE = rgb("ffd54a"), rgb("fffbe6")


def shared():
    out = []
    # skill-ready flash: a golden ring rising around the feet
    out.append(visual("Fx_useSkill", [
        glow("ready_ring", RING, GOLD, (0, 0.1, 0), scale=2.0, alpha=0.9, ring=0.08),
        glow("ready_column", CYL, GOLD, (0, 0.9, 0), scale=[1.3, 1.8, 1.3], alpha=0.18),
        sparks("ready_sparks", WHITE, n=26, speed=(1.5, 3), radius=0.6, gravity=2.5, pos=(0, 0.3, 0),
               shape="hemisphere", life=(0.3, 0.5), size=(0.14, 0.0)),
    ], [anim(0.5, [{"path": "ready_ring", "position": [[0, [0, 0.1, 0]], [0.5, [0, 1.6, 0], "out"]],
                    "scale": [[0, [1.2, 1.2, 1.2]], [0.5, [0.6, 0.6, 0.6], "in"]]},
                   grow("ready_column", 0, [1.0, 0.2, 1.0], 0.2, [1.0, 1.0, 1.0], "out",
                        [[0.5, [0.01, 1.0, 0.01], "in"]])])]))
    # footstep dust
    out.append(visual("Fx_roleMove", [
        puff("step_dust", rgb("d9cfb8", 0.6), n=8, speed=(0.5, 1.4), life=(0.3, 0.5), size=(0.35, 0.8),
             radius=0.25),
    ]))
    # level up: a pillar of light, a ring, rising sparks
    out.append(visual("Fx_roleUp", [
        glow("up_pillar", CYL, GOLD, (0, 1.5, 0), scale=[1.4, 3.0, 1.4], alpha=0.35),
        glow("up_core", CYL, WHITE, (0, 1.5, 0), scale=[0.5, 3.0, 0.5], alpha=0.5),
        glow("up_ring", RING, GOLD, (0, 0.1, 0), scale=1.0, alpha=0.9, ring=0.1),
        emitter("up_sparks", (0, 0.2, 0), color=WHITE, color_end=fade(GOLD), burst=40, life=[0.4, 0.8],
                speed=[2, 5], size=0.16, size_end=0.0, shape="cone", angle=20, radius=0.6, duration=0.5,
                gravity=1.0),
    ], [anim(0.5, [grow("up_ring", 0, 0.5, 0.35, 4.0, "out", [[0.5, 4.2]]),
                   grow("up_pillar", 0, [0.2, 1, 0.2], 0.15, [1.0, 1, 1.0], "out", [[0.5, [0.01, 1, 0.01], "in"]]),
                   grow("up_core", 0, [0.2, 1, 0.2], 0.1, [1.0, 1, 1.0], "out", [[0.45, [0.01, 1, 0.01], "in"]])],
             )]))
    # pickup burst
    out.append(visual("Fx_propsDestory", [
        glow("pick_flash", SPH, WHITE, (0, 0.9, 0), scale=0.8, alpha=0.8),
        glow("pick_ring", RING, GOLD, (0, 0.2, 0), scale=1.0, alpha=0.9, ring=0.1),
        sparks("pick_sparks", GOLD, n=28, speed=(2, 4.5), pos=(0, 0.9, 0), gravity=-4, life=(0.3, 0.5)),
    ], [anim(0.5, [grow("pick_flash", 0, 0.4, 0.1, 1.4, "out", [[0.3, 0.01, "in"]]),
                   grow("pick_ring", 0, 0.5, 0.3, 3.0, "out", [[0.45, 0.01, "in"]])])]))
    return out


def write_all():
    for t in kalto() + tevrin() + misola() + garrak() + ombrel():
        write("Prefabs_RoleSkill", t)
    for t in shared():
        write("Prefabs_Fx", t)

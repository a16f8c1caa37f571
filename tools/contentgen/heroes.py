"""The five heroes: bodies, weapons, skins, clips and attachment sets."""

import copy
import json
import os

import lib
from lib import ROOT

from lib import node, mesh, rgb, scale_rgb, capsule_collider, rigidbody, glow, emitter, particles, write, fade
from rig import Body, build_humanoid, box, ball, cyl, cone, capsule, CUBE, SPHERE, CYL, CONE, JOINTS
from clips import Rest, clip, common_states, add

STATES = ["idle", "move", "beHit", "behit_fly", "behit_idle", "die", "atk_1", "atk_2", "atk_3",
          "atk_1_1", "atk_1_2", "atk_2_1", "atk_2_2", "atk_3_1", "atk_3_2"]


def rest_of(model, paths, rest_rot):
    pos = {}

    def walk(n):
        if n["name"] in rest_rot:
            n["rotation"] = [round(v, 3) for v in rest_rot[n["name"]]]
        pos[n["name"]] = n.get("position", [0, 0, 0])
        for c in n.get("children", []):
            walk(c)
    walk(model)
    # rotations of joints the template gives (shoulders' sideways tilt)
    rot = {}

    def walk2(n):
        if "rotation" in n:
            rot[n["name"]] = n["rotation"]
        for c in n.get("children", []):
            walk2(c)
    walk2(model)
    return Rest(rot, pos)


# ====================================================================== Kalto
# A broad knight with a greatsword: big pauldrons, crested helm, cape.

KALTO_SKINS = {
    "Kalto_skin01": dict(cloth=rgb("2f6f9f"), cloth2=rgb("24405e"), armor=rgb("c9d2da"), trim=rgb("e2b44a"),
                         boots=rgb("3a2c22"), skin=rgb("f0c9a0"), cape=rgb("2a9d8f"), crest=rgb("e9f5f2"),
                         blade=rgb("dfe8ef"), glow=rgb("7fe7ff")),
    "Kalto_skin02": dict(cloth=rgb("8c1c13"), cloth2=rgb("2b1a1a"), armor=rgb("3b3536"), trim=rgb("f2a81d"),
                         boots=rgb("1b1414"), skin=rgb("e3b48c"), cape=rgb("c0271c"), crest=rgb("ff6a00"),
                         blade=rgb("ffb347"), glow=rgb("ff5a1f")),
    "Kalto_skin03": dict(cloth=rgb("cfe8f7"), cloth2=rgb("5b86b0"), armor=rgb("eaf6ff"), trim=rgb("8fd3ff"),
                         boots=rgb("3b5a7a"), skin=rgb("f3d8c0"), cape=rgb("3f7fcf"), crest=rgb("9ff0ff"),
                         blade=rgb("bff4ff"), glow=rgb("9ff0ff")),
}


def kalto_extras(p, skin):
    e = {}
    e["head"] = [
        box("helm", p["armor"], (0.36, 0.2, 0.37), (0, 0.27, -0.01)),
        box("visor", p["cloth2"], (0.3, 0.05, 0.05), (0, 0.2, 0.17)),
        box("crest", p["crest"], (0.05, 0.16, 0.36), (0, 0.42, -0.04)),
    ]
    e["spine"] = [
        box("breastplate", p["armor"], (0.54, 0.3, 0.06), (0, 0.36, 0.16)),
        box("emblem", p["trim"], (0.12, 0.12, 0.03), (0, 0.38, 0.2), rot=(0, 0, 45)),
        # hangs from the shoulders: the pivot is its top edge
        box("cape", p["cape"], (0.5, 0.72, 0.04), (0, 0.54, -0.19), rot=(-10, 0, 0), center=(0, -0.36, 0)),
    ]
    for side, sx in (("L", -1), ("R", 1)):
        e["shoulder_" + side] = [
            ball("pauldron_" + side, p["armor"], 0.34, (sx * 0.04, 0.02, 0), squash=(1.1, 0.8, 1.0)),
            box("pauldron_rim_" + side, p["trim"], (0.3, 0.05, 0.32), (sx * 0.05, -0.08, 0)),
        ]
    e["hips"] = [box("tasset", p["armor"], (0.4, 0.18, 0.28), (0, -0.08, 0.02))]
    if skin == "Kalto_skin02":
        # the berserker's horned helm instead of a crest
        e["head"] = [n for n in e["head"] if n["name"] != "crest"] + [
            node("horn_L", (-0.17, 0.33, 0.02), (0, 0, 35), None, None,
                 [cone("horn_L_mesh", p["crest"], 0.045, 0.26, (0, 0.11, 0), emission=scale_rgb(p["crest"], 0.5))]),
            node("horn_R", (0.17, 0.33, 0.02), (0, 0, -35), None, None,
                 [cone("horn_R_mesh", p["crest"], 0.045, 0.26, (0, 0.11, 0), emission=scale_rgb(p["crest"], 0.5))])]
    if skin == "Kalto_skin03":
        # frost spikes on the pauldrons
        for side, sx in (("L", -1), ("R", 1)):
            e["shoulder_" + side] += [
                cone("ice_%s_%d" % (side, i), p["glow"], 0.04, 0.22, (sx * (0.02 + 0.07 * i), 0.2, 0.06 * (i - 1)),
                     rot=(0, 0, sx * -15), emission=scale_rgb(p["glow"], 0.5)) for i in range(3)]
    # greatsword: blade along the hand's +z
    e["hand_R"] = [node("sword", (0, -0.02, 0), (25, 0, 0), None, None, [
        cyl("grip", p["cloth2"], 0.03, 0.26, (0, 0, -0.02), rot=(90, 0, 0)),
        ball("pommel", p["trim"], 0.08, (0, 0, -0.16)),
        box("guard", p["trim"], (0.36, 0.05, 0.06), (0, 0, 0.12)),
        box("blade", p["blade"], (0.13, 0.035, 1.1), (0, 0, 0.7)),
        box("fuller", p["glow"], (0.03, 0.04, 0.9), (0, 0, 0.66), emission=p["glow"]),
        box("tip", p["blade"], (0.09, 0.034, 0.09), (0, 0, 1.26), rot=(0, 45, 0)),
    ])]
    return e


KALTO_BODY = Body(head_scale=1.25, torso=(0.54, 0.54, 0.32), shoulder_w=0.36, hip_h=0.9, thigh=0.43, shin=0.41, arm_r=0.075,
                  leg_r=0.095)
KALTO_REST = {"shoulder_R": [-30, 0, 12], "elbow_R": [-40, 0, 0], "shoulder_L": [0, 0, -10],
              "elbow_L": [-15, 0, 0]}


def kalto_attacks(rest, paths):
    R = rest.rot
    S = {}
    hp = rest.pos["hips"]
    # atk_1: dash slash. The dash runs for the skill's time from the start event;
    # the pose holds a low charge with the blade swept back.
    charge = {"spine": [32, -20, 0], "shoulder_R": [35, -20, 55], "elbow_R": [-10, 0, 0],
              "shoulder_L": [-55, 0, -20], "elbow_L": [-30, 0, 0], "hip_L": [-55, 0, 0], "knee_L": [55, 0, 0],
              "hip_R": [35, 0, 0], "knee_R": [25, 0, 0], "hips@p": [0, hp[1] - 0.12, 0]}
    S["atk_1"] = clip(rest, paths, 0.75, [
        (0.0, {}, None),
        (0.07, {"spine": [10, 25, 0], "shoulder_R": [-120, 0, 40], "hips@p": [0, hp[1] - 0.05, 0]}, "backIn"),
        (0.16, charge, "out"), (0.55, charge, None),
        (0.75, {"spine": [0, 0, 0], "shoulder_R": R["shoulder_R"], "elbow_R": R["elbow_R"],
                "shoulder_L": R["shoulder_L"], "elbow_L": R["elbow_L"], "hip_L": [0, 0, 0], "knee_L": [0, 0, 0],
                "hip_R": [0, 0, 0], "knee_R": [0, 0, 0], "hips@p": hp}, "inOut")],
        events=[(0.07, "Skill_one_StartEvent"), (0.72, "Skill_one_EndEvent")])
    # atk_2: overhead wind-up, a throw of the sword wave at the swing's bottom
    up = {"shoulder_R": [-175, 0, 15], "elbow_R": [-30, 0, 0], "spine": [-12, 10, 0], "shoulder_L": [-40, 0, -25],
          "hip_L": [-20, 0, 0], "knee_L": [20, 0, 0]}
    down = {"shoulder_R": [-35, 0, 5], "elbow_R": [-5, 0, 0], "spine": [28, -10, 0], "shoulder_L": [20, 0, -20],
            "hip_L": [-40, 0, 0], "knee_L": [45, 0, 0], "hip_R": [20, 0, 0], "hips@p": [0, hp[1] - 0.1, 0]}
    S["atk_2"] = clip(rest, paths, 0.85, [
        (0.0, {}, None), (0.25, up, "backIn"), (0.36, down, "out"), (0.6, down, None),
        (0.85, {"shoulder_R": R["shoulder_R"], "elbow_R": R["elbow_R"], "spine": [0, 0, 0],
                "shoulder_L": R["shoulder_L"], "hip_L": [0, 0, 0], "knee_L": [0, 0, 0], "hip_R": [0, 0, 0],
                "hips@p": hp}, "inOut")],
        events=[(0.33, "Skill_two_StartEvent"), (0.8, "Skill_two_EndEvent")])
    # atk_3: the whirlwind. Code spins the whole fighter; the clip holds the
    # blade straight out to the right and lets the cape and arms whirl.
    spin = {"shoulder_R": [-5, 0, 95], "elbow_R": [0, 0, 0], "shoulder_L": [-5, 0, -80], "elbow_L": [-20, 0, 0],
            "spine": [8, 0, 0], "hip_L": [-15, 0, -8], "hip_R": [-15, 0, 8], "knee_L": [25, 0, 0],
            "knee_R": [25, 0, 0], "hips@p": [0, hp[1] - 0.08, 0]}
    keys = [(0.0, {}, None), (0.12, spin, "out")]
    t = 0.12
    while t + 0.4 < 2.6:
        keys.append((t + 0.2, {"hips@p": [0, hp[1] - 0.02, 0], "spine": [4, 0, 0]}, "sine"))
        keys.append((t + 0.4, {"hips@p": [0, hp[1] - 0.08, 0], "spine": [8, 0, 0]}, "sine"))
        t += 0.4
    keys.append((2.75, {"shoulder_R": R["shoulder_R"], "elbow_R": R["elbow_R"], "shoulder_L": R["shoulder_L"],
                        "elbow_L": R["elbow_L"], "spine": [0, 0, 0], "hip_L": [0, 0, 0], "hip_R": [0, 0, 0],
                        "knee_L": [0, 0, 0], "knee_R": [0, 0, 0], "hips@p": hp}, "inOut"))
    S["atk_3"] = clip(rest, paths, 2.75, keys, events=[(0.1, "Skill_three_StartEvent"),
                                                       (2.7, "Skill_three_EndEvent")])
    return S


def kalto_points():
    return {
        "skill_one": dict(pos=(0, 0, 0.3), kids=[]),
        "skill_two": dict(pos=(0, 1.0, 0.9), kids=[]),
        # the two whirling blades, on either side at blade reach
        "skill_three": dict(pos=(0, 0, 0), kids=[("blade_0", (1.55, 1.0, 0), (0, 0, 0)),
                                                  ("blade_1", (-1.55, 1.0, 0), (0, 180, 0))]),
    }


# ====================================================================== Tevrin
# A tall, lean archer: hood and cloak, quiver, longbow in the left hand.

TEVRIN_SKINS = {
    "Tevrin_skin01": dict(cloth=rgb("3f7d3a"), cloth2=rgb("6b4a2b"), armor=rgb("8a6a3f"), trim=rgb("c9a227"),
                          boots=rgb("4a3320"), skin=rgb("efc7a1"), hood=rgb("2f5e2c"), bow=rgb("8b5a2b"),
                          string=rgb("f2f0e6"), glow=rgb("b8ff6a"), feather=rgb("e94f37")),
    "Tevrin_skin02": dict(cloth=rgb("3b2f5a"), cloth2=rgb("221c30"), armor=rgb("5d4f88"), trim=rgb("9b7bd8"),
                          boots=rgb("16121e"), skin=rgb("d9b394"), hood=rgb("2a2244"), bow=rgb("4a3870"),
                          string=rgb("c9b6ff"), glow=rgb("b48cff"), feather=rgb("6a4fc7")),
    "Tevrin_skin03": dict(cloth=rgb("f3f1e8"), cloth2=rgb("c8b27a"), armor=rgb("e8c964"), trim=rgb("4fd1e8"),
                          boots=rgb("8c7a4a"), skin=rgb("f5d6bb"), hood=rgb("e9e4d2"), bow=rgb("e0b84c"),
                          string=rgb("aef6ff"), glow=rgb("7ff3ff"), feather=rgb("4fd1e8")),
}

TEVRIN_BODY = Body(head_scale=1.25, torso=(0.42, 0.5, 0.25), shoulder_w=0.27, hip_h=1.0, thigh=0.49, shin=0.46, arm_r=0.058,
                   leg_r=0.075, upper_arm=0.32, fore_arm=0.3, head_r=0.155, hip_w=0.1, pelvis=(0.3, 0.16, 0.22))
TEVRIN_REST = {"shoulder_L": [-35, 0, -12], "elbow_L": [-45, 0, 0], "shoulder_R": [5, 0, 8],
               "elbow_R": [-20, 0, 0]}


def tevrin_extras(p, skin):
    e = {}
    e["head"] = [
        cone("hood", p["hood"], 0.2, 0.36, (0, 0.26, -0.04), rot=(-18, 0, 0)),
        box("hood_back", p["hood"], (0.3, 0.22, 0.12), (0, 0.14, -0.13)),
        box("mask", p["cloth2"], (0.26, 0.08, 0.05), (0, 0.1, 0.14)),
    ]
    e["spine"] = [
        box("cloak", p["hood"], (0.46, 0.62, 0.04), (0, 0.43, -0.16), rot=(-8, 0, 0), center=(0, -0.31, 0)),
        box("strap", p["cloth2"], (0.06, 0.6, 0.28), (0, 0.32, 0), rot=(0, 0, 35)),
        # quiver on the back with fletchings showing over the right shoulder
        node("quiver", (0.1, 0.4, -0.2), (0, 0, -25), None, None, [
            cyl("quiver_tube", p["armor"], 0.07, 0.5, (0, 0, 0)),
            cyl("quiver_rim", p["trim"], 0.075, 0.04, (0, 0.25, 0)),
            box("fletch_0", p["feather"], (0.02, 0.14, 0.05), (-0.03, 0.32, 0.0)),
            box("fletch_1", p["feather"], (0.02, 0.16, 0.05), (0.03, 0.33, 0.02)),
            box("fletch_2", p["feather"], (0.02, 0.12, 0.05), (0.0, 0.31, -0.03)),
        ]),
    ]
    e["hips"] = [box("skirt", p["cloth"], (0.34, 0.22, 0.26), (0, -0.1, 0))]
    if skin == "Tevrin_skin02":
        # a crest of night feathers on the hood
        e["head"] += [box("plume_%d" % i, p["feather"], (0.03, 0.3, 0.08), (0.0, 0.42 - 0.04 * i, -0.1 - 0.07 * i),
                          rot=(-30 - 12 * i, 0, 0)) for i in range(3)]
    if skin == "Tevrin_skin03":
        # a star halo behind the head
        e["head"] += [glow("halo", "torus", p["glow"], (0, 0.22, -0.2), (80, 0, 0), scale=0.5, alpha=0.8, ring=0.06)]
    # longbow: long axis along the hand's +z, belly toward the hand's -y
    bow = node("bow", (0, -0.02, 0), (90, 0, 0), None, None, [
        box("bow_grip", p["trim"], (0.05, 0.14, 0.06), (0, 0, 0)),
        box("limb_up", p["bow"], (0.04, 0.5, 0.05), (0, 0.3, -0.05), rot=(-14, 0, 0)),
        box("limb_dn", p["bow"], (0.04, 0.5, 0.05), (0, -0.3, -0.05), rot=(14, 0, 0)),
        box("tip_up", p["trim"], (0.045, 0.1, 0.05), (0, 0.56, -0.15), rot=(-35, 0, 0)),
        box("tip_dn", p["trim"], (0.045, 0.1, 0.05), (0, -0.56, -0.15), rot=(35, 0, 0)),
        box("string", p["string"], (0.012, 1.12, 0.012), (0, 0, -0.17), shadows=False),
        box("bow_gem", p["glow"], (0.05, 0.05, 0.05), (0, 0, 0.04), emission=p["glow"]),
    ])
    e["hand_L"] = [bow]
    # an arrow held in the drawing hand, shown while aiming
    e["hand_R"] = [node("arrow_nock", (0, -0.03, 0), (-90, 0, 0), None, None, [
        cyl("arrow_shaft", p["string"], 0.012, 0.7, (0, 0, 0.3), rot=(90, 0, 0)),
        cone("arrow_head", p["glow"], 0.03, 0.08, (0, 0, 0.68), rot=(90, 0, 0), emission=p["glow"]),
    ], active=True)]
    return e


def tevrin_attacks(rest, paths):
    R = rest.rot
    hp = rest.pos["hips"]
    # aim: bow arm straight toward +z, drawing hand pulled back to the chin
    aim = {"shoulder_L": [-88, 0, -4], "elbow_L": [0, 0, 0], "shoulder_R": [-85, 0, -30], "elbow_R": [-110, 0, 0],
           "spine": [0, -25, 0], "head": [0, 20, 0], "hip_L": [-12, 0, -6], "hip_R": [8, 0, 6]}
    loose = dict(aim)
    loose.update({"shoulder_R": [-60, 0, 40], "elbow_R": [-10, 0, 0], "spine": [-6, -30, 0]})
    back = {"shoulder_L": R["shoulder_L"], "elbow_L": R["elbow_L"], "shoulder_R": R["shoulder_R"],
            "elbow_R": R["elbow_R"], "spine": [0, 0, 0], "head": [0, 0, 0], "hip_L": [0, 0, 0], "hip_R": [0, 0, 0]}
    S = {}
    S["atk_1"] = clip(rest, paths, 0.7, [
        (0.0, {}, None), (0.22, aim, "out"), (0.32, aim, None), (0.36, loose, "out"), (0.55, loose, None),
        (0.7, back, "inOut")], events=[(0.34, "Skill_one_StartEvent"), (0.66, "Skill_one_EndEvent")])
    # atk_2: a wide volley, bow tilted sideways
    aim2 = dict(aim)
    aim2.update({"shoulder_L": [-85, 0, -4], "spine": [-8, -25, -18], "elbow_R": [-125, 0, 0],
                 "hips@p": [0, hp[1] - 0.06, 0], "knee_L": [18, 0, 0], "knee_R": [18, 0, 0]})
    loose2 = dict(aim2)
    loose2.update({"shoulder_R": [-50, 0, 50], "elbow_R": [-10, 0, 0], "spine": [-12, -30, -18]})
    back2 = dict(back)
    back2.update({"hips@p": hp, "knee_L": [0, 0, 0], "knee_R": [0, 0, 0]})
    S["atk_2"] = clip(rest, paths, 0.9, [
        (0.0, {}, None), (0.3, aim2, "out"), (0.46, aim2, None), (0.5, loose2, "out"), (0.72, loose2, None),
        (0.9, back2, "inOut")], events=[(0.48, "Skill_two_StartEvent"), (0.86, "Skill_two_EndEvent")])
    # atk_3: the long draw, leaning back, then a storm of arrows
    aim3 = dict(aim)
    aim3.update({"shoulder_L": [-95, 0, -4], "spine": [-14, -25, 0], "elbow_R": [-130, 0, 0],
                 "hips@p": [0, hp[1] - 0.1, -0.05], "hip_L": [-30, 0, -6], "knee_L": [35, 0, 0],
                 "hip_R": [15, 0, 6], "knee_R": [20, 0, 0]})
    loose3 = dict(aim3)
    loose3.update({"shoulder_R": [-40, 0, 65], "elbow_R": [0, 0, 0], "spine": [-18, -32, 0]})
    back3 = dict(back)
    back3.update({"hips@p": hp, "knee_L": [0, 0, 0], "knee_R": [0, 0, 0]})
    S["atk_3"] = clip(rest, paths, 1.15, [
        (0.0, {}, None), (0.4, aim3, "out"), (0.66, dict(aim3, spine=[-16, -25, 0]), "sine"),
        (0.7, loose3, "out"), (0.95, loose3, None), (1.15, back3, "inOut")],
        events=[(0.68, "Skill_three_StartEvent"), (1.1, "Skill_three_EndEvent")])
    return S


def tevrin_points():
    # The arrows sit at their volley point (local origin) and differ only in yaw.
    fan2 = [("arrow_%d" % i, (0, 0, 0), (0, yaw, 0)) for i, yaw in enumerate((-24, -12, 0, 12, 24))]
    fan3 = [("arrow_%d" % i, (0, 0, 0), (0, yaw, 0)) for i, yaw in enumerate((-40, -28, -14, -5, 5, 14, 28, 40))]
    return {
        "skill_one": dict(pos=(0, 1.35, 0.8), kids=[]),
        "skill_two": dict(pos=(0, 1.35, 0.8), kids=fan2),
        "skill_three": dict(pos=(0, 1.35, 0.8), kids=fan3),
    }


# ====================================================================== Misola
# A star mage: long robe, tall hat, staff with a floating orb.

MISOLA_SKINS = {
    "Misola_skin01": dict(cloth=rgb("2d4fa3"), cloth2=rgb("1d2f66"), armor=rgb("f0d27a"), trim=rgb("f5c542"),
                          boots=rgb("1b2346"), skin=rgb("f6d3b6"), hat=rgb("24408a"), hair=rgb("f2e6c9"),
                          staff=rgb("6b4a2b"), glow=rgb("7fd6ff"), robe=rgb("3557b5")),
    "Misola_skin02": dict(cloth=rgb("6a2fa0"), cloth2=rgb("3a1760"), armor=rgb("d9a7ff"), trim=rgb("ff7ad9"),
                          boots=rgb("2a1045"), skin=rgb("f3cdb3"), hat=rgb("4a1f78"), hair=rgb("ff9ad5"),
                          staff=rgb("3a2750"), glow=rgb("e38bff"), robe=rgb("7b3bb8")),
    "Misola_skin03": dict(cloth=rgb("1f4f57"), cloth2=rgb("0f2a30"), armor=rgb("c8d6dc"), trim=rgb("b9f2e3"),
                          boots=rgb("0b1b1f"), skin=rgb("e9d3c9"), hat=rgb("142e35"), hair=rgb("cfd8e6"),
                          staff=rgb("2c3a40"), glow=rgb("8fffe0"), robe=rgb("20606a")),
}

MISOLA_BODY = Body(head_scale=1.25, torso=(0.36, 0.44, 0.23), shoulder_w=0.23, hip_h=0.92, thigh=0.44, shin=0.42, arm_r=0.05,
                   leg_r=0.07, upper_arm=0.28, fore_arm=0.26, head_r=0.165, hip_w=0.09, waist=0.7,
                   pelvis=(0.28, 0.16, 0.2), hand_r=0.06)
MISOLA_REST = {"shoulder_R": [-25, 0, 14], "elbow_R": [-50, 0, 0], "shoulder_L": [-10, 0, -16],
               "elbow_L": [-25, 0, 0]}


def misola_extras(p, skin):
    e = {}
    hat_tip_rot = (-20, 0, 8)
    e["head"] = [
        box("hair", p["hair"], (0.34, 0.34, 0.14), (0, 0.12, -0.1)),
        box("fringe", p["hair"], (0.34, 0.08, 0.1), (0, 0.3, 0.1)),
        cyl("hat_brim", p["hat"], 0.32, 0.035, (0, 0.33, 0)),
        cone("hat", p["hat"], 0.18, 0.46, (0, 0.56, -0.02), rot=hat_tip_rot),
        cyl("hat_band", p["trim"], 0.17, 0.05, (0, 0.37, 0)),
        ball("hat_star", p["glow"], 0.08, (0.0, 0.79, -0.1), emission=p["glow"], shadows=False),
    ]
    e["spine"] = [
        box("collar", p["trim"], (0.3, 0.06, 0.24), (0, 0.43, 0)),
        box("sash", p["trim"], (0.05, 0.4, 0.25), (0, 0.25, 0), rot=(0, 0, -30)),
    ]
    # the robe: a long cone skirt hides the legs; it follows the hips
    e["hips"] = [
        cone("robe", p["robe"], 0.36, 0.95, (0, -0.38, 0), rz=0.3),
        cyl("robe_hem", p["trim"], 0.37, 0.05, (0, -0.83, 0), rz=0.31),
    ]
    if skin == "Misola_skin02":
        # amethyst shards hovering over the shoulders
        e["spine"] += [glow("shard_%d" % i, CONE, p["glow"], (x, 0.62, -0.05), (0, 0, r), scale=[0.08, 0.2, 0.08],
                            alpha=0.95) for i, (x, r) in enumerate(((-0.3, 15), (0.3, -15)))]
    if skin == "Misola_skin03":
        # the witch's wide brim and a crescent moon on the hat
        e["head"] = [n for n in e["head"] if n["name"] != "hat_brim"] + [
            cyl("hat_brim", p["hat"], 0.44, 0.03, (0, 0.33, 0)),
            glow("hat_moon", "torus", p["glow"], (0, 0.52, 0.1), (90, 0, 0), scale=0.18, alpha=0.9, ring=0.12)]
    e["hand_R"] = [node("staff", (0, -0.02, 0), (70, 0, 0), None, None, [
        cyl("staff_pole", p["staff"], 0.025, 1.5, (0, 0.3, 0)),
        cyl("staff_cap", p["trim"], 0.04, 0.08, (0, 1.05, 0)),
        box("staff_prong_0", p["trim"], (0.03, 0.18, 0.03), (0.06, 1.15, 0), rot=(0, 0, -20)),
        box("staff_prong_1", p["trim"], (0.03, 0.18, 0.03), (-0.06, 1.15, 0), rot=(0, 0, 20)),
        glow("staff_orb", SPHERE, p["glow"], (0, 1.22, 0), scale=0.16, alpha=0.95),
        glow("staff_halo", SPHERE, p["glow"], (0, 1.22, 0), scale=0.3, alpha=0.3),
    ])]
    e["hand_L"] = [glow("palm_glow", SPHERE, p["glow"], (0, -0.05, 0.02), scale=0.1, alpha=0.6)]
    return e


def misola_attacks(rest, paths):
    R = rest.rot
    hp = rest.pos["hips"]
    back = {"shoulder_R": R["shoulder_R"], "elbow_R": R["elbow_R"], "shoulder_L": R["shoulder_L"],
            "elbow_L": R["elbow_L"], "spine": [0, 0, 0], "head": [0, 0, 0], "hips@p": hp}
    S = {}
    # atk_1: a gliding dash behind the levelled staff
    glide = {"spine": [30, 0, 0], "head": [-20, 0, 0], "shoulder_R": [-95, 0, 10], "elbow_R": [-10, 0, 0],
             "shoulder_L": [35, 0, -35], "elbow_L": [-10, 0, 0], "hips@p": [0, hp[1] + 0.12, 0]}
    S["atk_1"] = clip(rest, paths, 0.8, [
        (0.0, {}, None), (0.05, {"spine": [-10, 0, 0], "hips@p": [0, hp[1] - 0.05, 0]}, "backIn"),
        (0.18, glide, "out"), (0.3, dict(glide, **{"hips@p": [0, hp[1] + 0.18, 0]}), "sine"),
        (0.6, glide, "sine"), (0.8, back, "inOut")],
        events=[(0.05, "Skill_one_StartEvent"), (0.3, "Skill_one_CenterEvent"), (0.75, "Skill_one_EndEvent")])
    # atk_2: staff thrust forward, a stream of bolts (the skill throws them on
    # its own clock between the start and end events)
    cast = {"shoulder_R": [-90, 0, 0], "elbow_R": [-5, 0, 0], "shoulder_L": [-75, 0, -15], "elbow_L": [-20, 0, 0],
            "spine": [10, 15, 0], "head": [0, -10, 0]}
    S["atk_2"] = clip(rest, paths, 0.8, [
        (0.0, {}, None), (0.1, {"shoulder_R": [-150, 0, 10], "spine": [-8, 25, 0]}, "backIn"),
        (0.2, cast, "out"), (0.35, dict(cast, spine=[14, 10, 0]), "sine"), (0.55, cast, "sine"),
        (0.8, dict(cast, spine=[12, 12, 0]), "sine")],
        events=[(0.1, "Skill_two_StartEvent"), (0.35, "Skill_two_CenterEvent"), (0.78, "Skill_two_EndEvent")])
    S["atk_2_2"] = clip(rest, paths, 0.5, [
        (0.0, cast, None), (0.45, back, "inOut"), (0.5, back, None)], events=[(0.47, "Skill_two_2_EndEvent")])
    # atk_3: arms raised, the orbs spread; she then walks casting. The clip keeps
    # going well past the skill's time so the centre event fires once.
    raise_ = {"shoulder_R": [-160, 0, 20], "elbow_R": [-10, 0, 0], "shoulder_L": [-160, 0, -20],
              "elbow_L": [-10, 0, 0], "spine": [-12, 0, 0], "head": [-15, 0, 0], "hips@p": [0, hp[1] + 0.05, 0]}
    hold = {"shoulder_R": [-95, 0, 25], "elbow_R": [-15, 0, 0], "shoulder_L": [-60, 0, -40], "elbow_L": [-30, 0, 0],
            "spine": [6, 0, 0], "head": [0, 0, 0], "hips@p": [0, hp[1] + 0.08, 0]}
    keys = [(0.0, {}, None), (0.3, raise_, "out"), (0.45, raise_, None), (0.65, hold, "out")]
    t = 0.65
    while t + 0.6 <= 4.0:
        keys.append((t + 0.3, {"hips@p": [0, hp[1] + 0.14, 0], "spine": [3, 0, 0]}, "sine"))
        keys.append((t + 0.6, {"hips@p": [0, hp[1] + 0.08, 0], "spine": [6, 0, 0]}, "sine"))
        t += 0.6
    keys.append((4.2, back, "inOut"))
    S["atk_3"] = clip(rest, paths, 4.2, keys, events=[(0.1, "Skill_three_StartEvent"),
                                                      (0.45, "Skill_three_CenterEvent"),
                                                      (4.15, "Skill_three_EndEvent")])
    return S


def misola_points():
    bolts = [("bolt_%d" % i, (x, y, 0), (0, 0, 0)) for i, (x, y) in
             enumerate(((0, 0), (-0.35, 0.15), (0.35, 0.15), (-0.18, -0.18), (0.18, -0.18)))]
    orbs = [("orb_%d" % i, p, (0, 0, 0)) for i, p in
            enumerate(((-1.0, 0.1, 0.2), (1.0, 0.1, 0.2), (-0.6, 0.6, -0.5), (0.6, 0.6, -0.5)))]
    return {
        "skill_one": dict(pos=(0, 0, 0.4), kids=[]),
        "skill_two": dict(pos=(0, 1.25, 0.9), kids=bolts),
        "skill_three": dict(pos=(0, 1.4, 0), kids=orbs),
    }


# ====================================================================== Garrak
# A hulking guardian: huge shoulders, horned helm, a two-handed war hammer.

GARRAK_SKINS = {
    "Garrak_skin01": dict(cloth=rgb("7a6a55"), cloth2=rgb("4c4237"), armor=rgb("8c939b"), trim=rgb("c58b2b"),
                          boots=rgb("2f2a25"), skin=rgb("c98f6a"), horn=rgb("efe6d2"), haft=rgb("5b3a22"),
                          head=rgb("6f767e"), glow=rgb("ffd36a")),
    "Garrak_skin02": dict(cloth=rgb("2a2322"), cloth2=rgb("1a1515"), armor=rgb("3c3230"), trim=rgb("ff6b1a"),
                          boots=rgb("141010"), skin=rgb("5a3a30"), horn=rgb("ff8c2a"), haft=rgb("2a1d18"),
                          head=rgb("3d302c"), glow=rgb("ff5a00"), lava=True),
    "Garrak_skin03": dict(cloth=rgb("a8cbe0"), cloth2=rgb("5d7f99"), armor=rgb("dff2ff"), trim=rgb("7fd8ff"),
                          boots=rgb("3b556b"), skin=rgb("b9d0dd"), horn=rgb("e8fbff"), haft=rgb("4b6478"),
                          head=rgb("bfe6ff"), glow=rgb("8fe9ff")),
}

GARRAK_BODY = Body(head_scale=1.15, torso=(0.78, 0.56, 0.46), shoulder_w=0.5, hip_h=0.8, thigh=0.38, shin=0.36, arm_r=0.11,
                   leg_r=0.12, upper_arm=0.34, fore_arm=0.32, head_r=0.16, hip_w=0.16, waist=0.85,
                   pelvis=(0.5, 0.2, 0.36), hand_r=0.12, foot=(0.18, 0.1, 0.3), neck=0.0)
GARRAK_REST = {"spine": [12, 0, 0], "head": [-10, 0, 0], "shoulder_R": [-30, 0, 18], "elbow_R": [-50, 0, 0],
               "shoulder_L": [-10, 0, -22], "elbow_L": [-30, 0, 0]}


def garrak_extras(p, skin):
    e = {}
    lava = p.get("lava", False)
    e["head"] = [
        box("helm", p["armor"], (0.36, 0.22, 0.36), (0, 0.22, 0)),
        box("helm_face", p["cloth2"], (0.26, 0.08, 0.04), (0, 0.16, 0.18)),
        node("horn_L", (-0.19, 0.28, 0), (0, 0, 40), None, None,
             [cone("horn_L_mesh", p["horn"], 0.055, 0.3, (0, 0.13, 0))]),
        node("horn_R", (0.19, 0.28, 0), (0, 0, -40), None, None,
             [cone("horn_R_mesh", p["horn"], 0.055, 0.3, (0, 0.13, 0))]),
        ball("eye_glow", p["glow"], 0.05, (0, 0.16, 0.2), emission=p["glow"], shadows=False),
    ]
    e["spine"] = [
        box("chestplate", p["armor"], (0.7, 0.3, 0.08), (0, 0.38, 0.24)),
        box("belly_plate", p["trim"], (0.36, 0.14, 0.06), (0, 0.2, 0.24)),
        box("back_plate", p["armor"], (0.72, 0.4, 0.1), (0, 0.36, -0.24)),
    ]
    if lava:
        e["spine"] += [box("lava_crack_0", p["glow"], (0.5, 0.03, 0.09), (0, 0.3, 0.25), rot=(0, 0, 12),
                           emission=p["glow"]),
                       box("lava_crack_1", p["glow"], (0.03, 0.28, 0.09), (0.12, 0.4, 0.25), rot=(0, 0, 20),
                           emission=p["glow"])]
    for side, sx in (("L", -1), ("R", 1)):
        e["shoulder_" + side] = [
            box("pad_" + side, p["armor"], (0.36, 0.2, 0.4), (sx * 0.06, 0.05, 0), rot=(0, 0, sx * -15)),
            box("pad_rim_" + side, p["trim"], (0.38, 0.05, 0.42), (sx * 0.08, -0.05, 0), rot=(0, 0, sx * -15)),
            cone("spike_" + side, p["horn"], 0.05, 0.18, (sx * 0.1, 0.22, 0)),
        ]
        e["elbow_" + side] = [box("gauntlet_" + side, p["armor"], (0.26, 0.2, 0.26), (0, -0.22, 0))]
    e["hips"] = [box("belt_buckle", p["trim"], (0.16, 0.1, 0.06), (0, 0.09, 0.19))]
    if skin == "Garrak_skin03":
        # glacier spikes along the back
        e["spine"] += [cone("glacier_%d" % i, p["trim"], 0.08, 0.34, (x, 0.5 + 0.05 * (i % 2), -0.32), rot=(-30, 0, 0),
                            emission=scale_rgb(p["glow"], 0.3)) for i, x in enumerate((-0.22, 0.0, 0.22))]
    # war hammer in the right hand; Garrak_Weapon's first child is the strike
    # point, Garrak_WeaponFx's first child the glow the third skill lights
    hammer = node("hammer", (0, -0.02, 0), (30, 0, 0), None, None, [
        node("weapon", (0, 0, 0), None, None, [{"type": "Garrak_Weapon"}], [
            node("weapon_point", (0, 0, 1.05)),
        ]),
        cyl("haft", p["haft"], 0.04, 1.3, (0, 0, 0.35), rot=(90, 0, 0)),
        box("hammer_head", p["head"], (0.5, 0.32, 0.32), (0, 0, 1.05)),
        box("hammer_band_0", p["trim"], (0.06, 0.34, 0.34), (-0.15, 0, 1.05)),
        box("hammer_band_1", p["trim"], (0.06, 0.34, 0.34), (0.15, 0, 1.05)),
        box("hammer_face_L", p["armor"], (0.06, 0.26, 0.26), (-0.27, 0, 1.05)),
        box("hammer_face_R", p["armor"], (0.06, 0.26, 0.26), (0.27, 0, 1.05)),
        node("weapon_fx", (0, 0, 1.05), None, None, [{"type": "Garrak_WeaponFx"}], [
            # the glow object carries its own emitter (the event plays it with its children)
            node("weapon_glow", None, None, None, [
                particles(color=p["glow"], color_end=fade(p["glow"]), rate=60, life=[0.3, 0.6], speed=[1.0, 2.0],
                          size=0.16, size_end=0.02, radius=0.3, duration=1.0, loop=True, gravity=1.5)], [
                glow("glow_core", SPHERE, p["glow"], scale=0.7, alpha=0.45),
                emitter("glow_flare", color=scale_rgb(p["glow"], 1.2), color_end=fade(p["glow"]), rate=20,
                        life=[0.2, 0.35], speed=[0.1, 0.3], size=0.5, size_end=0.1, radius=0.1, duration=1.0,
                        loop=True),
            ], active=False),
        ]),
    ])
    e["hand_R"] = [hammer]
    return e


def garrak_attacks(rest, paths):
    R = rest.rot
    hp = rest.pos["hips"]
    back = {"shoulder_R": R["shoulder_R"], "elbow_R": R["elbow_R"], "shoulder_L": R["shoulder_L"],
            "elbow_L": R["elbow_L"], "spine": R["spine"], "head": R["head"], "hips@p": hp,
            "hip_L": [0, 0, 0], "hip_R": [0, 0, 0], "knee_L": [0, 0, 0], "knee_R": [0, 0, 0]}
    S = {}
    # atk_1: shoulder charge
    bash = {"spine": [30, 35, 0], "head": [-25, -30, 0], "shoulder_L": [-40, 0, -50], "elbow_L": [-60, 0, 0],
            "shoulder_R": [20, 0, 30], "elbow_R": [-40, 0, 0], "hip_L": [-50, 0, 0], "knee_L": [45, 0, 0],
            "hip_R": [30, 0, 0], "knee_R": [30, 0, 0], "hips@p": [0, hp[1] - 0.1, 0]}
    S["atk_1"] = clip(rest, paths, 0.8, [
        (0.0, {}, None), (0.1, dict(bash, spine=[10, 45, 0]), "backIn"), (0.2, bash, "out"), (0.6, bash, None),
        (0.8, back, "inOut")], events=[(0.1, "Skill_one_StartEvent"), (0.76, "Skill_one_EndEvent")])
    # atk_2: hammer swung side to side in front while advancing
    sweepA = {"shoulder_R": [-80, 0, 10], "elbow_R": [-10, 0, 0], "shoulder_L": [-70, 0, -10],
              "elbow_L": [-40, 0, 0], "spine": [18, -60, 0], "head": [-10, 40, 0], "hips@p": [0, hp[1] - 0.08, 0],
              "knee_L": [25, 0, 0], "knee_R": [25, 0, 0]}
    sweepB = dict(sweepA)
    sweepB.update({"spine": [18, 60, 0], "head": [-10, -40, 0]})
    # the advance runs from the start to the end event at about 15 m/s (velocity
    # and position step together), so it is kept to about a second
    keys = [(0.0, {}, None), (0.15, sweepA, "backIn")]
    t = 0.15
    flip = True
    while t + 0.28 <= 1.0:
        keys.append((t + 0.28, sweepB if flip else sweepA, "inOut"))
        flip = not flip
        t += 0.28
    keys.append((1.2, back, "inOut"))
    S["atk_2"] = clip(rest, paths, 1.2, keys, events=[(0.15, "Skill_two_StartEvent"), (0.3, "Skill_two_CenterEvent"),
                                                      (0.98, "Skill_two_EndEvent")])
    # atk_3: the leap: crouch, hammer overhead, airborne until the rush lands
    crouch = {"spine": [35, 0, 0], "shoulder_R": [-20, 0, 20], "shoulder_L": [-20, 0, -20],
              "hip_L": [-60, 0, 0], "knee_L": [90, 0, 0], "hip_R": [-60, 0, 0], "knee_R": [90, 0, 0],
              "hips@p": [0, hp[1] - 0.3, 0]}
    air = {"spine": [-20, 0, 0], "head": [-20, 0, 0], "shoulder_R": [-190, 0, 10], "elbow_R": [-30, 0, 0],
           "shoulder_L": [-190, 0, -10], "elbow_L": [-30, 0, 0], "hip_L": [-50, 0, 0], "knee_L": [70, 0, 0],
           "hip_R": [10, 0, 0], "knee_R": [50, 0, 0], "hips@p": [0, hp[1] + 0.9, 0]}
    S["atk_3"] = clip(rest, paths, 1.0, [
        (0.0, {}, None), (0.18, crouch, "in"), (0.32, air, "out"), (0.7, dict(air, **{"hips@p": [0, hp[1] + 1.1, 0]}),
                                                                    "sine"), (1.0, air, "sine")],
        events=[(0.2, "Skill_three_StartEvent"), (0.9, "Skill_three_EndEvent")])
    # atk_3_1: the slam
    slam = {"spine": [50, 0, 0], "head": [-30, 0, 0], "shoulder_R": [-60, 0, 5], "elbow_R": [0, 0, 0],
            "shoulder_L": [-60, 0, -5], "elbow_L": [0, 0, 0], "hip_L": [-70, 0, 0], "knee_L": [100, 0, 0],
            "hip_R": [30, 0, 0], "knee_R": [80, 0, 0], "hips@p": [0, hp[1] - 0.3, 0]}
    S["atk_3_1"] = clip(rest, paths, 1.0, [
        (0.0, air, None), (0.12, slam, "in"), (0.2, dict(slam, **{"hips@p": [0, hp[1] - 0.36, 0]}), "backOut"),
        (0.7, slam, None), (1.0, back, "inOut")],
        events=[(0.12, "Skill_three_1_StartEvent"), (0.18, "Skill_three_FxEvent"),
                (0.95, "Skill_three_1_EndEvent")])
    return S


def garrak_points():
    return {
        "skill_one": dict(pos=(0, 0.2, 0.6), kids=[]),
        "skill_two": dict(pos=(0, 0.9, 1.5), kids=[]),
        # the rush target, at the level-3 indicator's reach
        "skill_three": dict(pos=(0, 0, 7.0 / 1.15), kids=[]),
    }


# ====================================================================== Ombrel
# A crouched shadow assassin: hood, long scarf, twin reversed daggers.

OMBREL_SKINS = {
    "Ombrel_skin01": dict(cloth=rgb("4a4262"), cloth2=rgb("2c283a"), armor=rgb("6a6488"), trim=rgb("9b7bd8"),
                          boots=rgb("16131c"), skin=rgb("d8b79a"), scarf=rgb("7d3cff"), blade=rgb("d9d9f2"),
                          glow=rgb("b07bff")),
    "Ombrel_skin02": dict(cloth=rgb("1e1a1a"), cloth2=rgb("120e0e"), armor=rgb("3a2020"), trim=rgb("d11f2f"),
                          boots=rgb("0a0808"), skin=rgb("cfa88a"), scarf=rgb("c4121f"), blade=rgb("ff9aa2"),
                          glow=rgb("ff2a3d")),
    "Ombrel_skin03": dict(cloth=rgb("1c2a4a"), cloth2=rgb("111a30"), armor=rgb("e8ecf5"), trim=rgb("f0f4ff"),
                          boots=rgb("0c1222"), skin=rgb("e6c9b0"), scarf=rgb("e8ecf5"), blade=rgb("cfe3ff"),
                          glow=rgb("8fc3ff")),
}

OMBREL_BODY = Body(head_scale=1.25, torso=(0.4, 0.46, 0.24), shoulder_w=0.25, hip_h=0.9, thigh=0.44, shin=0.42, arm_r=0.055,
                   leg_r=0.07, upper_arm=0.29, fore_arm=0.27, head_r=0.15, hip_w=0.1, pelvis=(0.28, 0.15, 0.2))
OMBREL_REST = {"spine": [18, 0, 0], "head": [-14, 0, 0], "shoulder_R": [-40, 0, 25], "elbow_R": [-60, 0, 0],
               "shoulder_L": [-40, 0, -25], "elbow_L": [-60, 0, 0], "hip_L": [-15, 0, -4], "knee_L": [25, 0, 0],
               "hip_R": [-15, 0, 4], "knee_R": [25, 0, 0]}


def ombrel_extras(p, skin):
    e = {}
    e["head"] = [
        box("hood", p["cloth"], (0.34, 0.34, 0.36), (0, 0.17, -0.02)),
        box("hood_peak", p["cloth"], (0.16, 0.12, 0.2), (0, 0.34, -0.06), rot=(30, 0, 0)),
        box("mask", p["cloth2"], (0.28, 0.14, 0.06), (0, 0.08, 0.17)),
        box("eye_slit", p["glow"], (0.22, 0.035, 0.03), (0, 0.17, 0.185), emission=p["glow"], shadows=False),
    ]
    e["spine"] = [
        box("vest", p["armor"], (0.42, 0.26, 0.27), (0, 0.3, 0)),
        cyl("scarf_ring", p["scarf"], 0.14, 0.1, (0, 0.5, 0)),
        node("scarf_tail", (0.05, 0.5, -0.12), (-60, 15, 0), None, None, [
            box("scarf_tail_0", p["scarf"], (0.12, 0.03, 0.5), (0, 0, -0.25)),
            box("scarf_tail_1", p["scarf"], (0.1, 0.03, 0.35), (0.08, -0.04, -0.55), rot=(10, 20, 0)),
        ]),
    ]
    e["hips"] = [box("sash", p["scarf"], (0.32, 0.06, 0.24), (0, 0.08, 0)),
                 box("sash_end", p["scarf"], (0.08, 0.3, 0.03), (0.12, -0.08, -0.12), rot=(-10, 0, 0))]

    if skin == "Ombrel_skin03":
        # a pale moon disc on the back
        e["spine"] += [glow("moon", CYL, p["glow"], (0, 0.35, -0.15), (90, 0, 0), scale=[0.34, 0.02, 0.34], alpha=0.9)]
    if skin == "Ombrel_skin02":
        # a torn crimson cloak
        e["spine"] += [box("cloak_%d" % i, p["scarf"], (0.12, 0.6 - 0.1 * (i % 2), 0.03), (x, 0.15, -0.15),
                           rot=(-12, 0, 0)) for i, x in enumerate((-0.14, 0.0, 0.14))]

    def dagger(side):
        return node("dagger_" + side, (0, -0.03, 0), (180, 0, 0), None, None, [
            cyl("dagger_grip_" + side, p["cloth2"], 0.022, 0.14, (0, 0, 0), rot=(90, 0, 0)),
            box("dagger_guard_" + side, p["trim"], (0.14, 0.03, 0.03), (0, 0, 0.08)),
            box("dagger_blade_" + side, p["blade"], (0.06, 0.02, 0.42), (0, 0, 0.3)),
            box("dagger_edge_" + side, p["glow"], (0.015, 0.022, 0.38), (0.03, 0, 0.3), emission=p["glow"]),
        ])
    e["hand_L"] = [dagger("L")]
    e["hand_R"] = [dagger("R")]
    return e


def ombrel_attacks(rest, paths):
    R = rest.rot
    hp = rest.pos["hips"]
    back = {k: R.get(k, [0, 0, 0]) for k in ("spine", "head", "shoulder_R", "elbow_R", "shoulder_L", "elbow_L",
                                           "hip_L", "knee_L", "hip_R", "knee_R")}
    back["hips@p"] = hp
    S = {}
    # atk_1: a low sprint along the waypoints, blades trailing
    sprint = {"spine": [45, 0, 0], "head": [-35, 0, 0], "shoulder_R": [50, 0, 30], "elbow_R": [-20, 0, 0],
              "shoulder_L": [50, 0, -30], "elbow_L": [-20, 0, 0], "hip_L": [-60, 0, 0], "knee_L": [70, 0, 0],
              "hip_R": [30, 0, 0], "knee_R": [40, 0, 0], "hips@p": [0, hp[1] - 0.15, 0]}
    S["atk_1"] = clip(rest, paths, 0.6, [
        (0.0, {}, None), (0.12, sprint, "out"), (0.6, sprint, None)],
        events=[(0.05, "Skill_one_StartEvent"), (0.3, "Skill_one_EndEvent")])
    # atk_1_1: the finishing cross-cut
    cross = {"spine": [20, 0, 0], "shoulder_R": [-100, 0, -40], "elbow_R": [-10, 0, 0], "shoulder_L": [-100, 0, 40],
             "elbow_L": [-10, 0, 0], "hips@p": [0, hp[1] - 0.1, 0], "hip_L": [-40, 0, 0], "knee_L": [50, 0, 0]}
    cut = dict(cross)
    cut.update({"shoulder_R": [-60, 0, 70], "shoulder_L": [-60, 0, -70], "spine": [30, 0, 0]})
    S["atk_1_1"] = clip(rest, paths, 0.65, [
        (0.0, sprint, None), (0.12, cross, "backIn"), (0.22, cut, "out"), (0.4, cut, None), (0.65, back, "inOut")],
        events=[(0.05, "Skill_one_1_StartEvent"), (0.6, "Skill_one_1_EndEvent")])
    # atk_2: a lunge; atk_2_1: the spinning slash at its end
    lunge = {"spine": [35, 0, 0], "head": [-25, 0, 0], "shoulder_R": [-90, 0, 10], "elbow_R": [0, 0, 0],
             "shoulder_L": [40, 0, -30], "hip_L": [-70, 0, 0], "knee_L": [60, 0, 0], "hip_R": [40, 0, 0],
             "knee_R": [15, 0, 0], "hips@p": [0, hp[1] - 0.2, 0]}
    S["atk_2"] = clip(rest, paths, 0.5, [(0.0, {}, None), (0.08, lunge, "out"), (0.5, lunge, None)],
                      events=[(0.04, "Skill_two_StartEvent"), (0.2, "Skill_two_EndEvent")])
    slash = {"spine": [20, 200, 0], "shoulder_R": [-80, 0, 80], "elbow_R": [0, 0, 0], "shoulder_L": [-80, 0, -80],
             "elbow_L": [0, 0, 0], "hip_L": [-20, 0, 0], "knee_L": [30, 0, 0], "hip_R": [-20, 0, 0],
             "knee_R": [30, 0, 0], "hips@p": [0, hp[1] - 0.1, 0]}
    S["atk_2_1"] = clip(rest, paths, 0.6, [
        (0.0, lunge, None), (0.1, dict(slash, spine=[20, -30, 0]), "backIn"), (0.3, dict(slash, spine=[20, 360, 0]),
                                                                            "out"),
        (0.4, dict(slash, spine=[20, 360, 0]), None), (0.6, dict(back, spine=[18, 360, 0]), "inOut")],
        events=[(0.1, "Skill_two_1_StartEvent"), (0.56, "Skill_two_1_EndEvent")])
    # atk_3: sinks into the shadow (the model is hidden by the skill); atk_3_1
    # holds while hidden; atk_3_2 bursts out
    sink = {"spine": [40, 0, 0], "hip_L": [-80, 0, 0], "knee_L": [110, 0, 0], "hip_R": [-80, 0, 0],
            "knee_R": [110, 0, 0], "hips@p": [0, hp[1] - 0.4, 0], "shoulder_R": [-20, 0, 60],
            "shoulder_L": [-20, 0, -60]}
    S["atk_3"] = clip(rest, paths, 0.45, [(0.0, {}, None), (0.25, sink, "in"), (0.45, sink, None)],
                      events=[(0.05, "Skill_three_StartEvent"), (0.4, "Skill_three_EndEvent")])
    S["atk_3_1"] = clip(rest, paths, 2.6, [(0.0, sink, None), (2.6, sink, None)],
                        events=[(0.02, "Skill_three_1_StartEvent")])
    burst = {"spine": [-20, 0, 0], "head": [-10, 0, 0], "shoulder_R": [-150, 0, 60], "shoulder_L": [-150, 0, -60],
             "elbow_R": [0, 0, 0], "elbow_L": [0, 0, 0], "hip_L": [0, 0, 0], "knee_L": [10, 0, 0],
             "hip_R": [0, 0, 0], "knee_R": [10, 0, 0], "hips@p": [0, hp[1] + 0.5, 0]}
    S["atk_3_2"] = clip(rest, paths, 0.8, [
        (0.0, sink, None), (0.12, burst, "out"), (0.35, dict(burst, **{"hips@p": [0, hp[1] + 0.3, 0]}), "sine"),
        (0.6, dict(back), "in"), (0.8, back, None)],
        events=[(0.1, "Skill_three_2_StartEvent"), (0.74, "Skill_three_2_EndEvent")])
    return S


def ombrel_points():
    pts = [("point", (1.8, 0, 2.4), (0, 0, 0)), ("point", (-1.8, 0, 4.8), (0, 0, 0)),
           ("point", (0.0, 0, 7.0), (0, 0, 0)), ("Fx", (0, 1.0, 0.4), (0, 0, 0))]
    return {
        "skill_one": dict(pos=(0, 0, 0), kids=pts),
        "skill_two": dict(pos=(0, 0, 0), kids=[("zero", (0, 1.0, 0.5), (0, 0, 0)), ("one", (0, 1.0, 1.0), (0, 0, 0))]),
        "skill_three": dict(pos=(0, 0, 0), kids=[("zero", (0, 0, 0), (0, 0, 0)), ("one", (0, 1.0, 0), (0, 0, 0)),
                                                  ("two", (0, 0.2, 0), (0, 0, 0)), ("three", (0, 0.6, 0), (0, 0, 0))]),
    }


HEROES = {
    "Kalto": dict(body=KALTO_BODY, rest=KALTO_REST, skins=KALTO_SKINS, extras=kalto_extras, attacks=kalto_attacks,
                  points=kalto_points, scale=1.0, style=dict(stride=38, arm_swing=26, walk_len=0.6),
                  cloth={"cape": ([-10, 0, 0], [-45, 0, 0])}),
    "Tevrin": dict(body=TEVRIN_BODY, rest=TEVRIN_REST, skins=TEVRIN_SKINS, extras=tevrin_extras,
                   attacks=tevrin_attacks, points=tevrin_points, scale=1.0,
                   style=dict(stride=36, arm_swing=20, walk_len=0.64),
                   cloth={"cloak": ([-8, 0, 0], [-40, 0, 0])}),
    "Misola": dict(body=MISOLA_BODY, rest=MISOLA_REST, skins=MISOLA_SKINS, extras=misola_extras,
                   attacks=misola_attacks, points=misola_points, scale=1.0,
                   style=dict(stride=24, arm_swing=14, walk_len=0.64, bob=0.03)),
    "Garrak": dict(body=GARRAK_BODY, rest=GARRAK_REST, skins=GARRAK_SKINS, extras=garrak_extras,
                   attacks=garrak_attacks, points=garrak_points, scale=1.15,
                   style=dict(stride=30, arm_swing=18, walk_len=0.7, bob=0.06, walk_lean=6)),
    "Ombrel": dict(body=OMBREL_BODY, rest=OMBREL_REST, skins=OMBREL_SKINS, extras=ombrel_extras,
                   attacks=ombrel_attacks, points=ombrel_points, scale=1.0,
                   style=dict(stride=40, arm_swing=30, walk_len=0.56, walk_lean=12),
                   cloth={"scarf_tail": ([-60, 15, 0], [-85, 5, 0])}),
}


def hero_template(hero, skin):
    h = HEROES[hero]
    pal = dict(h["skins"][skin])
    model_name = "ombrel" if hero == "Ombrel" else "model"
    model, paths = build_humanoid(h["body"], pal, model_name, h["extras"](pal, skin))
    rest = rest_of(model, paths, h["rest"])
    style = dict(h["style"])
    style["model"] = model_name
    states = common_states(rest, paths, style)
    states.update(h["attacks"](rest, paths))
    # cloth that trails: capes, cloaks and scarves flutter in the run and sway at rest
    for part, (still, flying) in h.get("cloth", {}).items():
        if part not in paths:
            continue
        wl = states["move"]["length"]
        states["move"]["tracks"].append({"path": paths[part], "rotation": [
            [0, flying], [wl / 2, [flying[0] - 12, flying[1], flying[2]], "sine"], [wl, flying, "sine"]]})
        states["idle"]["tracks"].append({"path": paths[part], "rotation": [
            [0, still], [0.8, [still[0] - 4, still[1], still[2]], "sine"], [1.6, still, "sine"]]})
        for st in ("atk_1", "behit_fly"):
            states[st]["tracks"].append({"path": paths[part], "rotation": [[0, still], [0.2, flying, "out"]]})
    # states this hero never enters still exist, holding the idle stance
    for s in STATES:
        if s not in states:
            states[s] = clip(rest, paths, 0.5, [(0.0, {}, None), (0.5, {}, None)])
    ordered = {s: states[s] for s in STATES}
    # a soft round shadow so fighters read on any floor (outside the model, so
    # it stays on the ground while the model flies)
    shadow = mesh("shadow", CYL, [0, 0, 0, 0.35], (0, 0.015, 0), scale=[1.0, 0.01, 1.0], shadows=False,
                  unlit=True, receive=False)
    s = h["scale"]
    # the clips are the hero's, shared by all its skins through one controller file
    controller = _CONTROLLERS.setdefault(hero, ordered)
    if json.dumps(controller, sort_keys=True) != json.dumps(ordered, sort_keys=True):
        raise SystemExit(f"{skin}: its clips differ from the other {hero} skins'; they must share one controller")
    comps = [
        {"type": "Animator", "controller": hero, "defaultState": "idle"},
        rigidbody(mass=70, kinematic=False, gravity=False, freeze_rotation=True),
        capsule_collider(0.45, 1.8, (0, 0.95, 0)),
    ]
    root = node(skin, None, None, s, comps, [model, shadow])
    return root


def role_point(hero):
    h = HEROES[hero]
    pts = h["points"]()
    kids = [
        # forward rays at body height, left and right of the capsule; side ray in front
        node("Ray_F_L", (-0.32, 0.8, 0.2)),
        node("Ray_F_R", (0.32, 0.8, 0.2)),
        node("Ray_S", (0, 0.8, 0.3)),
    ]
    for anchor in ("skill_one", "skill_two", "skill_three"):
        a = pts[anchor]
        kids.append(node(anchor, a["pos"], None, None, None, [node(n, p, r) for n, p, r in a["kids"]]))
    return node(hero + "_rolePoint", None, None, None, None, kids)


_CONTROLLERS = {}
ANIMATIONS = os.path.join(lib.CONTENT, "animations")


def write_heroes():
    for hero, h in HEROES.items():
        for skin in h["skins"]:
            write("Prefabs_Role", hero_template(hero, skin))
        write("Prefabs_Role", role_point(hero))
    os.makedirs(ANIMATIONS, exist_ok=True)
    for hero, states in _CONTROLLERS.items():
        with open(os.path.join(ANIMATIONS, hero + ".json"), "w", encoding="utf-8") as f:
            json.dump({"defaultState": "idle", "states": states}, f, ensure_ascii=False, separators=(",", ":"))
            f.write("\n")

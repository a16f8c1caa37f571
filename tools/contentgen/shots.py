#!/usr/bin/env python3
"""Takes the look-at pictures of the content with the preview tool:

    xvfb-run -a python3 tools/contentgen/shots.py OUT_DIR [name ...]

Needs the content-preview target built in build/dev (or PREVIEW=path):
    cmake --preset dev && cmake --build --preset dev --target content-preview"""

import json
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PREVIEW = os.environ.get("PREVIEW", os.path.join(ROOT, "build", "dev", "tools", "contentgen", "content-preview"))
HEROES = ["Kalto", "Tevrin", "Misola", "Garrak", "Ombrel"]

# the battle camera: target + (0, 14, -10), pitch 52, field of view 40
def battle_cam(x=0.0, z=0.0, fov=40):
    return {"position": [x, 14, z - 10], "rotation": [52, 0, 0], "fov": fov}


def front_cam(x=0.0, y=1.3, z=0.0, dist=9.0, fov=40, yaw=180, pitch=10):
    import math
    yr = math.radians(yaw)
    return {"position": [x - math.sin(yr) * dist, y + math.sin(math.radians(pitch)) * dist,
                         z - math.cos(yr) * dist], "rotation": [pitch, yaw, 0], "fov": fov}


def shots():
    s = {}
    # every skin, idle, from the front (3 rows of 5)
    objs = []
    for r in range(3):
        for i, h in enumerate(HEROES):
            objs.append({"template": "%s_skin0%d" % (h, r + 1), "position": [(2 - i) * 1.7, 0, r * 2.6],
                         "rotation": [0, 0, 0], "state": "idle", "time": 0.4})
    s["skins_front"] = {"frames": 40, "width": 1200, "height": 800, "camera": front_cam(0, 1.8, 2.6, 14, 40, 180, 12),
                        "objects": objs}
    # the same from the battle camera (their backs), lined up
    objs = []
    for r in range(3):
        for i, h in enumerate(HEROES):
            objs.append({"template": "%s_skin0%d" % (h, r + 1), "position": [(i - 2) * 1.6, 0, r * 2.4 - 1],
                         "rotation": [0, 150, 0], "state": "idle", "time": 0.4})
    s["skins_battle"] = {"frames": 40, "width": 540, "height": 960, "camera": battle_cam(0, 1.5, 46), "objects": objs}
    # every attack state of every hero, mid-motion, 3/4 view
    attacks = {
        "Kalto": [("atk_1", 0.3), ("atk_2", 0.2), ("atk_2", 0.38), ("atk_3", 0.6)],
        "Tevrin": [("atk_1", 0.3), ("atk_2", 0.46), ("atk_3", 0.6), ("atk_3", 0.8)],
        "Misola": [("atk_1", 0.3), ("atk_2", 0.4), ("atk_3", 0.3), ("atk_3", 1.2)],
        "Garrak": [("atk_1", 0.3), ("atk_2", 0.5), ("atk_3", 0.5), ("atk_3_1", 0.2)],
        "Ombrel": [("atk_1", 0.3), ("atk_1_1", 0.25), ("atk_2_1", 0.2), ("atk_3_2", 0.2)],
    }
    for h, lst in attacks.items():
        objs = []
        for i, (st, t) in enumerate(lst):
            objs.append({"template": h + "_skin01", "position": [(1.5 - i) * 2.6, 0, 0], "rotation": [0, 45, 0],
                         "state": st, "time": t})
        s["atk_" + h] = {"frames": 90, "width": 1200, "height": 640, "camera": front_cam(0, 1.2, 0, 13, 40, 180, 14),
                         "objects": objs}
    # the same attacks from the battle camera, one hero a row
    objs = []
    for r, (h, lst) in enumerate(attacks.items()):
        for i, (st, t) in enumerate(lst):
            objs.append({"template": h + "_skin01", "position": [(i - 1.5) * 2.4, 0, (2 - r) * 3.0],
                         "rotation": [0, 30, 0], "state": st, "time": t})
    s["atk_battle"] = {"frames": 90, "width": 720, "height": 1280,
                       "camera": {"position": [0, 20, -14.5], "rotation": [52, 0, 0], "fov": 40}, "objects": objs}
    # reactions and the walk
    for h in HEROES:
        objs = []
        for i, (st, t) in enumerate([("move", 0.1), ("move", 0.25), ("beHit", 0.1), ("behit_fly", 0.3),
                                     ("behit_idle", 0.4), ("die", 1.1)]):
            objs.append({"template": h + "_skin02", "position": [(2.5 - i) * 2.2, 0, 0], "rotation": [0, 60, 0],
                         "state": st, "time": t})
        s["react_" + h] = {"frames": 90, "width": 1200, "height": 560, "camera": front_cam(0, 1.2, 0, 14, 40, 180, 14),
                           "objects": objs}
    # maps from the battle camera
    for m, main in (("Map_01", -10), ("Map_02", -10.5), ("Map_03", -11.5)):
        objs = [{"template": m, "kinematic": False}]
        objs.append({"template": "Kalto_skin01", "position": [0, 0, main], "state": "idle", "time": 0.3})
        objs.append({"template": "Tevrin_skin02", "position": [2.5, 0, main + 4], "rotation": [0, 200, 0],
                     "state": "move", "time": 0.2})
        objs.append({"template": "Garrak_skin02", "position": [-2, 0, main + 6], "rotation": [0, 160, 0],
                     "state": "idle", "time": 0.3})
        s[m + "_battle"] = {"frames": 60, "width": 540, "height": 960, "camera": battle_cam(0, main), "objects": objs}
        s[m + "_center"] = {"frames": 60, "width": 540, "height": 960, "camera": battle_cam(0, 3), "objects": objs[:1]}
        s[m + "_overview"] = {"frames": 60, "width": 900, "height": 900,
                              "camera": {"position": [0, 42, -26], "rotation": [58, 0, 0], "fov": 50},
                              "objects": objs[:1]}
    # effects mid-burst, per hero and the shared ones
    fx = {
        "Kalto": [("Kalto_skill_oneFx", 1.0, 0.3), ("Kalto_skill_twoFx", 1.0, 0.3), ("Kalto_skill_threeFx", 1.0, 0.3),
                  ("Kalto_skill_threeFx_1", 0.0, 0.5), ("Kalto_skill_behitFx", 1.0, 0.1)],
        "Tevrin": [("Tevrin_skill_oneFx", 1.0, 0.3), ("Tevrin_skill_twoFx", 1.0, 0.3),
                   ("Tevrin_skill_threeFx", 1.0, 0.3), ("Tevrin_skill_oneFx_x", 1.2, 0.5),
                   ("Tevrin_skill_behitFx", 1.0, 0.1)],
        "Misola": [("Misola_skill_oneFx", 0.0, 0.3), ("Misola_skill_twoFx", 1.0, 0.3),
                   ("Misola_skill_threeFx_0", 1.2, 0.5), ("Misola_skill_threeFx_1", 1.0, 0.3),
                   ("Misola_skill_behitFx", 1.0, 0.1)],
        "Garrak": [("Garrak_skill_oneFx", 0.0, 0.3), ("Garrak_skill_twoFx", 1.0, 0.3),
                   ("Garrak_skill_threeFx_1", 0.0, 0.4), ("Garrak_skill_threeFx_2", 0.0, 0.15),
                   ("Garrak_skill_threeFx_3", 0.0, 0.3), ("Garrak_skill_behitFx", 1.0, 0.1)],
        "Ombrel": [("Ombrel_skill_oneFx", 1.0, 0.3), ("Ombrel_skill_twoFx_0", 1.0, 0.3),
                   ("Ombrel_skill_twoFx_1", 1.0, 0.15), ("Ombrel_skill_threeFx_0", 0.0, 0.2),
                   ("Ombrel_skill_threeFx_1", 1.0, 0.4), ("Ombrel_skill_threeFx_3", 0.5, 0.15),
                   ("Ombrel_skill_behitFx", 1.0, 0.1)],
        "shared": [("Fx_useSkill", 0.0, 0.2), ("Fx_roleMove", 0.0, 0.15), ("Fx_roleUp", 0.0, 0.2),
                   ("Fx_propsDestory", 0.0, 0.15), ("Props_FlyKnify", 1.0, 0.2), ("Props_Defend", 0.0, 0.3)],
        "props": [("PropsPick_Hp_1", 0, 0.5), ("PropsPick_Defend_2", 0, 0.5), ("PropsPick_SpAdd_3", 0, 0.5),
                  ("PropsPick_FlyKnife_4", 0, 0.5), ("PropsPick_Exp_5", 0, 0.5), ("PropsPick_ExpBig_6", 0, 0.5),
                  ("PropsPick_Gold_7", 0, 0.5)],
    }
    for g, lst in fx.items():
        n = len(lst)
        sp = 4.2 if g != "props" else 2.4
        objs = [{"template": t, "position": [((n - 1) / 2 - i) * sp, y, 0], "age": age}
                for i, (t, y, age) in enumerate(lst)]
        s["fx_" + g] = {"frames": 60, "width": 1400, "height": 560,
                        "camera": {"position": [0, 7 if g == "props" else 10, -9 if g == "props" else -12],
                                   "rotation": [35, 0, 0], "fov": 50, "clear": [0.16, 0.18, 0.22]},
                        "objects": objs}
        # not mirrored: the camera looks along +z here
        for o in objs:
            o["position"][0] = -o["position"][0]
    # the indicator at each level, under a hero
    objs = []
    for i, (v, size) in enumerate((("JianTou_Dash", 7), ("JianTou_Line", 9), ("JianTou_Fan", 9),
                                   ("JianTou_Circle", 5), ("JianTou_Point", 7))):
        objs.append({"template": "roleFeature_jiantou", "position": [(i - 2) * 6.5, 0.2, -3], "scale": [size] * 3,
                     "activate": ["jiantou/" + v]})
        objs.append({"template": HEROES[i] + "_skin01", "position": [(i - 2) * 6.5, 0, -3], "state": "idle",
                     "time": 0.2})
    objs.append({"template": "Garrak_skill_threeFx_0", "position": [13, 0.21, 4], "scale": [7, 7, 7]})
    s["indicator"] = {"frames": 30, "width": 1400, "height": 700,
                      "camera": {"position": [0, 22, -22], "rotation": [45, 0, 0], "fov": 45}, "objects": objs}
    # battle moments: a hero mid-skill with its effects where the skill puts them
    import math

    def at(base, yaw, local):
        y = math.radians(yaw)
        x, h, z = local
        return [base[0] + x * math.cos(y) + z * math.sin(y), base[1] + h, base[2] - x * math.sin(y) + z * math.cos(y)]

    def moment(mapname, hero, state, t, effects, foes, yaw=20, base=(0, 0, -4)):
        objs = [{"template": mapname}, {"template": hero, "position": list(base), "rotation": [0, yaw, 0],
                                         "state": state, "time": t}]
        for name, local, age, ry in effects:
            objs.append({"template": name, "position": at(base, yaw, local), "rotation": [0, yaw + ry, 0], "age": age})
        for name, pos, st, ft, hit in foes:
            objs.append({"template": name, "position": pos, "rotation": [0, 200, 0], "state": st, "time": ft})
            if hit:
                objs.append({"template": hit, "position": [pos[0], 1.5, pos[2]], "age": 0.12})
        return {"frames": 90, "width": 540, "height": 960, "camera": battle_cam(base[0], base[2] + 1.5),
                "objects": objs}

    s["moment_Kalto"] = moment("Map_01", "Kalto_skin02", "atk_3", 0.8, [
        ("Kalto_skill_threeFx", (1.55, 1, 0), 0.6, 0), ("Kalto_skill_threeFx", (-1.55, 1, 0), 0.6, 180),
        ("Kalto_skill_threeFx_1", (0, 0, 0), 0.6, 0)],
        [("Tevrin_skin01", [2.8, 0, -2.5], "behit_fly", 0.25, "Kalto_skill_behitFx"),
         ("Misola_skin02", [-2.5, 0, 0.5], "move", 0.2, None)], yaw=60)
    s["moment_Tevrin"] = moment("Map_02", "Tevrin_skin03", "atk_2", 0.55, [
        ("Tevrin_skill_twoFx", (0, 1.35, 0.8), 0.1, a) for a in (-24, -12, 0, 12, 24)] + [
        ("Tevrin_skill_twoFx", (math.sin(math.radians(a)) * 4, 1.35, 0.8 + math.cos(math.radians(a)) * 4), 0.2, a)
        for a in (-24, 0, 24)],
        [("Garrak_skin01", [0.5, 0, 2.5], "beHit", 0.12, "Tevrin_skill_behitFx"),
         ("Ombrel_skin03", [-3, 0, 3.5], "move", 0.3, None)], yaw=5, base=(0, 0, -5))
    s["moment_Misola"] = moment("Map_03", "Misola_skin01", "atk_3", 1.2, [
        ("Misola_skill_threeFx_0", (x, 1.4 + y, z), 0.6, 0) for x, y, z in
        ((-1.0, 0.1, 0.2), (1.0, 0.1, 0.2), (-0.6, 0.6, -0.5), (0.6, 0.6, -0.5))] + [
        ("Misola_skill_threeFx_1", (1.0, 1.5, 2.5), 0.15, 0), ("Misola_skill_threeFx_1", (-1.0, 1.5, 5.0), 0.3, 0)],
        [("Kalto_skin03", [-1.2, 0, 3.0], "behit_fly", 0.2, "Misola_skill_behitFx")], yaw=10, base=(0, 0, -6))
    s["moment_Garrak"] = moment("Map_01", "Garrak_skin02", "atk_3_1", 0.2, [
        ("Garrak_skill_threeFx_2", (0, 0, 0), 0.15, 0), ("Garrak_skill_threeFx_3", (0, 0, 0), 0.15, 0)],
        [("Tevrin_skin02", [2.2, 0, -1.8], "behit_fly", 0.2, "Garrak_skill_behitFx"),
         ("Ombrel_skin01", [-2.0, 0, -2.5], "behit_fly", 0.15, "Garrak_skill_behitFx")], yaw=0)
    s["moment_Ombrel"] = moment("Map_02", "Ombrel_skin02", "atk_2_1", 0.25, [
        ("Ombrel_skill_twoFx_1", (0, 1.0, 1.0), 0.15, 0)],
        [("Kalto_skin01", [0.8, 0, -1.5], "beHit", 0.1, "Ombrel_skill_behitFx")], yaw=-20)
    s["moment_Ombrel3"] = moment("Map_03", "Ombrel_skin01", "atk_3_2", 0.15, [
        ("Ombrel_skill_threeFx_3", (0, 0.6, 0), 0.15, 0)],
        [("Garrak_skin03", [2.0, 0, -2.5], "behit_fly", 0.15, "Ombrel_skill_behitFx")], yaw=0)
    # a breakable crate of Map_01 (crate_2 at (10.5, 0, -5)) knocked by Garrak's hammer, just after the split and later
    for tag, t in (("early", 0.12), ("late", 0.45)):
        objs = [{"template": "Map_01", "kinematic": False,
                 "shatter": {"path": "crates/crate_2", "time": t, "push": [3.0, 0.5, 1.0]}},
                {"template": "Garrak_skin01", "position": [8.6, 0, -5.8], "rotation": [0, 70, 0], "state": "atk_1",
                 "time": 0.35 + t},
                {"template": "Kalto_skin02", "position": [12.5, 0, -2.5], "rotation": [0, 220, 0], "state": "idle",
                 "time": 0.3}]
        s["moment_crate_" + tag] = {"frames": 90, "width": 540, "height": 960, "camera": battle_cam(10.0, -4.0),
                                     "objects": objs}
    # prop moment: a knife ring around one fighter, shield knives on another, pickups about
    objs = [{"template": "Map_02"},
            {"template": "Kalto_skin01", "position": [0, 0, -6], "state": "move", "time": 0.2},
            {"template": "Garrak_skin01", "position": [-3, 0, -2], "rotation": [0, 150, 0], "state": "idle", "time": 0.2}]
    for i in range(6):
        a = 360.0 * i / 6 + 20
        objs.append({"template": "Props_FlyKnify", "position": [math.sin(math.radians(a)) * 1.6, 1.0,
                                                                 -6 + math.cos(math.radians(a)) * 1.6],
                     "rotation": [0, a + 90, 0]})
    for i in range(4):
        a = 360.0 * i / 4 + 45 + 150
        objs.append({"template": "Props_FlyKnify", "position": [-3 + math.sin(math.radians(a)) * 1.0, 1.0,
                                                                 -2 + math.cos(math.radians(a)) * 1.0],
                     "rotation": [-90, a, 0]})
    for i, (t, x, z) in enumerate((("PropsPick_Hp_1", 2.5, -3), ("PropsPick_Exp_5", -1.5, -8.5),
                                   ("PropsPick_Gold_7", 3, -8), ("PropsPick_SpAdd_3", 1.5, 0.5))):
        objs.append({"template": t, "position": [x, 0, z]})
    objs.append({"template": "Fx_roleMove", "position": [0.3, 0.1, -6.5], "age": 0.15})
    objs.append({"template": "Fx_useSkill", "position": [-3, 0, -2], "age": 0.2})
    s["moment_props"] = {"frames": 60, "width": 540, "height": 960, "camera": battle_cam(0, -4.5), "objects": objs}
    return s


def run(out, names):
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, ARENA_CONTENT_DIR=os.path.join(ROOT, "content"))
    for name, shot in shots().items():
        if names and not any(name.startswith(n) for n in names):
            continue
        path = os.path.join(out, name + ".json")
        with open(path, "w") as f:
            json.dump(shot, f)
        png = os.path.join(out, name + ".png")
        r = subprocess.run([PREVIEW, path, png], env=env, capture_output=True, text=True, timeout=120)
        errs = [l for l in (r.stdout + r.stderr).splitlines() if " E " in l or " W " in l]
        print(name, "ok" if r.returncode == 0 else "FAILED", *errs[:5], sep="\n  " if errs else " ")


if __name__ == "__main__":
    run(sys.argv[1], sys.argv[2:])

"""Keyframed clips written as a list of poses.

A pose is a dict: "joint" -> Euler degrees [x, y, z] (rotation) or
"joint@p" -> local position. A clip is a list of (time, pose, easing) keys; a
channel missing from a key keeps its value from the key before (the first key
starts from the rest pose), so each key only says what changes.
"""

from rig import JOINTS


class Rest:
    def __init__(self, rot, pos):
        self.rot = rot    # joint -> [x,y,z]
        self.pos = pos    # joint -> [x,y,z]

    def value(self, ch):
        if ch.endswith("@p"):
            return list(self.pos[ch[:-2]])
        return list(self.rot.get(ch, [0, 0, 0]))


def clip(rest, paths, length, keys, events=(), loop=False):
    channels = []
    for _, pose, _ in keys:
        for ch in pose:
            if ch not in channels:
                channels.append(ch)
    tracks = {}
    for ch in channels:
        cur = rest.value(ch)
        seq = []
        for t, pose, ease in keys:
            if ch in pose:
                cur = list(pose[ch])
            k = [round(t, 4), [round(v, 3) for v in cur]]
            if ease and ease != "linear":
                k.append(ease)
            seq.append(k)
        joint, prop = (ch[:-2], "position") if ch.endswith("@p") else (ch, "rotation")
        tracks.setdefault(joint, {})[prop] = seq
    out_tracks = []
    for joint, props in tracks.items():
        t = {"path": paths[joint]}
        t.update(props)
        out_tracks.append(t)
    st = {"length": round(length, 4), "loop": loop, "tracks": out_tracks}
    if events:
        st["events"] = [{"time": round(t, 4), "name": n} for t, n in events]
    return st


def mirror(pose):
    """Left/right mirror of a pose (for walk cycles)."""
    out = {}
    for ch, v in pose.items():
        base = ch[:-2] if ch.endswith("@p") else ch
        suffix = "@p" if ch.endswith("@p") else ""
        if base.endswith("_L"):
            nb = base[:-2] + "_R"
        elif base.endswith("_R"):
            nb = base[:-2] + "_L"
        else:
            nb = base
        if suffix:
            out[nb + suffix] = [-v[0], v[1], v[2]]
        else:
            out[nb] = [v[0], -v[1], -v[2]]
    return out


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


# ------------------------------------------------------------------ shared motions

def common_states(rest, paths, style):
    """idle, move, beHit, behit_fly, behit_idle, die for one hero.

    style: dict of tuning values: stride (deg), arm_swing, bob, idle_pose (pose
    merged into every key), walk_len (s), crouch."""
    R = rest.rot
    P = rest.pos
    hips_p = P["hips"]
    stance = style.get("stance", {})
    stride = style.get("stride", 34)
    swing = style.get("arm_swing", 28)
    bob = style.get("bob", 0.05)
    wl = style.get("walk_len", 0.62)
    lean = style.get("walk_lean", 8)

    def st(d):
        m = dict(stance)
        m.update(d)
        return m

    def hp(dy, dz=0.0):
        return [hips_p[0], hips_p[1] + dy, hips_p[2] + dz]

    states = {}
    # idle: breathing, weight shift
    states["idle"] = clip(rest, paths, 1.6, [
        (0.0, st({"hips@p": hp(0), "spine": add(R.get("spine", [0, 0, 0]), [0, 0, 0]),
                  "head": R.get("head", [0, 0, 0])}), None),
        (0.8, {"hips@p": hp(-0.025), "spine": add(R.get("spine", [0, 0, 0]), [3, 0, 0]),
               "head": add(R.get("head", [0, 0, 0]), [-3, 0, 0])}, "sine"),
        (1.6, {"hips@p": hp(0), "spine": R.get("spine", [0, 0, 0]), "head": R.get("head", [0, 0, 0])}, "sine"),
    ], loop=True)

    # move: a run cycle, right foot lands at 0, left at half
    arm_extra = style.get("walk_arms", True)
    a = {"hip_R": [-stride, 0, 0], "knee_R": [8, 0, 0], "hip_L": [stride * 0.9, 0, 0], "knee_L": [50, 0, 0],
         "spine": add(R.get("spine", [0, 0, 0]), [lean, -6, 0]), "hips@p": hp(-bob * 0.6)}
    if arm_extra:
        a.update({"shoulder_R": add(R.get("shoulder_R", [0, 0, 0]), [swing, 0, 0]),
                  "shoulder_L": add(R.get("shoulder_L", [0, 0, 0]), [-swing, 0, 0])})
    mid = {"hip_R": [stride * 0.2, 0, 0], "knee_R": [25, 0, 0], "hip_L": [-stride * 0.5, 0, 0], "knee_L": [70, 0, 0],
           "spine": add(R.get("spine", [0, 0, 0]), [lean, 0, 0]), "hips@p": hp(bob)}
    if arm_extra:
        mid.update({"shoulder_R": add(R.get("shoulder_R", [0, 0, 0]), [0, 0, 0]),
                    "shoulder_L": add(R.get("shoulder_L", [0, 0, 0]), [0, 0, 0])})
    b = mirror_pose(a, R, P)
    mid2 = mirror_pose(mid, R, P)
    states["move"] = clip(rest, paths, wl, [
        (0.0, st(a), None), (wl * 0.25, mid, "sine"), (wl * 0.5, b, "sine"), (wl * 0.75, mid2, "sine"),
        (wl, a, "sine")], events=[(0.0, "roleMove_RightEvent"), (wl * 0.5, "roleMove_LeftEvent")], loop=True)

    # beHit: a jolt backwards and recover; the stun timer also ends it
    jolt = {"spine": add(R.get("spine", [0, 0, 0]), [-22, 0, 0]), "head": add(R.get("head", [0, 0, 0]), [-18, 0, 0]),
            "shoulder_L": add(R.get("shoulder_L", [0, 0, 0]), [-30, 0, -25]),
            "shoulder_R": add(R.get("shoulder_R", [0, 0, 0]), [-30, 0, 25]),
            "hips@p": hp(-0.06, -0.08), "knee_L": [25, 0, 0], "knee_R": [25, 0, 0], "hip_L": [-15, 0, 0],
            "hip_R": [-15, 0, 0]}
    states["beHit"] = clip(rest, paths, 0.45, [
        (0.0, st({}), None), (0.07, jolt, "out"), (0.42, st({"spine": R.get("spine", [0, 0, 0]),
                                                             "head": R.get("head", [0, 0, 0]),
                                                             "shoulder_L": R.get("shoulder_L", [0, 0, 0]),
                                                             "shoulder_R": R.get("shoulder_R", [0, 0, 0]),
                                                             "hips@p": hp(0), "knee_L": [0, 0, 0],
                                                             "knee_R": [0, 0, 0], "hip_L": [0, 0, 0],
                                                             "hip_R": [0, 0, 0]}), "inOut")],
        events=[(0.43, "beHitEndEvent")])

    # behit_fly: thrown up and tumbling backwards (the fighter's body stays on the
    # ground; the model flies)
    M = style["model"]
    flail = {"shoulder_L": [-150, 0, -40], "shoulder_R": [-150, 0, 40], "elbow_L": [-30, 0, 0],
             "elbow_R": [-30, 0, 0], "hip_L": [-40, 0, 0], "hip_R": [-10, 0, 0], "knee_L": [60, 0, 0],
             "knee_R": [30, 0, 0], "spine": [-25, 0, 0], "head": [-20, 0, 0]}
    fly1 = dict(flail)
    fly1.update({M + "@p": [0, 1.4, -0.3], M: [-35, 0, 0]})
    fly2 = dict(flail)
    fly2.update({M + "@p": [0, 1.1, -0.5], M: [-60, 0, 0], "shoulder_L": [-120, 0, -60], "shoulder_R": [-120, 0, 60]})
    states["behit_fly"] = clip(rest, paths, 0.5, [
        (0.0, {M + "@p": [0, 0, 0], M: [0, 0, 0]}, None), (0.22, fly1, "out"), (0.5, fly2, "inOut")])

    # behit_idle: lands on the back, lies a moment, springs up
    lie = {M + "@p": [0, 0.18, -0.6], M: [-82, 0, 0], "shoulder_L": [-160, 0, -30], "shoulder_R": [-160, 0, 30],
           "hip_L": [-20, 0, 0], "hip_R": [-5, 0, 0], "knee_L": [40, 0, 0], "knee_R": [10, 0, 0],
           "spine": [0, 0, 0], "head": [10, 0, 0], "elbow_L": [0, 0, 0], "elbow_R": [0, 0, 0]}
    kneel = {M + "@p": [0, -0.25, -0.2], M: [10, 0, 0], "hip_L": [-80, 0, 0], "knee_L": [90, 0, 0],
             "hip_R": [20, 0, 0], "knee_R": [100, 0, 0], "spine": [25, 0, 0], "head": [-10, 0, 0],
             "shoulder_L": [-20, 0, -30], "shoulder_R": [-20, 0, 30]}
    up = {M + "@p": [0, 0, 0], M: [0, 0, 0], "hip_L": [0, 0, 0], "knee_L": [0, 0, 0], "hip_R": [0, 0, 0],
          "knee_R": [0, 0, 0], "spine": R.get("spine", [0, 0, 0]), "head": R.get("head", [0, 0, 0]),
          "shoulder_L": R.get("shoulder_L", [0, 0, 0]), "shoulder_R": R.get("shoulder_R", [0, 0, 0]),
          "elbow_L": R.get("elbow_L", [0, 0, 0]), "elbow_R": R.get("elbow_R", [0, 0, 0])}
    states["behit_idle"] = clip(rest, paths, 0.85, [
        (0.0, fly2, None), (0.14, lie, "in"), (0.22, dict(lie, **{M + "@p": [0, 0.1, -0.65]}), "backOut"),
        (0.45, lie, None), (0.62, kneel, "out"), (0.8, up, "backOut"), (0.85, up, None)],
        events=[(0.82, "behit_idleEndEvent")])

    # die: blown back, a bounce, stays down
    dead = {M + "@p": [0, 0.15, -1.0], M: [-88, 0, 12], "shoulder_L": [-170, 0, -50], "shoulder_R": [-120, 0, 70],
            "hip_L": [-25, 0, 0], "hip_R": [5, 0, 0], "knee_L": [35, 0, 0], "knee_R": [5, 0, 0], "head": [20, 25, 0],
            "spine": [0, 0, 0], "elbow_L": [0, 0, 0], "elbow_R": [-20, 0, 0]}
    states["die"] = clip(rest, paths, 1.2, [
        (0.0, {M + "@p": [0, 0, 0], M: [0, 0, 0]}, None),
        (0.25, dict(fly1, **{M + "@p": [0, 1.0, -0.6], M: [-50, 0, 5]}), "out"),
        (0.55, dead, "in"), (0.68, dict(dead, **{M + "@p": [0, 0.32, -1.15]}), "out"),
        (0.85, dead, "in"), (1.2, dead, None)])
    return states


def mirror_pose(pose, R, P):
    out = {}
    for ch, v in pose.items():
        if ch.endswith("@p"):
            out[ch] = v
            continue
        if ch.endswith("_L"):
            nb = ch[:-2] + "_R"
        elif ch.endswith("_R"):
            nb = ch[:-2] + "_L"
        else:
            out[ch] = [v[0], -v[1], -v[2]]
            continue
        # swap limb values, keeping each side's own rest sideways tilt
        rv = R.get(ch, [0, 0, 0])
        rn = R.get(nb, [0, 0, 0])
        delta = [v[0] - rv[0], v[1] - rv[1], v[2] - rv[2]]
        out[nb] = [rn[0] + delta[0], rn[1] - delta[1], rn[2] - delta[2]]
    return out

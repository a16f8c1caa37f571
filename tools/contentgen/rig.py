"""A low-poly humanoid built from primitives, with named joints the clips animate.

Joint tree (every name unique inside a hero):

  <model>                 whole-body motion (knock-up, fall); Ombrel's is "ombrel"
    hips                  pelvis height; bob
      spine               lean and twist
        head
        shoulder_L / shoulder_R
          elbow_L / elbow_R
            hand_L / hand_R   weapons hang here
      hip_L / hip_R
        knee_L / knee_R

Rest pose: arms hang along -y, legs along -y, the figure faces +z.
Pitch (x) swings a hanging limb: negative x brings it forward (+z), positive back.
"""

from lib import node, mesh, glow

# Primitive shapes and their natural sizes (the renderer's unit meshes).
CUBE = "cube"          # 1 x 1 x 1, centred
SPHERE = "sphere"      # diameter 1, centred
CYL = "cylinder"       # diameter 1, height 1 along y, centred
CONE = "cone"          # base diameter 1 at y = -0.5, apex at y = +0.5
CAPSULE = "capsule"    # diameter 1, height 2 along y, centred
CYL_H = 1.0
CAPSULE_H = 2.0


def box(name, color, size, pos=(0, 0, 0), rot=(0, 0, 0), **kw):
    return mesh(name, CUBE, color, pos, rot, list(size), **kw)


def ball(name, color, diameter, pos=(0, 0, 0), rot=(0, 0, 0), squash=(1, 1, 1), **kw):
    return mesh(name, SPHERE, color, pos, rot, [diameter * squash[0], diameter * squash[1], diameter * squash[2]], **kw)


def cyl(name, color, radius, height, pos=(0, 0, 0), rot=(0, 0, 0), rz=None, **kw):
    return mesh(name, CYL, color, pos, rot, [radius * 2, height / CYL_H, (rz if rz else radius) * 2], **kw)


def cone(name, color, radius, height, pos=(0, 0, 0), rot=(0, 0, 0), rz=None, **kw):
    return mesh(name, CONE, color, pos, rot, [radius * 2, height, (rz if rz else radius) * 2], **kw)


def capsule(name, color, radius, height, pos=(0, 0, 0), rot=(0, 0, 0), rz=None, **kw):
    # height: end to end
    return mesh(name, CAPSULE, color, pos, rot, [radius * 2, height / CAPSULE_H, (rz if rz else radius) * 2], **kw)


class Body:
    """Proportions of one hero (metres)."""

    def __init__(self, **kw):
        self.hip_h = 0.92        # hip joint above the ground
        self.pelvis = (0.34, 0.18, 0.24)
        self.torso = (0.5, 0.52, 0.3)    # chest block w, h, d
        self.waist = 0.8                 # waist width as fraction of chest
        self.shoulder_w = 0.33           # shoulder joint |x|
        self.head_r = 0.17
        self.neck = 0.06
        self.upper_arm = 0.3
        self.fore_arm = 0.28
        self.arm_r = 0.065
        self.hand_r = 0.075
        self.hip_w = 0.12
        self.thigh = 0.44
        self.shin = 0.42
        self.leg_r = 0.085
        self.foot = (0.13, 0.08, 0.26)
        self.__dict__.update(kw)


def build_humanoid(b, pal, model_name="model", extras=None):
    """Returns (model node, joint-name -> path under the root).

    pal: dict with skin, cloth, cloth2, armor, trim, boots, glow (RGBA lists).
    extras: dict joint -> list of extra child nodes (weapons, hats, capes...)."""
    extras = extras or {}
    paths = {}

    def joint(name, pos, kids, rot=(0, 0, 0)):
        return (name, pos, rot, kids)

    tw, th, td = b.torso
    # arms
    def arm(side):
        sx = -1 if side == "L" else 1
        hand = node("hand_" + side, (0, -b.fore_arm, 0), None, None, None,
                    [ball("fist_" + side, pal["skin"], b.hand_r * 2)] + extras.get("hand_" + side, []))
        elbow = node("elbow_" + side, (0, -b.upper_arm, 0), None, None, None,
                     [capsule("forearm_" + side, pal["cloth2"], b.arm_r * 0.95, b.fore_arm + b.arm_r,
                              (0, -b.fore_arm / 2, 0)),
                      cyl("bracer_" + side, pal["trim"], b.arm_r * 1.15, b.fore_arm * 0.35,
                          (0, -b.fore_arm * 0.7, 0))] + extras.get("elbow_" + side, []) + [hand])
        shoulder = node("shoulder_" + side, (sx * b.shoulder_w, th - 0.07, 0), (0, 0, sx * 6), None, None,
                        [capsule("upperarm_" + side, pal["cloth"], b.arm_r, b.upper_arm + b.arm_r,
                                 (0, -b.upper_arm / 2, 0))] + extras.get("shoulder_" + side, []) + [elbow])
        return shoulder

    def leg(side):
        sx = -1 if side == "L" else 1
        fl, fh, fd = b.foot
        knee = node("knee_" + side, (0, -b.thigh, 0), None, None, None,
                    [capsule("shin_" + side, pal["cloth2"], b.leg_r * 0.9, b.shin + b.leg_r, (0, -b.shin / 2, 0)),
                     box("boot_" + side, pal["boots"], (fl, fh + 0.12, fd * 0.6), (0, -b.shin + 0.02, 0.0)),
                     box("foot_" + side, pal["boots"], (fl, fh, fd), (0, -b.shin - 0.02, fd * 0.3))]
                    + extras.get("knee_" + side, []))
        hip = node("hip_" + side, (sx * b.hip_w, -0.02, 0), None, None, None,
                   [capsule("thigh_" + side, pal["cloth"], b.leg_r, b.thigh + b.leg_r, (0, -b.thigh / 2, 0))]
                   + extras.get("hip_" + side, []) + [knee])
        return hip

    head = node("head", (0, th + b.neck, 0), None, getattr(b, "head_scale", 1.0), None,
                [ball("face", pal["skin"], b.head_r * 2, (0, b.head_r, 0)),
                 # eyes: two dark dots on +z so the facing reads from above
                 ball("eye_L", pal.get("eye", [0.08, 0.08, 0.1, 1]), b.head_r * 0.28,
                      (-b.head_r * 0.38, b.head_r * 1.05, b.head_r * 0.86), shadows=False),
                 ball("eye_R", pal.get("eye", [0.08, 0.08, 0.1, 1]), b.head_r * 0.28,
                      (b.head_r * 0.38, b.head_r * 1.05, b.head_r * 0.86), shadows=False)]
                + extras.get("head", []))
    spine = node("spine", (0, 0.06, 0), None, None, None,
                 [box("chest", pal["cloth"], (tw, th * 0.62, td), (0, th * 0.66, 0)),
                  box("belly", pal["cloth2"], (tw * b.waist, th * 0.42, td * 0.9), (0, th * 0.22, 0)),
                  cyl("neck", pal["skin"], b.head_r * 0.45, b.neck + 0.06, (0, th + b.neck / 2, 0))]
                 + extras.get("spine", []) + [head, arm("L"), arm("R")])
    pl, ph, pd = b.pelvis
    hips = node("hips", (0, b.hip_h, 0), None, None, None,
                [box("pelvis", pal["cloth2"], (pl, ph, pd), (0, 0.02, 0)),
                 box("belt", pal["trim"], (pl * 1.08, 0.06, pd * 1.08), (0, 0.09, 0))]
                + extras.get("hips", []) + [spine, leg("L"), leg("R")])
    model = node(model_name, None, None, None, None, [hips] + extras.get("model", []))

    # paths
    def walk(n, prefix):
        p = n["name"] if not prefix else prefix + "/" + n["name"]
        paths[n["name"]] = p
        for c in n.get("children", []):
            walk(c, p)
    walk(model, "")
    return model, paths


JOINTS = ["hips", "spine", "head", "shoulder_L", "elbow_L", "hand_L", "shoulder_R", "elbow_R", "hand_R",
          "hip_L", "knee_L", "hip_R", "knee_R"]

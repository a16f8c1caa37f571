"""Building blocks for the content generator: nodes, meshes, materials,
colliders, particles. Every component's JSON shape lives here, so a change of a
component's format is one edit."""

import json
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# Where the generated content goes: the repository's content/ unless gen.py --out
# names another folder (set before the other modules are imported).
CONTENT = os.path.join(ROOT, "content")
TEMPLATES = os.path.join(CONTENT, "templates")


def rgb(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [a]


def scale_rgb(c, k):
    return [round(min(1.0, c[0] * k), 3), round(min(1.0, c[1] * k), 3), round(min(1.0, c[2] * k), 3), c[3]]


def r3(v):
    return [round(float(x), 4) for x in v]


def node(name, pos=None, rot=None, scale=None, comps=None, children=None, layer=None, active=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if layer is not None:
        n["layer"] = layer
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        n["position"] = r3(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        n["rotation"] = r3(rot)
    if scale is not None:
        if isinstance(scale, (int, float)):
            scale = [scale, scale, scale]
        if any(abs(x - 1.0) > 1e-9 for x in scale):
            n["scale"] = r3(scale)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


# ---------------------------------------------------------------- materials

def material(color, emission=None, alpha=None, unlit=False, texture=None, tiling=None,
             additive=False, blend=None, shadows=None, receive=None):
    """Material properties, written flat on a MeshRenderer."""
    c = list(color)
    if alpha is not None:
        c = c[:3] + [alpha]
    m = {"color": r3(c)}
    if emission is not None:
        m["emission"] = r3(emission[:3])
    if blend:
        m["blend"] = blend
    elif additive:
        m["blend"] = "additive"
    elif c[3] < 1.0:
        m["blend"] = "alpha"
    if unlit:
        m["unlit"] = True
    if texture:
        m["texture"] = texture
    if tiling:
        m["textureScale"] = r3(tiling)
    if shadows is False:
        m["castShadows"] = False
    if receive is False:
        m["receiveShadows"] = False
    return m


def renderer(prim, mat, size=None, center=None, rotation=None, **extra):
    comp = {"type": "MeshRenderer", "mesh": prim}
    if size is not None:
        if isinstance(size, (int, float)):
            size = [size, size, size]
        if any(abs(x - 1.0) > 1e-9 for x in size):
            comp["size"] = r3(size)
    if center is not None and any(abs(x) > 1e-9 for x in center):
        comp["center"] = r3(center)
    if rotation is not None and any(abs(x) > 1e-9 for x in rotation):
        comp["rotation"] = r3(rotation)
    comp.update(mat)
    comp.update(extra)
    return comp


def mesh(name, prim, color, pos=(0, 0, 0), rot=(0, 0, 0), scale=1.0, children=None, shadows=True,
         layer=None, active=None, extra=None, ring=None, segments=None, center=None, **matargs):
    """One object showing one primitive; `scale` shapes the mesh only (via "size")."""
    if not shadows:
        matargs["shadows"] = False
    kw = {}
    if ring is not None:
        kw["radius"] = ring
    if segments is not None:
        kw["segments"] = segments
    comps = [renderer(prim, material(color, **matargs), size=scale, center=center, **kw)]
    if extra:
        comps += extra
    return node(name, pos, rot, None, comps, children, layer=layer, active=active)


def glow(name, prim, color, pos=(0, 0, 0), rot=(0, 0, 0), scale=1.0, alpha=0.8, children=None, active=None,
         ring=None, extra=None):
    """An unlit, additive shape: energy, magic, light."""
    c = list(color[:3]) + [alpha]
    return mesh(name, prim, c, pos, rot, scale, children=children, shadows=False, active=active,
                unlit=True, additive=True, ring=ring, extra=extra)


# ---------------------------------------------------------------- physics

def box_collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": r3(size)}
    if any(center):
        c["center"] = r3(center)
    if trigger:
        c["isTrigger"] = True
    return c


def sphere_collider(radius, center=(0, 0, 0), trigger=False):
    c = {"type": "SphereCollider", "radius": radius}
    if any(center):
        c["center"] = r3(center)
    if trigger:
        c["isTrigger"] = True
    return c


def capsule_collider(radius, height, center=(0, 0, 0), trigger=False):
    c = {"type": "CapsuleCollider", "radius": radius, "height": height}
    if any(center):
        c["center"] = r3(center)
    if trigger:
        c["isTrigger"] = True
    return c


def rigidbody(mass=1.0, kinematic=False, gravity=True, freeze_rotation=False, drag=None):
    c = {"type": "Rigidbody", "mass": mass}
    if kinematic:
        c["isKinematic"] = True
    if not gravity:
        c["useGravity"] = False
    if freeze_rotation:
        c["freezeRotation"] = True
    if drag is not None:
        c["drag"] = drag
    return c


# ---------------------------------------------------------------- particles

PARTICLE_SCALE = 1.6


def particles(color, color_end=None, rate=0.0, burst=0, life=0.6, speed=2.0, size=0.2, size_end=None,
              shape="sphere", radius=0.2, gravity=0.0, duration=0.5, loop=False, angle=None, drag=None,
              max_particles=None, blend=None, space=None, colors=None, sizes=None, bursts=None):
    """One particle emitter: `burst` particles at start plus `rate` per second for `duration`.
    Emitters play whenever their object becomes active, so pooled effects replay."""
    # billboards are seen from the battle camera ~17 m away: authored sizes are scaled up
    size = round(size * PARTICLE_SCALE, 3)
    if size_end is not None:
        size_end = round(size_end * PARTICLE_SCALE, 3)
    p = {"type": "ParticleEmitter", "loop": loop, "duration": duration, "rate": rate}
    if bursts:
        p["bursts"] = [{"time": t, "count": n} for t, n in bursts]
    elif burst:
        p["bursts"] = [{"time": 0, "count": burst}]
    p["lifetime"] = life
    p["speed"] = speed
    if sizes is not None:
        p["size"] = sizes
    elif size_end is not None:
        p["size"] = [size, size_end]
    else:
        p["size"] = size
    if colors is not None:
        p["color"] = [[t, r3(c)] for t, c in colors]
    elif color_end is not None:
        p["color"] = [[0, r3(color)], [1, r3(color_end)]]
    else:
        p["color"] = r3(color)
    if gravity:
        p["gravity"] = gravity
    if drag is not None:
        p["drag"] = drag
    p["shape"] = shape
    p["radius"] = radius
    if angle is not None:
        p["angle"] = angle
    if max_particles is not None:
        p["maxParticles"] = max_particles
    if blend:
        p["blend"] = blend
    if space:
        p["space"] = space
    return p


def emitter(name, pos=(0, 0, 0), rot=(0, 0, 0), active=None, **kw):
    return node(name, pos, rot, None, [particles(**kw)], active=active)


def fade(c, a=0.0):
    return list(c[:3]) + [a]


# ---------------------------------------------------------------- output

_written = {}


def write(folder, tmpl):
    name = tmpl["name"]
    if name in _written and _written[name] != folder:
        raise SystemExit(f"template name {name} used in {folder} and {_written[name]}")
    _written[name] = folder
    d = os.path.join(TEMPLATES, folder)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(tmpl, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


def written():
    return dict(_written)


def clean():
    for folder in ("Prefabs", "Prefabs_Role", "Prefabs_RoleSkill", "Prefabs_Props", "Prefabs_Fx"):
        d = os.path.join(TEMPLATES, folder)
        os.makedirs(d, exist_ok=True)
        for f in os.listdir(d):
            if f.endswith(".json"):
                os.remove(os.path.join(d, f))


def ring_points(n, radius, y=0.0, start_deg=0.0):
    pts = []
    for i in range(n):
        a = math.radians(start_deg + 360.0 * i / n)
        pts.append((math.sin(a) * radius, y, math.cos(a) * radius))
    return pts

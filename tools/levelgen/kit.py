"""Building blocks for content files: objects, components, template instances and a stable
JSON writer.

Every builder returns plain dicts and lists in the shape the content loader reads
(see DESIGN.md, "Content"). Numbers are rounded to 4 decimals so that regenerated files do not
change by float noise; the writer keeps key order and puts short arrays and objects on one
line, so the committed JSON stays readable and diffs stay small.
"""

import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")


def r4(v):
    """Rounds floats (also inside lists) to 4 decimals; -0.0 becomes 0."""
    if isinstance(v, float):
        v = round(v, 4)
        if v == 0:
            v = 0
        if v == int(v) and abs(v) < 1e9:
            return int(v)
        return v
    if isinstance(v, (list, tuple)):
        return [r4(x) for x in v]
    if isinstance(v, dict):
        return {k: r4(x) for k, x in v.items()}
    return v


def comp(type_name, enabled=None, **fields):
    """A component entry: {"type": T, field: value, ...}; fields keep the given order."""
    c = {"type": type_name}
    if enabled is not None:
        c["enabled"] = enabled
    for k, v in fields.items():
        c[k] = r4(v)
    return c


def _place(o, pos, rot, scale):
    """Adds the local placement keys that are given."""
    if pos is not None:
        o["position"] = r4(list(pos))
    if rot is not None:
        o["rotation"] = r4(list(rot))
    if scale is not None:
        o["scale"] = r4(list(scale))


def obj(name, components=(), children=(), id=None, tag=None, layer=None, active=None,
        pos=None, rot=None, scale=None):
    """A plain object. pos/rot/scale are local; rot is Euler degrees."""
    o = {}
    if id is not None:
        o["id"] = id
    o["name"] = name
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    _place(o, pos, rot, scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def inst(template, id=None, name=None, pos=None, rot=None, scale=None, active=None,
         overrides=None):
    """A template instance. `overrides` maps an inner id ("" for the root) to changes:
    {"active": ..., "name": ..., "position": ..., "components": {"Type": {"Field": v}}}."""
    o = {}
    if id is not None:
        o["id"] = id
    o["template"] = template
    if name is not None:
        o["name"] = name
    if active is not None:
        o["active"] = active
    _place(o, pos, rot, scale)
    if overrides:
        o["overrides"] = r4(overrides)
    return o


def override(target_overrides, inner, component=None, **fields):
    """Adds field values for `component` on inner object `inner` to an overrides dict."""
    entry = target_overrides.setdefault(inner, {})
    if component is None:
        entry.update(fields)
        return target_overrides
    comps = entry.setdefault("components", {})
    comps.setdefault(component, {}).update(fields)
    return target_overrides


# ---- sound ------------------------------------------------------------------------------------

def mute_effects(tree):
    """Gives every object of `tree` (an object, or a scene's list of objects) that carries a
    sound-effect source (a SoundSource not marked music) an SfxMuter, last among its components
    so that its start-up mute comes after any sound its neighbours play as they start. Objects
    that already have one are left alone. Returns `tree`."""
    nodes = list(tree) if isinstance(tree, list) else [tree]
    while nodes:
        o = nodes.pop()
        comps = o.get("components", [])
        types = [c["type"] for c in comps]
        effect = any(c["type"] == "SoundSource" and not c.get("music") for c in comps)
        if effect and "SfxMuter" not in types:
            comps.append(comp("SfxMuter"))
        nodes.extend(o.get("children", []))
    return tree


# ---- solid geometry ---------------------------------------------------------------------------

def solid(name, pos, scale, color, emissive=None, mesh="cube", rot=None, tag="Mesh", id=None,
          texture=None, collider=True, restitution=None, friction=None):
    """Static level geometry: a drawn primitive with a box collider, tagged "Mesh"."""
    mr = {"mesh": mesh, "color": color}
    if emissive is not None:
        mr["emissive"] = emissive
    if texture is not None:
        mr["texture"] = texture
    mr["shadow"] = False
    comps = [comp("MeshRenderer", **mr)]
    if collider:
        bc = {}
        if restitution is not None:
            bc["restitution"] = restitution
        if friction is not None:
            bc["friction"] = friction
        comps.append(comp("BoxCollider", **bc))
    return obj(name, comps, id=id, tag=tag if collider else None, pos=pos, rot=rot, scale=scale)


def deco(name, pos, scale, color, emissive=None, mesh="cube", rot=None, id=None, active=None):
    """A drawn primitive without a collider (trim, light strips, fixtures)."""
    mr = {"mesh": mesh, "color": color}
    if emissive is not None:
        mr["emissive"] = emissive
    mr["shadow"] = False
    return obj(name, [comp("MeshRenderer", **mr)], id=id, pos=pos, rot=rot, scale=scale,
               active=active)


def flare(name, pos, color, brightness=1.0, size=3.0, id=None, active=None, extra=()):
    return obj(name, [comp("LensFlare", brightness=brightness, color=color, size=size)] + list(extra),
               id=id, pos=pos, active=active)


def ui_rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    """A UI rectangle; values equal to the engine's defaults are left out."""
    if anchor_max is None:
        anchor_max = anchor_min
    f = {}
    if list(anchor_min) != [0.5, 0.5]:
        f["anchor_min"] = list(anchor_min)
    if list(anchor_max) != [0.5, 0.5]:
        f["anchor_max"] = list(anchor_max)
    if list(pivot) != [0.5, 0.5]:
        f["pivot"] = list(pivot)
    if list(pos) != [0, 0]:
        f["position"] = list(pos)
    f["size"] = list(size)
    return comp("RectTransform", **f)


def ui_full():
    """A rectangle covering its parent."""
    return comp("RectTransform", anchor_min=[0, 0], anchor_max=[1, 1], size=[0, 0])


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(len(a))]


def scale_rgb(c, k):
    return [min(1.0, c[0] * k), min(1.0, c[1] * k), min(1.0, c[2] * k)] + list(c[3:])


def ring(n, radius, phase_deg=0.0):
    """Angles (degrees) and (x, y) offsets of n points on a circle."""
    out = []
    for i in range(n):
        a = phase_deg + 360.0 * i / n
        out.append((a, radius * math.cos(math.radians(a)), radius * math.sin(math.radians(a))))
    return out


# ---- writing ----------------------------------------------------------------------------------

def _dump(v, indent, lead=0, width=118):
    """JSON text of v at `indent`; `lead` counts the characters already on the line."""
    flat = json.dumps(v, separators=(", ", ": "))
    if indent + lead + len(flat) <= width or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        items = [pad + _dump(x, indent + 2, 0, width) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, x in v.items():
        key = json.dumps(k) + ": "
        items.append(pad + key + _dump(x, indent + 2, len(key), width))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def json_text(data):
    """The committed text of a content file."""
    return _dump(data, 0) + "\n"


def write_json(rel_path, data, check=False, root=CONTENT):
    """Writes <root>/<rel_path> (root: content/); returns True when the file changed. With
    check, writes nothing and returns True when the file on disk differs from what would be
    written."""
    path = os.path.join(root, rel_path)
    text = json_text(data)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old == text:
        return False
    if check:
        return True
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return True


def with_schema(path, schema, data):
    """`data` naming its schema (content/schema/<schema>) first, as a path from `path`."""
    up = "../" * path.count("/")
    return dict([("$schema", up + "schema/" + schema)] + list(data.items()))


def write_generated(builders, data, check=False, schema=None):
    """Writes content files: `builders` maps a path to a function returning its JSON data (a
    template: its sound-effect sources get their muters, see mute_effects; with `schema`, it
    names content/schema/<schema> first), `data` maps a path to the data itself. Returns the
    paths that changed (with check: that differ, unwritten)."""
    changed = []
    for path, build in builders.items():
        tree = mute_effects(build())
        if schema:
            tree = with_schema(path, schema, tree)
        if write_json(path, tree, check):
            changed.append(path)
    for path, value in data.items():
        if write_json(path, value, check):
            changed.append(path)
    return changed

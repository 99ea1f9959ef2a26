"""Small mesh builders and a glTF 2.0 writer for the generated characters and props.

Meshes are built in glTF's own axes (right-handed, y up, counter-clockwise front faces); the
engine mirrors z when it loads them, so a character that should face the engine's +z faces -z here.
Standard library only; output is the same on every run."""
import base64, json, math, struct


class Mesh:
    def __init__(self, name):
        self.name = name
        self.positions, self.normals, self.colours, self.indices = [], [], [], []
        self.targets = []  # (name, [displacement per vertex])

    def add(self, other, offset=(0.0, 0.0, 0.0), scale=(1.0, 1.0, 1.0)):
        base = len(self.positions)
        for p in other.positions:
            self.positions.append(tuple(p[i] * scale[i] + offset[i] for i in range(3)))
        for n in other.normals:
            m = [n[i] / scale[i] for i in range(3)]
            l = math.sqrt(sum(c * c for c in m)) or 1.0
            self.normals.append(tuple(c / l for c in m))
        self.colours += other.colours
        self.indices += [i + base for i in other.indices]
        return self


def _orient(mesh, centre):
    """Turns every triangle counter-clockwise seen from outside (away from `centre`)."""
    idx = mesh.indices
    for t in range(0, len(idx), 3):
        a, b, c = (mesh.positions[idx[t + k]] for k in range(3))
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        mid = [(a[i] + b[i] + c[i]) / 3.0 - centre[i] for i in range(3)]
        if sum(n[i] * mid[i] for i in range(3)) < 0:
            idx[t + 1], idx[t + 2] = idx[t + 2], idx[t + 1]


def sphere(name, radii=(1.0, 1.0, 1.0), rings=12, segments=18, colour=(1, 1, 1, 1)):
    m = Mesh(name)
    for r in range(rings + 1):
        th = math.pi * r / rings
        for s in range(segments + 1):
            ph = 2.0 * math.pi * s / segments
            n = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
            m.positions.append(tuple(n[i] * radii[i] for i in range(3)))
            g = [n[i] / radii[i] for i in range(3)]
            l = math.sqrt(sum(c * c for c in g)) or 1.0
            m.normals.append(tuple(c / l for c in g))
            m.colours.append(colour)
    for r in range(rings):
        for s in range(segments):
            a = r * (segments + 1) + s
            b = a + segments + 1
            if r > 0:
                m.indices += [a, b, a + 1]
            if r < rings - 1:
                m.indices += [a + 1, b, b + 1]
    _orient(m, (0.0, 0.0, 0.0))
    return m


def cone(name, radius, height, segments=10, colour=(1, 1, 1, 1)):
    """Base at y = 0, tip at y = height; faceted (flat-shaded) for a low-poly look."""
    m = Mesh(name)
    slope = radius / height
    for s in range(segments):
        a0 = 2.0 * math.pi * s / segments
        a1 = 2.0 * math.pi * (s + 1) / segments
        am = 0.5 * (a0 + a1)
        p0 = (radius * math.cos(a0), 0.0, radius * math.sin(a0))
        p1 = (radius * math.cos(a1), 0.0, radius * math.sin(a1))
        tip = (0.0, height, 0.0)
        n = (math.cos(am), slope, math.sin(am))
        l = math.sqrt(sum(c * c for c in n))
        n = tuple(c / l for c in n)
        base = len(m.positions)
        m.positions += [p0, p1, tip]
        m.normals += [n, n, n]
        m.colours += [colour] * 3
        m.indices += [base, base + 1, base + 2]
        # base cap
        base = len(m.positions)
        m.positions += [p0, p1, (0.0, 0.0, 0.0)]
        m.normals += [(0.0, -1.0, 0.0)] * 3
        m.colours += [colour] * 3
        m.indices += [base, base + 1, base + 2]
    _orient(m, (0.0, height * 0.3, 0.0))
    _fix_flat_normals(m)
    return m


def cylinder(name, radius, y0, y1, segments=12, colour=(1, 1, 1, 1)):
    m = Mesh(name)
    for s in range(segments + 1):
        a = 2.0 * math.pi * s / segments
        n = (math.cos(a), 0.0, math.sin(a))
        m.positions += [(radius * n[0], y0, radius * n[2]), (radius * n[0], y1, radius * n[2])]
        m.normals += [n, n]
        m.colours += [colour] * 2
    for s in range(segments):
        a = 2 * s
        m.indices += [a, a + 1, a + 2, a + 1, a + 3, a + 2]
    for y, ny in ((y0, -1.0), (y1, 1.0)):
        centre = len(m.positions)
        m.positions.append((0.0, y, 0.0))
        m.normals.append((0.0, ny, 0.0))
        m.colours.append(colour)
        ring = len(m.positions)
        for s in range(segments + 1):
            a = 2.0 * math.pi * s / segments
            m.positions.append((radius * math.cos(a), y, radius * math.sin(a)))
            m.normals.append((0.0, ny, 0.0))
            m.colours.append(colour)
        for s in range(segments):
            m.indices += [centre, ring + s, ring + s + 1]
    _orient(m, (0.0, 0.5 * (y0 + y1), 0.0))
    return m


def box(name, size=(1.0, 1.0, 1.0), centre=(0.0, 0.0, 0.0), colour=(1, 1, 1, 1)):
    m = Mesh(name)
    hx, hy, hz = (s * 0.5 for s in size)
    for axis in range(3):
        for sign in (-1.0, 1.0):
            n = [0.0, 0.0, 0.0]
            n[axis] = sign
            u = [0.0, 0.0, 0.0]
            v = [0.0, 0.0, 0.0]
            u[(axis + 1) % 3] = 1.0
            v[(axis + 2) % 3] = 1.0
            half = (hx, hy, hz)
            base = len(m.positions)
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [centre[i] + n[i] * half[i] + u[i] * du * half[i] + v[i] * dv * half[i] for i in range(3)]
                m.positions.append(tuple(p))
                m.normals.append(tuple(n))
                m.colours.append(colour)
            m.indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    _orient(m, centre)
    return m


def prism_roof(name, width, depth, height, colour=(1, 1, 1, 1)):
    """A gable roof along z: base rectangle at y = 0, ridge at y = height."""
    m = Mesh(name)
    hx, hz = width * 0.5, depth * 0.5
    faces = [
        [(-hx, 0, -hz), (0, height, -hz), (0, height, hz), (-hx, 0, hz)],
        [(hx, 0, -hz), (hx, 0, hz), (0, height, hz), (0, height, -hz)],
        [(-hx, 0, -hz), (hx, 0, -hz), (0, height, -hz)],
        [(-hx, 0, hz), (0, height, hz), (hx, 0, hz)],
    ]
    for f in faces:
        a, b, c = f[0], f[1], f[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        l = math.sqrt(sum(x * x for x in n)) or 1.0
        n = tuple(x / l for x in n)
        base = len(m.positions)
        for p in f:
            m.positions.append(tuple(float(x) for x in p))
            m.normals.append(n)
            m.colours.append(colour)
        for k in range(1, len(f) - 1):
            m.indices += [base, base + k, base + k + 1]
    _orient(m, (0.0, height * 0.3, 0.0))
    _fix_flat_normals(m)
    return m


def _fix_flat_normals(m):
    """Recomputes per-face normals of a mesh whose vertices are not shared between faces."""
    for t in range(0, len(m.indices), 3):
        a, b, c = (m.positions[m.indices[t + k]] for k in range(3))
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        l = math.sqrt(sum(x * x for x in n)) or 1.0
        for k in range(3):
            m.normals[m.indices[t + k]] = tuple(x / l for x in n)


def to_gltf(mesh, generator):
    n = len(mesh.positions)
    parts = []

    def pack(fmt, rows):
        return b"".join(struct.pack(fmt, *r) for r in rows)

    def bounds(rows):
        return [min(r[i] for r in rows) for i in range(3)], [max(r[i] for r in rows) for i in range(3)]

    def rounded(rows):
        return [tuple(round(c, 6) for c in r) for r in rows]

    positions = rounded(mesh.positions)
    normals = rounded(mesh.normals)
    parts.append(("POSITION", pack("<3f", positions), "VEC3", bounds(positions)))
    parts.append(("NORMAL", pack("<3f", normals), "VEC3", None))
    parts.append(("COLOR_0", pack("<4f", mesh.colours), "VEC4", None))
    targets = []
    for tname, disp in mesh.targets:
        d = rounded(disp)
        targets.append(len(parts))
        parts.append((tname, pack("<3f", d), "VEC3", bounds(d)))
    iblob = pack("<I", [(i,) for i in mesh.indices])
    data, views, accessors = b"", [], []
    for _, blob, kind, bb in parts:
        views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(blob), "target": 34962})
        acc = {"bufferView": len(views) - 1, "componentType": 5126, "count": n, "type": kind}
        if bb:
            acc["min"], acc["max"] = bb
        accessors.append(acc)
        data += blob
    views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(iblob), "target": 34963})
    accessors.append({"bufferView": len(views) - 1, "componentType": 5125, "count": len(mesh.indices),
                      "type": "SCALAR"})
    data += iblob
    primitive = {"attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2}, "indices": len(accessors) - 1}
    meshdef = {"name": mesh.name, "primitives": [primitive]}
    if mesh.targets:
        primitive["targets"] = [{"POSITION": t} for t in targets]
        meshdef["weights"] = [0.0] * len(targets)
        meshdef["extras"] = {"targetNames": [t[0] for t in mesh.targets]}
    return {
        "asset": {"version": "2.0", "generator": generator},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": mesh.name}],
        "meshes": [meshdef], "accessors": accessors, "bufferViews": views,
        "buffers": [{"byteLength": len(data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(data).decode()}],
    }


def write_json(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, sort_keys=False)
        f.write("\n")

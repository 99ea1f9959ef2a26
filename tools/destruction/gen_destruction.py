#!/usr/bin/env python3
"""Writes the destruction content: the wall-cube mesh and roof mesh (content/Models), the brick and
decoration materials (content/Materials), the wall-cube kinds, the three building sizes, the impact
effects, the smoke puff and the destruction managers (content/Prefabs/Destruction).

    python3 tools/destruction/gen_destruction.py content

Standard library only; the output is the same on every run.

Scale: one unit is one metre and every block is a 1.5 m cube (BLOCK). The cascade counts the
colliders that touch a sphere of 2 m round a block's centre: with 1.5 m blocks that is the block, its
four face neighbours and its four diagonal ones in a wall one block thick (9, it stays), but only 6 for a
block on the rim of a hole or on top of a wall (it falls). So each cascade eats a ring round every hole
within its reach and the top row, and a wall crumbles from where the creature hits it. With 1 m blocks
every block touches 13 or more others and no wall ever crumbles. Walls are one block thick (two for
the large building, which therefore does not crumble: it must be smashed)."""
import base64, json, os, struct, sys

def write(root, rel, doc):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")

# ---------------------------------------------------------------- meshes

def gltf(name, positions, normals, uvs, indices):
    blob = b"".join(struct.pack("<3f", *p) for p in positions)
    nblob = b"".join(struct.pack("<3f", *n) for n in normals)
    ublob = b"".join(struct.pack("<2f", *u) for u in uvs)
    iblob = b"".join(struct.pack("<H", i) for i in indices)
    iblob += b"\0" * (-len(iblob) % 4)
    data = blob + nblob + ublob + iblob
    views, offset = [], 0
    for part, target in ((blob, 34962), (nblob, 34962), (ublob, 34962), (iblob, 34963)):
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(part), "target": target})
        offset += len(part)
    xs = [p[0] for p in positions]; ys = [p[1] for p in positions]; zs = [p[2] for p in positions]
    return {
        "asset": {"version": "2.0", "generator": "tools/destruction/gen_destruction.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": name}],
        "meshes": [{"name": name, "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2},
                                                    "indices": 3}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": len(positions), "type": "VEC3",
             "min": [min(xs), min(ys), min(zs)], "max": [max(xs), max(ys), max(zs)]},
            {"bufferView": 1, "componentType": 5126, "count": len(positions), "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": len(positions), "type": "VEC2"},
            {"bufferView": 3, "componentType": 5123, "count": len(indices), "type": "SCALAR"},
        ],
        "bufferViews": views,
        "buffers": [{"byteLength": len(data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(data).decode()}],
    }

def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def norm(a):
    m = (a[0] ** 2 + a[1] ** 2 + a[2] ** 2) ** 0.5
    return (a[0] / m, a[1] / m, a[2] / m)

def polys_mesh(name, polys):
    """Flat-shaded mesh of convex polygons, each given counter-clockwise seen from outside."""
    positions, normals, uvs, indices = [], [], [], []
    for poly in polys:
        n = norm(cross(sub(poly[1], poly[0]), sub(poly[2], poly[0])))
        base = len(positions)
        for p in poly:
            positions.append(p)
            normals.append(n)
            # planar UVs on the face's dominant plane
            ax = max(range(3), key=lambda i: abs(n[i]))
            u, v = [p[i] for i in range(3) if i != ax]
            uvs.append((u + 0.5, v + 0.5))
        for i in range(1, len(poly) - 1):
            indices += [base, base + i, base + i + 1]
    return gltf(name, positions, normals, uvs, indices)

def cube():
    h = 0.5
    c = [(x, y, z) for x in (-h, h) for y in (-h, h) for z in (-h, h)]
    P = lambda x, y, z: c[(x > 0) * 4 + (y > 0) * 2 + (z > 0)]
    faces = [
        [P(h, -h, -h), P(h, h, -h), P(h, h, h), P(h, -h, h)],      # +x
        [P(-h, -h, h), P(-h, h, h), P(-h, h, -h), P(-h, -h, -h)],  # -x
        [P(-h, h, -h), P(-h, h, h), P(h, h, h), P(h, h, -h)],      # +y
        [P(-h, -h, h), P(-h, -h, -h), P(h, -h, -h), P(h, -h, h)],  # -y
        [P(h, -h, h), P(h, h, h), P(-h, h, h), P(-h, -h, h)],      # +z
        [P(-h, -h, -h), P(-h, h, -h), P(h, h, -h), P(h, -h, -h)],  # -z
    ]
    return polys_mesh("WallCube", faces)

def roof():
    # A gable roof on a 1 x 1 base, 1 high, ridge along x.
    h = 0.5
    a, b, c, d = (-h, 0, -h), (h, 0, -h), (h, 0, h), (-h, 0, h)
    r0, r1 = (-h, 1, 0), (h, 1, 0)
    faces = [
        [a, r0, r1, b],   # front slope (-z)
        [c, r1, r0, d],   # back slope (+z)
        [a, d, r0],       # gable -x
        [b, r1, c],       # gable +x
        [a, b, c, d],     # base
    ]
    return polys_mesh("Roof", faces)

# ---------------------------------------------------------------- materials

MATERIALS = {
    "Brick_Red": ("#B4533C", 0.08),
    "Brick_Cream": ("#E6D3A8", 0.08),
    "Brick_Slate": ("#7E8FA8", 0.10),
    "Chimney": ("#B4533C", 0.08),
    "Roof_Red": ("#7A3328", 0.15),
    "Roof_Grey": ("#55585F", 0.10),
    "Roof_Teal": ("#2F6D6A", 0.15),
    "Window": ("#9FD3F0", 0.80),
    "Door": ("#6B4226", 0.10),
    "Street": ("#6E7480", 0.05),
    "Grass": ("#7CB65A", 0.02),
    "Water": ("#3C8DC8", 0.70),
    "Smasher": ("#DB4D8C", 0.60),
}

# The walls' surfaces, drawn by the lit shader from the pieces' UVs (metres on each face, see
# game/destruction/BlockMesh): the pattern, and the colour of its joints. Each block's edges are
# bevelled (m_surfaceCell is the block's edge), so the pieces of a wall read as bricks coming apart.
SURFACES = {
    "Brick_Red": ("Brick", "#D9CBB4"),
    "Brick_Cream": ("Plaster", "#C9B68F"),
    "Brick_Slate": ("Stone", "#4E596B"),
}

def material(name, colour, smoothness):
    fields = {"m_shader": "Lit", "m_color": colour, "m_smoothness": smoothness}
    if name in SURFACES:
        pattern, joint = SURFACES[name]
        fields.update({"m_surface": pattern, "m_surfaceCell": BLOCK, "m_jointColor": joint})
    return {"type": "Material", "fields": fields}

# ---------------------------------------------------------------- wall cubes

# Edge of one block in metres; the buildings below are laid out in blocks and scaled by it.
BLOCK = 1.5

# identifier: (blocks along x, y, z, subdivisions x, y, z, material). 2^subdivisions blocks per axis.
CUBES = {
    "Brick8x4_Red": ((8, 4, 1), (3, 2, 0), "Brick_Red"),
    "Brick4x4_Red": ((4, 4, 1), (2, 2, 0), "Brick_Red"),
    "Brick8x8_Cream": ((8, 8, 1), (3, 3, 0), "Brick_Cream"),
    "Brick8x8x2_Slate": ((8, 8, 2), (3, 3, 1), "Brick_Slate"),
}

def wall_cube(ident, blocks, subdivisions, mat):
    size = [b * BLOCK for b in blocks]
    return {"objects": [
        {"id": "root", "name": "WallCube_" + ident, "components": [
            {"type": "CubeSlicer", "fields": {"m_identifier": ident, "m_object": "cube",
                                              "m_maxSubdivisions": list(subdivisions), "m_priority": 1}}]},
        {"id": "cube", "name": "Cube", "parent": "root", "layer": "Block", "tag": "Wall",
         "transform": {"m_localScale": list(size)},
         "components": [
             {"type": "MeshFilter", "fields": {"m_mesh": "Models/WallCube"}},
             {"type": "MeshRenderer", "fields": {"m_materials": ["Materials/" + mat]}},
             {"type": "BoxCollider", "fields": {"m_size": [1, 1, 1]}},
             # pieces weigh their share of the cube: 1 kg a block
             {"type": "Rigidbody", "fields": {"m_mass": float(blocks[0] * blocks[1] * blocks[2]), "m_isKinematic": True, "m_drag": 0.05,
                                              "m_angularDrag": 0.2}},
             {"type": "Block"},
             {"type": "Slicer", "fields": {"m_capMaterial": "Materials/" + mat}},
         ]},
    ]}

# ---------------------------------------------------------------- buildings

def prop(oid, parent, name, mat, pos, scale):
    """A window or door: decoration that a wall destroyer knocks loose (a kinematic body on "Walls")."""
    return {"id": oid, "name": name, "parent": parent, "layer": "Walls",
            "transform": {"m_localPosition": list(pos), "m_localScale": list(scale)},
            "components": [
                {"type": "MeshFilter", "fields": {"m_mesh": "Models/WallCube"}},
                {"type": "MeshRenderer", "fields": {"m_materials": ["Materials/" + mat], "m_castShadows": "Off"}},
                {"type": "BoxCollider", "fields": {"m_size": [1, 1, 1]}},
                {"type": "Rigidbody", "fields": {"m_mass": 0.5, "m_isKinematic": True}},
            ]}

def decoration_mesh(oid, parent, name, mesh, mat, pos, scale):
    """A roof or chimney: it stands on the walls, and a wall destroyer reaching it knocks it down."""
    collider = {"type": "BoxCollider", "fields": {"m_size": [1, 1, 1], "m_center": [0, 0.5, 0]}} if mesh == "Roof" \
        else {"type": "BoxCollider", "fields": {"m_size": [1, 1, 1]}}
    return {"id": oid, "name": name, "parent": parent, "layer": "Walls",
            "transform": {"m_localPosition": list(pos), "m_localScale": list(scale)},
            "components": [
                {"type": "MeshFilter", "fields": {"m_mesh": "Models/" + mesh}},
                {"type": "MeshRenderer", "fields": {"m_materials": ["Materials/" + mat]}},
                collider,
                {"type": "Rigidbody", "fields": {"m_mass": 5.0, "m_isKinematic": True}},
            ]}

def cube_at(oid, ident, pos, yaw=0):
    t = {"m_localPosition": list(pos)}
    if yaw:
        t["m_localRotation"] = [0, yaw, 0]
    return {"id": oid, "template": "Prefabs/Destruction/WallCube_" + ident, "parent": "root", "transform": t}

def scaled(objects):
    """The layouts below are in blocks: every position, and every decoration's size, times BLOCK."""
    for o in objects:
        t = o.get("transform", {})
        for key in ("m_localPosition", "m_localScale"):
            if key in t:
                t[key] = [round(v * BLOCK, 4) for v in t[key]]
    return objects

def building(name, size, walls, roof_parts, props, footprint):
    objects = [{"id": "root", "name": name, "components": [
        {"type": "Building", "fields": {"m_buildingSize": size, "m_destroyTolerance": 0.05,
                                        "m_constructionPositionOffset": [0, 0, -footprint[1] * BLOCK / 2 - 3]}}]}]
    walls = scaled(walls)
    roof_parts = scaled(roof_parts)
    props = scaled(props)
    objects += walls
    objects.append({"id": "deco", "name": "Decoration", "parent": "root",
                    "components": [{"type": "BuildingDecoration"}]})
    objects += roof_parts + props
    return {"objects": objects}

def windows(prefix, front_z, xs, ys, facing):
    out = []
    for i, x in enumerate(xs):
        for j, y in enumerate(ys):
            out.append(prop("%s%d%d" % (prefix, i, j), "deco", "Window", "Window",
                            (x, y, front_z + facing * 0.06), (1.2, 1.2, 0.1)))
    return out

def small():
    # 8 x 6 footprint, 4 high: 96 blocks.
    walls = [cube_at("front", "Brick8x4_Red", (0, 2, -2.5)), cube_at("back", "Brick8x4_Red", (0, 2, 2.5)),
             cube_at("left", "Brick4x4_Red", (-3.5, 2, 0), 90), cube_at("right", "Brick4x4_Red", (3.5, 2, 0), 90)]
    roof_parts = [decoration_mesh("roof", "deco", "Roof", "Roof", "Roof_Red", (0, 4, 0), (8.8, 2.6, 6.8))]
    props = [prop("door", "deco", "Door", "Door", (0, 1.1, -3.06), (1.4, 2.2, 0.1))]
    props += windows("wf", -3.0, (-2.6, 2.6), (2.2,), -1) + windows("wb", 3.0, (-2.0, 2.0), (2.2,), 1)
    return building("Building_Small", "SMALL", walls, roof_parts, props, (8, 6))

def medium():
    # 8 x 10 footprint, 8 high: 256 blocks.
    walls = [cube_at("front", "Brick8x8_Cream", (0, 4, -4.5)), cube_at("back", "Brick8x8_Cream", (0, 4, 4.5)),
             cube_at("left", "Brick8x8_Cream", (-3.5, 4, 0), 90), cube_at("right", "Brick8x8_Cream", (3.5, 4, 0), 90)]
    roof_parts = [decoration_mesh("roof", "deco", "Roof", "WallCube", "Roof_Grey", (0, 8.2, 0), (8.6, 0.4, 10.6)),
                  decoration_mesh("chimney", "deco", "Chimney", "WallCube", "Chimney", (2.2, 9.1, 2.5), (1.0, 1.6, 1.0))]
    props = [prop("door", "deco", "Door", "Door", (-2.0, 1.1, -5.06), (1.4, 2.2, 0.1))]
    props += windows("wf", -5.0, (1.5,), (2.2,), -1) + windows("wu", -5.0, (-2.0, 1.5), (5.6,), -1)
    props += windows("wb", 5.0, (-2.0, 2.0), (2.2, 5.6), 1)
    return building("Building_Medium", "MEDIUM", walls, roof_parts, props, (8, 10))

def large():
    # 16 x 12 footprint, 8 high, walls two blocks thick: 768 blocks.
    walls = [cube_at("front0", "Brick8x8x2_Slate", (-4, 4, -5)), cube_at("front1", "Brick8x8x2_Slate", (4, 4, -5)),
             cube_at("back0", "Brick8x8x2_Slate", (-4, 4, 5)), cube_at("back1", "Brick8x8x2_Slate", (4, 4, 5)),
             cube_at("left", "Brick8x8x2_Slate", (-7, 4, 0), 90), cube_at("right", "Brick8x8x2_Slate", (7, 4, 0), 90)]
    roof_parts = [decoration_mesh("roof", "deco", "Roof", "Roof", "Roof_Teal", (0, 8, 0), (16.8, 3.2, 12.8))]
    props = [prop("door0", "deco", "Door", "Door", (-1.0, 1.1, -6.06), (1.4, 2.2, 0.1)),
             prop("door1", "deco", "Door", "Door", (1.0, 1.1, -6.06), (1.4, 2.2, 0.1))]
    props += windows("wf", -6.0, (-5.5, -3.0, 3.0, 5.5), (2.4, 5.6), -1)
    props += windows("wb", 6.0, (-5.5, -2.0, 2.0, 5.5), (2.4, 5.6), 1)
    return building("Building_Large", "LARGE", walls, roof_parts, props, (16, 12))

# ---------------------------------------------------------------- effects

def gradient(colour_keys, alpha_keys):
    return {"m_colorKeys": [{"time": t, "color": c} for t, c in colour_keys],
            "m_alphaKeys": [{"time": t, "alpha": a} for t, a in alpha_keys]}

def particles(count, lifetime, speed, size, colour, colour2, gravity, shape, radius, angle,
              fade, grow, looping=False, rate=0.0, duration=1.0, max_particles=200):
    fields = {
        "m_main": {"duration": duration, "looping": looping, "startLifetime": {"min": lifetime[0], "max": lifetime[1]},
                   "startSpeed": {"min": speed[0], "max": speed[1]}, "startSize": {"min": size[0], "max": size[1]},
                   "startRotation": {"min": 0, "max": 360}, "startColor": colour, "startColor2": colour2,
                   "gravityModifier": gravity, "simulationSpace": "World", "playOnAwake": True,
                   "maxParticles": max_particles},
        "m_emission": {"enabled": True, "rateOverTime": rate,
                       "bursts": [{"time": 0, "count": count, "cycles": 1, "interval": 0.1}] if count else []},
        "m_shape": {"enabled": True, "shape": shape, "radius": radius, "angle": angle},
        "m_colorOverLifetime": {"enabled": True, "color": gradient([(0, "#FFFFFF"), (1, "#FFFFFF")], fade)},
        "m_sizeOverLifetime": {"enabled": True, "size": {"m_keys": [{"time": t, "value": v} for t, v in grow]}},
        "m_castShadows": "Off",
    }
    return fields

def impact(name, scale):
    dust = particles(int(14 * scale), (0.8, 1.5), (1.0 * scale, 2.6 * scale), (0.8 * scale, 1.6 * scale),
                     "#D9CDB8", "#A8998A", -0.05, "Hemisphere", 0.6 * scale, 25,
                     [(0, 0.0), (0.1, 0.75), (1, 0.0)], [(0, 0.5), (1, 1.6)])
    chips = particles(int(12 * scale), (0.6, 1.1), (3.0, 6.5), (0.12, 0.26), "#B4533C", "#6E5A4C", 1.6,
                      "Hemisphere", 0.5 * scale, 25, [(0, 1.0), (0.8, 1.0), (1, 0.0)], [(0, 1.0), (1, 0.8)])
    return {"objects": [
        {"id": "root", "name": name, "components": [{"type": "ParticleSystem", "fields": dust}]},
        {"id": "chips", "name": "Chips", "parent": "root", "components": [{"type": "ParticleSystem", "fields": chips}]},
    ]}

def splash():
    spray = particles(40, (0.7, 1.3), (4.0, 8.0), (0.25, 0.6), "#E8F6FF", "#7CC0EE", 1.4, "Cone", 0.8, 18,
                      [(0, 0.9), (0.7, 0.7), (1, 0.0)], [(0, 0.6), (1, 1.3)])
    ring = particles(16, (0.5, 0.9), (1.5, 3.0), (0.8, 1.4), "#FFFFFF", "#BFE3F7", 0.0, "Hemisphere", 1.0, 80,
                     [(0, 0.7), (1, 0.0)], [(0, 0.4), (1, 2.0)])
    return {"objects": [
        {"id": "root", "name": "WaterSplash", "transform": {"m_localRotation": [0, 0, 0]},
         "components": [{"type": "ParticleSystem", "fields": spray}]},
        {"id": "ring", "name": "Foam", "parent": "root",
         "transform": {"m_localPosition": [0, -6.5, 0]},
         "components": [{"type": "ParticleSystem", "fields": ring}]},
    ]}

def smoke():
    puff = particles(2, (2.0, 3.2), (0.3, 0.8), (0.9, 1.5), "#8F8A85", "#C9C4BE", -0.04, "Sphere", 0.4, 25,
                     [(0, 0.0), (0.2, 0.55), (1, 0.0)], [(0, 0.6), (1, 2.2)], looping=True, rate=1.6,
                     duration=2.0, max_particles=40)
    return {"objects": [{"id": "root", "name": "SmokePuff", "components": [{"type": "ParticleSystem", "fields": puff}]}]}

def managers():
    return {"objects": [
        {"id": "root", "name": "Destruction"},
        {"id": "blocks", "name": "BlockManager", "parent": "root",
         "components": [{"type": "BlockManager", "fields": {"m_smokeSystem": "Prefabs/Destruction/SmokePuff"}}]},
        {"id": "impacts", "name": "ImpactPool", "parent": "root",
         "components": [{"type": "ImpactPool", "fields": {
             "m_smallBuildingParticle": "Prefabs/Destruction/Impact_Small",
             "m_mediumBuildingParticle": "Prefabs/Destruction/Impact_Medium",
             "m_largeBuildingParticle": "Prefabs/Destruction/Impact_Large",
             "m_waterSplashParticle": "Prefabs/Destruction/WaterSplash",
             "m_poolSize": 50}}]},
        {"id": "slicing", "name": "SliceableManager", "parent": "root", "components": [{"type": "SliceableManager"}]},
    ]}

def main(root):
    write(root, "Models/WallCube.gltf", cube())
    write(root, "Models/Roof.gltf", roof())
    for name, (colour, smooth) in MATERIALS.items():
        write(root, "Materials/%s.json" % name, material(name, colour, smooth))
    for ident, (size, subdivisions, mat) in CUBES.items():
        write(root, "Prefabs/Destruction/WallCube_%s.json" % ident, wall_cube(ident, size, subdivisions, mat))
    write(root, "Prefabs/Destruction/Building_Small.json", small())
    write(root, "Prefabs/Destruction/Building_Medium.json", medium())
    write(root, "Prefabs/Destruction/Building_Large.json", large())
    # impacts sized to the blocks they burst from
    write(root, "Prefabs/Destruction/Impact_Small.json", impact("Impact_Small", 1.0 * BLOCK))
    write(root, "Prefabs/Destruction/Impact_Medium.json", impact("Impact_Medium", 1.5 * BLOCK))
    write(root, "Prefabs/Destruction/Impact_Large.json", impact("Impact_Large", 2.2 * BLOCK))
    write(root, "Prefabs/Destruction/WaterSplash.json", splash())
    write(root, "Prefabs/Destruction/SmokePuff.json", smoke())
    write(root, "Prefabs/Destruction/DestructionManagers.json", managers())

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content")

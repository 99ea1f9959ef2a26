#!/usr/bin/env python3
"""Writes the stage ground patches (content/Models/Ground_*.gltf): a square of grass with a road,
its pavements and lane marks, as flat vertex-coloured quads (glTF 2.0, one embedded buffer).

    python3 tools/levels/ground_patches.py content/Models

Standard library only; the output is the same on every run."""
import base64, json, os, struct, sys

HALF = 40.0       # the patch is 80 x 80 units, centred on the stage root
ROAD = 4.0        # half width of a road
PAVEMENT = 1.5

def linear(hex_colour):
    # glTF vertex colours are linear; the palette is written as display colours.
    out = []
    for i in (1, 3, 5):
        c = int(hex_colour[i:i + 2], 16) / 255.0
        out.append(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
    return out + [1.0]

def patch(grass, road, pavement, mark, cross):
    quads = [(-HALF, HALF, -HALF, HALF, 0.0, grass)]
    def street(along_z):
        def q(a0, a1, b0, b1, y, c):
            quads.append((a0, a1, b0, b1, y, c) if along_z else (b0, b1, a0, a1, y, c))
        q(-ROAD - PAVEMENT, -ROAD, -HALF, HALF, 0.02, pavement)
        q(ROAD, ROAD + PAVEMENT, -HALF, HALF, 0.02, pavement)
        q(-ROAD, ROAD, -HALF, HALF, 0.03 if along_z else 0.035, road)
        z = -HALF + 1.0
        while z + 2.0 <= HALF:
            if not (cross and abs(z + 1.0) < ROAD + 1.0):
                q(-0.15, 0.15, z, z + 2.0, 0.045, mark)
            z += 4.0
    street(True)
    if cross:
        street(False)
    return quads

def gltf(quads):
    positions, normals, colours, indices = [], [], [], []
    for x0, x1, z0, z1, y, colour in quads:
        base = len(positions)
        positions += [(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1)]
        normals += [(0.0, 1.0, 0.0)] * 4
        colours += [colour] * 4
        indices += [base, base + 2, base + 1, base, base + 3, base + 2]  # counter-clockwise seen from above
    blob = b"".join(struct.pack("<3f", *p) for p in positions)
    nblob = b"".join(struct.pack("<3f", *n) for n in normals)
    cblob = b"".join(struct.pack("<4f", *c) for c in colours)
    iblob = b"".join(struct.pack("<H", i) for i in indices)
    iblob += b"\0" * (-len(iblob) % 4)
    data = blob + nblob + cblob + iblob
    views, offset = [], 0
    for part, target in ((blob, 34962), (nblob, 34962), (cblob, 34962), (iblob, 34963)):
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(part), "target": target})
        offset += len(part)
    n = len(positions)
    xs = [p[0] for p in positions]; ys = [p[1] for p in positions]; zs = [p[2] for p in positions]
    return {
        "asset": {"version": "2.0", "generator": "tools/levels/ground_patches.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": "Ground"}],
        "meshes": [{"name": "Ground", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2},
                                                      "indices": 3}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": n, "type": "VEC3",
             "min": [min(xs), min(ys), min(zs)], "max": [max(xs), max(ys), max(zs)]},
            {"bufferView": 1, "componentType": 5126, "count": n, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": n, "type": "VEC4"},
            {"bufferView": 3, "componentType": 5123, "count": len(indices), "type": "SCALAR"},
        ],
        "bufferViews": views,
        "buffers": [{"byteLength": len(data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(data).decode()}],
    }

TOWNS = {
    "Town1": dict(grass=linear("#7CC35A"), road=linear("#5B6473"), pavement=linear("#D8D2C4"), mark=linear("#F4F1E8")),
    "Town2": dict(grass=linear("#C9B458"), road=linear("#6A5F66"), pavement=linear("#E3D3BC"), mark=linear("#FFD866")),
}

def main(out):
    os.makedirs(out, exist_ok=True)
    for town, palette in TOWNS.items():
        for stage, cross in ((1, False), (2, True)):
            with open(os.path.join(out, "Ground_%s_Stage%d.gltf" % (town, stage)), "w") as f:
                json.dump(gltf(patch(cross=cross, **palette)), f, indent=1)
                f.write("\n")

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content/Models")

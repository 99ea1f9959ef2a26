#!/usr/bin/env python3
"""Writes the towns of the level list: each a stage scene (content/Scenes/TownN.json) with its ground
(content/Models/Ground_TownN.gltf), and the props' materials (content/Materials/Town*.json).

A town is a grid of streets. The city blocks between them hold rows of buildings of the three sizes
facing the streets (the destruction templates), with trees, lamp posts, parked cars and fences that
the creature knocks loose; one block is the plaza with the shop, the skip and the creature's start,
one is a park with a pond where rubble splashes and sinks. Invisible walls keep the creature in.
Later towns are bigger and denser.

    python3 tools/levels/towns.py content

Standard library only; the output is the same on every run (a seeded generator per town)."""
import json, math, os, random, sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "models"))
sys.path.insert(0, HERE)
from characters import mesh_parts, obj  # noqa: E402
from ground_patches import gltf, linear  # noqa: E402
from playground import look_euler, static_box  # noqa: E402
import town_life  # noqa: E402

SPACING = 56.0      # street centre to street centre
ROAD = 4.0          # half width of a road
PAVEMENT = 1.5
MARGIN = 6.0        # ground beyond the outer streets
CREATURE_SCALE = 1.4  # the creature as it starts in a town (its growth adds to this)
EDGE = ROAD + PAVEMENT + 0.5  # a city block's usable area starts this far from a street's centre
MAT_Z = -1.7            # the shop's doorway mat (its zone) from the shop's centre, towards its open front
MAT_SIZE = (3.0, 2.0, 1.2)

# Building footprints in metres (width along the street, depth away from it) and their block counts,
# as the destruction templates are made (1.5 m blocks).
BUILDINGS = {
    "SMALL": ("Prefabs/Destruction/Building_Small", (12.0, 9.0), 96),
    "MEDIUM": ("Prefabs/Destruction/Building_Medium", (12.0, 15.0), 256),
    "LARGE": ("Prefabs/Destruction/Building_Large", (24.0, 18.0), 768),
}

TOWNS = [
    # name, city blocks (x, z), mix of sizes (weights), plaza block, park block, palette, seed
    dict(name="Town1", blocks=(4, 3), mix={"SMALL": 5, "MEDIUM": 5, "LARGE": 1}, plaza=(1, 0), park=(3, 2),
         grass="#7CC35A", road="#5B6473", pavement="#D8D2C4", mark="#F4F1E8", plazaFloor="#E8DCC4", seed=11),
    dict(name="Town2", blocks=(4, 4), mix={"SMALL": 3, "MEDIUM": 5, "LARGE": 2}, plaza=(1, 0), park=(3, 3),
         grass="#9BCB5E", road="#646A78", pavement="#E3D3BC", mark="#FFD866", plazaFloor="#F0D9B5", seed=23),
    dict(name="Town3", blocks=(5, 4), mix={"SMALL": 2, "MEDIUM": 5, "LARGE": 3}, plaza=(2, 0), park=(0, 3),
         grass="#86BF6A", road="#585F6E", pavement="#D9D4CC", mark="#F4F1E8", plazaFloor="#E5D7C9", seed=37),
]

WATER = "#4FA8D8"
WATER_DEEP = "#3C8FC4"

PROP_MATERIALS = {
    "TownTrunk": "#8A5A3C", "TownLeaves": "#4FA34A", "TownLeavesLight": "#6CBF4E", "TownPole": "#4A4F5C",
    "TownLamp": "#FFF2B0", "TownCarRed": "#E2574C", "TownCarBlue": "#4C86E2", "TownCarYellow": "#F2C14E",
    "TownCarGlass": "#BFE3F2", "TownTyre": "#2B2E36", "TownFence": "#F5F1E6", "TownBench": "#B07A4F",
}
PROP_MATERIALS.update(town_life.MATERIALS)


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


class Town:
    def __init__(self, plan):
        self.plan = plan
        self.rng = random.Random(plan["seed"])
        nx, nz = plan["blocks"]
        self.nx, self.nz = nx, nz
        self.half_x = nx * SPACING / 2.0
        self.half_z = nz * SPACING / 2.0
        self.objs = []
        self.quads = []
        self.blocks = 0
        self.buildings = {"SMALL": 0, "MEDIUM": 0, "LARGE": 0}
        self.placed = []  # (x, z, size) of every building
        self.n = 0

    def uid(self, prefix):
        self.n += 1
        return "%s%d" % (prefix, self.n)

    # -------------------------------------------------------------- the grid
    def street_x(self, i):  # x of the i-th north-south street
        return -self.half_x + i * SPACING

    def street_z(self, j):
        return -self.half_z + j * SPACING

    def block_rect(self, i, j):
        """Usable rectangle (x0, x1, z0, z1) of city block (i, j)."""
        return (self.street_x(i) + EDGE, self.street_x(i + 1) - EDGE,
                self.street_z(j) + EDGE, self.street_z(j + 1) - EDGE)

    # -------------------------------------------------------------- ground
    def ground(self):
        s = self.plan
        gx, gz = self.half_x + MARGIN, self.half_z + MARGIN
        # The ground is drawn in the order of its quads (later over earlier): grass, then the
        # plaza and the park already listed, then pavements, roads and marks.
        self.quads.insert(0, (-gx, gx, -gz, gz, 0.0, linear(s["grass"])))
        road, pave, mark = linear(s["road"]), linear(s["pavement"]), linear(s["mark"])
        for i in range(self.nx + 1):
            x = self.street_x(i)
            self.quads.append((x - ROAD - PAVEMENT, x + ROAD + PAVEMENT, -gz, gz, 0.02, pave))
        for j in range(self.nz + 1):
            z = self.street_z(j)
            self.quads.append((-gx, gx, z - ROAD - PAVEMENT, z + ROAD + PAVEMENT, 0.021, pave))
        for i in range(self.nx + 1):
            x = self.street_x(i)
            self.quads.append((x - ROAD, x + ROAD, -gz, gz, 0.03, road))
        for j in range(self.nz + 1):
            z = self.street_z(j)
            self.quads.append((-gx, gx, z - ROAD, z + ROAD, 0.031, road))
        # lane marks between the crossings
        for i in range(self.nx + 1):
            x = self.street_x(i)
            for j in range(self.nz):
                z = self.street_z(j) + ROAD + 2.0
                while z + 2.0 <= self.street_z(j + 1) - ROAD - 2.0:
                    self.quads.append((x - 0.15, x + 0.15, z, z + 2.0, 0.04, mark))
                    z += 4.0
        for j in range(self.nz + 1):
            z = self.street_z(j)
            for i in range(self.nx):
                x = self.street_x(i) + ROAD + 2.0
                while x + 2.0 <= self.street_x(i + 1) - ROAD - 2.0:
                    self.quads.append((x, x + 2.0, z - 0.15, z + 0.15, 0.041, mark))
                    x += 4.0
        # physics: the ground (but not under the pond) and the walls round the town
        x0, x1, z0, z1 = self.pond
        boxes = [(-gx, x0, -gz, gz), (x1, gx, -gz, gz), (x0, x1, -gz, z0), (x0, x1, z1, gz)]
        self.objs.append(obj("ground", "Ground", "root", layer="Ground", components=[
            {"type": "MeshFilter", "fields": {"m_mesh": "Models/Ground_" + s["name"]}},
            {"type": "MeshRenderer", "fields": {"m_materials": ["Models/GroundMaterial"], "m_castShadows": "Off"}}]))
        for k, (a0, a1, b0, b1) in enumerate(boxes):
            self.objs.append(obj("groundCol%d" % k, "GroundCollider", "root", layer="Ground",
                                 pos=((a0 + a1) / 2, -0.5, (b0 + b1) / 2), components=[
                                     {"type": "BoxCollider", "fields": {"m_size": [a1 - a0, 1.0, b1 - b0]}}]))
        for k, (cx, cz, sx, sz) in enumerate(((0, -gz - 0.5, 2 * gx + 2, 1), (0, gz + 0.5, 2 * gx + 2, 1),
                                               (-gx - 0.5, 0, 1, 2 * gz + 2), (gx + 0.5, 0, 1, 2 * gz + 2))):
            self.objs.append(obj("bound%d" % k, "Bound", "root", layer="Walls", pos=(cx, 4.0, cz), components=[
                {"type": "BoxCollider", "fields": {"m_size": [sx, 8.0, sz]}}]))

    # -------------------------------------------------------------- buildings
    def pick_size(self, room):
        mix = {k: w for k, w in self.plan["mix"].items() if BUILDINGS[k][1][0] <= room}
        if not mix:
            return None
        total = sum(mix.values())
        r = self.rng.uniform(0, total)
        for k in sorted(mix):
            r -= mix[k]
            if r <= 0:
                return k
        return sorted(mix)[-1]

    def place_building(self, size, x, z, yaw):
        template = BUILDINGS[size][0]
        self.objs.append({"id": self.uid("b"), "template": template, "parent": "root",
                          "transform": {"m_localPosition": [round(x, 3), 0, round(z, 3)],
                                        "m_localRotation": [0, yaw, 0]}})
        self.blocks += BUILDINGS[size][2]
        self.buildings[size] += 1
        self.placed.append((x, z, size))

    def row(self, x0, x1, z_front, facing_south, depth_room):
        """Buildings along a street side from x0 to x1, their fronts on z_front."""
        x = x0
        while True:
            size = self.pick_size(x1 - x)
            if size is None:
                break
            w, d = BUILDINGS[size][1]
            if d > depth_room:
                size = "SMALL"
                w, d = BUILDINGS[size][1]
            cx = x + w / 2
            # a building's front (its door) is its local -z
            if facing_south:
                self.place_building(size, cx, z_front + d / 2, 0)
            else:
                self.place_building(size, cx, z_front - d / 2, 180)
            x += w + self.rng.choice((1.5, 2.0, 2.5))
        return x

    def city_block(self, i, j):
        x0, x1, z0, z1 = self.block_rect(i, j)
        depth_room = (z1 - z0) / 2 - 1.0
        self.row(x0 + 0.5, x1, z0 + 0.5, True, depth_room)
        self.row(x0 + 0.5, x1, z1 - 0.5, False, depth_room)
        # trees on the side streets' pavements
        for z in (z0 + 3, (z0 + z1) / 2, z1 - 3):
            if self.rng.random() < 0.7:
                self.tree(x0 - 1.2, z)
            if self.rng.random() < 0.7:
                self.tree(x1 + 1.2, z)

    # -------------------------------------------------------------- props (kinematic until knocked)
    def prop(self, name, x, z, yaw, size, mass, parts):
        pid = self.uid("p")
        self.objs.append(obj(pid, name, "root", layer="Walls", pos=(x, 0, z), rot=(0, yaw, 0), components=[
            {"type": "Rigidbody", "fields": {"m_mass": mass, "m_isKinematic": True, "m_drag": 0.2}},
            {"type": "BoxCollider", "fields": {"m_size": list(size), "m_center": [0, size[1] / 2, 0]}}]))
        for k, (pos, scale, mat, rot) in enumerate(parts):
            comps = mesh_parts("Props/Cube", mat)
            self.objs.append(obj("%s_%d" % (pid, k), name + "Part", pid, pos=pos, rot=rot, scale=scale,
                                 components=comps))

    def tree(self, x, z):
        h = self.rng.uniform(2.4, 3.4)
        leaves = self.rng.choice(("TownLeaves", "TownLeavesLight"))
        self.prop("Tree", x, z, self.rng.uniform(0, 90), (0.6, h + 1.6, 0.6), 150, [
            ((0, h / 2, 0), (0.35, h, 0.35), "TownTrunk", (0, 0, 0)),
            ((0, h + 0.4, 0), (1.9, 1.7, 1.9), leaves, (0, 45, 0)),
            ((0, h + 1.2, 0), (1.2, 1.0, 1.2), leaves, (0, 20, 0))])

    def lamp(self, x, z):
        self.prop("LampPost", x, z, 0, (0.3, 4.6, 0.3), 80, [
            ((0, 2.2, 0), (0.16, 4.4, 0.16), "TownPole", (0, 0, 0)),
            ((0, 4.45, 0), (0.5, 0.3, 0.5), "TownLamp", (0, 0, 0))])

    def car(self, x, z, yaw):
        colour = self.rng.choice(("TownCarRed", "TownCarBlue", "TownCarYellow"))
        self.prop("Car", x, z, yaw, (1.9, 1.6, 3.8), 900, [
            ((0, 0.55, 0), (1.8, 0.7, 3.7), colour, (0, 0, 0)),
            ((0, 1.15, -0.2), (1.5, 0.6, 1.9), "TownCarGlass", (0, 0, 0)),
            ((-0.85, 0.3, 1.2), (0.25, 0.6, 0.6), "TownTyre", (0, 0, 0)),
            ((0.85, 0.3, 1.2), (0.25, 0.6, 0.6), "TownTyre", (0, 0, 0)),
            ((-0.85, 0.3, -1.2), (0.25, 0.6, 0.6), "TownTyre", (0, 0, 0)),
            ((0.85, 0.3, -1.2), (0.25, 0.6, 0.6), "TownTyre", (0, 0, 0))])

    def fence(self, x, z, yaw, length):
        self.prop("Fence", x, z, yaw, (length, 0.9, 0.15), 40, [
            ((0, 0.75, 0), (length, 0.12, 0.08), "TownFence", (0, 0, 0)),
            ((0, 0.4, 0), (length, 0.12, 0.08), "TownFence", (0, 0, 0)),
            ((-length / 2 + 0.1, 0.45, 0), (0.12, 0.9, 0.12), "TownFence", (0, 0, 0)),
            ((length / 2 - 0.1, 0.45, 0), (0.12, 0.9, 0.12), "TownFence", (0, 0, 0))])

    def street_furniture(self):
        # lamp posts at the crossings' corners and cars parked along the streets
        for i in range(self.nx + 1):
            for j in range(self.nz + 1):
                if self.rng.random() < 0.6:
                    self.lamp(self.street_x(i) + ROAD + 0.7, self.street_z(j) + ROAD + 0.7)
        for i in range(self.nx + 1):
            x = self.street_x(i)
            for j in range(self.nz):
                if (i, j) in ((self.plan["plaza"][0], self.plan["plaza"][1]), (self.plan["plaza"][0] + 1, self.plan["plaza"][1])):
                    continue
                if self.rng.random() < 0.5:
                    z = self.rng.uniform(self.street_z(j) + ROAD + 6, self.street_z(j + 1) - ROAD - 6)
                    side = self.rng.choice((-1, 1))
                    self.car(x + side * (ROAD - 1.3), z, 0 if side > 0 else 180)

    # -------------------------------------------------------------- the park and the pond
    def park(self, i, j):
        x0, x1, z0, z1 = self.block_rect(i, j)
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        px, pz = (x1 - x0) * 0.28, (z1 - z0) * 0.25
        self.pond = (cx - px, cx + px, cz - pz, cz + pz)
        self.quads.append((cx - px - 0.6, cx + px + 0.6, cz - pz - 0.6, cz + pz + 0.6, 0.012, linear("#CDBF9C")))
        self.quads.append((cx - px, cx + px, cz - pz, cz + pz, 0.014, linear(WATER)))
        self.quads.append((cx - px * 0.6, cx + px * 0.6, cz - pz * 0.55, cz + pz * 0.55, 0.015, linear(WATER_DEEP)))
        # the water's surface: rubble that lands on it splashes and sinks
        self.objs.append(obj("water", "Pond", "root", layer="Water", pos=(cx, -0.5, cz), components=[
            {"type": "BoxCollider", "fields": {"m_size": [2 * px, 1.0, 2 * pz]}}]))
        for k in range(8):
            a = k / 8.0 * 2 * math.pi
            self.tree(cx + math.cos(a) * (px + 4.5), cz + math.sin(a) * (pz + 4.0))
        # a fence along the park's street sides
        n = int((x1 - x0) // 2.5)
        for k in range(n):
            fx = x0 + 1.25 + k * 2.5
            if abs(fx - cx) < 3:  # the gate
                continue
            self.fence(fx, z0 + 0.3, 0, 2.4)
            self.fence(fx, z1 - 0.3, 0, 2.4)

    # -------------------------------------------------------------- the plaza: shop, skip, start
    def plaza(self, i, j):
        s = self.plan
        x0, x1, z0, z1 = self.block_rect(i, j)
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        self.quads.append((x0 - 0.5, x1 + 0.5, z0 - 0.5, z1 + 0.5, 0.022, linear(s["plazaFloor"])))
        shop = (cx + 6.0, 0.0, z1 - 5.0)
        skip = (cx - 7.0, 0.0, z1 - 6.0)
        self.start = (cx, 0.0, z0 + 4.0)
        self.shop_spot = (shop[0], 0.0, shop[2] - 3.8)
        self.skip_at = skip
        # the skip: an open green box with yellow trim, its zone and the point the creature aims at;
        # its open side (the zone) faces the plaza's middle, where the creature comes from
        self.objs.append(obj("skip", "Skip", "root", pos=skip, rot=(0, -90, 0)))
        for k, (p, sz) in enumerate((((0, 0.1, 0), (3.2, 0.2, 2.2)), ((0, 0.75, -1.05), (3.2, 1.5, 0.12)),
                                     ((0, 0.75, 1.05), (3.2, 1.5, 0.12)), ((-1.55, 0.75, 0), (0.12, 1.5, 2.2)),
                                     ((1.55, 0.75, 0), (0.12, 1.5, 2.2)))):
            self.objs.append(static_box("skipWall%d" % k, "SkipSide", "skip", p, sz, "SkipGreen"))
        self.objs.append(static_box("skipTrimA", "Trim", "skip", (0, 1.52, -1.05), (3.3, 0.1, 0.18), "SkipTrim",
                                    collide=False))
        self.objs.append(static_box("skipTrimB", "Trim", "skip", (0, 1.52, 1.05), (3.3, 0.1, 0.18), "SkipTrim",
                                    collide=False))
        self.objs.append(obj("skipZone", "SkipZone", "skip", tag="Skip", pos=(0.0, 1.0, -2.2), components=[
            {"type": "BoxCollider", "fields": {"m_isTrigger": True, "m_size": [6.5, 2, 5.0]}}]))
        self.objs.append(obj("chunder", "ChunderTarget", "skip", pos=(0, 1.2, 0)))
        # the shop: walls, a striped awning, the counter and the shopkeeper behind it
        self.objs.append(obj("shop", "Shop", "root", pos=shop))
        self.objs.append(static_box("shopBack", "Wall", "shop", (0, 1.75, 1.6), (6, 3.5, 0.3), "ShopWall", layer="Walls"))
        self.objs.append(static_box("shopL", "Wall", "shop", (-2.85, 1.75, 0), (0.3, 3.5, 3.4), "ShopWall",
                                    layer="Walls"))
        self.objs.append(static_box("shopR", "Wall", "shop", (2.85, 1.75, 0), (0.3, 3.5, 3.4), "ShopWall",
                                    layer="Walls"))
        for k in range(6):
            self.objs.append(static_box("awning%d" % k, "Awning", "shop", (-2.5 + k, 3.55, -1.9), (1.0, 0.18, 1.4),
                                        "ShopAwningRed" if k % 2 == 0 else "ShopAwningWhite", rot=(-18, 0, 0),
                                        collide=False))
        self.objs.append(static_box("counter", "Counter", "shop", (0, 0.55, -0.6), (3.6, 1.1, 0.8), "ShopAwningWhite",
                                    layer="Walls"))
        self.objs.append({"id": "keeper", "template": "Prefabs/Shopkeeper", "parent": "shop",
                          "transform": {"m_localPosition": [0, 0, 0.55], "m_localRotation": [0, 180, 0]}})
        # The shop's zone is its doorway mat, between the side walls in front of the counter: a
        # creature opens the shop by walking in, not by passing its front.
        self.objs.append(static_box("shopMat", "DoorMat", "shop", (0, 0.025, MAT_Z), (MAT_SIZE[0], 0.05, MAT_SIZE[2]),
                                    "ShopAwningRed", collide=False))
        self.objs.append(obj("factoryZone", "FactoryZone", "root", tag="Factory",
                             pos=(shop[0], 1.0, shop[2] + MAT_Z), components=[
                                 {"type": "BoxCollider", "fields": {"m_isTrigger": True, "m_size": list(MAT_SIZE)}}]))
        self.objs.append(obj("shopSpot", "ShopSpot", "root", pos=self.shop_spot))
        self.objs.append(obj("shopLook", "ShopLookTarget", "root", pos=(shop[0], 0, shop[2] - 9.8)))
        # benches and trees round the plaza
        for k, tx in enumerate((x0 + 2, x1 - 2)):
            self.tree(tx, z0 + 2)
            self.tree(tx, z1 - 2)

    def start_facing_buildings(self, px, pz):
        """The creature starts at the plaza's far edge, facing the nearest building across the street
        in the walking camera's view: a drag straight up walks it into a wall within a few seconds."""
        x0, x1, z0, z1 = self.block_rect(px, pz)
        cx = (x0 + x1) / 2
        ahead = [(abs(x - cx), x, z) for x, z, size in self.placed if x0 - 6 < x < x1 + 6 and z1 < z < z1 + 2 * EDGE + 20]
        if not ahead:
            return
        _, bx, _ = min(ahead)
        # kept near the plaza's middle, clear of the shop and the skip at its sides
        self.start = (round(min(max(bx, cx - 3.0), cx + 3.0), 3), 0.0, z1 - 2.0)

    # -------------------------------------------------------------- the rest of a stage scene
    def rig(self):
        """The touch controls, the creature and its three virtual cameras, the managers."""
        walk_offset = (0.0, 30.0, -15.0)
        self.objs.append(obj("controls", "Controls", layer="UI", components=[
            {"type": "RectTransform"}, {"type": "Canvas", "fields": {"m_SortingOrder": -1}},
            {"type": "CanvasScaler", "fields": {"m_UiScaleMode": "ScaleWithScreenSize",
                                                "m_ReferenceResolution": [1242, 2208],
                                                "m_ScreenMatchMode": "MatchWidthOrHeight", "m_MatchWidthOrHeight": 0.5}},
            {"type": "GraphicRaycaster"}]))
        self.objs.append(obj("touchArea", "TouchArea", "controls", layer="UI", components=[
            {"type": "RectTransform", "fields": {"m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1]}},
            {"type": "Image", "fields": {"m_Color": "#00000000"}},
            {"type": "TouchArea", "fields": {"m_supportMultiTouch": False}}]))
        self.objs.append(obj("stick", "Stick", "controls", layer="UI", active=False, components=[
            {"type": "RectTransform", "fields": {"m_SizeDelta": [300, 300]}},
            {"type": "Image", "fields": {"m_Color": "#FFFFFFB0", "m_RaycastTarget": False}},
            {"type": "ImageSpriteAsset", "fields": {"m_sprite": "Textures/UI/StickRing"}}]))
        self.objs.append(obj("knob", "Knob", "stick", layer="UI", components=[
            {"type": "RectTransform", "fields": {"m_SizeDelta": [130, 130]}},
            {"type": "Image", "fields": {"m_Color": "#FFFFFFE0", "m_RaycastTarget": False}},
            {"type": "ImageSpriteAsset", "fields": {"m_sprite": "Textures/UI/StickKnob"}}]))
        start = self.start
        walk_eye = [start[i] + walk_offset[i] for i in range(3)]
        walk_rot = look_euler(walk_eye, (start[0], 0.6, start[2] + 1.2))
        self.objs.append(obj("walkCam", "WalkCamera", "root", pos=walk_eye, rot=walk_rot, components=[
            {"type": "VirtualCamera", "fields": {"m_priority": 1}}]))
        skip = self.skip_at
        # The skip's and the shop's cameras stand back far enough for a creature grown to its
        # full size (its scale goes from 1.4 to about 2.6 with the mass upgrades).
        skip_eye = (skip[0] + 8.0, 12.5, skip[2] - 14.0)
        self.objs.append(obj("skipCam", "SkipCamera", "root", pos=skip_eye,
                             rot=look_euler(skip_eye, (skip[0] + 2.5, 0.8, skip[2] - 0.5)),
                             components=[{"type": "VirtualCamera", "fields": {"m_priority": 0}}]))
        spot = self.shop_spot
        shop_eye = (spot[0] - 3.5, 9.0, spot[2] - 15.0)
        pitch, yaw, _ = look_euler(shop_eye, (spot[0], 1.0, spot[2]))
        self.objs.append(obj("shopCam", "ShopCamera", "root", pos=shop_eye, rot=(pitch + 12.5, yaw, 0),
                             components=[{"type": "VirtualCamera", "fields": {"m_priority": 0}},
                                         {"type": "ShopCameraFraming"}]))
        self.objs.append({"id": "creature", "template": "Prefabs/Creature", "parent": "root",
                          "transform": {"m_localPosition": list(start), "m_localScale": [CREATURE_SCALE] * 3},
                          "overrides": [
                              {"target": "joystick", "fields": {"m_canvas": "controls", "m_uiVisuals": "stick"}},
                              {"target": "movement", "fields": {
                                  "m_camera": "walkCam", "m_skipCamera": "skipCam", "m_shopCamera": "shopCam",
                                  "m_chunderTarget": "chunder", "m_shopPosition": "shopSpot",
                                  "m_shopLookTarget": "shopLook", "m_camFollowOffset": list(walk_offset)}}]})
        self.objs.append(obj("goal", "LevelGoal", "root", components=[{"type": "UpgradesLevelGoal"}]))

    def build(self):
        s = self.plan
        self.objs.append(obj("root", s["name"], components=[{"type": "SceneRoot"}, {"type": "SceneRootHierarchy"}]))
        px, pz = s["plaza"]
        kx, kz = s["park"]
        self.park(kx, kz)
        self.plaza(px, pz)
        for i in range(self.nx):
            for j in range(self.nz):
                if (i, j) not in ((px, pz), (kx, kz)):
                    self.city_block(i, j)
        self.start_facing_buildings(px, pz)
        self.street_furniture()
        self.ground()
        self.rig()
        town_life.add_town_life(self, s["name"][len("Town"):])
        return {"objects": self.objs}


def main(content):
    for name, colour in sorted(PROP_MATERIALS.items()):
        write_json(os.path.join(content, "Materials", name + ".json"),
                   {"type": "Material", "fields": {"m_shader": "Lit", "m_color": colour, "m_smoothness": 0.2}})
    for plan in TOWNS:
        town = Town(plan)
        scene = town.build()
        write_json(os.path.join(content, "Scenes", plan["name"] + ".json"), scene)
        os.makedirs(os.path.join(content, "Models"), exist_ok=True)
        with open(os.path.join(content, "Models", "Ground_%s.gltf" % plan["name"]), "w") as f:
            # glTF is right-handed: the engine mirrors z when it reads a model
            json.dump(gltf([(x0, x1, -z1, -z0, y, c) for x0, x1, z0, z1, y, c in town.quads]), f, indent=1)
            f.write("\n")
        print("%s: %d buildings (%s), %d blocks, %d objects" % (
            plan["name"], sum(town.buildings.values()),
            ", ".join("%s %d" % (k, v) for k, v in sorted(town.buildings.items())), town.blocks, len(scene["objects"])))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content")

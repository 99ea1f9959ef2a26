#!/usr/bin/env python3
"""Writes the Playground stage (content/Scenes/Playground.json), the stick's two sprites
(content/Textures/UI/StickRing.png, StickKnob.png) and the shop rows' icons
(content/Textures/UI/IconSpeed.png, IconSpikes.png, IconMass.png).

The Playground is a small standalone scene for trying out and testing the creature: ground, the
shop with its "Factory" zone and the shopkeeper, the skip with its "Skip" zone, two small houses,
a building of wall cubes, a garden wall of blocks, loose rubble, the creature with its joystick,
the three virtual cameras and the game screen's HUD.

    python3 tools/levels/playground.py content

Standard library only; the output is the same on every run."""
import json, math, os, struct, sys, zlib

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "models"))
from characters import mesh_parts, obj  # noqa: E402

CREATURE_START = (0.0, 0.0, -4.0)
SKIP = (-7.5, 0.0, 5.0)
SHOP = (8.5, 0.0, 9.0)
FACTORY_ZONE = (8.5, 1.0, 7.3)  # the doorway mat in front of the counter
MAT_SIZE = (3.0, 2.0, 1.2)
SHOP_SPOT = (8.5, 0.0, 5.2)
WALK_OFFSET = (0.0, 10.5, -8.2)


def look_euler(eye, target):
    d = [target[i] - eye[i] for i in range(3)]
    h = math.sqrt(d[0] ** 2 + d[2] ** 2)
    return (math.degrees(math.atan2(-d[1], h)), math.degrees(math.atan2(d[0], d[2])), 0.0)


def png(path, size, alpha_at):
    rows = b""
    for y in range(size):
        rows += b"\0" + b"".join(struct.pack("4B", 255, 255, 255, alpha_at(x, y)) for x in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def disc_alpha(size, inner):
    c = (size - 1) / 2.0
    outer = size / 2.0 - 1.0

    def a(x, y):
        r = math.hypot(x - c, y - c)
        v = max(0.0, min(1.0, outer - r + 0.5))
        if inner > 0:
            v *= max(0.0, min(1.0, r - inner + 0.5))
        return int(round(v * 255))
    return a


def icon_alpha(kind, size):
    def inside(x, y):
        u, v = x / size, 1.0 - y / size  # v up
        if kind == "speed":  # two chevrons pointing right
            for off in (0.0, 0.3):
                cx = 0.3 + off
                if abs(v - 0.5) < 0.34 and 0.0 <= (u - cx) + abs(v - 0.5) * 0.9 < 0.16:
                    return True
            return False
        if kind == "spikes":  # three spikes on a base
            if 0.12 < v < 0.24 and 0.1 < u < 0.9:
                return True
            for cx, h in ((0.28, 0.55), (0.5, 0.75), (0.72, 0.55)):
                if 0.24 <= v < 0.24 + h and abs(u - cx) < 0.13 * (1.0 - (v - 0.24) / h):
                    return True
            return False
        # mass: a weight with a handle
        if 0.12 < v < 0.62 and abs(u - 0.5) < 0.28 + 0.12 * (0.62 - v) / 0.5:
            return True
        r = math.hypot(u - 0.5, v - 0.72)
        return 0.08 < r < 0.16

    def a(x, y):
        n = sum(inside(x + dx / 4.0, y + dy / 4.0) for dx in range(4) for dy in range(4))
        return int(round(255 * n / 16.0))
    return a


def rect(size, anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"m_AnchorMin": list(anchor_min), "m_AnchorMax": list(anchor_max),
                                                "m_Pivot": list(pivot), "m_SizeDelta": list(size),
                                                "m_AnchoredPosition": list(pos)}}


def static_box(oid, name, parent, pos, size, material, layer=None, rot=(0, 0, 0), collide=True):
    comps = mesh_parts("Props/Cube", material)
    if collide:
        comps.append({"type": "BoxCollider"})
    extra = {"layer": layer} if layer else {}
    return obj(oid, name, parent, pos=pos, rot=rot, scale=size, components=comps, **extra)


def house(objs, hid, at, size, wall, roof, yaw=0.0):
    w, h, d = size
    objs.append(obj(hid, "House", "env", pos=at, rot=(0, yaw, 0)))
    objs.append(static_box(hid + "Walls", "Walls", hid, (0, h / 2, 0), (w, h, d), wall, layer="Walls"))
    objs.append(obj(hid + "Roof", "Roof", hid, pos=(0, h, 0), scale=(w * 1.12, h * 0.55, d * 1.1),
                    components=mesh_parts("Props/Roof", roof)))
    objs.append(static_box(hid + "Door", "Door", hid, (0, 0.7, -d / 2 - 0.02), (0.8, 1.4, 0.06), "HouseDoor",
                           collide=False))
    for k, x in enumerate((-w / 3, w / 3)):
        objs.append(static_box(hid + "Win%d" % k, "Window", hid, (x, h * 0.6, -d / 2 - 0.02), (0.7, 0.7, 0.06),
                               "HouseWindow", collide=False))


def rubble_pile(objs, pid, centre, count, seed):
    mats = ["RubbleBrick", "RubbleStone", "RubbleSand"]
    state = seed
    for i in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        a = (state % 1000) / 1000.0 * 2 * math.pi
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        r = 0.3 + (state % 1000) / 1000.0 * 1.3
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        s = 0.32 + (state % 100) / 100.0 * 0.18
        layer_y = 0.2 + 0.36 * (i % 3)
        p = (centre[0] + r * math.cos(a), layer_y + s / 2 - 0.2, centre[2] + r * math.sin(a))
        comps = mesh_parts("Props/Cube", mats[i % 3])
        comps += [{"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"m_mass": 2, "m_drag": 0.5}},
                  {"type": "LooseRubble"}]
        objs.append(obj("%s_%d" % (pid, i), "Rubble", "env", pos=p, rot=(0, math.degrees(a), 0), scale=(s, s, s),
                        layer="DeadBrick", components=comps))


def block_wall(objs, wid, centre, columns, rows, size, materials):
    """A free-standing wall of loose-held blocks (kinematic until the creature smashes them)."""
    objs.append(obj(wid, "BlockWall", "env", pos=centre))
    k = 0
    for row in range(rows):
        for col in range(columns):
            p = ((col - (columns - 1) / 2.0) * size, size / 2 + row * size, 0.0)
            comps = mesh_parts("Props/Cube", materials[(row + col) % len(materials)])
            comps += [{"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"m_mass": 2, "m_isKinematic": True}},
                      {"type": "Block"}]
            objs.append(obj("%s_%d" % (wid, k), "Block", wid, pos=p, scale=(size * 0.98, size * 0.98, size * 0.98),
                            layer="Block", tag="Wall", components=comps))
            k += 1


def rubble_road(objs, start_z, length, width=6, layers=3, spacing=0.42):
    """A long straight strip of rubble for the creature to eat its way along (the feast)."""
    mats = ["RubbleBrick", "RubbleStone", "RubbleSand"]
    rows = int(length / spacing)
    k = 0
    for row in range(rows):
        for col in range(width):
            for lay in range(layers):
                p = ((col - (width - 1) / 2.0) * spacing, 0.19 + lay * 0.4, start_z + row * spacing)
                comps = mesh_parts("Props/Cube", mats[k % 3])
                comps += [{"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"m_mass": 2, "m_drag": 0.5}},
                          {"type": "LooseRubble"}]
                objs.append(obj("road_%d" % k, "Rubble", "env", pos=p, scale=(0.36, 0.36, 0.36), layer="DeadBrick",
                                components=comps))
                k += 1
    return k


def playground(feast=False):
    objs = []
    # --- UI: the HUD canvas (the game screen goes in here) and, under it, the touch controls
    objs.append(obj("canvas", "Canvas", layer="UI", components=[
        {"type": "RectTransform"}, {"type": "Canvas", "fields": {"m_SortingOrder": 0}},
        {"type": "CanvasScaler", "fields": {"m_UiScaleMode": "ScaleWithScreenSize", "m_ReferenceResolution": [1242, 2208],
                                            "m_ScreenMatchMode": "MatchWidthOrHeight", "m_MatchWidthOrHeight": 0.5}},
        {"type": "GraphicRaycaster"}]))
    objs.append(obj("controls", "Controls", layer="UI", components=[
        {"type": "RectTransform"}, {"type": "Canvas", "fields": {"m_SortingOrder": -1}},
        {"type": "CanvasScaler", "fields": {"m_UiScaleMode": "ScaleWithScreenSize", "m_ReferenceResolution": [1242, 2208],
                                            "m_ScreenMatchMode": "MatchWidthOrHeight", "m_MatchWidthOrHeight": 0.5}},
        {"type": "GraphicRaycaster"}]))
    objs.append(obj("touchArea", "TouchArea", "controls", layer="UI", components=[
        rect((0, 0), (0, 0), (1, 1)), {"type": "Image", "fields": {"m_Color": "#00000000"}},
        {"type": "TouchArea", "fields": {"m_supportMultiTouch": False}}]))
    objs.append(obj("stick", "Stick", "controls", layer="UI", active=False, components=[
        rect((300, 300)), {"type": "Image", "fields": {"m_Color": "#FFFFFFB0", "m_RaycastTarget": False}},
        {"type": "ImageSpriteAsset", "fields": {"m_sprite": "Textures/UI/StickRing"}}]))
    objs.append(obj("knob", "Knob", "stick", layer="UI", components=[
        rect((130, 130)), {"type": "Image", "fields": {"m_Color": "#FFFFFFE0", "m_RaycastTarget": False}},
        {"type": "ImageSpriteAsset", "fields": {"m_sprite": "Textures/UI/StickKnob"}}]))
    objs.append(obj("eventSystem", "EventSystem", components=[{"type": "EventSystem"}]))
    # --- the managers the game screen needs; there is no level list here, so no stage loads
    objs.append(obj("managers", "Managers", components=[{"type": "ProjectSceneRoot"}]))
    objs.append(obj("resources", "ResourcesManager", "managers", components=[{"type": "ResourcesManager"}]))
    objs.append(obj("game", "GameManager", "managers", components=[{"type": "GameManager",
                                                                    "fields": {"m_canvas": "canvas"}}]))
    # enough cash that a few swallowed pieces pay for the first speed upgrade (250)
    objs.append(obj("startingCash", "StartingCash", "managers", components=[
        {"type": "StartingResource", "fields": {"m_resource": "PLAYER_CASH", "m_minimum": 240}}]))
    # --- cameras
    walk_eye = [CREATURE_START[i] + WALK_OFFSET[i] for i in range(3)]
    walk_rot = look_euler(walk_eye, (CREATURE_START[0], 0.6, CREATURE_START[2] + 1.2))
    objs.append(obj("camera", "Main Camera", tag="MainCamera", pos=walk_eye, rot=walk_rot, components=[
        {"type": "Camera", "fields": {"m_fieldOfView": 50, "m_nearClipPlane": 0.3, "m_farClipPlane": 200,
                                      "m_clearFlags": "Skybox"}},
        {"type": "CameraBrain", "fields": {"m_blendTime": 0.6}}]))
    objs.append(obj("walkCam", "WalkCamera", pos=walk_eye, rot=walk_rot, components=[
        {"type": "VirtualCamera", "fields": {"m_priority": 1}}]))
    skip_eye = (SKIP[0] + 5.5, 8.5, SKIP[2] - 8.0)
    objs.append(obj("skipCam", "SkipCamera", pos=skip_eye, rot=look_euler(skip_eye, (SKIP[0] + 1.8, 0.8, SKIP[2] - 1.2)),
                    components=[{"type": "VirtualCamera", "fields": {"m_priority": 0}}]))
    # The shop panel covers the lower two thirds of the screen: this camera keeps the creature and
    # the shopkeeper in the top third.
    shop_eye = (SHOP_SPOT[0] - 2.5, 6.0, SHOP_SPOT[2] - 10.0)
    pitch, yaw, _ = look_euler(shop_eye, (SHOP_SPOT[0], 1.0, SHOP_SPOT[2]))
    objs.append(obj("shopCam", "ShopCamera", pos=shop_eye, rot=(pitch + 12.5, yaw, 0),
                    components=[{"type": "VirtualCamera", "fields": {"m_priority": 0}}, {"type": "ShopCameraFraming"}]))
    objs.append(obj("sun", "Directional Light", rot=(50, -30, 0), components=[
        {"type": "Light", "fields": {"m_color": "#FFF4E0", "m_intensity": 1.1, "m_shadows": "Soft"}}]))
    # --- the place
    objs.append(obj("env", "Playground", components=[{"type": "SceneRoot"}]))
    objs.append(obj("ground", "Ground", "env", layer="Ground", components=[
        {"type": "MeshFilter", "fields": {"m_mesh": "Models/Ground_Town1_Stage1"}},
        {"type": "MeshRenderer", "fields": {"m_materials": ["Models/GroundMaterial"], "m_castShadows": "Off"}},
        {"type": "BoxCollider", "fields": {"m_size": [80, 1, 80], "m_center": [0, -0.5, 0]}}]))
    # the skip: an open green box with yellow trim, its zone and the point the creature aims at
    objs.append(obj("skip", "Skip", "env", pos=SKIP))
    for k, (p, s) in enumerate((((0, 0.1, 0), (3.2, 0.2, 2.2)), ((0, 0.75, -1.05), (3.2, 1.5, 0.12)),
                                ((0, 0.75, 1.05), (3.2, 1.5, 0.12)), ((-1.55, 0.75, 0), (0.12, 1.5, 2.2)),
                                ((1.55, 0.75, 0), (0.12, 1.5, 2.2)))):
        objs.append(static_box("skipWall%d" % k, "SkipSide", "skip", p, s, "SkipGreen"))
    objs.append(static_box("skipTrimA", "Trim", "skip", (0, 1.52, -1.05), (3.3, 0.1, 0.18), "SkipTrim", collide=False))
    objs.append(static_box("skipTrimB", "Trim", "skip", (0, 1.52, 1.05), (3.3, 0.1, 0.18), "SkipTrim", collide=False))
    objs.append(obj("skipZone", "SkipZone", "skip", tag="Skip", pos=(1.0, 1.0, -0.6), components=[
        {"type": "BoxCollider", "fields": {"m_isTrigger": True, "m_size": [6.5, 2, 5.5]}}]))
    objs.append(obj("chunder", "ChunderTarget", "skip", pos=(0, 1.2, 0)))
    # the shop: walls, a striped awning, the counter and the shopkeeper behind it
    objs.append(obj("shop", "Shop", "env", pos=SHOP))
    objs.append(static_box("shopBack", "Wall", "shop", (0, 1.75, 1.6), (6, 3.5, 0.3), "ShopWall", layer="Walls"))
    objs.append(static_box("shopL", "Wall", "shop", (-2.85, 1.75, 0), (0.3, 3.5, 3.4), "ShopWall", layer="Walls"))
    objs.append(static_box("shopR", "Wall", "shop", (2.85, 1.75, 0), (0.3, 3.5, 3.4), "ShopWall", layer="Walls"))
    for k in range(6):
        objs.append(static_box("awning%d" % k, "Awning", "shop", (-2.5 + k, 3.55, -1.9), (1.0, 0.18, 1.4),
                               "ShopAwningRed" if k % 2 == 0 else "ShopAwningWhite", rot=(-18, 0, 0), collide=False))
    objs.append(static_box("counter", "Counter", "shop", (0, 0.55, -0.6), (3.6, 1.1, 0.8), "ShopAwningWhite",
                           layer="Walls"))
    objs.append({"id": "keeper", "template": "Prefabs/Shopkeeper", "parent": "shop",
                 "transform": {"m_localPosition": [0, 0, 0.55], "m_localRotation": [0, 180, 0]}})
    # the shop's zone is its doorway mat: the creature walks in to open the shop
    objs.append(static_box("shopMat", "DoorMat", "shop", (0, 0.025, FACTORY_ZONE[2] - SHOP[2]),
                           (MAT_SIZE[0], 0.05, MAT_SIZE[2]), "ShopAwningRed", collide=False))
    objs.append(obj("factoryZone", "FactoryZone", "env", tag="Factory", pos=FACTORY_ZONE, components=[
        {"type": "BoxCollider", "fields": {"m_isTrigger": True, "m_size": list(MAT_SIZE)}}]))
    objs.append(obj("shopSpot", "ShopSpot", "env", pos=SHOP_SPOT))
    objs.append(obj("shopLook", "ShopLookTarget", "env", pos=(SHOP_SPOT[0], 0, SHOP_SPOT[2] - 6)))
    # houses with loose rubble in front of them
    house(objs, "houseA", (-11.0, 0, 14.0), (4.0, 3.0, 3.5), "HouseBlue", "RoofSlate")
    # a real building of wall cubes at the end of the street, to smash
    objs.append({"id": "destruction", "template": "Prefabs/Destruction/DestructionManagers"})
    objs.append({"id": "building", "template": "Prefabs/Destruction/Building_Small", "parent": "env",
                 "transform": {"m_localPosition": [0.5, 0, 18.0]}})
    house(objs, "houseC", (-15.0, 0, 1.0), (3.5, 2.8, 3.5), "HouseYellow", "RoofBrown", yaw=90)
    if feast:
        rubble_road(objs, -1.5, 16.0)
    else:
        # a garden wall of blocks across the creature's first walk
        block_wall(objs, "gardenWall", (-0.6, 0, -0.6), 6, 4, 0.5, ["HousePink", "RubbleBrick", "HouseYellow"])
        rubble_pile(objs, "pileA", (-2.0, 0, 3.0), 12, 7)
        rubble_pile(objs, "pileB", (3.0, 0, 8.5), 10, 11)
        rubble_pile(objs, "pileC", (-6.0, 0, 11.0), 8, 13)
    # --- the creature
    objs.append({"id": "creature", "template": "Prefabs/Creature",
                 "transform": {"m_localPosition": list(CREATURE_START)},
                 "overrides": [
                     {"target": "joystick", "fields": {"m_canvas": "controls", "m_uiVisuals": "stick",
                                                       "m_uiKnob": "knob"}},
                     {"target": "movement", "fields": {
                         "m_camera": "walkCam", "m_skipCamera": "skipCam", "m_shopCamera": "shopCam",
                         "m_chunderTarget": "chunder", "m_shopPosition": "shopSpot",
                         "m_shopLookTarget": "shopLook"}}]})
    return {"objects": objs}


def main(content):
    # The Playground, and its feast: the same place with a long road of 684 rubble pieces in
    # front of the creature, enough to fatten it to the belly's limit (and a load for benchmarks).
    os.makedirs(os.path.join(content, "Scenes"), exist_ok=True)
    for name, feast in (("Playground", False), ("PlaygroundFeast", True)):
        with open(os.path.join(content, "Scenes", name + ".json"), "w") as f:
            json.dump(playground(feast), f, indent=1)
            f.write("\n")
    ui = os.path.join(content, "Textures", "UI")
    os.makedirs(ui, exist_ok=True)
    png(os.path.join(ui, "StickRing.png"), 128, disc_alpha(128, 52))
    png(os.path.join(ui, "StickKnob.png"), 128, disc_alpha(128, 0))
    for kind, name in (("speed", "IconSpeed"), ("spikes", "IconSpikes"), ("mass", "IconMass")):
        png(os.path.join(ui, name + ".png"), 96, icon_alpha(kind, 96))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content")

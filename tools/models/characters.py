#!/usr/bin/env python3
"""Writes the generated characters and props of the game into content/:

  Models/Creature/*.gltf, Models/Shopkeeper/*.gltf, Models/Props/*.gltf   low-poly meshes
  Materials/*.json                                                        their materials
  Textures/Particles/Spark.png                                            the upgrade sparks' glint
  Prefabs/Creature.json, Prefabs/Shopkeeper.json                          the characters with their
                                                                          animator states

    python3 tools/models/characters.py content

The creature faces +z (the engine's forward). Its body mesh carries two blend shapes: "Belly"
(index 0; the controller fattens it with every swallowed piece) and "Puff" (index 1; the vomit and
upgrade animations use it). Standard library only; the output is the same on every run."""
import math, os, struct, sys, zlib

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gltf_mesh import Mesh, box, cone, cylinder, prism_roof, sphere, to_gltf, write_json  # noqa: E402

GEN = "tools/models/characters.py"

# ---------------------------------------------------------------- meshes


def creature_body():
    # An egg a little wider than tall; glTF -z is the engine's forward, where the belly bulges.
    m = sphere("CreatureBody", (1.0, 0.86, 1.0), rings=14, segments=22)
    belly_dir = (0.0, -0.45, -1.0)
    l = math.sqrt(sum(c * c for c in belly_dir))
    belly_dir = tuple(c / l for c in belly_dir)
    belly, puff = [], []
    for p, n in zip(m.positions, m.normals):
        front = max(0.0, sum(n[i] * belly_dir[i] for i in range(3)))
        # Fatter all round below the spikes, much more in front and at the sides (the view from
        # behind); the top, where the spikes sit, hardly moves.
        push = 0.1 + 0.75 * front ** 1.6 + 0.38 * abs(n[0]) ** 2
        push *= 1.0 - 0.85 * max(0.0, n[1])
        belly.append(tuple(n[i] * push for i in range(3)))
        puff.append((p[0] * 0.16, -p[1] * 0.12 + 0.05, p[2] * 0.16))
    m.targets = [("Belly", belly), ("Puff", puff)]
    return m


def leg():
    m = cylinder("CreatureLeg", 0.2, -0.55, 0.0, segments=10)
    m.add(sphere("foot", (0.26, 0.16, 0.32), rings=6, segments=10), offset=(0.0, -0.58, -0.06))
    return m


MESHES = {
    "Creature/Body": creature_body,
    "Creature/Eye": lambda: sphere("Eye", (1.0, 1.0, 1.0), rings=10, segments=14),
    "Creature/Spike": lambda: cone("Spike", 0.5, 1.0, segments=7),
    "Creature/Mouth": lambda: sphere("Mouth", (1.0, 1.0, 1.0), rings=8, segments=14),
    "Creature/Leg": leg,
    "Shopkeeper/Body": lambda: sphere("ShopkeeperBody", (0.8, 1.0, 0.7), rings=12, segments=18),
    "Shopkeeper/Head": lambda: sphere("ShopkeeperHead", (0.55, 0.52, 0.55), rings=10, segments=16),
    "Shopkeeper/Arm": lambda: cylinder("ShopkeeperArm", 0.14, -0.75, 0.0, segments=8).add(
        sphere("hand", (0.2, 0.2, 0.2), rings=6, segments=8), offset=(0.0, -0.8, 0.0)),
    "Shopkeeper/Hat": lambda: cylinder("ShopkeeperHat", 0.42, 0.0, 0.55, segments=14).add(
        cylinder("brim", 0.62, 0.0, 0.06, segments=14)),
    "Props/Cube": lambda: box("Cube"),
    "Props/Roof": lambda: prism_roof("Roof", 1.0, 1.0, 1.0),
}

# ---------------------------------------------------------------- materials

MATERIALS = {
    "CreatureBody": ("Lit", "#7A4FD6", 0.35),
    "CreatureBelly": ("Lit", "#B79CF2", 0.3),
    "CreatureSpike": ("Lit", "#FFE066", 0.45),
    "CreatureEye": ("Lit", "#FFFFFF", 0.6),
    "CreaturePupil": ("Lit", "#1B1030", 0.8),
    "CreatureMouth": ("Lit", "#5A0F2A", 0.2),
    "CreatureLeg": ("Lit", "#5B36A8", 0.25),
    "ShopkeeperShirt": ("Lit", "#2FA39A", 0.2),
    "ShopkeeperSkin": ("Lit", "#F2C29B", 0.25),
    "ShopkeeperApron": ("Lit", "#FAF6EC", 0.1),
    "ShopkeeperHat": ("Lit", "#E2453C", 0.3),
    "SkipGreen": ("Lit", "#2E8B57", 0.3),
    "SkipTrim": ("Lit", "#F2C230", 0.3),
    "ShopWall": ("Lit", "#F4E3C3", 0.05),
    "ShopAwningRed": ("Lit", "#E2453C", 0.2),
    "ShopAwningWhite": ("Lit", "#FFFFFF", 0.2),
    "HouseBlue": ("Lit", "#8FB8DE", 0.05),
    "HousePink": ("Lit", "#E9A6B5", 0.05),
    "HouseYellow": ("Lit", "#F1D37A", 0.05),
    "RoofBrown": ("Lit", "#8C4A32", 0.1),
    "RoofSlate": ("Lit", "#4E5A70", 0.1),
    "HouseDoor": ("Lit", "#6B3E26", 0.1),
    "HouseWindow": ("Lit", "#CFE8F7", 0.7),
    "RubbleBrick": ("Lit", "#C0603E", 0.05),
    "RubbleStone": ("Lit", "#A9A39A", 0.05),
    "RubbleSand": ("Lit", "#D9B77E", 0.05),
    "UpgradeSpark": ("Additive", "#FFE9A0", 0.0, "Textures/Particles/Spark"),
}


def material(shader, colour, smoothness, texture=None):
    fields = {"m_shader": shader, "m_color": colour, "m_smoothness": smoothness}
    if texture:
        fields["m_mainTexture"] = texture
    return {"type": "Material", "fields": fields}


def spark_png(path, n=64):
    """A glint: a soft round glow with a bright core and four thin rays, white, its shape in alpha
    (an additive particle adds colour times alpha: outside the glint nothing at all)."""
    rows = []
    for y in range(n):
        row = bytearray(b"\x00")
        for x in range(n):
            dx, dy = (x + 0.5) / n * 2 - 1, (y + 0.5) / n * 2 - 1
            d = math.hypot(dx, dy)
            glow = max(0.0, 1 - d) ** 2.2
            core = max(0.0, 1 - d / 0.28) ** 1.5
            rays = max(0.0, 1 - d) ** 1.4 * (math.exp(-(dx / 0.07) ** 2) + math.exp(-(dy / 0.07) ** 2))
            a = min(1.0, 0.55 * glow + core + 0.6 * rays)
            row += bytes((255, 255, 255, int(a * 255 + 0.5)))
        rows.append(bytes(row))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 9)))
        f.write(chunk(b"IEND", b""))


# ---------------------------------------------------------------- animation helpers


def key(t, v, interp="CUBIC"):
    return {"time": round(t, 4), "value": round(v, 4), "interpolation": interp}


def curve(path, prop, keys):
    return {"path": path, "property": prop, "curve": {"m_keys": keys}}


def looped(period, values, base=0.0):
    """Evenly spaced keys over one period that end where they start (smooth loops)."""
    n = len(values)
    ks = [key(period * i / n, base + values[i]) for i in range(n)]
    ks.append(key(period, base + values[0]))
    return ks


def clip(name, length, channels, defaults):
    """A clip that drives every channel of `defaults`: the given ones, the others held at rest."""
    curves = []
    for (path, prop), rest in defaults.items():
        keys = channels.get((path, prop))
        if keys is None:
            keys = [key(0.0, rest), key(length, rest)]
        curves.append(curve(path, prop, keys))
    return {"m_name": name, "m_length": length, "m_curves": curves}


# ---------------------------------------------------------------- the creature

RIG_Y = 1.02
LEGS = {"LegFL": (-0.48, 0.5, 0.36), "LegFR": (0.48, 0.5, 0.36), "LegBL": (-0.48, 0.5, -0.4),
        "LegBR": (0.48, 0.5, -0.4)}


def creature_defaults():
    d = {("Rig", "Transform.localPosition.y"): RIG_Y}
    for a in "xyz":
        d[("Rig", "Transform.localScale." + a)] = 1.0
    d[("Rig", "Transform.localEulerAngles.x")] = 0.0
    d[("Rig", "Transform.localEulerAngles.z")] = 0.0
    for leg_name in LEGS:
        d[(leg_name, "Transform.localEulerAngles.x")] = 0.0
    d[("Rig/Mouth", "Transform.localScale.y")] = 0.1
    d[("Rig/Body", "SkinnedMeshRenderer.blendShape.Puff")] = 0.0
    return d


def walk_clip(name, period, bob, swing, sway, lean, gnash):
    ch = {}
    ch[("Rig", "Transform.localPosition.y")] = looped(period, [0.0, bob, 0.0, bob], RIG_Y)
    ch[("Rig", "Transform.localEulerAngles.z")] = looped(period, [0.0, sway, 0.0, -sway])
    ch[("Rig", "Transform.localEulerAngles.x")] = looped(period, [lean, lean * 1.2, lean, lean * 1.2])
    ch[("Rig", "Transform.localScale.y")] = looped(period, [0.96, 1.03, 0.96, 1.03])
    ch[("Rig", "Transform.localScale.x")] = looped(period, [1.03, 0.98, 1.03, 0.98])
    ch[("Rig", "Transform.localScale.z")] = looped(period, [1.03, 0.98, 1.03, 0.98])
    for leg_name, sign in (("LegFL", 1), ("LegBR", 1), ("LegFR", -1), ("LegBL", -1)):
        ch[(leg_name, "Transform.localEulerAngles.x")] = looped(period, [swing * sign, 0.0, -swing * sign, 0.0])
    if gnash:
        ch[("Rig/Mouth", "Transform.localScale.y")] = looped(period, [0.1, 0.28, 0.1, 0.28])
    return clip(name, period, ch, creature_defaults())


def creature_controller():
    d = creature_defaults()
    clips = [
        clip("Idle", 2.0, {
            ("Rig", "Transform.localPosition.y"): looped(2.0, [0.0, 0.05], RIG_Y),
            ("Rig", "Transform.localScale.y"): looped(2.0, [1.0, 1.04]),
            ("Rig", "Transform.localScale.x"): looped(2.0, [1.0, 0.98]),
            ("Rig", "Transform.localScale.z"): looped(2.0, [1.0, 0.98]),
        }, d),
        walk_clip("walk", 0.5, 0.16, 28.0, 4.0, 4.0, False),
        walk_clip("Destruction_walk", 0.4, 0.2, 34.0, 6.0, 14.0, True),
        walk_clip("Grumpo_walk", 0.75, 0.08, 18.0, 11.0, 2.0, False),
        walk_clip("Grumpo_destruction_walk", 0.6, 0.1, 22.0, 12.0, 12.0, True),
        clip("Vomit", 2.0, {
            ("Rig", "Transform.localEulerAngles.x"): [key(0, 0), key(0.25, 24), key(1.75, 24), key(2.0, 0)],
            ("Rig/Mouth", "Transform.localScale.y"): [key(0, 0.1), key(0.2, 0.5), key(1.8, 0.5), key(2.0, 0.1)],
            ("Rig/Body", "SkinnedMeshRenderer.blendShape.Puff"):
                [key(0, 0), key(0.2, 80), key(0.5, 30), key(0.8, 80), key(1.1, 30), key(1.4, 80), key(2.0, 0)],
            ("Rig", "Transform.localScale.y"): [key(0, 1), key(0.2, 0.92), key(1.8, 0.92), key(2.0, 1)],
        }, d),
        clip("Upgrade", 0.7, {
            ("Rig", "Transform.localScale.y"): [key(0, 1), key(0.12, 0.7), key(0.32, 1.25), key(0.5, 0.95), key(0.7, 1)],
            ("Rig", "Transform.localScale.x"): [key(0, 1), key(0.12, 1.3), key(0.32, 0.85), key(0.5, 1.04), key(0.7, 1)],
            ("Rig", "Transform.localScale.z"): [key(0, 1), key(0.12, 1.3), key(0.32, 0.85), key(0.5, 1.04), key(0.7, 1)],
            ("Rig", "Transform.localPosition.y"): [key(0, RIG_Y), key(0.12, RIG_Y - 0.2), key(0.32, RIG_Y + 0.7),
                                                   key(0.55, RIG_Y), key(0.7, RIG_Y)],
            ("Rig/Body", "SkinnedMeshRenderer.blendShape.Puff"): [key(0, 0), key(0.12, 100), key(0.45, 0), key(0.7, 0)],
        }, d),
    ]
    loops = {"Idle": True, "walk": True, "Destruction_walk": True, "Grumpo_walk": True,
             "Grumpo_destruction_walk": True, "Vomit": False, "Upgrade": False}
    states = [{"name": c["m_name"], "clip": c["m_name"], "loop": loops[c["m_name"]]} for c in clips]
    return {"m_clips": clips, "m_layers": [{"name": "Base", "defaultState": "Idle", "states": states}]}


def obj(oid, name, parent=None, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), components=(), **extra):
    o = {"id": oid, "name": name}
    if parent is not None:
        o["parent"] = parent
    o.update(extra)
    t = {}
    if tuple(pos) != (0, 0, 0):
        t["m_localPosition"] = [round(c, 4) for c in pos]
    if tuple(rot) != (0, 0, 0):
        t["m_localRotation"] = [round(c, 3) for c in rot]
    if tuple(scale) != (1, 1, 1):
        t["m_localScale"] = [round(c, 4) for c in scale]
    if t:
        o["transform"] = t
    o["components"] = list(components)
    return o


def mesh_parts(mesh, mat, shadows=True):
    r = {"type": "MeshRenderer", "fields": {"m_materials": ["Materials/" + mat]}}
    if not shadows:
        r["fields"]["m_castShadows"] = "Off"
    return [{"type": "MeshFilter", "fields": {"m_mesh": "Models/" + mesh}}, r]


def euler_towards(d):
    """Euler angles (x, y; z = 0) that turn local +y onto direction d (engine axes)."""
    l = math.sqrt(sum(c * c for c in d))
    dx, dy, dz = (c / l for c in d)
    return (math.degrees(math.acos(max(-1.0, min(1.0, dy)))), math.degrees(math.atan2(dx, dz)), 0.0)


def spike_layout():
    """Directions on the body's top and back (engine axes, +z forward), shown first, then hidden."""
    shown, hidden = [], []
    rows = [(0.95, [0.0]), (0.72, [-55.0, 0.0, 55.0]), (0.42, [-120.0, -70.0, 70.0, 120.0]),
            (0.3, [-100.0, 100.0])]
    for elevation_sin, yaws in rows:
        for yaw in yaws:
            # yaw measured from the back (-z) so the face stays clear
            a = math.radians(180.0 + yaw)
            h = math.sqrt(max(0.0, 1.0 - elevation_sin ** 2))
            shown.append((h * math.sin(a), elevation_sin, h * math.cos(a)))
    for elevation_sin, yaw in ((0.82, -30.0), (0.82, 30.0), (0.55, -95.0), (0.55, 95.0), (0.25, 0.0),
                               (0.3, -135.0)):
        a = math.radians(180.0 + yaw)
        h = math.sqrt(max(0.0, 1.0 - elevation_sin ** 2))
        hidden.append((h * math.sin(a), elevation_sin, h * math.cos(a)))
    return shown, hidden


WEAR = "Configs/Wardrobe/Items/"


def wear_parts():
    """The wardrobe's hats and accessories on the creature's rig (the face is +z), one object per
    item, hidden until the item is equipped: (item id, [(mesh, material, pos, rot, scale)])."""
    crown = [("Shopkeeper/Hat", "WearGold", (0, 0.78, 0.18), (-12, 0, 0), (0.62, 0.42, 0.62))]
    for i in range(5):
        a = math.radians(i * 72.0)
        crown.append(("Creature/Spike", "WearGold", (0.3 * math.sin(a), 1.02, 0.18 + 0.3 * math.cos(a)), (-12, 0, 0),
                      (0.16, 0.24, 0.16)))
    return [
        ("party_hat", [("Creature/Spike", "WearPink", (0, 0.84, 0.22), (-18, 0, 8), (0.62, 0.75, 0.62)),
                       ("Creature/Eye", "WearWhite", (0.05, 1.58, 0.0), (0, 0, 0), (0.12, 0.12, 0.12))]),
        ("cap", [("Creature/Eye", "WearBlue", (0, 0.74, 0.16), (-10, 0, 0), (0.62, 0.32, 0.62)),
                 ("Props/Cube", "WearBlue", (0, 0.72, 0.7), (-8, 0, 0), (0.62, 0.05, 0.42))]),
        ("crown", crown),
        ("top_hat", [("Shopkeeper/Hat", "WearBlack", (0, 0.78, 0.16), (-12, 0, 0), (0.7, 0.95, 0.7)),
                     ("Props/Cube", "WearRed", (0, 0.86, 0.16), (-12, 0, 0), (0.6, 0.08, 0.6))]),
        ("shades", [("Creature/Eye", "WearGlass", (-0.36, 0.33, 0.86), (0, 0, 0), (0.3, 0.22, 0.1)),
                    ("Creature/Eye", "WearGlass", (0.36, 0.33, 0.86), (0, 0, 0), (0.3, 0.22, 0.1)),
                    ("Props/Cube", "WearGlass", (0, 0.36, 0.93), (0, 0, 0), (0.3, 0.04, 0.04))]),
        ("bow_tie", [("Creature/Spike", "WearRed", (-0.16, -0.5, 0.86), (0, 0, -90), (0.26, 0.22, 0.16)),
                     ("Creature/Spike", "WearRed", (0.16, -0.5, 0.86), (0, 0, 90), (0.26, 0.22, 0.16)),
                     ("Creature/Eye", "WearRed", (0, -0.5, 0.9), (0, 0, 0), (0.09, 0.09, 0.07))]),
        ("flower", [("Creature/Eye", "WearOrange", (0.58 + 0.13 * math.cos(math.radians(a)), 0.62 + 0.13 * math.sin(math.radians(a)), 0.45),
                     (0, 35, 0), (0.13, 0.13, 0.05)) for a in range(0, 360, 72)] +
                   [("Creature/Eye", "WearWhite", (0.58, 0.62, 0.48), (0, 35, 0), (0.09, 0.09, 0.06))]),
    ]


def creature_prefab():
    objs = []
    root_components = [
        {"type": "Rigidbody", "fields": {"m_mass": 60, "m_useGravity": True, "m_constraints": 112,
                                         "m_angularDrag": 0.05}},
        {"type": "SphereCollider", "fields": {"m_radius": 0.98, "m_center": [0, 1.0, 0]}},
        {"type": "ImpulseSource", "fields": {"m_amplitude": 0.18, "m_rotationAmplitude": 0.8,
                                             "m_frequency": 16, "m_duration": 0.3}},
        {"type": "VirtualJoystick", "id": "joystick", "fields": {"m_factor": 3.3}},
        {"type": "PlayerMovement", "id": "movement", "fields": {
            "m_movementSpeed": 6.5, "m_rotationSpeed": 720,
            "m_model": "model", "m_growthColour": "#FFF6B0", "m_baseColor": "#7A4FD6",
            "m_baseMaterial": "Materials/CreatureBody", "m_materialIndex": 0,
            "m_upgradeParticle": "sparks", "m_animator": "model", "m_renderer": "body", "m_rigidbody": "root",
            "m_source": "root", "m_camFollowOffset": [0, 10.5, -8.2], "m_cameraFowardOffset": 1.2,
            "m_cameraCatchSpeed": 0.2}},
        # the smasher: blocks the creature walks into, or that come into its mouth's reach, break loose
        {"type": "WallDestroyer", "fields": {"m_minimumVelocityMagnitude": 4.0, "m_wallImpactSlowdown": 6.0}},
        {"type": "VomitStream", "fields": {
            "m_mouth": "mouthPoint", "m_chunkMaterials": ["Materials/RubbleBrick", "Materials/RubbleStone",
                                                          "Materials/RubbleSand"]}},
    ]
    shown, hidden = spike_layout()
    spike_ids = ["spike%d" % i for i in range(len(shown))]
    hidden_ids = ["spikeH%d" % i for i in range(len(hidden))]
    root_components.append({"type": "SpikeGrowth", "fields": {"m_spikes": spike_ids, "m_hiddenSpikes": hidden_ids}})
    # the player's look: the equipped skin and spikes, and the wardrobe's parts
    root_components.append({"type": "CreatureSkin", "fields": {
        "m_body": "body", "m_legs": list(LEGS), "m_spikes": "spikes", "m_patternParent": "rig", "m_movement": "movement"}})
    root_components.append({"type": "ObjectCustomisationController"})
    # in sight inside buildings: the walls open round it, and what still hides it shows its shape
    root_components.append({"type": "SeeThroughTarget"})
    objs.append(obj("root", "Creature", tag="Player", components=root_components))
    # it starts facing the camera, so the first thing a player sees is its face
    objs.append(obj("model", "Model", "root", rot=(0, 180, 0), components=[
        {"type": "Animator", "fields": {"m_controller": creature_controller()}},
        {"type": "AnimatorHelper", "fields": {"m_animator": "model", "m_animStates": [
            {"animationName": n} for n in ("walk", "Destruction_walk", "Idle", "Vomit", "Grumpo_walk",
                                           "Grumpo_destruction_walk", "Upgrade")]}},
    ]))
    objs.append(obj("rig", "Rig", "model", pos=(0, RIG_Y, 0)))
    objs.append(obj("body", "Body", "rig", components=[
        {"type": "SkinnedMeshRenderer", "fields": {"m_mesh": "Models/Creature/Body",
                                                   "m_materials": ["Materials/CreatureBody"]}}]))
    for side, x in (("L", -0.36), ("R", 0.36)):
        objs.append(obj("eye" + side, "Eye" + side, "rig", pos=(x, 0.3, 0.74), scale=(0.27, 0.3, 0.22),
                        components=mesh_parts("Creature/Eye", "CreatureEye")))
        objs.append(obj("pupil" + side, "Pupil", "eye" + side, pos=(0.0, -0.05, 0.72), scale=(0.5, 0.5, 0.4),
                        components=mesh_parts("Creature/Eye", "CreaturePupil", False)))
        # a little brow that makes the face read from above
        objs.append(obj("brow" + side, "Brow" + side, "rig", pos=(x, 0.62, 0.72),
                        rot=(10, 0, -14 if side == "L" else 14), scale=(0.34, 0.07, 0.1),
                        components=mesh_parts("Props/Cube", "CreaturePupil", False)))
    objs.append(obj("mouth", "Mouth", "rig", pos=(0, -0.18, 0.86), scale=(0.5, 0.1, 0.2),
                    components=mesh_parts("Creature/Mouth", "CreatureMouth", False)))
    objs.append(obj("mouthPoint", "MouthPoint", "rig", pos=(0, -0.15, 1.05)))
    # the smasher's reach: walls give way a little ahead of the body, so the creature ploughs on
    # through a wall instead of stopping against it
    objs.append(obj("smashSensor", "SmashSensor", "root", layer="WallDestroyer", components=[
        {"type": "SphereCollider", "fields": {"m_isTrigger": True, "m_radius": 1.45, "m_center": [0, 1.0, 0.35]}}]))
    objs.append(obj("sensor", "MouthSensor", "rig", layer="CollectablesSensor", components=[
        {"type": "SphereCollider", "fields": {"m_isTrigger": True, "m_radius": 1.3, "m_center": [0, -0.2, 0.15]}},
        {"type": "Player", "fields": {"m_mouthTransform": "mouthPoint"}}]))
    objs.append(obj("spikes", "Spikes", "rig"))
    radii = (1.0, 0.86, 1.0)
    for ids, dirs in ((spike_ids, shown), (hidden_ids, hidden)):
        for sid, d in zip(ids, dirs):
            # on the ellipsoid's surface, sunk in a little
            n = [d[i] / radii[i] for i in range(3)]
            l = math.sqrt(sum(c * c for c in n))
            k = 1.0 / math.sqrt(sum((d[i] / radii[i]) ** 2 for i in range(3)))
            p = [d[i] * k * 0.94 for i in range(3)]
            objs.append(obj(sid, "Spike", "spikes", pos=p, rot=euler_towards([c / l for c in n]),
                            scale=(0.36, 0.5, 0.36), components=mesh_parts("Creature/Spike", "CreatureSpike")))
    for name, p in LEGS.items():
        objs.append(obj(name, name, "model", pos=p, components=mesh_parts("Creature/Leg", "CreatureLeg")))
    for item, parts in wear_parts():
        wid = "wear_" + item
        objs.append(obj(wid, "Wear_" + item, "rig", active=False, components=[
            {"type": "ObjectCustomisationItem", "fields": {"m_data": WEAR + item}}]))
        for i, (mesh, mat, p, r, sc) in enumerate(parts):
            objs.append(obj("%s_%d" % (wid, i), "Part", wid, pos=p, rot=r, scale=sc, components=mesh_parts(mesh, mat, False)))
    objs.append(obj("sparks", "UpgradeSparks", "root", pos=(0, 1.0, 0), components=[
        {"type": "ParticleSystem", "fields": {
            "m_main": {"duration": 0.6, "looping": False, "startLifetime": {"min": 0.4, "max": 0.8},
                       "startSpeed": {"min": 3, "max": 6}, "startSize": {"min": 0.15, "max": 0.35},
                       "startColor": "#FFF2A8", "startColor2": "#FFFFFF", "gravityModifier": 0.6,
                       "simulationSpace": "World", "playOnAwake": False, "maxParticles": 80},
            "m_emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 40}]},
            "m_shape": {"shape": "Sphere", "radius": 0.9},
            "m_materials": ["Materials/UpgradeSpark"]}}]))
    return {"objects": objs}


# ---------------------------------------------------------------- the shopkeeper


def keeper_defaults():
    d = {("Rig", "Transform.localPosition.y"): 1.0, ("Rig", "Transform.localEulerAngles.x"): 0.0,
         ("Rig", "Transform.localEulerAngles.z"): 0.0, ("Rig", "Transform.localScale.y"): 1.0,
         ("Rig/Head", "Transform.localEulerAngles.x"): 0.0, ("Rig/Head/Mouth", "Transform.localScale.y"): 0.08}
    for side in "LR":
        d[("Rig/Arm" + side, "Transform.localEulerAngles.x")] = 0.0
        d[("Rig/Arm" + side, "Transform.localEulerAngles.z")] = 12.0 if side == "L" else -12.0
    return d


def keeper_controller():
    d = keeper_defaults()
    clap = []
    period = 0.3
    t = 0.0
    for _ in range(4):
        clap += [(t, 0.0), (t + period * 0.5, 1.0)]
        t += period
    clap.append((t, 0.0))
    clip_len = t + 0.2
    clips = [
        clip("Shop_idle", 2.4, {
            ("Rig", "Transform.localEulerAngles.z"): looped(2.4, [0.0, 3.0, 0.0, -3.0]),
            ("Rig", "Transform.localScale.y"): looped(2.4, [1.0, 1.03]),
            ("Rig/Head", "Transform.localEulerAngles.x"): looped(2.4, [0.0, -6.0]),
        }, d),
        clip("purchase_shop", clip_len, {
            # both arms swing up in front and meet: a clap on each up-beat, with a happy hop
            ("Rig/ArmL", "Transform.localEulerAngles.x"): [key(a, -85 + 0 * b) for a, b in clap] + [key(clip_len, 0)],
            ("Rig/ArmR", "Transform.localEulerAngles.x"): [key(a, -85) for a, _ in clap] + [key(clip_len, 0)],
            ("Rig/ArmL", "Transform.localEulerAngles.z"): [key(a, 12 - 40 * b) for a, b in clap] + [key(clip_len, 12)],
            ("Rig/ArmR", "Transform.localEulerAngles.z"): [key(a, -12 + 40 * b) for a, b in clap] + [key(clip_len, -12)],
            ("Rig", "Transform.localPosition.y"): [key(a, 1.0 + 0.18 * b) for a, b in clap] + [key(clip_len, 1.0)],
            ("Rig/Head/Mouth", "Transform.localScale.y"): [key(0, 0.08), key(0.1, 0.2), key(clip_len - 0.1, 0.2),
                                                           key(clip_len, 0.08)],
        }, d),
        clip("eat_garbage", 1.6, {
            ("Rig", "Transform.localEulerAngles.x"): [key(0, 0), key(0.25, 18), key(1.3, 18), key(1.6, 0)],
            ("Rig/ArmR", "Transform.localEulerAngles.x"): [key(0, 0), key(0.25, -150), key(0.5, -120), key(0.75, -150),
                                                           key(1.0, -120), key(1.25, -150), key(1.6, 0)],
            ("Rig/Head/Mouth", "Transform.localScale.y"): [key(0, 0.08), key(0.3, 0.3), key(0.45, 0.05), key(0.6, 0.3),
                                                           key(0.75, 0.05), key(0.9, 0.3), key(1.05, 0.05),
                                                           key(1.6, 0.08)],
            ("Rig", "Transform.localScale.y"): [key(0, 1), key(1.2, 1), key(1.35, 1.08), key(1.6, 1)],
        }, d),
    ]
    states = [{"name": "Shop_idle", "clip": "Shop_idle", "loop": True},
              {"name": "purchase_shop", "clip": "purchase_shop"},
              {"name": "eat_garbage", "clip": "eat_garbage"}]
    return {"m_clips": clips, "m_layers": [{"name": "Base", "defaultState": "Shop_idle", "states": states}]}


def shopkeeper_prefab():
    objs = [obj("root", "Shopkeeper", components=[
        {"type": "Animator", "fields": {"m_controller": keeper_controller()}},
        {"type": "AnimatorHelper", "fields": {"m_animator": "root", "m_animStates": [
            {"animationName": n} for n in ("Shop_idle", "purchase_shop", "eat_garbage")]}},
        {"type": "Shopkeeper", "fields": {"m_animatorHelper": "root"}}])]
    objs.append(obj("rig", "Rig", "root", pos=(0, 1.0, 0)))
    objs.append(obj("body", "Body", "rig", components=mesh_parts("Shopkeeper/Body", "ShopkeeperShirt")))
    objs.append(obj("apron", "Apron", "rig", pos=(0, -0.15, 0.55), scale=(1.0, 1.1, 0.18),
                    components=mesh_parts("Creature/Eye", "ShopkeeperApron")))
    objs.append(obj("head", "Head", "rig", pos=(0, 1.3, 0), components=mesh_parts("Shopkeeper/Head", "ShopkeeperSkin")))
    objs.append(obj("hat", "Hat", "head", pos=(0, 0.35, 0), components=mesh_parts("Shopkeeper/Hat", "ShopkeeperHat")))
    for side, x in (("L", -0.2), ("R", 0.2)):
        objs.append(obj("eye" + side, "Eye" + side, "head", pos=(x, 0.08, 0.47), scale=(0.1, 0.12, 0.08),
                        components=mesh_parts("Creature/Eye", "CreaturePupil", False)))
    objs.append(obj("nose", "Nose", "head", pos=(0, -0.05, 0.55), scale=(0.14, 0.12, 0.14),
                    components=mesh_parts("Creature/Eye", "ShopkeeperSkin", False)))
    objs.append(obj("mouth", "Mouth", "head", pos=(0, -0.25, 0.48), scale=(0.22, 0.08, 0.1),
                    components=mesh_parts("Creature/Mouth", "CreatureMouth", False)))
    for side, x in (("L", -0.78), ("R", 0.78)):
        objs.append(obj("arm" + side, "Arm" + side, "rig", pos=(x, 0.55, 0.0),
                        rot=(0, 0, 12 if side == "L" else -12),
                        components=mesh_parts("Shopkeeper/Arm", "ShopkeeperSkin")))
    return {"objects": objs}


def main(content):
    for path, build in MESHES.items():
        out = os.path.join(content, "Models", path + ".gltf")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        write_json(out, to_gltf(build(), GEN))
    os.makedirs(os.path.join(content, "Materials"), exist_ok=True)
    for name, spec in MATERIALS.items():
        write_json(os.path.join(content, "Materials", name + ".json"), material(*spec))
    spark_png(os.path.join(content, "Textures", "Particles", "Spark.png"))
    os.makedirs(os.path.join(content, "Prefabs"), exist_ok=True)
    write_json(os.path.join(content, "Prefabs", "Creature.json"), creature_prefab())
    write_json(os.path.join(content, "Prefabs", "Shopkeeper.json"), shopkeeper_prefab())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content")

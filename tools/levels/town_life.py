"""The life of a town, added to a town scene by towns.py in one pass (add_town_life): the rivals
(TownRivals: the ghost of the best run and the live board), flocks of birds that peck about and
scatter when the creature comes near, cars that drive loops round city blocks along splines, a sign
that swings by the shop and a street sweeper that does its round in the park.

It draws from a generator of its own, so the rest of the town comes out the same with or without it.
Standard library only."""
import math, random

from characters import mesh_parts, obj  # noqa: E402

MATERIALS = {
    "TownBirdGrey": "#A7AFBF", "TownBirdWhite": "#F2F2EE", "TownBeak": "#F29A38", "TownSignBoard": "#FFC93C",
    "TownSignText": "#1B2A49", "TownSweeper": "#3FA7D6", "TownBrush": "#E8D27A",
}

BIRDS_PER_FLOCK = 10
BIRD_SIZE = 1.7    # a pigeon, a little larger than life so that it reads from the creature's camera
LANE = 1.0         # a driving car keeps this far from the street's centre line, clear of parked cars
CORNER = 5.0       # radius of a loop's corner at a crossing
EASE_IN_OUT = {"m_keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                          {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}


def part(oid, name, parent, pos, scale, mat, rot=(0, 0, 0), shadows=True):
    return obj(oid, name, parent, pos=pos, rot=rot, scale=scale, components=mesh_parts("Props/Cube", mat, shadows))


def bird(town, fid, k, x, z, rng):
    bid = "%s_b%d" % (fid, k)
    mat = rng.choice(("TownBirdGrey", "TownBirdGrey", "TownBirdWhite"))
    yaw = rng.uniform(0, 360)
    town.objs.append(obj(bid, "Bird", "root", pos=(x, 0.0, z), rot=(0, yaw, 0), scale=(BIRD_SIZE,) * 3, components=[
        {"type": "FlockAgent"},
        {"type": "Bird", "fields": {"m_flock": fid, "m_wingL": bid + "wl", "m_wingR": bid + "wr"}}]))
    town.objs.append(part(bid + "body", "Body", bid, (0, 0.2, 0), (0.26, 0.22, 0.42), mat, shadows=False))
    town.objs.append(part(bid + "head", "Head", bid, (0, 0.36, 0.2), (0.17, 0.17, 0.17), mat, shadows=False))
    town.objs.append(part(bid + "beak", "Beak", bid, (0, 0.35, 0.32), (0.06, 0.05, 0.1), "TownBeak", shadows=False))
    for side, sx in (("wl", -1), ("wr", 1)):
        town.objs.append(obj(bid + side, "Wing", bid, pos=(sx * 0.12, 0.26, 0)))
        town.objs.append(part(bid + side + "m", "Feathers", bid + side, (sx * 0.18, 0, 0), (0.36, 0.04, 0.26), mat,
                              shadows=False))


def flock(town, name, x, z, rng):
    fid = town.uid("flock")
    town.objs.append(obj(fid, name, "root", pos=(x, 0.0, z), components=[
        {"type": "FlockLead", "fields": {"m_maxVelocity": 10.0, "m_repulsiveRange": 0.7}},
        {"type": "BirdFlock", "fields": {"m_wanderRadius": 3.0}}]))
    for k in range(BIRDS_PER_FLOCK):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0.5, 3.0)
        bird(town, fid, k, x + math.cos(a) * r, z + math.sin(a) * r, rng)


def loop_points(x0, x1, z0, z1):
    """A closed loop of Bézier curves round the rectangle, straight sides and rounded corners,
    clockwise seen from above (cars keep to the block's side of the street)."""
    r = CORNER
    corners = [(x0, z0), (x0, z1), (x1, z1), (x1, z0)]  # going +z, then +x, then -z, then -x
    pts = []
    for k in range(4):
        cx, cz = corners[k]
        nx, nz = corners[(k + 1) % 4]
        px, pz = corners[k - 1]
        din = ((cx - px) / (abs(cx - px) + abs(cz - pz)), (cz - pz) / (abs(cx - px) + abs(cz - pz)))
        dout = ((nx - cx) / (abs(nx - cx) + abs(nz - cz)), (nz - cz) / (abs(nx - cx) + abs(nz - cz)))
        a = (cx - din[0] * r, cz - din[1] * r)    # the corner's start
        b = (cx + dout[0] * r, cz + dout[1] * r)  # and end
        if not pts:
            pts.append(a)
        else:  # the straight from the last corner's end: handles at a third and two thirds
            s = pts[-1]
            pts.append((s[0] + (a[0] - s[0]) / 3, s[1] + (a[1] - s[1]) / 3))
            pts.append((s[0] + 2 * (a[0] - s[0]) / 3, s[1] + 2 * (a[1] - s[1]) / 3))
            pts.append(a)
        pts.append((cx - din[0] * r * 0.45, cz - din[1] * r * 0.45))
        pts.append((cx + dout[0] * r * 0.45, cz + dout[1] * r * 0.45))
        pts.append(b)
    s, a = pts[-1], pts[0]
    pts.append((s[0] + (a[0] - s[0]) / 3, s[1] + (a[1] - s[1]) / 3))
    pts.append((s[0] + 2 * (a[0] - s[0]) / 3, s[1] + 2 * (a[1] - s[1]) / 3))
    pts.append(a)
    return [[round(p[0], 3), 0.0, round(p[1], 3)] for p in pts]


def car_loop(town, i, j, cars, rng):
    x0, x1 = town.street_x(i) + LANE, town.street_x(i + 1) - LANE
    z0, z1 = town.street_z(j) + LANE, town.street_z(j + 1) - LANE
    sid = town.uid("route")
    pts = loop_points(x0, x1, z0, z1)
    knots = (len(pts) - 1) // 3 + 1
    town.objs.append(obj(sid, "CarRoute", "root", components=[
        {"type": "Spline", "fields": {"m_points": pts, "m_modes": ["Free"] * knots, "m_loop": True,
                                      "m_distributedEvaluation": True, "m_isInWorldSpace": True}}]))
    for k in range(cars):
        before = len(town.objs)
        town.car(0.0, 0.0, 0)  # the parked car's body and parts, then set driving
        car = town.objs[before]
        car["name"] = "DrivingCar"
        car["components"].append({"type": "SplineCar", "fields": {
            "m_spline": sid, "m_speed": round(rng.uniform(5.5, 8.0), 2), "m_u": round((k + rng.uniform(0, 0.3)) / cars, 3)}})
        car.setdefault("transform", {})["m_localPosition"] = list(pts[0])


def shop_sign(town):
    """A board on a post beside the shop that swings in the breeze."""
    sx, _, sz = town.shop_spot
    x, z = sx - 4.2, sz + 1.0
    pid = town.uid("sign")
    town.objs.append(part(pid + "post", "SignPost", "root", (x, 1.6, z), (0.14, 3.2, 0.14), "TownPole"))
    town.objs.append(part(pid + "arm", "SignArm", "root", (x + 0.5, 3.1, z), (1.1, 0.1, 0.1), "TownPole"))
    town.objs.append(obj(pid, "SwingingSign", "root", pos=(x + 0.75, 3.05, z), components=[
        {"type": "PatternMovement", "fields": {
            "m_type": "ROTATION", "m_initial": [0, 0, -14], "m_end": [0, 0, 14], "m_duration": 1.7,
            "m_loops": -1, "m_pingpong": True, "m_playAtStart": True, "m_curve": EASE_IN_OUT}}]))
    town.objs.append(part(pid + "board", "Board", pid, (0, -0.55, 0), (0.9, 0.7, 0.08), "TownSignBoard"))
    town.objs.append(part(pid + "mark", "Mark", pid, (0, -0.55, -0.05), (0.5, 0.14, 0.02), "TownSignText"))


def sweeper(town):
    """A street sweeper's round of the park path: along, turn, back, turn (a pattern of four)."""
    x0, x1, z0, z1 = town.pond
    a, b = (x0 - 2.0, z0 - 3.0), (x1 + 2.0, z0 - 3.0)
    sid = town.uid("sweeper")
    town.objs.append(obj(sid, "StreetSweeper", "root", pos=(a[0], 0.0, a[1]), rot=(0, 90, 0), components=[
        {"type": "PatternMovement", "fields": {"m_type": "POSITION", "m_initial": [a[0], 0, a[1]],
                                               "m_end": [b[0], 0, b[1]], "m_duration": 9.0, "m_curve": EASE_IN_OUT}},
        {"type": "PatternMovement", "fields": {"m_type": "ROTATION", "m_initial": [0, 90, 0], "m_end": [0, 270, 0],
                                               "m_duration": 1.2, "m_curve": EASE_IN_OUT}},
        {"type": "PatternMovement", "fields": {"m_type": "POSITION", "m_initial": [b[0], 0, b[1]],
                                               "m_end": [a[0], 0, a[1]], "m_duration": 9.0, "m_curve": EASE_IN_OUT}},
        {"type": "PatternMovement", "fields": {"m_type": "ROTATION", "m_initial": [0, 270, 0], "m_end": [0, 450, 0],
                                               "m_duration": 1.2, "m_curve": EASE_IN_OUT}},
        {"type": "Pattern"}]))
    town.objs.append(part(sid + "body", "Body", sid, (0, 0.55, 0), (0.9, 0.8, 1.3), "TownSweeper"))
    town.objs.append(part(sid + "cab", "Cab", sid, (0, 1.15, -0.2), (0.8, 0.5, 0.7), "TownCarGlass"))
    town.objs.append(part(sid + "brush", "Brush", sid, (0, 0.12, 0.8), (1.1, 0.24, 0.3), "TownBrush"))


def add_town_life(town, town_id):
    rng = random.Random(town.plan["seed"] * 7919 + 1)
    town.objs.append(obj("rivals", "Rivals", "root", components=[
        {"type": "TownRivals", "fields": {"m_townId": town_id}}]))
    # birds: on the plaza by the start, on the grass of the park, and at a crossing
    sx, _, sz = town.start
    flock(town, "Pigeons", sx - 9.0, sz + 11.0, rng)  # in view of the start, just out of the creature's reach
    x0, x1, z0, z1 = town.pond
    flock(town, "ParkBirds", x1 + 6.0, (z0 + z1) / 2, rng)
    i = rng.randrange(1, town.nx)
    j = rng.randrange(1, town.nz)
    flock(town, "StreetBirds", town.street_x(i) + 1.0, town.street_z(j) + 1.0, rng)
    # cars: a loop round the block east of the plaza and one further off
    px, pz = town.plan["plaza"]
    kx, kz = town.plan["park"]
    loops = [(px + 1, pz)] if px + 1 < town.nx and (px + 1, pz) != (kx, kz) else []
    far = [(i, j) for i in range(town.nx) for j in range(town.nz)
           if (i, j) not in ((px, pz), (kx, kz)) and abs(i - px) + abs(j - pz) >= 2]
    if far:
        loops.append(rng.choice(far))
    for (i, j) in loops:
        car_loop(town, i, j, 2, rng)
    shop_sign(town)
    sweeper(town)

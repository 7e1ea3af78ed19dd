#!/usr/bin/env python3
"""Writes assets/Models/Mecha1..5.json: the five giant robots as low-poly shapes, and
assets/Models/Platform.json, the round stand they are shown on.

Each model has four groups of seven parts ("jijia" frame, "kaijia" armour, "wuqi" weapons,
"tuijinqi" thrusters) whose children are named after the part's attachment point, material slot
i for part i of the Mecha, and a "MechaPos" node with the left and right attachment points.
The Mecha faces +z; its right side is at -x. Run from the repository root.
"""
import json
import math
import os

SIDES = 8


def box(size, pos, color=0, rot=(0, 0, 0), taper=1.0):
    s = {"box": list(size), "pos": list(pos), "color": color}
    if any(rot):
        s["rot"] = list(rot)
    if taper != 1.0:
        s["taper"] = taper
    return s


def wedge(size, pos, color=0, rot=(0, 0, 0)):
    s = {"wedge": list(size), "pos": list(pos), "color": color}
    if any(rot):
        s["rot"] = list(rot)
    return s


def cyl(r, h, pos, color=0, rot=(0, 0, 0), sides=SIDES, taper=1.0):
    s = {"cylinder": [r, h], "pos": list(pos), "color": color, "sides": sides}
    if any(rot):
        s["rot"] = list(rot)
    if taper != 1.0:
        s["taper"] = taper
    return s


def sph(r, pos, color=0, rings=4, sides=SIDES):
    return {"sphere": r, "pos": list(pos), "color": color, "rings": rings, "sides": sides}


def mirror(shape):
    m = json.loads(json.dumps(shape))
    m["pos"][0] = -m["pos"][0]
    if "rot" in m:
        m["rot"][1] = -m["rot"][1]
        m["rot"][2] = -m["rot"][2]
    return m


def both(*shapes):
    """The shapes on the left (+x) and mirrored onto the right."""
    out = list(shapes)
    out += [mirror(s) for s in shapes]
    return out


def part(name, slot, shapes):
    """A part node whose origin is the middle of its shapes, so scaling grows it in place."""
    cx = sum(s["pos"][0] for s in shapes) / len(shapes)
    cy = sum(s["pos"][1] for s in shapes) / len(shapes)
    cz = sum(s["pos"][2] for s in shapes) / len(shapes)
    local = []
    for s in shapes:
        t = dict(s)
        t["pos"] = [round(s["pos"][0] - cx, 4), round(s["pos"][1] - cy, 4), round(s["pos"][2] - cz, 4)]
        local.append(t)
    return {"name": name, "slot": slot, "pos": [round(cx, 4), round(cy, 4), round(cz, 4)], "shapes": local}


def point(name, pos):
    return {"name": name, "pos": [round(v, 4) for v in pos]}


def build(m):
    """The 28 parts of one Mecha from its proportions `m`."""
    foot_h, leg, hip_w = m["foot_h"], m["leg"], m["hip_w"]
    thigh, shin = m["thigh"], m["shin"]
    waist_y = foot_h + leg
    torso_h, chest_w, chest_d = m["torso_h"], m["chest_w"], m["chest_d"]
    chest_y = waist_y + m["waist_h"] + torso_h / 2
    top_y = chest_y + torso_h / 2
    sh_x, sh_y = chest_w / 2 + m["shoulder_gap"], top_y - m["shoulder_drop"]
    arm, arm_r = m["arm"], m["arm_r"]
    elbow_y = sh_y - arm * 0.48
    hand_y = sh_y - arm
    hand_x = sh_x + m["arm_splay"]
    elbow_x = (sh_x + hand_x) / 2
    fore_z = m["fore_z"]
    knee_y = foot_h + leg * 0.5
    head = m["head"]
    head_y = top_y + m["neck"] + head / 2
    knee_x = hip_w + m["leg_splay"] * 0.5
    ankle_x = hip_w + m["leg_splay"]
    style = m["style"]

    # Frame.
    jijia = [
        part("Chest", 0, [
            box((chest_w * 0.55, torso_h * 0.9, chest_d * 0.7), (0, chest_y, 0), 2),
            cyl(chest_w * 0.22, m["waist_h"] + 0.1, (0, waist_y + m["waist_h"] / 2, 0), 2),
            box((hip_w * 2 + thigh * 0.6, 0.32, chest_d * 0.6), (0, waist_y, 0), 1, taper=0.85),
        ]),
        part("_arm", 1, both(
            sph(arm_r * 1.35, (sh_x, sh_y, 0), 2),
            cyl(arm_r, arm * 0.45, ((sh_x + elbow_x) / 2, (sh_y + elbow_y) / 2, 0), 2,
                rot=(0, 0, -math.degrees(math.atan2(elbow_x - sh_x, sh_y - elbow_y)))),
            sph(arm_r * 1.1, (elbow_x, elbow_y, 0), 2),
            box((arm_r * 2.1, arm * 0.45, arm_r * 2.2), (hand_x, (elbow_y + hand_y) / 2, fore_z), 1,
                rot=(-12, 0, 0)),
        )),
        part("_hand", 2, both(
            box((arm_r * 1.9, arm_r * 1.7, arm_r * 2.0), (hand_x, hand_y - arm_r * 0.6, fore_z * 2), 2),
            box((arm_r * 0.6, arm_r * 1.2, arm_r * 1.8), (hand_x - arm_r * 1.1, hand_y - arm_r * 0.7, fore_z * 2), 2),
        )),
        part("_leg", 3, both(
            sph(thigh * 0.55, (hip_w, waist_y - 0.1, 0), 2),
            box((thigh, leg * 0.46, thigh * 1.1), ((hip_w + knee_x) / 2, waist_y - leg * 0.25, 0), 2,
                taper=0.9),
            sph(thigh * 0.45, (knee_x, knee_y, 0.05), 2),
            box((shin, leg * 0.46, shin * 1.15), ((knee_x + ankle_x) / 2, foot_h + leg * 0.25, 0), 1,
                taper=1.25),
        )),
        part("_foot", 4, both(
            box((shin * 1.15, foot_h, m["foot_l"]), (ankle_x, foot_h / 2, m["foot_l"] * 0.18), 2),
        )),
        part("Head", 5, [
            cyl(head * 0.22, m["neck"] + 0.1, (0, top_y + m["neck"] / 2, 0), 2),
            box((head * 0.8, head * 0.8, head * 0.85), (0, head_y, 0.02), 1, taper=0.85),
        ]),
        part("Back", 6, [
            box((chest_w * 0.25, torso_h * 1.05, 0.25), (0, chest_y, -chest_d * 0.42), 2),
            box((chest_w * 0.7, 0.18, 0.3), (0, chest_y + torso_h * 0.3, -chest_d * 0.42), 2),
            box((chest_w * 0.6, 0.18, 0.3), (0, chest_y - torso_h * 0.1, -chest_d * 0.42), 2),
        ]),
    ]

    # Armour.
    pauldron = m["pauldron"]
    if style in ("scout", "striker"):
        shoulder = [box((pauldron * 1.1, pauldron * 0.7, pauldron * 1.1),
                        (sh_x + 0.1, sh_y + pauldron * 0.2, 0), 0, rot=(0, 0, -14), taper=0.7)]
    else:
        shoulder = [box((pauldron * 1.2, pauldron * 0.9, pauldron * 1.25),
                        (sh_x + 0.12, sh_y + pauldron * 0.25, 0), 0, taper=0.8),
                    box((pauldron * 1.05, pauldron * 0.22, pauldron * 1.3),
                        (sh_x + 0.2, sh_y - pauldron * 0.25, 0), 3, rot=(0, 0, -10))]
    if style in ("striker", "sovereign"):
        shoulder.append(wedge((0.14, pauldron * 0.9, pauldron * 0.6),
                              (sh_x + 0.1, sh_y + pauldron * 0.85, -0.1), 3, rot=(0, 90, 0)))
    if style == "titan":
        shoulder.append(cyl(0.09, pauldron * 0.8, (sh_x + 0.2, sh_y + pauldron * 0.9, 0), 3,
                            taper=0.1, sides=6))
    helmet = [box((head * 0.95, head * 0.32, head * 0.95), (0, head_y + head * 0.32, 0), 0, taper=0.75),
              box((head * 0.72, head * 0.16, 0.06), (0, head_y + 0.02, head * 0.45), 4)]
    if style == "scout":
        helmet.append(cyl(0.03, head * 0.7, (head * 0.3, head_y + head * 0.7, -0.05), 3, sides=4))
    elif style == "guardian":
        helmet += both(box((0.12, head * 0.6, head * 0.7), (head * 0.47, head_y, 0), 0))
    elif style == "striker":
        helmet += both(wedge((0.07, head * 0.9, head * 0.5), (head * 0.28, head_y + head * 0.75, 0), 3,
                             rot=(0, 0, -30)))
    elif style == "titan":
        helmet += both(cyl(0.07, head * 0.7, (head * 0.5, head_y + head * 0.35, 0), 3,
                           rot=(0, 0, -35), taper=0.1, sides=5))
    else:
        helmet += both(wedge((0.08, head * 1.1, head * 0.55), (head * 0.3, head_y + head * 0.8, -0.05), 3,
                             rot=(0, 0, -22)),
                       wedge((0.06, head * 0.8, head * 0.4), (head * 0.5, head_y + head * 0.55, -0.05), 3,
                             rot=(0, 0, -45)))
        helmet.append(wedge((0.08, head * 0.9, head * 0.4), (0, head_y + head * 0.85, 0.05), 4))
    kaijia = [
        part("Chest", 7, [
            box((chest_w, torso_h * 0.62, chest_d * 0.55), (0, chest_y + torso_h * 0.16, chest_d * 0.25), 0,
                taper=m["chest_taper"]),
            wedge((chest_w * 0.9, torso_h * 0.2, chest_d * 0.5), (0, chest_y - torso_h * 0.25, chest_d * 0.2), 1,
                  rot=(180, 180, 0)),
            box((chest_w * 0.45, torso_h * 0.28, chest_d * 0.4), (0, chest_y - torso_h * 0.35, chest_d * 0.2), 1,
                taper=1.3),
        ]),
        part("_arm_armor", 8, both(*shoulder)),
        part("_hand_armor", 9, both(
            box((arm_r * 2.6, arm * 0.22, arm_r * 2.6), (hand_x, hand_y + arm * 0.14, fore_z * 1.6), 0,
                rot=(-12, 0, 0), taper=1.2),
        )),
        part("_leg_armor", 10, both(
            box((thigh * 1.15, leg * 0.3, thigh * 0.5), ((hip_w + knee_x) / 2, waist_y - leg * 0.22, thigh * 0.45), 0,
                taper=0.85),
            wedge((thigh * 0.9, thigh * 0.8, thigh * 0.45), (knee_x, knee_y + 0.05, thigh * 0.55), 3,
                  rot=(180, 180, 0)),
            box((shin * 1.2, leg * 0.3, shin * 0.45), (ankle_x - 0.02, foot_h + leg * 0.25, shin * 0.55), 0,
                taper=1.2),
            box((0.12, leg * 0.32, thigh), (hip_w + thigh * 0.6, waist_y - leg * 0.18, 0), 1),
        )),
        part("_foot_armor", 11, both(
            wedge((shin * 1.25, foot_h * 0.9, m["foot_l"] * 0.45),
                  (ankle_x, foot_h * 1.2, m["foot_l"] * 0.42), 0),
            box((shin * 1.3, foot_h * 0.5, m["foot_l"] * 0.35), (ankle_x, foot_h * 1.1, -m["foot_l"] * 0.2), 1),
        )),
        part("Head", 12, helmet),
        part("Back", 13, [
            box((chest_w * 0.9, torso_h * 0.7, 0.2), (0, chest_y + torso_h * 0.1, -chest_d * 0.62), 0,
                taper=0.8),
            box((chest_w * 0.5, torso_h * 0.3, 0.18), (0, chest_y - torso_h * 0.35, -chest_d * 0.6), 1),
        ]),
    ]

    # Weapons.
    blade = m["blade"]
    gun = m["gun"]
    wuqi = [
        part("HandR", 14, [
            box((0.1, 0.2, 0.3), (-hand_x, hand_y - 0.3, fore_z * 2 + 0.15), 2),
            box((0.06, blade, 0.2), (-hand_x, hand_y - 0.3 - blade / 2, fore_z * 2 + 0.6), 4,
                rot=(-62, 0, 0), taper=0.4),
        ]),
        part("HandL", 15, [
            box((0.28, 0.34, gun), (hand_x, hand_y - 0.35, fore_z * 2 + gun * 0.3), 1),
            cyl(0.08, gun * 0.7, (hand_x, hand_y - 0.28, fore_z * 2 + gun * 0.95), 2, rot=(90, 0, 0)),
            box((0.12, 0.3, 0.16), (hand_x, hand_y - 0.6, fore_z * 2 + 0.05), 2),
        ]),
        part("Back", 16, [
            box((0.32, 0.32, 0.6), (-sh_x * 0.8, top_y + 0.22, -chest_d * 0.45), 1),
            cyl(m["cannon_r"], m["cannon"], (-sh_x * 0.8, top_y + 0.28, -chest_d * 0.45 + m["cannon"] * 0.45), 2,
                rot=(90, 0, 0)),
            cyl(m["cannon_r"] * 1.3, 0.15, (-sh_x * 0.8, top_y + 0.28, -chest_d * 0.45 + m["cannon"] * 0.9), 3,
                rot=(90, 0, 0)),
        ]),
        part("Back", 17, [
            box((0.55, 0.45, 0.5), (sh_x * 0.8, top_y + 0.25, -chest_d * 0.45), 1),
        ] + [cyl(0.06, 0.1, (sh_x * 0.8 + dx, top_y + 0.25 + dy, -chest_d * 0.45 + 0.25), 3, rot=(90, 0, 0), sides=6)
             for dx in (-0.15, 0, 0.15) for dy in (-0.1, 0.1)]),
        part("ArmR", 18, [
            cyl(0.05, 0.55, (-hand_x - arm_r * 1.3 + dx, elbow_y - 0.25 + dy, fore_z + 0.2), 2, rot=(80, 0, 0), sides=6)
            for dx, dy in ((0, 0.07), (0.06, -0.04), (-0.06, -0.04))
        ] + [box((0.22, 0.2, 0.3), (-hand_x - arm_r * 1.3, elbow_y - 0.25, fore_z - 0.05), 1)]),
        part("ArmL", 19, [
            cyl(0.07, m["lance"], (hand_x + arm_r * 1.3, elbow_y - 0.2, fore_z + m["lance"] * 0.25), 4,
                rot=(80, 0, 0), taper=0.15, sides=6),
            box((0.18, 0.22, 0.4), (hand_x + arm_r * 1.3, elbow_y - 0.18, fore_z - 0.1), 1),
        ]),
        part("Chest", 20, [
            cyl(chest_w * 0.13, 0.2, (0, chest_y + torso_h * 0.16, chest_d * 0.54), 4, rot=(90, 0, 0)),
            cyl(chest_w * 0.18, 0.1, (0, chest_y + torso_h * 0.16, chest_d * 0.5), 3, rot=(90, 0, 0)),
        ]),
    ]

    # Thrusters and power.
    nozzle = m["nozzle"]
    thrusters = [
        cyl(nozzle, nozzle * 3, (dx, chest_y - torso_h * 0.1, -chest_d * 0.8), 2, rot=(-20, 0, 0), taper=0.7)
        for dx in m["thruster_x"]
    ] + [
        cyl(nozzle * 0.7, 0.1, (dx, chest_y - torso_h * 0.1 - nozzle * 1.5, -chest_d * 0.8 + 0.02), 4, rot=(-20, 0, 0))
        for dx in m["thruster_x"]
    ]
    if m["wings"]:
        thrusters += both(
            box((m["wings"], 0.12, 0.35), (chest_w * 0.3 + m["wings"] / 2, chest_y + torso_h * 0.45, -chest_d * 0.85), 0,
                rot=(0, 10, 28), taper=0.5),
            box((m["wings"] * 0.8, 0.08, 0.25), (chest_w * 0.3 + m["wings"] * 0.4, chest_y + torso_h * 0.1, -chest_d * 0.9), 4,
                rot=(0, 10, 12), taper=0.4),
        )
    tuijinqi = [
        part("Chest", 21, [
            cyl(chest_w * 0.14, torso_h * 0.2, (0, chest_y - torso_h * 0.2, chest_d * 0.4), 4, sides=6),
            box((chest_w * 0.34, 0.08, chest_d * 0.2), (0, chest_y - torso_h * 0.09, chest_d * 0.42), 2),
        ]),
        part("Back", 22, thrusters),
        part("LegL", 23, [
            cyl(0.1, leg * 0.25, (ankle_x + 0.05, foot_h + leg * 0.3, -shin * 0.7), 1, taper=1.4),
            cyl(0.08, 0.06, (ankle_x + 0.05, foot_h + leg * 0.17, -shin * 0.7), 4),
        ]),
        part("FootR", 24, [
            cyl(0.09, 0.18, (-ankle_x, foot_h * 0.6, -m["foot_l"] * 0.38), 2, rot=(-90, 0, 0), taper=1.4),
            cyl(0.07, 0.05, (-ankle_x, foot_h * 0.6, -m["foot_l"] * 0.47), 4, rot=(-90, 0, 0)),
        ]),
        part("LegR", 25, [
            box((0.14, 0.16, 0.32), (-hip_w - thigh * 0.62, waist_y - leg * 0.12 - i * 0.2, 0.02), 4 if i == 1 else 1)
            for i in range(3)
        ]),
        part("ArmR", 26, [
            cyl(0.035, arm * 0.5, (-sh_x - arm_r * 0.9 - 0.05 * i, (sh_y + elbow_y) / 2, -arm_r * 0.6), 4,
                rot=(0, 0, 8), sides=5)
            for i in range(2)
        ]),
        part("FootL", 27, [
            box((0.22, 0.2, 0.22), (ankle_x + shin * 0.65, foot_h + 0.12, 0), 4),
            box((0.26, 0.06, 0.26), (ankle_x + shin * 0.65, foot_h + 0.25, 0), 2),
        ]),
    ]

    pos = [
        point("HandL", (hand_x, hand_y - 0.3, fore_z * 2)), point("HandR", (-hand_x, hand_y - 0.3, fore_z * 2)),
        point("ArmL", (elbow_x, elbow_y, 0)), point("ArmR", (-elbow_x, elbow_y, 0)),
        point("LegL", (knee_x, knee_y, 0.2)), point("LegR", (-knee_x, knee_y, 0.2)),
        point("FootL", (ankle_x, foot_h, 0.3)), point("FootR", (-ankle_x, foot_h, 0.3)),
    ]
    return {"name": "Mecha", "children": [
        {"name": "jijia", "children": jijia},
        {"name": "kaijia", "children": kaijia},
        {"name": "wuqi", "children": wuqi},
        {"name": "tuijinqi", "children": tuijinqi},
        {"name": "MechaPos", "children": pos},
    ]}


def rgb(h):
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (1, 3, 5)]


# Slots: 0 main armour, 1 secondary, 2 frame and joints, 3 trim, 4 glow.
MECHAS = [
    dict(style="scout", palette=["#d8dde4", "#3c6fb4", "#3a3f4a", "#f08a24", "#5ef0ff"],
         foot_h=0.3, leg=1.55, hip_w=0.32, thigh=0.36, shin=0.32, leg_splay=0.06, foot_l=0.75,
         waist_h=0.28, torso_h=1.05, chest_w=1.05, chest_d=0.7, chest_taper=0.9, shoulder_gap=0.22,
         shoulder_drop=0.2, arm=1.45, arm_r=0.13, arm_splay=0.1, fore_z=0.05, neck=0.1, head=0.44,
         pauldron=0.45, blade=0.9, gun=0.6, cannon=0.8, cannon_r=0.07, lance=1.0, nozzle=0.1,
         thruster_x=[-0.2, 0.2], wings=0),
    dict(style="guardian", palette=["#6f8a4a", "#c9b98a", "#2f3330", "#e0c030", "#9cff6a"],
         foot_h=0.36, leg=1.45, hip_w=0.42, thigh=0.48, shin=0.44, leg_splay=0.12, foot_l=0.95,
         waist_h=0.26, torso_h=1.2, chest_w=1.45, chest_d=0.9, chest_taper=0.95, shoulder_gap=0.3,
         shoulder_drop=0.15, arm=1.5, arm_r=0.17, arm_splay=0.2, fore_z=0.06, neck=0.06, head=0.46,
         pauldron=0.72, blade=1.0, gun=0.8, cannon=1.1, cannon_r=0.1, lance=1.1, nozzle=0.13,
         thruster_x=[-0.3, 0.3], wings=0),
    dict(style="striker", palette=["#c02a2a", "#26272c", "#4a4d55", "#e8c25a", "#ff7a3a"],
         foot_h=0.3, leg=1.95, hip_w=0.33, thigh=0.38, shin=0.34, leg_splay=0.1, foot_l=0.8,
         waist_h=0.32, torso_h=1.1, chest_w=1.2, chest_d=0.75, chest_taper=1.15, shoulder_gap=0.25,
         shoulder_drop=0.12, arm=1.65, arm_r=0.14, arm_splay=0.16, fore_z=0.08, neck=0.12, head=0.42,
         pauldron=0.58, blade=1.5, gun=0.7, cannon=1.0, cannon_r=0.08, lance=1.4, nozzle=0.12,
         thruster_x=[-0.34, 0.0, 0.34], wings=0.9),
    dict(style="titan", palette=["#5b3f8c", "#b8bcc6", "#2b2836", "#ffb02e", "#d070ff"],
         foot_h=0.42, leg=1.7, hip_w=0.5, thigh=0.58, shin=0.55, leg_splay=0.2, foot_l=1.1,
         waist_h=0.3, torso_h=1.45, chest_w=1.8, chest_d=1.05, chest_taper=1.2, shoulder_gap=0.38,
         shoulder_drop=0.1, arm=1.75, arm_r=0.21, arm_splay=0.3, fore_z=0.08, neck=0.06, head=0.5,
         pauldron=0.95, blade=1.3, gun=1.0, cannon=1.8, cannon_r=0.15, lance=1.3, nozzle=0.17,
         thruster_x=[-0.45, -0.15, 0.15, 0.45], wings=0),
    dict(style="sovereign", palette=["#f2f0ea", "#d4a020", "#2c3550", "#2a6ae0", "#7fe8ff"],
         foot_h=0.42, leg=2.0, hip_w=0.48, thigh=0.54, shin=0.5, leg_splay=0.2, foot_l=1.05,
         waist_h=0.34, torso_h=1.45, chest_w=1.7, chest_d=1.0, chest_taper=1.25, shoulder_gap=0.36,
         shoulder_drop=0.08, arm=1.9, arm_r=0.2, arm_splay=0.3, fore_z=0.1, neck=0.1, head=0.5,
         pauldron=0.95, blade=2.1, gun=1.0, cannon=1.5, cannon_r=0.13, lance=1.8, nozzle=0.16,
         thruster_x=[-0.4, -0.13, 0.13, 0.4], wings=2.0),
]


def platform():
    """A dark disc with a glowing rim, its top at y = 0."""
    return {
        "name": "Platform",
        "palette": [rgb("#1d2230"), rgb("#40ccff"), rgb("#2e3546")],
        "root": {"name": "Platform", "shapes": [
            cyl(1.7, 0.22, (0, -0.11, 0), 0, sides=24, taper=0.96),
            cyl(1.72, 0.05, (0, -0.17, 0), 1, sides=24),
            cyl(1.15, 0.03, (0, 0.005, 0), 2, sides=24),
        ]},
    }


def main():
    out_dir = os.path.join("assets", "Models")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "Platform.json"), "w") as f:
        json.dump(platform(), f, separators=(",", ":"))
        f.write("\n")
    for n, m in enumerate(MECHAS, start=1):
        palette = [rgb(c) for c in m["palette"]]
        model = {
            "name": "Mecha%d" % n,
            "palette": palette,
            "schemes": {"Sprites/RoboMap/R%d" % n: palette},
            "root": build(m),
        }
        with open(os.path.join(out_dir, "Mecha%d.json" % n), "w") as f:
            json.dump(model, f, separators=(",", ":"))
            f.write("\n")


if __name__ == "__main__":
    main()

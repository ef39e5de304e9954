#!/usr/bin/env python3
"""Writes the three cities and the menu's map from one description each: the
level map file (data/levels/levelN.xml) and its map picture
(data/art/gfx/Maps/cityN.svg), so the road on the picture always runs through
the stations and waypoints the pieces drive along. Also writes the map
objects of every city set (data/art/gfx/City/setN/)."""
import math
import random

from svg import GOLD, grad, radial, shade, write, write_data

W, H = 2048, 1536
TRADE, HOSPITAL, AUTOSHOP, BANK, START, TAXES, PARKING = range(7)
SPECIAL = {START: ("gfx/Stops/pic_start", "info_start"), HOSPITAL: ("gfx/Stops/pic_hospital", "info_hospital"),
           AUTOSHOP: ("gfx/Stops/pic_autoshop", "info_autoshop"), BANK: ("gfx/Stops/pic_bank", "info_bank"),
           TAXES: ("gfx/Stops/pic_taxes", "info_taxes"), PARKING: ("gfx/Stops/pic_parking", "info_parking")}


# ---------------------------------------------------------------- the ring
def chamfer(corners, r):
    """Rounds every corner of a closed polygon with a few points on an arc."""
    out = []
    n = len(corners)
    for i in range(n):
        p0, p1, p2 = corners[i - 1], corners[i], corners[(i + 1) % n]
        a = (p0[0] - p1[0], p0[1] - p1[1])
        b = (p2[0] - p1[0], p2[1] - p1[1])
        la, lb = math.hypot(*a), math.hypot(*b)
        rr = min(r, la / 2.5, lb / 2.5)
        s = (p1[0] + a[0] / la * rr, p1[1] + a[1] / la * rr)
        e = (p1[0] + b[0] / lb * rr, p1[1] + b[1] / lb * rr)
        for t in (0, 0.5, 1):  # quadratic curve through the corner
            x = (1 - t) ** 2 * s[0] + 2 * (1 - t) * t * p1[0] + t * t * e[0]
            y = (1 - t) ** 2 * s[1] + 2 * (1 - t) * t * p1[1] + t * t * e[1]
            out.append((x, y))
    return out


def ring_nodes(poly, stops, start_at=0.0):
    """Places the stations at equal distances along the closed polyline and keeps
    the polyline's corners between them as waypoints. Returns the node list in
    driving order (first node = station 0) as ("s", index, x, y) / ("w", x, y)."""
    seg = []
    total = 0.0
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        l = math.hypot(b[0] - a[0], b[1] - a[1])
        seg.append((total, a, b, l))
        total += l

    def at(s):
        s %= total
        for s0, a, b, l in seg:
            if s0 <= s <= s0 + l and l > 0:
                t = (s - s0) / l
                return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        return poly[0]

    n = len(stops)
    step = total / n
    base = start_at * total
    marks = [((base + i * step) % total, ("s", i)) for i in range(n)]
    for s0, a, b, l in seg:
        marks.append((s0, ("w",)))
    marks.sort(key=lambda m: (m[0] - base) % total)
    nodes = []
    for s, kind in marks:
        if kind[0] == "s":
            x, y = at(s)
            nodes.append(("s", kind[1], round(x), round(y)))
        else:
            # keep a corner only when no station sits right on it
            near = min(abs(((s - m[0] + total / 2) % total) - total / 2) for m in marks if m[1][0] == "s")
            if near > 45:
                x, y = at(s)
                nodes.append(("w", round(x), round(y)))
    return nodes


def level_xml(cfg, nodes):
    stations = [nd for nd in nodes if nd[0] == "s"]
    ways = [nd for nd in nodes if nd[0] == "w"]
    # successor of every node: the next node in driving order
    wid = {}
    for nd in nodes:
        if nd[0] == "w":
            wid[id(nd)] = len(wid)
    succ = {}
    for i, nd in enumerate(nodes):
        nx = nodes[(i + 1) % len(nodes)]
        succ[id(nd)] = (nx[1], 1) if nx[0] == "s" else (wid[id(nx)], 0)
    L = ['<?xml version="1.0" encoding="utf-8" standalone="yes" ?>', "<level>"]
    L.append(f'  <leveldata name="{cfg["key"]}" winPercent="{cfg["win"]}" competitors="{cfg["rivals"]}" '
             f'sum_of_the_crisis="{cfg["crisis"]}" num_stops_to_end_crisis="{cfg["crisis_end"]}" '
             f'startmoney="{cfg["money"]}" bottomBorder="0"/>')
    L.append(f'  <compaign numCompetitors="{cfg["rivals"]}" difficulty="{cfg["difficulty"]}"/>')
    L.append(f'  <background fname="{cfg["map"]}"/>')
    L.append("  <musics>" + "".join(f'<music name="{m}"/>' for m in cfg["music"]) + "</musics>")
    L.append("  <ambiences>" + "".join(f'<ambience name="{m}"/>' for m in cfg["ambience"]) + "</ambiences>")
    L.append("  <mapobjects>")
    for fname, layer, rev, x, y in cfg["objects"]:
        L.append(f'    <mapobj fname="{fname}" layer="{layer}" reverseX="{rev}" x="{x}" y="{y}"/>')
    L.append("  </mapobjects>")
    L.append("  <stations>")
    for nd in stations:
        name, kind, price, img, info = cfg["stops"][nd[1]]
        nxt, is_stop = succ[id(nd)]
        L.append(f'    <station name="{name}" x="{nd[2]}" y="{nd[3]}" type="{kind}" nextid="{nxt}" nextIsStop="{is_stop}" '
                 f'price="{price}" img="{img}" info="{info}"/>')
    L.append("  </stations>")
    L.append("  <waypoints>")
    for i, nd in enumerate(ways):
        nxt, is_stop = succ[id(nd)]
        L.append(f'    <waypoint id="{i}" nextid="{nxt}" nextIsStop="{is_stop}" pos="{nd[1]}|{nd[2]}"/>')
    L.append("  </waypoints>")
    L.append("  <ScreenWayPoints>")
    for (x, y), s in cfg["tour"]:
        L.append(f'    <waypoint pos="{x}|{y}" scale="{s}|{s}"/>')
    L.append("  </ScreenWayPoints>")
    L.append("  <effects>")
    for e in cfg["effects"]:
        name, layer, speed, a, b, moving, path, pauses = e
        wp = " ".join(f'wp{i}="{x}|{y}"' for i, (x, y) in enumerate(path))
        pp = " ".join(f'pp{k}="{i}|{t}"' for k, (i, t) in enumerate(pauses))
        L.append(f'    <effect name="{name}" layer="{layer}" speed="{speed}" startInt="{a}" endInt="{b}" moving="{moving}" '
                 f'wayLen="{len(path)}" {wp} numPauses="{len(pauses)}"{" " + pp if pp else ""}/>')
    L.append("  </effects>")
    L.append("</level>")
    return "\n".join(L) + "\n"


# ---------------------------------------------------------------- map picture
def blocks(rnd, area, avoid, roofs, count, size=(50, 110)):
    """Rooftops of city blocks inside area, away from the road and water."""
    out = []
    x0, y0, x1, y1 = area
    tries = 0
    placed = []
    while len(placed) < count and tries < count * 40:
        tries += 1
        w = rnd.randint(*size)
        h = rnd.randint(*size)
        x = rnd.randint(x0, x1 - w)
        y = rnd.randint(y0, y1 - h)
        cx, cy = x + w / 2, y + h / 2
        if any(f(cx, cy, max(w, h) / 2) for f in avoid):
            continue
        if any(abs(cx - px) < (w + pw) / 2 + 10 and abs(cy - py) < (h + ph) / 2 + 10 for px, py, pw, ph in placed):
            continue
        placed.append((cx, cy, w, h))
        col = rnd.choice(roofs)
        out.append(f'<rect x="{x + 5}" y="{y + 7}" width="{w}" height="{h}" fill="#000" fill-opacity="0.22"/>'
                   f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{col}" stroke="{shade(col, 0.7)}" stroke-width="2"/>'
                   f'<rect x="{x + 6}" y="{y + 6}" width="{w - 12}" height="{(h - 12) / 2}" fill="#ffffff" fill-opacity="0.10"/>')
    return "".join(out)


def trees(rnd, area, avoid, count, cols=("#3f7a35", "#4a8a3a", "#36692e")):
    out = []
    x0, y0, x1, y1 = area
    n = 0
    tries = 0
    while n < count and tries < count * 30:
        tries += 1
        x, y, r = rnd.randint(x0, x1), rnd.randint(y0, y1), rnd.randint(12, 22)
        if any(f(x, y, r) for f in avoid):
            continue
        n += 1
        c = rnd.choice(cols)
        out.append(f'<circle cx="{x + 4}" cy="{y + 5}" r="{r}" fill="#000" fill-opacity="0.2"/>'
                   f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}"/><circle cx="{x - r / 3}" cy="{y - r / 3}" r="{r / 2}" fill="{shade(c, 1.25)}"/>')
    return "".join(out)


def near_path(pts, margin):
    def f(x, y, r):
        for i in range(len(pts)):
            a, b = pts[i], pts[(i + 1) % len(pts)]
            dx, dy = b[0] - a[0], b[1] - a[1]
            l2 = dx * dx + dy * dy or 1
            t = max(0, min(1, ((x - a[0]) * dx + (y - a[1]) * dy) / l2))
            if math.hypot(a[0] + t * dx - x, a[1] + t * dy - y) < margin + r:
                return True
        return False
    return f


def near_open_path(pts, margin):
    f = near_path(pts + pts[::-1][1:-1], margin) if len(pts) > 2 else near_path(pts, margin)
    return f


def road_svg(pts, closed=True, width=46, kerb="#d8d2c0", asphalt="#5a5d63", centre=True):
    d = "M" + " L".join(f"{x:.0f} {y:.0f}" for x, y in pts) + (" Z" if closed else "")
    s = (f'<path d="{d}" fill="none" stroke="#000" stroke-opacity="0.18" stroke-width="{width + 16}" stroke-linejoin="round" stroke-linecap="round" transform="translate(4 6)"/>'
         f'<path d="{d}" fill="none" stroke="{kerb}" stroke-width="{width + 10}" stroke-linejoin="round" stroke-linecap="round"/>'
         f'<path d="{d}" fill="none" stroke="{asphalt}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"/>')
    if centre:
        s += f'<path d="{d}" fill="none" stroke="#f4efe0" stroke-width="3" stroke-dasharray="22 18" stroke-linejoin="round"/>'
    return s


def plazas(stations):
    return "".join(
        f'<ellipse cx="{x}" cy="{y + 18}" rx="74" ry="46" fill="#b9b3a3" stroke="#8f8a7c" stroke-width="3"/>'
        f'<ellipse cx="{x}" cy="{y + 18}" rx="60" ry="34" fill="#cdc7b6"/>' for x, y in stations)


def map_picture(cfg, nodes, extra_below, extra_above):
    rnd = random.Random(cfg["seed"])
    ring = [(nd[2], nd[3]) if nd[0] == "s" else (nd[1], nd[2]) for nd in nodes]
    st = [(nd[2], nd[3]) for nd in nodes if nd[0] == "s"]
    avoid = [near_path(ring, 80)] + cfg.get("avoid", [])
    for fname, layer, rev, x, y in cfg["objects"]:
        w, h = OBJ_SIZE[fname]
        avoid.append(lambda px, py, r, x=x, y=y, w=w, h=h: abs(px - x) < w / 2 + r and abs(py - y) < h / 2 + r)
    body = [f'<rect width="{W}" height="{H}" fill="url(#ground)"/>', extra_below]
    water = cfg.get("water", [])
    if water:
        # bridges: a stone deck wherever a road crosses the water
        clip = "".join(f'<path d="{poly_path(p)}"/>' for p in water)
        body.append(f'<clipPath id="water">{clip}</clipPath><g clip-path="url(#water)">')
        for st_pts, wdt in cfg.get("streets", []):
            body.append(road_svg(st_pts, closed=False, width=wdt + 26, kerb="#6a5e44", asphalt="#cdbf9a", centre=False))
        body.append(road_svg(ring, width=72, kerb="#6a5e44", asphalt="#cdbf9a", centre=False) + "</g>")
    for st_pts, wdt in cfg.get("streets", []):
        body.append(road_svg(st_pts, closed=False, width=wdt, centre=False))
        avoid.append(near_open_path(st_pts, wdt / 2 + 14))
    body.append(plazas(st))
    body.append(road_svg(ring))
    for area, count in cfg["block_areas"]:
        body.append(blocks(rnd, area, avoid + cfg.get("block_avoid", []) + [lambda x, y, r: any(math.hypot(x - sx, y - sy - 10) < 120 + r for sx, sy in st)],
                           cfg["roofs"], count, cfg.get("block_size", (50, 110))))
    for area, count in cfg["tree_areas"]:
        body.append(trees(rnd, area, avoid + [lambda x, y, r: any(math.hypot(x - sx, y - sy) < 110 + r for sx, sy in st)], count))
    body.append(extra_above)
    defs = grad("ground", cfg["ground"][0], cfg["ground"][1]) + cfg.get("defs", "")
    write(f"gfx/Maps/{cfg['map']}", W, H, "".join(body), defs)
    # The city's tile for the level choice: the map in small, the stops as gold dots.
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="34" fill="{GOLD}" stroke="#5a4010" stroke-width="10"/>' for x, y in st)
    write(f"gfx/UI/levels/{cfg['map']}", 256, 192,
          f'<g transform="scale(0.125)">{"".join(body)}{dots}</g>'
          f'<rect x="1.5" y="1.5" width="253" height="189" rx="10" fill="none" stroke="{GOLD}" stroke-width="3"/>', defs)


# ---------------------------------------------------------------- map objects (drawn once per set)
OBJ_SIZE = {}


def obj(rel, w, h, body, defs=""):
    OBJ_SIZE[rel] = (w, h)
    write(f"gfx/City/{rel}", w, h, body, defs)


def tower_block(w, h, col, floors, roof="#3a3f48", lit=0.35, seed=0):
    """A tall building seen from above at a slant: roof and south face."""
    rnd = random.Random(seed)
    face_h = h - w * 0.6
    s = [f'<rect x="6" y="{h * 0.6 - 4}" width="{w - 8}" height="{face_h}" fill="#000" fill-opacity="0.25" transform="translate(6 8)"/>',
         f'<rect x="2" y="{w * 0.6 - 2}" width="{w - 4}" height="{face_h}" fill="{col}" stroke="{shade(col, 0.6)}" stroke-width="2"/>']
    cols = max(2, int((w - 12) // 12))
    for f in range(floors):
        for c in range(cols):
            lit_c = "#ffe9a8" if rnd.random() < lit else "#2a3344"
            s.append(f'<rect x="{8 + c * (w - 16) / cols}" y="{w * 0.6 + 6 + f * (face_h - 12) / floors}" '
                     f'width="{(w - 16) / cols - 4}" height="{(face_h - 12) / floors - 5}" fill="{lit_c}"/>')
    s.append(f'<rect x="2" y="2" width="{w - 4}" height="{w * 0.6}" fill="{roof}" stroke="{shade(roof, 0.6)}" stroke-width="2"/>')
    s.append(f'<rect x="{w * 0.3}" y="{w * 0.15}" width="{w * 0.25}" height="{w * 0.2}" fill="{shade(roof, 1.3)}"/>')
    return "".join(s)


def tree_obj(rel, leaves, light, dark):
    obj(rel, 60, 60,
        f'<circle cx="34" cy="36" r="24" fill="#000" fill-opacity="0.22"/><circle cx="30" cy="30" r="24" fill="{leaves}"/>'
        f'<circle cx="22" cy="22" r="12" fill="{light}"/><circle cx="38" cy="34" r="9" fill="{dark}"/>')


def set_objects():
    # set1: the harbour town
    obj("set1/lighthouse", 70, 170,
        '<ellipse cx="35" cy="160" rx="30" ry="8" fill="#000" fill-opacity="0.25"/>'
        '<path d="M20 160 L26 40 L44 40 L50 160 Z" fill="#f4f1ea" stroke="#6a6458" stroke-width="2"/>'
        '<path d="M23 100 L47 100 L48 120 L22 120 Z M25 60 L45 60 L46 78 L24 78 Z" fill="#c83a3a"/>'
        '<rect x="22" y="24" width="26" height="18" fill="#ffe9a8" stroke="#333" stroke-width="2"/>'
        '<path d="M18 24 L35 8 L52 24 Z" fill="#c83a3a" stroke="#333" stroke-width="2"/>')
    obj("set1/ship", 220, 90,
        '<path d="M10 50 L210 50 L190 82 L28 82 Z" fill="#2c3a55" stroke="#111" stroke-width="2"/>'
        '<rect x="30" y="30" width="26" height="20" fill="#c83a3a"/><rect x="60" y="30" width="26" height="20" fill="#3f8fd8"/>'
        '<rect x="90" y="30" width="26" height="20" fill="#e8c15a"/><rect x="60" y="12" width="26" height="18" fill="#3faa5a"/>'
        '<rect x="150" y="20" width="40" height="30" fill="#f4f1ea" stroke="#333" stroke-width="2"/><rect x="165" y="6" width="10" height="14" fill="#333"/>')
    obj("set1/boat", 70, 34,
        '<path d="M4 16 L66 16 L58 30 L12 30 Z" fill="#f4f1ea" stroke="#333" stroke-width="2"/><rect x="26" y="6" width="18" height="10" fill="#3f8fd8"/>')
    obj("set1/pier", 260, 120,
        '<rect x="0" y="0" width="260" height="120" fill="#8a6a44" stroke="#4a3a24" stroke-width="3"/>'
        + "".join(f'<path d="M{x} 0 L{x} 120" stroke="#6a4e30" stroke-width="2"/>' for x in range(20, 260, 20))
        + '<rect x="30" y="20" width="40" height="40" fill="#b07a3c" stroke="#5a3a16" stroke-width="2"/><rect x="80" y="30" width="40" height="40" fill="#c98f4c" stroke="#5a3a16" stroke-width="2"/>')
    obj("set1/crane", 120, 190,
        '<path d="M50 185 L50 30 L62 30 L62 185 Z" fill="#e8a02a" stroke="#6a4a12" stroke-width="2"/>'
        + "".join(f'<path d="M50 {y} L62 {y + 12}" stroke="#6a4a12" stroke-width="2"/>' for y in range(36, 180, 14))
        + '<rect x="6" y="20" width="110" height="12" fill="#e8a02a" stroke="#6a4a12" stroke-width="2"/>'
        '<path d="M20 32 L20 90" stroke="#333" stroke-width="2"/><rect x="12" y="90" width="16" height="12" fill="#c83a3a"/>')
    obj("set1/park", 300, 220,
        '<rect x="4" y="4" width="292" height="212" rx="40" fill="#6aa84f" stroke="#4a7a35" stroke-width="4"/>'
        '<ellipse cx="150" cy="110" rx="70" ry="45" fill="#5fa8d8" stroke="#3a7aa8" stroke-width="3"/>'
        '<path d="M4 110 Q80 60 150 65 M150 155 Q220 170 296 110" fill="none" stroke="#e4d7b0" stroke-width="8"/>'
        + "".join(f'<circle cx="{x}" cy="{y}" r="16" fill="#3f7a35"/><circle cx="{x - 5}" cy="{y - 5}" r="8" fill="#5a9a48"/>'
                  for x, y in ((40, 40), (260, 40), (40, 180), (250, 180), (110, 190), (200, 30))))
    obj("set1/fountain", 110, 110,
        '<circle cx="55" cy="55" r="50" fill="#cdc7b6" stroke="#8f8a7c" stroke-width="3"/><circle cx="55" cy="55" r="36" fill="#6ab8e8" stroke="#8f8a7c" stroke-width="3"/>'
        '<circle cx="55" cy="55" r="10" fill="#cdc7b6" stroke="#8f8a7c" stroke-width="2"/>')
    obj("set1/tower", 90, 200, tower_block(90, 200, "#b8a48a", 8, seed=1))
    tree_obj("set1/tree", "#3f7a35", "#5a9a48", "#36692e")
    obj("set1/houses", 180, 110,
        "".join(f'<rect x="{x}" y="{y + 30}" width="50" height="40" fill="{c}" stroke="#333" stroke-width="2"/>'
                f'<path d="M{x - 4} {y + 30} L{x + 25} {y + 6} L{x + 54} {y + 30} Z" fill="#8a3a2a" stroke="#333" stroke-width="2"/>'
                f'<rect x="{x + 18}" y="{y + 50}" width="14" height="20" fill="#5a3a1c"/>'
                for x, y, c in ((8, 30, "#f4e6c8"), (64, 20, "#d8e6f0"), (120, 34, "#f0d8c8"))))
    # set2: the old river town
    obj("set2/cathedral", 200, 230,
        '<ellipse cx="100" cy="222" rx="95" ry="8" fill="#000" fill-opacity="0.25"/>'
        '<rect x="20" y="110" width="160" height="110" fill="#d8cdb4" stroke="#6a5e44" stroke-width="3"/>'
        '<path d="M20 110 L100 60 L180 110 Z" fill="#4a5a7a" stroke="#2a3450" stroke-width="3"/>'
        '<rect x="30" y="40" width="40" height="180" fill="#d8cdb4" stroke="#6a5e44" stroke-width="3"/><path d="M30 40 L50 4 L70 40 Z" fill="#4a5a7a" stroke="#2a3450" stroke-width="3"/>'
        '<rect x="130" y="40" width="40" height="180" fill="#d8cdb4" stroke="#6a5e44" stroke-width="3"/><path d="M130 40 L150 4 L170 40 Z" fill="#4a5a7a" stroke="#2a3450" stroke-width="3"/>'
        '<circle cx="100" cy="140" r="22" fill="#7a3ac8" stroke="#e8c15a" stroke-width="4"/><path d="M86 220 L86 180 Q100 164 114 180 L114 220 Z" fill="#5a3a1c"/>')
    obj("set2/clocktower", 80, 210,
        '<rect x="16" y="50" width="48" height="155" fill="#c8b08a" stroke="#5a4a2a" stroke-width="3"/>'
        '<circle cx="40" cy="80" r="16" fill="#fff" stroke="#333" stroke-width="3"/><path d="M40 80 L40 68 M40 80 L49 84" stroke="#333" stroke-width="2.5"/>'
        '<path d="M10 50 L40 6 L70 50 Z" fill="#3a7a6a" stroke="#1a4a3a" stroke-width="3"/>')
    obj("set2/bridge", 300, 110,
        '<rect x="0" y="30" width="300" height="50" fill="#b8ab90" stroke="#6a5e44" stroke-width="3"/>'
        '<rect x="0" y="38" width="300" height="34" fill="#5a5d63"/>'
        + "".join(f'<rect x="{x}" y="24" width="10" height="62" fill="#d8cdb4" stroke="#6a5e44" stroke-width="2"/>' for x in range(10, 300, 56)))
    obj("set2/garden", 280, 200,
        '<rect x="4" y="4" width="272" height="192" fill="#7ab85a" stroke="#4a7a35" stroke-width="4"/>'
        '<path d="M4 100 L276 100 M140 4 L140 196" stroke="#e4d7b0" stroke-width="10"/>'
        '<circle cx="140" cy="100" r="26" fill="#6ab8e8" stroke="#cdc7b6" stroke-width="6"/>'
        + "".join(f'<rect x="{x}" y="{y}" width="90" height="60" rx="10" fill="#c85a8a" fill-opacity="0.55"/>' for x, y in ((30, 25), (160, 25), (30, 115), (160, 115))))
    obj("set2/barge", 160, 50,
        '<path d="M6 16 L154 16 L144 44 L16 44 Z" fill="#6a4e30" stroke="#2a1a0c" stroke-width="2"/>'
        '<rect x="20" y="6" width="40" height="12" fill="#c8b08a"/><rect x="70" y="6" width="40" height="12" fill="#a8c08a"/><rect x="120" y="2" width="24" height="16" fill="#f4f1ea" stroke="#333"/>')
    tree_obj("set2/tree", "#4a8a3a", "#6aaa52", "#3a7a2e")
    obj("set2/mansion", 170, 140,
        '<rect x="10" y="50" width="150" height="80" fill="#efe3c8" stroke="#5a4a2a" stroke-width="3"/>'
        '<path d="M4 50 L20 20 L150 20 L166 50 Z" fill="#4a5a7a" stroke="#2a3450" stroke-width="3"/>'
        + "".join(f'<rect x="{x}" y="64" width="14" height="22" fill="#6a8ab8"/><rect x="{x}" y="98" width="14" height="22" fill="#6a8ab8"/>' for x in range(24, 150, 26)))
    # set3: the tall harbour city
    for i, (w, h, c) in enumerate(((110, 300, "#8aa0b8"), (90, 260, "#b8a48a"), (120, 340, "#7a8a9a"), (80, 220, "#a8b8a0"))):
        obj(f"set3/sky{i + 1}", w, h, tower_block(w, h, c, h // 34, roof="#4a4f58", seed=10 + i))
    obj("set3/stadium", 300, 220,
        '<ellipse cx="150" cy="110" rx="146" ry="104" fill="#c8c8c8" stroke="#6a6a6a" stroke-width="4"/>'
        '<ellipse cx="150" cy="110" rx="116" ry="78" fill="#4a9a3a"/><rect x="80" y="70" width="140" height="80" fill="none" stroke="#fff" stroke-width="3"/>'
        '<path d="M150 70 L150 150" stroke="#fff" stroke-width="3"/><circle cx="150" cy="110" r="16" fill="none" stroke="#fff" stroke-width="3"/>')
    obj("set3/bridge", 420, 120,
        '<rect x="0" y="40" width="420" height="44" fill="#7a7f88" stroke="#3a3f48" stroke-width="3"/><rect x="0" y="48" width="420" height="28" fill="#5a5d63"/>'
        '<path d="M0 40 Q105 -10 210 40 Q315 -10 420 40" fill="none" stroke="#c83a3a" stroke-width="6"/>'
        '<rect x="100" y="10" width="14" height="80" fill="#c83a3a"/><rect x="306" y="10" width="14" height="80" fill="#c83a3a"/>')
    obj("set3/helipad", 120, 120,
        '<rect x="4" y="4" width="112" height="112" fill="#5a5d63" stroke="#333" stroke-width="3"/><circle cx="60" cy="60" r="40" fill="none" stroke="#e8c15a" stroke-width="5"/>'
        '<path d="M44 38 L44 82 M76 38 L76 82 M44 60 L76 60" stroke="#fff" stroke-width="7"/>')
    obj("set3/tree", 50, 50,
        '<circle cx="28" cy="30" r="20" fill="#000" fill-opacity="0.22"/><circle cx="25" cy="25" r="20" fill="#3a7a35"/><circle cx="18" cy="18" r="9" fill="#5a9a48"/>')
    obj("set3/ferry", 180, 70,
        '<path d="M6 30 L174 30 L160 62 L20 62 Z" fill="#f4f1ea" stroke="#333" stroke-width="2"/>'
        '<rect x="40" y="12" width="90" height="18" fill="#e8c15a" stroke="#333" stroke-width="2"/><rect x="60" y="2" width="14" height="12" fill="#c83a3a"/>')


# ---------------------------------------------------------------- the three cities
def water_avoid(poly):
    def f(x, y, r):
        inside = False
        n = len(poly)
        for i in range(n):
            a, b = poly[i], poly[(i + 1) % n]
            if (a[1] > y) != (b[1] > y) and x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]:
                inside = not inside
        return inside or near_path(poly, 30)(x, y, r)
    return f


def poly_path(poly):
    return "M" + " L".join(f"{x} {y}" for x, y in poly) + " Z"


# The market draws a trade stop's goods anew for every game, so a trade stop is
# named for a kind of trader (market, store, warehouse), never for one good.
def level1():
    stops = [
        ("Central Square", START, 0), ("Harbour Market", TRADE, 40000, "pic_market"), ("Old Town Stores", TRADE, 45000, "pic_mill"),
        ("Harbour Bank", BANK, 0), ("Harbour Depot", TRADE, 50000, "pic_depot"), ("Quay Warehouse", TRADE, 55000, "pic_works"),
        ("North Parking", PARKING, 0), ("General Store", TRADE, 60000, "pic_store"), ("Corner Shop", TRADE, 65000, "pic_shop"),
        ("Alder Hospital", HOSPITAL, 0), ("Merchants' Hall", TRADE, 70000, "pic_hall"), ("Alder Bazaar", TRADE, 75000, "pic_cafe"),
        ("Car Dealer", AUTOSHOP, 0), ("Wholesale Yard", TRADE, 80000, "pic_works"), ("Goods Station", TRADE, 90000, "pic_factory"),
        ("Tax Office", TAXES, 0), ("Town Emporium", TRADE, 100000, "pic_shop"), ("Grand Galleria", TRADE, 110000, "pic_hotel"),
    ]
    corners = [(1000, 230), (1560, 300), (1830, 560), (1840, 1010), (1560, 1290), (1000, 1340), (470, 1250), (230, 980), (230, 560), (470, 300)]
    poly = chamfer(corners, 160)
    sea = [(0, 0), (780, 0), (700, 70), (420, 110), (180, 260), (90, 520), (60, 900), (0, 1000)]
    river = None
    below = (f'<path d="{poly_path(sea)}" fill="#3a7fb8"/><path d="{poly_path(sea)}" fill="none" stroke="#e4d7b0" stroke-width="18"/>'
             + "".join(f'<path d="M{x} {y} q12 -6 24 0 t24 0" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="3"/>'
                       for x, y in ((60, 60), (200, 120), (330, 40), (80, 300), (40, 600), (100, 420), (520, 50))))
    # Start money, share to win and rivals set a person's game at about half an
    # hour (measured with autoplay --measure, see README).
    cfg = dict(key="Seattle", win="0.5", rivals=2, difficulty="EN", crisis=1500000, crisis_end=2, money=180000,
               map="city1", music=["music_city1"], ambience=["amb_city1"], seed=11,
               ground=("#86b86a", "#6a9a52"), roofs=["#c8805a", "#b86a4a", "#d8a070", "#a8a8b8", "#c8b890", "#8a9aaa"],
               avoid=[water_avoid(sea)], water=[sea],
               streets=[([(1000, 230), (1000, 0)], 30), ([(1840, 780), (2048, 780)], 30), ([(1000, 1340), (1000, 1536)], 30),
                        ([(560, 780), (1480, 780)], 26), ([(1020, 480), (1020, 1090)], 26)],
               block_areas=[((240, 330, 1820, 1240), 60), ((1100, 0, 2048, 260), 22), ((1880, 0, 2048, 1536), 26), ((0, 1020, 2048, 1536), 50), ((0, 0, 2048, 1536), 40)],
               tree_areas=[((0, 0, 2048, 1536), 160)])
    cfg["objects"] = [
        ("set1/park", 1, 0, 760, 620), ("set1/fountain", 1, 0, 1020, 780), ("set1/pier", 1, 0, 330, 170),
        ("set1/ship", 1, 0, 300, 60), ("set1/boat", 1, 0, 120, 700), ("set1/houses", 1, 0, 1300, 620),
        ("set1/houses", 1, 0, 1300, 960), ("set1/park", 1, 1, 760, 960),
        ("set1/lighthouse", 2, 0, 110, 940), ("set1/crane", 2, 0, 400, 120), ("set1/tower", 2, 0, 1250, 1120),
        ("set1/tower", 2, 1, 1620, 660), ("set1/tree", 2, 0, 1480, 460), ("set1/tree", 2, 1, 600, 1110), ("set1/tree", 2, 0, 1920, 1260)]
    cfg["effects"] = [
        ("smoke", 0, 0, 25, 40, 0, [(360, 22)], []),
        ("smoke", 0, 0, 25, 35, 0, [(1325, 950)], []),
        ("fountain", 0, 0, 30, 30, 0, [(1020, 770)], []),
        ("cloud", 9, 40, 20, 40, 1, [(-200, 300), (2300, 700)], []),
        ("cloud", 9, 30, 25, 40, 1, [(2300, 1200), (1000, 900), (-200, 1000)], [(1, 3)]),
        # Gulls keep to the sea, clear of the stops' signs.
        ("gulls", 3, 60, 20, 30, 1, [(560, 30), (300, 120), (120, 300), (50, 600), (30, 900)], []),
    ]
    cfg["tour"] = [((1024, 768), 0.5), ((450, 500), 0.8), ((1000, 250), 1.0)]
    return cfg, stops, poly, below, ""


def level2():
    stops = [
        ("Place Royale", START, 0), ("Market Row", TRADE, 50000, "pic_shop"), ("Merchants' Exchange", TRADE, 55000, "pic_hall"),
        ("Cellar Stores", TRADE, 60000, "pic_store"), ("Toll House", TAXES, 0), ("Canal Warehouse", TRADE, 65000, "pic_works"),
        ("Canal Wharf", TRADE, 70000, "pic_depot"), ("Merchant Bank", BANK, 0), ("Cathedral Market", TRADE, 75000, "pic_market"),
        ("Maison Lafont", TRADE, 80000, "pic_shop"), ("St. Clair Hospital", HOSPITAL, 0), ("Rail Depot", TRADE, 85000, "pic_factory"),
        ("Opera Bazaar", TRADE, 90000, "pic_cafe"), ("Garage du Pont", PARKING, 0), ("Trading House", TRADE, 95000, "pic_works"),
        ("Boulevard Emporium", TRADE, 105000, "pic_hotel"), ("Motor Salon", AUTOSHOP, 0), ("Riverside Stores", TRADE, 115000, "pic_mill"),
        ("Grand Arcade", TRADE, 125000, "pic_hall"), ("Palace Galleries", TRADE, 140000, "pic_hotel"),
    ]
    corners = [(820, 200), (1420, 220), (1860, 420), (1880, 820), (1700, 1250), (1180, 1330), (800, 1040), (420, 1320), (170, 1010), (240, 520), (500, 260)]
    poly = chamfer(corners, 150)
    river = [(0, 660), (400, 720), (760, 650), (1100, 720), (1500, 640), (2048, 700), (2048, 800), (1500, 740), (1100, 820), (760, 750), (400, 820), (0, 760)]
    below = (f'<path d="{poly_path(river)}" fill="#4a8ab8" stroke="#cdbf9a" stroke-width="14"/>'
             + "".join(f'<path d="M{x} {y} q12 -6 24 0 t24 0" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="3"/>'
                       for x, y in ((120, 730), (560, 740), (980, 720), (1320, 730), (1720, 720))))
    cfg = dict(key="Paris", win="0.4", rivals=2, difficulty="NH", crisis=1800000, crisis_end=2, money=180000,
               map="city2", music=["music_city2"], ambience=["amb_city2"], seed=22,
               ground=("#a8b880", "#8a9a68"), roofs=["#4a5a7a", "#5a6a8a", "#6a6a7a", "#8a7a6a", "#4a6a7a"],
               avoid=[water_avoid(river)], water=[river], block_size=(60, 120),
               streets=[([(240, 520), (0, 480)], 30), ([(1880, 820), (2048, 900)], 30), ([(1180, 1330), (1200, 1536)], 30),
                        ([(820, 200), (800, 0)], 28), ([(1000, 500), (1000, 1040)], 26), ([(500, 500), (1600, 520)], 24)],
               block_areas=[((0, 0, 2048, 640), 90), ((0, 820, 2048, 1536), 90)],
               tree_areas=[((0, 0, 2048, 1536), 120)])
    cfg["objects"] = [
        ("set2/garden", 1, 0, 1000, 420),
        ("set2/barge", 1, 0, 600, 720), ("set2/barge", 1, 0, 1400, 700), ("set2/mansion", 1, 0, 1400, 1000),
        ("set2/mansion", 1, 0, 640, 930),
        ("set2/cathedral", 2, 0, 1300, 440), ("set2/clocktower", 2, 0, 700, 440), ("set2/tree", 2, 0, 1600, 1100),
        ("set2/tree", 2, 1, 420, 560), ("set2/tree", 2, 0, 1480, 420), ("set2/clocktower", 2, 0, 1200, 980)]
    cfg["effects"] = [
        ("smoke", 0, 0, 25, 40, 0, [(1440, 945)], []),
        ("fountain", 0, 0, 30, 30, 0, [(1000, 420)], []),
        ("cloud", 9, 35, 20, 40, 1, [(-200, 200), (2300, 500)], []),
        ("cloud", 9, 30, 25, 40, 1, [(2300, 1300), (-200, 1100)], []),
        # Gulls follow the river between the stops on its banks, without resting.
        ("gulls", 3, 70, 25, 40, 1, [(420, 760), (1000, 770), (1620, 720)], []),
    ]
    cfg["tour"] = [((1024, 768), 0.5), ((1000, 700), 0.75), ((820, 300), 1.0)]
    return cfg, stops, poly, below, ""


def level3():
    stops = [
        ("Union Plaza", START, 0), ("Dockside Market", TRADE, 60000, "pic_market"), ("Freight Terminal", TRADE, 70000, "pic_factory"),
        ("Federal Bank", BANK, 0), ("Pier Nine", TRADE, 75000, "pic_depot"), ("Canal Street", TRADE, 80000, "pic_shop"),
        ("City Revenue", TAXES, 0), ("Trade Hall", TRADE, 85000, "pic_hall"), ("Corner Bazaar", TRADE, 90000, "pic_cafe"),
        ("Mercy General", HOSPITAL, 0), ("Midtown Garage", PARKING, 0), ("Bridge Wholesale", TRADE, 100000, "pic_factory"),
        ("Auto Row", AUTOSHOP, 0), ("Union Warehouse", TRADE, 110000, "pic_works"), ("Chelsea Stores", TRADE, 120000, "pic_store"),
        ("Exchange Bank", BANK, 0), ("Theatre Row", TRADE, 130000, "pic_hall"), ("Park Avenue", TRADE, 145000, "pic_hotel"),
        ("Revenue Annex", TAXES, 0), ("Skyline Mall", TRADE, 160000, "pic_hotel"), ("Crown Tower", TRADE, 180000, "pic_hotel"),
        ("Harbor Traders", TRADE, 65000, "pic_mill"),
    ]
    corners = [(1000, 210), (1840, 210), (1840, 760), (1520, 760), (1520, 1320), (480, 1320), (480, 760), (200, 760), (200, 210)]
    poly = chamfer(corners, 90)
    bay = [(2048, 1536), (2048, 900), (1860, 960), (1700, 1180), (1700, 1536)]
    bay2 = [(0, 1536), (0, 900), (260, 980), (330, 1536)]
    below = (f'<path d="{poly_path(bay)}" fill="#3a6f9a" stroke="#9aa0a8" stroke-width="14"/>'
             f'<path d="{poly_path(bay2)}" fill="#3a6f9a" stroke="#9aa0a8" stroke-width="14"/>'
             '<rect x="640" y="880" width="760" height="340" rx="30" fill="#6aa84f" stroke="#4a7a35" stroke-width="6"/>'
             '<ellipse cx="1180" cy="1060" rx="120" ry="70" fill="#5fa8d8"/>')
    cfg = dict(key="NewYork", win="0.4", rivals=2, difficulty="HH", crisis=2800000, crisis_end=3, money=200000,
               map="city3", music=["music_city3"], ambience=["amb_city3"], seed=33,
               ground=("#9a9a92", "#84847c"), roofs=["#6a7380", "#7a7f88", "#8a8a80", "#5a6270", "#9a8a7a", "#707a6a"],
               water=[bay, bay2], avoid=[water_avoid(bay), water_avoid(bay2),
                                          lambda x, y, r: ((x - 1180) / (130 + r)) ** 2 + ((y - 1060) / (80 + r)) ** 2 < 1],
               block_avoid=[lambda x, y, r: 600 < x < 1440 and 840 < y < 1260],
               block_size=(60, 100),
               streets=[([(200 + 160 * i, 210), (200 + 160 * i, 0)], 26) for i in range(11)]
                       + [([(1020, 210), (1020, 760)], 28), ([(480, 760), (1520, 760)], 28), ([(1840, 480), (2048, 480)], 28),
                          ([(200, 480), (0, 480)], 28), ([(1000, 1320), (1000, 1536)], 28)],
               block_areas=[((0, 0, 2048, 860), 150), ((0, 760, 2048, 1536), 70)],
               tree_areas=[((660, 900, 1380, 1200), 45), ((0, 0, 2048, 1536), 30)])
    cfg["objects"] = [
        ("set3/stadium", 1, 0, 1260, 480), ("set3/helipad", 1, 0, 700, 470), ("set3/ferry", 1, 0, 1900, 1300),
        ("set3/ferry", 1, 0, 120, 1250), ("set3/bridge", 1, 0, 1870, 1020),
        ("set3/sky1", 2, 0, 860, 560), ("set3/sky2", 2, 0, 1640, 480), ("set3/sky3", 2, 0, 400, 470),
        ("set3/sky4", 2, 0, 1700, 1060), ("set3/sky2", 2, 0, 340, 1100), ("set3/tree", 2, 0, 800, 1000),
        ("set3/tree", 2, 1, 1300, 940), ("set3/sky4", 2, 0, 1120, 380)]
    cfg["effects"] = [
        ("smoke", 0, 0, 20, 40, 0, [(1640, 360)], []),
        ("smoke", 0, 0, 25, 35, 0, [(400, 310)], []),
        ("fountain", 0, 0, 30, 30, 0, [(1180, 1060)], []),
        ("cloud", 9, 45, 20, 35, 1, [(-200, 400), (2300, 300)], []),
        ("cloud", 9, 35, 20, 40, 1, [(2300, 1100), (-200, 1300)], []),
        ("gulls", 3, 60, 20, 30, 1, [(2048, 1100), (1800, 1300), (2048, 1500)], []),
    ]
    cfg["tour"] = [((1024, 768), 0.5), ((1020, 1060), 0.75), ((1000, 260), 1.0)]
    return cfg, stops, poly, below, ""


def build(n, make):
    cfg, stops, poly, below, above = make()
    full = []
    for s in stops:
        name, kind, price = s[0], s[1], s[2]
        if kind == TRADE:
            full.append((name, kind, price, "gfx/Stops/" + s[3], ""))
        else:
            img, info = SPECIAL[kind]
            full.append((name, kind, 0, img, info))
    cfg["stops"] = full
    nodes = ring_nodes(poly, full)
    write_data(f"levels/level{n}.xml", level_xml(cfg, nodes))
    map_picture(cfg, nodes, below, above)


def menu_map():
    """The menu's own map: a 1024 x 768 view of a harbour with moving clouds."""
    rnd = random.Random(5)
    sea = [(-20, 520), (300, 470), (620, 540), (1044, 480), (1044, 788), (-20, 788)]
    ring = [(80, 380), (500, 300), (960, 380)]
    body = [f'<rect width="1024" height="768" fill="url(#ground)"/>',
            f'<path d="{poly_path(sea)}" fill="#3a7fb8" stroke="#e4d7b0" stroke-width="12"/>',
            road_svg([(500, 330), (520, 0)], closed=False, width=28, centre=False),
            road_svg([(0, 400), (300, 330), (700, 330), (1024, 420)], closed=False, width=40),
            blocks(rnd, (0, 0, 1024, 470), [near_open_path([(0, 400), (300, 330), (700, 330), (1024, 420)], 44),
                                            near_open_path([(500, 330), (520, 0)], 30), water_avoid(sea)],
                   ["#c8805a", "#b86a4a", "#d8a070", "#a8a8b8", "#c8b890"], 45),
            trees(rnd, (0, 0, 1024, 500), [near_open_path([(0, 400), (300, 330), (700, 330), (1024, 420)], 40),
                                           near_open_path([(500, 330), (520, 0)], 26), water_avoid(sea)], 40)]
    write("gfx/Maps/menu", 1024, 768, "".join(body), grad("ground", "#86b86a", "#6a9a52"))
    objs = [("set1/ship", 1, 0, 700, 640), ("set1/boat", 1, 0, 240, 620), ("set1/pier", 1, 0, 400, 560),
            ("set1/lighthouse", 2, 0, 930, 540), ("set1/crane", 2, 0, 180, 470), ("set1/tower", 2, 0, 640, 200)]
    effects = [("cloud", 9, 30, 5, 15, 1, [(-150, 150), (1200, 260)], []),
               ("cloud", 9, 22, 10, 20, 1, [(1200, 600), (-150, 520)], []),
               ("gulls", 3, 50, 5, 10, 1, [(980, 500), (600, 420), (200, 520)], []),
               ("smoke", 0, 0, 20, 20, 0, [(755, 575)], [])]
    L = ['<?xml version="1.0" encoding="utf-8" standalone="yes" ?>', "<level>", '  <background fname="menu"/>', "  <mapobjects>"]
    L += [f'    <mapobj fname="{f}" layer="{l}" reverseX="{r}" x="{x}" y="{y}"/>' for f, l, r, x, y in objs]
    L += ["  </mapobjects>", "  <effects>"]
    for name, layer, speed, a, b, moving, path, pauses in effects:
        wp = " ".join(f'wp{i}="{x}|{y}"' for i, (x, y) in enumerate(path))
        L.append(f'    <effect name="{name}" layer="{layer}" speed="{speed}" startInt="{a}" endInt="{b}" moving="{moving}" '
                 f'wayLen="{len(path)}" {wp} numPauses="0"/>')
    L += ["  </effects>", "</level>"]
    write_data("start.xml", "\n".join(L) + "\n")


if __name__ == "__main__":
    set_objects()
    build(1, level1)
    build(2, level2)
    build(3, level3)
    menu_map()
    write_data("levelcfg.xml", '<?xml version="1.0" encoding="utf-8" standalone="yes" ?>\n<levels>\n'
               '  <level name="levels/level1.xml"/>\n  <level name="levels/level2.xml"/>\n  <level name="levels/level3.xml"/>\n</levels>\n')

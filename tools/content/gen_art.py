#!/usr/bin/env python3
"""Writes the game's small pictures as SVG under data/art: goods, vehicles,
rivals' portraits, cards, events, goals, the stops' marks and the map pieces.
Run it after changing a picture here; the build rasterises the SVGs."""
import math
import random

from svg import (GOLD, GOLD_DARK, NAVY, NAVY_DARK, NAVY_LIGHT, WHITE, INK,
                 grad, radial, shade, text, write)


# ---------------------------------------------------------------- goods (48x48)
def goods():
    tile = lambda col: (f'<rect x="2" y="2" width="44" height="44" rx="9" fill="url(#t)" stroke="{GOLD}" stroke-width="2"/>',
                        grad("t", shade(col, 1.25), shade(col, 0.7)))
    items = {
        "fish": ("#2f7fb8", '<path d="M9 24 Q20 12 33 20 L41 14 L39 24 L41 34 L33 28 Q20 36 9 24 Z" fill="#cfe6f5" stroke="#1b3b55" stroke-width="1.5"/>'
                 '<circle cx="15" cy="22" r="2" fill="#1b3b55"/><path d="M22 19 Q25 24 22 29" fill="none" stroke="#1b3b55" stroke-width="1.2"/>'),
        "grain": ("#b98a2a", '<path d="M24 40 L24 10" stroke="#6b4a12" stroke-width="2"/>'
                  + "".join(f'<ellipse cx="{24 + s * 5}" cy="{14 + i * 6}" rx="4" ry="2.5" fill="#f3d57a" stroke="#6b4a12" stroke-width="1" transform="rotate({s * -35} {24 + s * 5} {14 + i * 6})"/>'
                            for i in range(4) for s in (-1, 1))),
        "coffee": ("#7a4a2a", '<path d="M12 18 L34 18 L31 38 Q23 41 15 38 Z" fill="#f4efe6" stroke="#3a2212" stroke-width="1.5"/>'
                   '<path d="M34 22 Q41 23 38 30 Q36 33 32 32" fill="none" stroke="#f4efe6" stroke-width="3"/>'
                   '<ellipse cx="23" cy="19" rx="10" ry="2.5" fill="#4a2a14"/>'
                   '<path d="M18 14 Q16 10 19 7 M24 14 Q22 10 25 7 M30 14 Q28 10 31 7" fill="none" stroke="#ffffff" stroke-width="1.5" stroke-opacity="0.8"/>'),
        "cloth": ("#8c3b6e", '<rect x="9" y="13" width="30" height="22" rx="4" fill="#e86f9e" stroke="#4a1535" stroke-width="1.5"/>'
                  '<path d="M9 20 L39 20 M9 28 L39 28" stroke="#ffd0e4" stroke-width="2"/>'
                  '<ellipse cx="39" cy="24" rx="4" ry="11" fill="#c4467a" stroke="#4a1535" stroke-width="1.5"/>'),
        "furniture": ("#8a5a2b", '<rect x="12" y="9" width="8" height="20" rx="2" fill="#d49a5a" stroke="#4a2a0c" stroke-width="1.5"/>'
                      '<rect x="10" y="26" width="28" height="6" rx="2" fill="#e0ab6c" stroke="#4a2a0c" stroke-width="1.5"/>'
                      '<path d="M13 32 L13 40 M35 32 L35 40" stroke="#4a2a0c" stroke-width="3"/>'),
        "tools": ("#56606e", '<path d="M14 36 L30 20" stroke="#8a5a2b" stroke-width="5" stroke-linecap="round"/>'
                  '<path d="M26 12 L38 24 L33 29 L21 17 Z" fill="#c9d2dc" stroke="#2a3038" stroke-width="1.5"/>'
                  '<path d="M34 36 L16 18" stroke="#c9d2dc" stroke-width="3"/><circle cx="14" cy="16" r="4" fill="none" stroke="#c9d2dc" stroke-width="3"/>'),
        "medicine": ("#2f8f6a", '<rect x="12" y="12" width="24" height="24" rx="5" fill="#ffffff" stroke="#145a3e" stroke-width="1.5"/>'
                     '<path d="M24 16 L24 32 M16 24 L32 24" stroke="#e03a3a" stroke-width="6"/>'),
        "radios": ("#5a4a8a", '<rect x="8" y="16" width="32" height="22" rx="4" fill="#c98f4c" stroke="#3a2412" stroke-width="1.5"/>'
                   '<circle cx="18" cy="27" r="6" fill="#3a2412"/><circle cx="18" cy="27" r="3" fill="#8a6a44"/>'
                   '<rect x="27" y="21" width="9" height="4" fill="#f3e3b0"/><circle cx="31" cy="31" r="2.5" fill="#3a2412"/>'
                   '<path d="M14 16 L30 7" stroke="#3a2412" stroke-width="1.5"/>'),
        "perfume": ("#b04a8a", '<rect x="15" y="18" width="18" height="20" rx="5" fill="#f6c6e6" stroke="#5a1a45" stroke-width="1.5"/>'
                    '<rect x="20" y="12" width="8" height="6" fill="#e8c15a" stroke="#5a1a45" stroke-width="1"/>'
                    '<circle cx="34" cy="12" r="4" fill="#ff9ad2"/><path d="M28 14 L31 13" stroke="#5a1a45" stroke-width="1.5"/>'),
        "steel": ("#4a5664", '<path d="M8 32 L16 24 L40 24 L32 32 Z" fill="#aab6c4" stroke="#1e252e" stroke-width="1.5"/>'
                  '<path d="M8 32 L32 32 L32 38 L8 38 Z" fill="#7d8997" stroke="#1e252e" stroke-width="1.5"/>'
                  '<path d="M32 32 L40 24 L40 30 L32 38 Z" fill="#5f6a78" stroke="#1e252e" stroke-width="1.5"/>'
                  '<path d="M12 18 L18 12 L40 12 L34 18 Z" fill="#c2ccd8" stroke="#1e252e" stroke-width="1.5"/>'),
    }
    for name, (col, body) in items.items():
        frame, d = tile(col)
        write(f"gfx/Products/{name}", 48, 48, frame + body, d)


# ---------------------------------------------------------------- vehicles
def vehicle_body(kind, col="#d84a3a"):
    """A side view of the vehicle, about 120 x 64."""
    wheels = lambda xs: "".join(f'<circle cx="{x}" cy="52" r="8" fill="#222"/><circle cx="{x}" cy="52" r="3.5" fill="#bbb"/>' for x in xs)
    dark = shade(col, 0.6)
    if kind == "pickup":
        return (f'<path d="M14 50 L14 34 L52 34 L60 20 L84 20 L92 34 L104 36 L104 50 Z" fill="{col}" stroke="{dark}" stroke-width="2"/>'
                f'<path d="M63 23 L81 23 L87 34 L58 34 Z" fill="#bfe3f5"/><path d="M16 34 L50 34" stroke="{dark}" stroke-width="2"/>'
                + wheels((32, 88)))
    if kind == "van":
        return (f'<path d="M10 50 L10 16 Q10 12 14 12 L78 12 L94 30 L106 34 L106 50 Z" fill="{col}" stroke="{dark}" stroke-width="2"/>'
                f'<path d="M80 16 L91 30 L80 30 Z" fill="#bfe3f5"/><rect x="18" y="20" width="50" height="16" rx="3" fill="#ffffff" fill-opacity="0.25"/>'
                + wheels((30, 88)))
    if kind == "truck":
        return (f'<rect x="6" y="8" width="74" height="40" rx="3" fill="#e9e4d8" stroke="#6a6458" stroke-width="2"/>'
                f'<path d="M82 50 L82 18 L100 18 L110 32 L112 50 Z" fill="{col}" stroke="{dark}" stroke-width="2"/>'
                f'<path d="M86 22 L99 22 L106 32 L86 32 Z" fill="#bfe3f5"/><rect x="12" y="18" width="60" height="6" fill="{col}"/>'
                + wheels((22, 62, 98)))
    # road train: a cab and two trailers
    return (f'<rect x="2" y="14" width="40" height="34" rx="3" fill="#e9e4d8" stroke="#6a6458" stroke-width="2"/>'
            f'<rect x="46" y="10" width="44" height="38" rx="3" fill="#e9e4d8" stroke="#6a6458" stroke-width="2"/>'
            f'<path d="M92 50 L92 14 L106 14 L116 30 L118 50 Z" fill="{col}" stroke="{dark}" stroke-width="2"/>'
            f'<path d="M95 18 L105 18 L112 30 L95 30 Z" fill="#bfe3f5"/><rect x="6" y="22" width="32" height="5" fill="{col}"/><rect x="50" y="20" width="36" height="5" fill="{col}"/>'
            + wheels((14, 32, 58, 78, 106)))


def vehicles():
    cols = {"pickup": "#3f8fd8", "van": "#3faa5a", "truck": "#d8783f", "roadtrain": "#c83a4a"}
    for kind, col in cols.items():
        write(f"gfx/vehicles/{kind}", 120, 64, vehicle_body(kind, col))
    # The piece on the map, drawn light so the owner's colour tints it; the
    # face goes on top of the cab, both centred on the piece.
    write("gfx/Players/truck_base", 64, 48,
          '<ellipse cx="32" cy="42" rx="28" ry="5" fill="#000" fill-opacity="0.35"/>'
          '<rect x="4" y="8" width="40" height="30" rx="5" fill="#f2f2f2" stroke="#555" stroke-width="2"/>'
          '<path d="M44 38 L44 14 L54 14 L61 26 L61 38 Z" fill="#dcdcdc" stroke="#555" stroke-width="2"/>'
          '<path d="M47 17 L53 17 L58 26 L47 26 Z" fill="#9fb8c8"/>'
          '<circle cx="14" cy="39" r="5.5" fill="#333"/><circle cx="50" cy="39" r="5.5" fill="#333"/>')


# ---------------------------------------------------------------- portraits (40x40)
SKINS = ["#f1c8a4", "#e0ac7e", "#c68b5e", "#9c6a43", "#f5d6bd", "#7a4d2e"]
HAIRS = ["#2a1a10", "#5a3a1c", "#a8702c", "#d8b25a", "#888888", "#1a1a1a", "#8a2a1a"]
BACKS = ["#2c4163", "#4a2c63", "#2c634a", "#63402c", "#2c5a63", "#632c3c"]


def face(i):
    rnd = random.Random(1000 + i)
    skin = SKINS[i % len(SKINS)]
    hair = HAIRS[(i * 3) % len(HAIRS)]
    back = BACKS[i % len(BACKS)]
    shirt = ["#c83a4a", "#3f8fd8", "#3faa5a", "#d8a03f", "#7a5ac8", "#e0e0e0"][(i * 5) % 6]
    style = i % 4
    long_hair = i % 3 == 1
    parts = [f'<rect x="1" y="1" width="38" height="38" rx="7" fill="url(#bg)" stroke="{GOLD}" stroke-width="2"/>']
    if long_hair:
        parts.append(f'<path d="M9 34 Q8 14 20 10 Q32 14 31 34 Z" fill="{hair}"/>')
    parts.append(f'<path d="M5 40 Q6 29 20 28 Q34 29 35 40 Z" fill="{shirt}"/>')
    parts.append(f'<rect x="17" y="23" width="6" height="7" fill="{shade(skin, 0.9)}"/>')
    parts.append(f'<ellipse cx="20" cy="18" rx="8.5" ry="10" fill="{skin}"/>')
    if style == 0:
        parts.append(f'<path d="M11 16 Q12 7 20 7 Q29 7 29 16 Q25 11 20 12 Q15 11 11 16 Z" fill="{hair}"/>')
    elif style == 1:
        parts.append(f'<path d="M11 17 Q10 6 20 6 Q30 6 29 17 L27 12 L13 12 Z" fill="{hair}"/>')
    elif style == 2:
        parts.append(f'<path d="M12 13 Q20 4 28 13 Q20 10 12 13 Z" fill="{hair}"/>')
        parts.append(f'<rect x="10" y="5" width="20" height="5" rx="2" fill="{shade(back, 0.6)}"/>'
                     f'<rect x="8" y="9" width="24" height="2.5" rx="1" fill="{shade(back, 0.6)}"/>')
    else:
        parts.append(f'<path d="M11 15 Q11 8 20 8 Q29 8 29 15 Q20 9 11 15 Z" fill="{hair}"/>')
    parts.append('<circle cx="16.5" cy="18" r="1.3" fill="#222"/><circle cx="23.5" cy="18" r="1.3" fill="#222"/>')
    mouth = rnd.choice(['<path d="M16.5 23 Q20 26 23.5 23" fill="none" stroke="#6a2a1a" stroke-width="1.2"/>',
                        '<path d="M17 23.5 L23 23.5" stroke="#6a2a1a" stroke-width="1.2"/>',
                        '<path d="M16 22.5 Q20 27 24 22.5 Z" fill="#fff" stroke="#6a2a1a" stroke-width="0.8"/>'])
    parts.append(mouth)
    if i % 5 == 2:
        parts.append('<circle cx="16.5" cy="18" r="3" fill="none" stroke="#222" stroke-width="1"/>'
                     '<circle cx="23.5" cy="18" r="3" fill="none" stroke="#222" stroke-width="1"/><path d="M19.5 18 L20.5 18" stroke="#222"/>')
    if i % 7 == 3:
        parts.append(f'<path d="M14 24 Q20 31 26 24 Q20 27 14 24 Z" fill="{hair}"/>')
    return "".join(parts), grad("bg", shade(back, 1.3), shade(back, 0.7))


def faces(n=16):
    for i in range(1, n + 1):
        body, d = face(i)
        write(f"gfx/Players/face{i:02d}", 40, 40, body, d)


# ---------------------------------------------------------------- cards (100x140)
def card_symbol(kind, value):
    if kind == "discount":
        pct = "25%" if value == "0.25" else "50%"
        return (f'<circle cx="50" cy="62" r="28" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="3"/>'
                + text(50, 70, "-" + pct, 20, INK))
    if kind == "turns":
        n = int(value)
        arrow = "M30 62 L62 62 L62 50 L80 68 L62 86 L62 74 L30 74 Z" if n > 0 else "M70 62 L38 62 L38 50 L20 68 L38 86 L38 74 L70 74 Z"
        col = "#3faa5a" if n > 0 else "#d8783f"
        return (f'<path d="{arrow}" fill="{col}" stroke="{shade(col, 0.5)}" stroke-width="2" transform="translate(0 -6)"/>'
                + text(50, 104, ("+%d" % n) if n > 0 else str(n), 22, WHITE))
    if kind == "medical":
        return ('<circle cx="50" cy="64" r="28" fill="#ffffff" stroke="#a0a0a0" stroke-width="2"/>'
                '<path d="M50 46 L50 82 M32 64 L68 64" stroke="#e03a3a" stroke-width="12"/>')
    if kind == "parking":
        return ('<rect x="26" y="38" width="48" height="52" rx="8" fill="#2f6fc8" stroke="#ffffff" stroke-width="3"/>'
                + text(50, 80, "P", 38, WHITE))
    # taxes
    return ('<path d="M30 40 L70 40 L70 88 L30 88 Z" fill="#f3ecd2" stroke="#7a6a3a" stroke-width="2"/>'
            '<path d="M36 52 L64 52 M36 60 L64 60 M36 68 L56 68" stroke="#7a6a3a" stroke-width="2"/>'
            '<circle cx="62" cy="80" r="12" fill="#3faa5a" stroke="#1f5a2a" stroke-width="2"/>'
            + text(62, 85, "$", 14, WHITE) + '<path d="M22 92 L78 36" stroke="#e03a3a" stroke-width="5"/>')


CARDS = [("discount", "0.25", "dis25"), ("discount", "0.5", "dis50"), ("turns", "-2", "turn_m2"),
         ("turns", "-1", "turn_m1"), ("turns", "1", "turn_p1"), ("turns", "2", "turn_p2"),
         ("medical", "0", "medical"), ("parking", "0", "parking"), ("taxes", "0", "taxes")]
OPPONENT = {"dis25": "dis25", "dis50": "dis50", "turn_m2": "-2", "turn_m1": "-1", "turn_p1": "+1",
            "turn_p2": "+2", "medical": "medical", "parking": "parking", "taxes": "taxes"}


def cards():
    for kind, value, pic in CARDS:
        d = grad("c", NAVY_LIGHT, NAVY_DARK)
        body = (f'<rect x="2" y="2" width="96" height="136" rx="10" fill="url(#c)" stroke="{GOLD}" stroke-width="3"/>'
                f'<rect x="8" y="8" width="84" height="124" rx="7" fill="none" stroke="#ffffff" stroke-opacity="0.18" stroke-width="2"/>'
                + card_symbol(kind, value))
        write(f"gfx/Cards/{pic}", 100, 140, body, d)
        # The rivals' cards: a smaller, flat version of the same face.
        write(f"gfx/Game_UI/Cards/oponent_card_{OPPONENT[pic]}", 60, 84,
              f'<g transform="scale(0.6)">{body}</g>', d)


# ---------------------------------------------------------------- events and goals (64x64 / 48x48)
def badge(size, col, inner):
    r = size / 2
    return (f'<circle cx="{r}" cy="{r}" r="{r - 2}" fill="url(#b)" stroke="{GOLD}" stroke-width="2.5"/>' + inner,
            radial("b", shade(col, 1.35), shade(col, 0.65)))


def events():
    icons = {
        "hospitalized": ("#c83a4a", '<path d="M32 16 L32 48 M16 32 L48 32" stroke="#fff" stroke-width="9"/>'),
        "birthday": ("#c85aa8", '<rect x="18" y="30" width="28" height="18" rx="3" fill="#fff"/><path d="M18 38 L46 38" stroke="#c85aa8" stroke-width="3"/>'
                     '<path d="M26 30 L26 22 M32 30 L32 20 M38 30 L38 22" stroke="#f3d57a" stroke-width="3"/>'),
        "lottery": ("#3faa5a", '<circle cx="32" cy="32" r="14" fill="#f3d57a" stroke="#7a5a12" stroke-width="2"/>' + text(32, 38, "7", 18, INK)),
        "relief_fund": ("#3f8fd8", '<path d="M18 40 Q32 50 46 40 L46 34 Q32 42 18 34 Z" fill="#f1c8a4"/><circle cx="32" cy="24" r="8" fill="#f3d57a" stroke="#7a5a12" stroke-width="2"/>'),
        "storm": ("#4a5664", '<path d="M16 30 Q16 20 26 20 Q30 12 40 16 Q50 18 48 28 Q50 36 40 36 L22 36 Q16 36 16 30 Z" fill="#dfe6ee"/>'
                  '<path d="M32 36 L26 46 L32 46 L28 56 L40 42 L34 42 L38 36 Z" fill="#f3d57a"/>'),
        "car_accident": ("#d8783f", '<path d="M14 40 L14 30 L22 22 L40 22 L48 30 L50 40 Z" fill="#eee" stroke="#333" stroke-width="2"/>'
                         '<path d="M36 14 L40 22 L46 16 L44 26 L52 26" fill="none" stroke="#f3d57a" stroke-width="3"/><circle cx="22" cy="42" r="4" fill="#222"/><circle cx="42" cy="42" r="4" fill="#222"/>'),
        "price_increase": ("#7a5ac8", '<path d="M14 46 L26 34 L34 40 L48 22" fill="none" stroke="#fff" stroke-width="4"/><path d="M40 20 L50 18 L48 28 Z" fill="#fff"/>'),
        "rising_estate": ("#2c8a8a", '<path d="M18 48 L18 28 L32 16 L46 28 L46 48 Z" fill="#f3ecd2" stroke="#333" stroke-width="2"/><path d="M28 48 L28 36 L36 36 L36 48" fill="#8a5a2b"/>'),
    }
    for name, (col, inner) in icons.items():
        body, d = badge(64, col, inner)
        write(f"gfx/Events/{name}", 64, 64, body, d)


def missions():
    s = 0.75  # the goal icons are the event badges' size 48
    icons = {
        "buy": ("#3f8fd8", '<path d="M18 48 L18 28 L32 16 L46 28 L46 48 Z" fill="#f3ecd2" stroke="#333" stroke-width="2"/><circle cx="44" cy="44" r="9" fill="#3faa5a" stroke="#fff" stroke-width="2"/>' + text(44, 49, "$", 12)),
        "goods": ("#b07a3c", '<path d="M14 24 L32 16 L50 24 L50 44 L32 52 L14 44 Z" fill="#c98f4c" stroke="#5a3a16" stroke-width="2"/><path d="M14 24 L32 32 L50 24 M32 32 L32 52" fill="none" stroke="#5a3a16" stroke-width="2"/>'),
        "upgrade": ("#3faa5a", '<path d="M32 14 L48 32 L38 32 L38 50 L26 50 L26 32 L16 32 Z" fill="#fff" stroke="#1f5a2a" stroke-width="2"/>'),
        "vehicle": ("#d8783f", '<g transform="translate(6 14) scale(0.44)">' + vehicle_body("truck", "#3f8fd8") + '</g>'),
        "card": ("#7a5ac8", '<rect x="20" y="14" width="24" height="34" rx="4" fill="#fff" stroke="#333" stroke-width="2" transform="rotate(-10 32 31)"/><rect x="24" y="16" width="24" height="34" rx="4" fill="#f3d57a" stroke="#333" stroke-width="2" transform="rotate(8 32 31)"/>'),
        "mortgage": ("#c83a4a", '<rect x="16" y="16" width="32" height="36" rx="3" fill="#f3ecd2" stroke="#333" stroke-width="2"/><path d="M22 26 L42 26 M22 33 L42 33 M22 40 L34 40" stroke="#555" stroke-width="2"/><circle cx="42" cy="46" r="7" fill="#c83a4a" stroke="#fff" stroke-width="1.5"/>'),
        "million": ("#2f8f6a", '<circle cx="32" cy="32" r="16" fill="#f3d57a" stroke="#7a5a12" stroke-width="3"/>' + text(32, 38, "1M", 14, INK)),
        "bankrupt": ("#4a5664", '<path d="M20 24 L44 24 L48 50 L16 50 Z" fill="#8a6a44" stroke="#3a2412" stroke-width="2"/><path d="M24 24 Q32 12 40 24" fill="none" stroke="#3a2412" stroke-width="3"/><path d="M22 32 L42 46 M42 32 L22 46" stroke="#e03a3a" stroke-width="4"/>'),
    }
    for name, (col, inner) in icons.items():
        body, d = badge(64, col, inner)
        write(f"gfx/Missions/{name}", 48, 48, f'<g transform="scale({s})">{body}</g>', d)


# ---------------------------------------------------------------- stop marks and map pieces
def stop_marks():
    # Upgrade levels: a gold bar with one house per level (none at level 0).
    for lv in range(8):
        w = 22 + 14 * max(lv, 1)
        houses = "".join(
            f'<path d="M{8 + i * 14} 20 L{8 + i * 14} 12 L{14 + i * 14} 6 L{20 + i * 14} 12 L{20 + i * 14} 20 Z" fill="#fff" stroke="{INK}" stroke-width="1.2"/>'
            for i in range(lv))
        if lv == 0:
            houses = f'<path d="M18 20 L18 12 L24 6 L30 12 L30 20 Z" fill="none" stroke="#ffffff" stroke-opacity="0.5" stroke-width="1.5" stroke-dasharray="2 2"/>'
            w = 48
        write(f"gfx/Stops/upgrade_lv{lv}", w, 26,
              f'<rect x="1" y="1" width="{w - 2}" height="24" rx="8" fill="{NAVY}" stroke="{GOLD}" stroke-width="2"/>' + houses)
    write("gfx/Stops/mortgaged", 96, 40,
          '<rect x="4" y="6" width="88" height="28" rx="5" fill="#b8202e" stroke="#fff" stroke-width="2.5" transform="rotate(-8 48 20)"/>'
          + text(48, 26, "MORTGAGED", 12, WHITE, extra='transform="rotate(-8 48 20)"'))
    write("gfx/Stops/ico_start", 40, 48,
          '<path d="M8 46 L8 4" stroke="#333" stroke-width="3"/>'
          + "".join(f'<rect x="{10 + (c * 7)}" y="{5 + r * 6}" width="7" height="6" fill="{"#111" if (r + c) % 2 else "#fff"}"/>' for r in range(4) for c in range(4))
          + '<rect x="10" y="5" width="28" height="24" fill="none" stroke="#333" stroke-width="1.5"/>')
    write("gfx/Stops/ico_stopBank", 36, 36,
          f'<circle cx="18" cy="18" r="16" fill="#2f8f4a" stroke="{GOLD}" stroke-width="2"/><path d="M18 7 L28 19 L22 19 L22 29 L14 29 L14 19 L8 19 Z" fill="#fff"/>')
    write("gfx/Stops/ico_stopBank_crisis", 36, 36,
          f'<circle cx="18" cy="18" r="16" fill="#b8202e" stroke="{GOLD}" stroke-width="2"/><path d="M18 29 L28 17 L22 17 L22 7 L14 7 L14 17 L8 17 Z" fill="#fff"/>')
    write("gfx/Game_UI/ico_treatment", 32, 32,
          '<circle cx="16" cy="16" r="14" fill="#fff" stroke="#b8202e" stroke-width="2"/><path d="M16 7 L16 25 M7 16 L25 16" stroke="#e03a3a" stroke-width="6"/>')
    write("gfx/Game_UI/ico_parking", 32, 32,
          '<rect x="2" y="2" width="28" height="28" rx="6" fill="#2f6fc8" stroke="#fff" stroke-width="2"/>' + text(16, 25, "P", 20, WHITE))
    write("gfx/Game_UI/box_empty", 56, 59,
          '<path d="M4 18 L28 8 L52 18 L52 48 L28 57 L4 48 Z" fill="#ffffff" fill-opacity="0.06" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2" stroke-dasharray="4 3" stroke-linejoin="round"/>')
    # The map editor's chain: a link segment (stretched along x) and a waypoint marker.
    write("gfx/link", 2, 6, '<rect x="0" y="1" width="2" height="4" fill="#e8c15a"/>')
    write("gfx/highlightlink", 2, 8, '<rect x="0" y="1" width="2" height="6" fill="#ff6a3a"/>')
    write("gfx/EditorDialogs/waypoint", 16, 16, '<circle cx="8" cy="8" r="6" fill="#ff6a3a" stroke="#fff" stroke-width="2"/>')


# ---------------------------------------------------------------- shared UI pieces
def ui_common():
    """Close and arrow buttons in the three states of the common buttons, and
    the screen-dimming shadow behind modal dialogs."""
    states = {"": ("#3f8fd8", "#1d4f8c"), "_hover": ("#5aa8f0", "#2a64a8"), "_down": ("#1d4f8c", "#163e70")}
    for suffix, (top, bottom) in states.items():
        d = grad("g", top, bottom)
        ring = (f'<circle cx="20" cy="21" r="17" fill="#000" fill-opacity="0.3"/>'
                f'<circle cx="20" cy="19" r="17" fill="url(#g)" stroke="{GOLD}" stroke-width="3"/>')
        write(f"gfx/UI/common/close{suffix}", 40, 40,
              ring + '<path d="M13 12 L27 26 M27 12 L13 26" stroke="#fff" stroke-width="4" stroke-linecap="round"/>', d)
        write(f"gfx/UI/common/arrow_left{suffix}", 40, 40, ring + '<path d="M24 10 L14 19 L24 28" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>', d)
        write(f"gfx/UI/common/arrow_right{suffix}", 40, 40, ring + '<path d="M16 10 L26 19 L16 28" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>', d)
    write("gfx/UI/common/shadow", 32, 32, f'<rect width="32" height="32" fill="{NAVY_DARK}" fill-opacity="0.6"/>')


if __name__ == "__main__":
    goods()
    vehicles()
    faces()
    cards()
    events()
    missions()
    stop_marks()
    ui_common()

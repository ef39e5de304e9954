#!/usr/bin/env python3
"""Writes the pictures of the heads-up display and the wheel of fortune as SVG
under data/art (gfx/Game_UI/hud and gfx/Game_UI/wheel). Run it after changing
a picture here; the build rasterises the SVGs."""
import math

from svg import (GOLD, GOLD_DARK, NAVY, NAVY_DARK, NAVY_LIGHT, WHITE, INK,
                 grad, radial, shade, text, write)

HUD = "gfx/Game_UI/hud"
WHEEL = "gfx/Game_UI/wheel"

# Button faces per state: top and bottom of the gradient, rim colour.
STATES = {"": ("#3f8fd8", "#1d4f8c", GOLD), "_hover": ("#5aa8f0", "#2a64a8", "#fff0b8"),
          "_down": ("#1d4f8c", "#163e70", GOLD_DARK), "_off": ("#5a6270", "#3a404a", "#8a8a8a")}


# ---------------------------------------------------------------- bars and panels
def bars():
    d = grad("b", NAVY_LIGHT, NAVY_DARK)
    write(f"{HUD}/top_bar", 1024, 100,
          '<rect x="0" y="0" width="1024" height="94" fill="url(#b)"/>'
          f'<rect x="0" y="91" width="1024" height="4" fill="{GOLD}"/>'
          '<rect x="0" y="95" width="1024" height="5" fill="#000" fill-opacity="0.35"/>', d)
    write(f"{HUD}/bottom_bar", 1024, 34,
          '<rect x="0" y="0" width="1024" height="5" fill="#000" fill-opacity="0.35"/>'
          f'<rect x="0" y="4" width="1024" height="3" fill="{GOLD}"/>'
          '<rect x="0" y="7" width="1024" height="27" fill="url(#b)"/>', d)
    # The player's panel is drawn light so that the owner's tint (white for
    # everyone, grey for the bankrupt) reads on it.
    d = grad("p", "#3a5582", "#1a263a")
    write(f"{HUD}/panel", 196, 78,
          '<rect x="3" y="5" width="190" height="70" rx="14" fill="#000" fill-opacity="0.35"/>'
          f'<rect x="2" y="2" width="190" height="70" rx="14" fill="url(#p)" stroke="{GOLD}" stroke-width="3"/>'
          '<rect x="10" y="6" width="174" height="14" rx="7" fill="#fff" fill-opacity="0.12"/>', d)
    write(f"{HUD}/color_ring", 62, 62,
          '<circle cx="31" cy="31" r="28" fill="#ffffff" stroke="#000" stroke-opacity="0.4" stroke-width="2"/>'
          '<circle cx="31" cy="31" r="22" fill="#000" fill-opacity="0.25"/>')
    write(f"{HUD}/dollar", 18, 24, text(9, 19, "$", 20, GOLD))
    write(f"{HUD}/bankrupt", 170, 40,
          '<g transform="rotate(-8 85 20)"><rect x="6" y="6" width="158" height="28" rx="4" fill="#000" fill-opacity="0.45" '
          'stroke="#e03a3a" stroke-width="3"/>' + text(85, 27, "BANKRUPT", 18, "#ff5a4a") + '</g>')
    write(f"{HUD}/clear", 8, 8, '<rect width="8" height="8" fill="#000" fill-opacity="0"/>')
    write(f"{HUD}/hover", 8, 8, '<rect width="8" height="8" fill="#fff" fill-opacity="0.12"/>')
    write(f"{HUD}/press", 8, 8, '<rect width="8" height="8" fill="#000" fill-opacity="0.15"/>')
    d = grad("g", "#23344f", "#121b2b")
    write(f"{HUD}/goal_panel", 280, 300,
          '<rect x="4" y="6" width="274" height="292" rx="16" fill="#000" fill-opacity="0.35"/>'
          f'<rect x="2" y="2" width="272" height="290" rx="16" fill="url(#g)" fill-opacity="0.94" stroke="{GOLD}" stroke-width="3"/>'
          f'<rect x="14" y="40" width="248" height="2" fill="{GOLD}" fill-opacity="0.6"/>', d)
    write(f"{HUD}/goal_slot", 256, 76,
          '<rect x="1" y="1" width="254" height="74" rx="10" fill="#ffffff" fill-opacity="0.07" '
          'stroke="#ffffff" stroke-opacity="0.18" stroke-width="2"/>')
    write(f"{HUD}/turn_panel", 460, 210,
          '<rect x="4" y="6" width="454" height="202" rx="18" fill="#000" fill-opacity="0.35"/>'
          f'<rect x="2" y="2" width="454" height="200" rx="18" fill="url(#g)" fill-opacity="0.95" stroke="{GOLD}" stroke-width="3"/>', d)
    write(f"{HUD}/win_stick", 16, 34,
          f'<path d="M8 33 L8 6" stroke="{WHITE}" stroke-width="3"/><path d="M8 4 L15 9 L8 14 Z" fill="#ff5a4a" stroke="{INK}" stroke-width="1"/>')
    # Sliced like bar_frame; the groove is gold so that the share reads.
    write(f"{HUD}/win_fill", 96, 24,
          f'<rect x="1" y="1" width="94" height="22" rx="10" fill="{GOLD}" stroke="{GOLD}" stroke-width="2"/>'
          '<rect x="4" y="4" width="88" height="6" rx="3" fill="#ffffff" fill-opacity="0.35"/>')


# ---------------------------------------------------------------- round buttons
def icon(kind):
    w = WHITE
    if kind == "menu":
        return "".join(f'<rect x="13" y="{y}" width="20" height="4" rx="2" fill="{w}"/>' for y in (14, 21, 28))
    if kind == "stats":
        return "".join(f'<rect x="{x}" y="{34 - h}" width="6" height="{h}" rx="1" fill="{w}"/>' for x, h in ((12, 10), (20, 18), (28, 14)))
    if kind == "cards":
        return ('<rect x="12" y="12" width="15" height="21" rx="3" fill="#c9d6ea" stroke="#1b1f27" stroke-width="1.5" transform="rotate(-12 19 22)"/>'
                f'<rect x="19" y="12" width="15" height="21" rx="3" fill="{w}" stroke="#1b1f27" stroke-width="1.5" transform="rotate(10 26 22)"/>')
    if kind == "zoom_in":
        return (f'<circle cx="20" cy="20" r="8" fill="none" stroke="{w}" stroke-width="3"/><path d="M26 26 L33 33" stroke="{w}" stroke-width="4" stroke-linecap="round"/>'
                f'<path d="M16 20 L24 20 M20 16 L20 24" stroke="{w}" stroke-width="2.5"/>')
    if kind == "zoom_out":
        return (f'<circle cx="20" cy="20" r="8" fill="none" stroke="{w}" stroke-width="3"/><path d="M26 26 L33 33" stroke="{w}" stroke-width="4" stroke-linecap="round"/>'
                f'<path d="M16 20 L24 20" stroke="{w}" stroke-width="2.5"/>')
    if kind == "goals":
        return (f'<rect x="13" y="11" width="20" height="24" rx="3" fill="{w}"/>'
                + "".join(f'<path d="M17 {y} L29 {y}" stroke="#1d4f8c" stroke-width="2"/>' for y in (18, 23, 28)))
    if kind == "fast":
        return (f'<path d="M12 14 L22 23 L12 32 Z" fill="{w}"/><path d="M23 14 L33 23 L23 32 Z" fill="{w}"/>')
    return ""


def round_buttons():
    for kind in ("menu", "stats", "cards", "zoom_in", "zoom_out", "goals", "fast"):
        for suffix, (top, bottom, rim) in STATES.items():
            d = grad("g", top, bottom)
            body = (f'<circle cx="23" cy="24" r="20" fill="#000" fill-opacity="0.35"/>'
                    f'<circle cx="23" cy="22" r="20" fill="url(#g)" stroke="{rim}" stroke-width="3"/>' + icon(kind))
            write(f"{HUD}/but_{kind}{suffix}", 46, 46, body, d)
    # The check boxes' third picture is their "on" face: a lit green button.
    for kind in ("goals", "fast"):
        d = grad("g", "#6fd26a", "#2f8a3a")
        write(f"{HUD}/but_{kind}_on", 46, 46,
              f'<circle cx="23" cy="24" r="20" fill="#000" fill-opacity="0.35"/>'
              f'<circle cx="23" cy="22" r="20" fill="url(#g)" stroke="#fff0b8" stroke-width="3"/>' + icon(kind), d)


# ---------------------------------------------------------------- turn cards
def turn_cards():
    for value, pic in ((-2, "m2"), (-1, "m1"), (1, "p1"), (2, "p2")):
        d = grad("c", NAVY_LIGHT, NAVY_DARK)
        col = "#3faa5a" if value > 0 else "#d8783f"
        arrow = ("M18 40 L42 40 L42 31 L56 45 L42 59 L42 50 L18 50 Z" if value > 0
                 else "M54 40 L30 40 L30 31 L16 45 L30 59 L30 50 L54 50 Z")
        body = (f'<rect x="2" y="2" width="68" height="96" rx="8" fill="url(#c)" stroke="{GOLD}" stroke-width="3"/>'
                f'<path d="{arrow}" fill="{col}" stroke="{shade(col, 0.5)}" stroke-width="2"/>'
                + text(36, 84, ("+%d" % value) if value > 0 else str(value), 20, WHITE))
        write(f"{HUD}/turn_{pic}", 72, 100, body, d)
    write(f"{HUD}/slot", 76, 104,
          '<rect x="2" y="2" width="72" height="100" rx="9" fill="#000" fill-opacity="0.3" stroke="#ffffff" '
          'stroke-opacity="0.35" stroke-width="2" stroke-dasharray="6 4"/>')
    write(f"{HUD}/slot_hover", 76, 104,
          f'<rect x="2" y="2" width="72" height="100" rx="9" fill="#fff" fill-opacity="0.15" stroke="#fff0b8" stroke-width="3"/>')
    write(f"{HUD}/slot_down", 76, 104,
          f'<rect x="2" y="2" width="72" height="100" rx="9" fill="#000" fill-opacity="0.2" stroke="{GOLD}" stroke-width="3"/>')
    write(f"{HUD}/slot_off", 76, 104,
          '<rect x="2" y="2" width="72" height="100" rx="9" fill="#000" fill-opacity="0.55" stroke="#888" stroke-width="2"/>'
          '<path d="M20 32 L56 72 M56 32 L20 72" stroke="#e03a3a" stroke-width="5" stroke-linecap="round"/>')


# ---------------------------------------------------------------- the wheel
SECTIONS = [("move", 1), ("card", 0), ("move", 4), ("move", 5), ("move", 3), ("event", 0), ("move", 2), ("move", 6)]
SECTION_COLOURS = ["#2f7fd8", "#e8a020", "#3faa5a", "#b04a8a", "#d8583f", "#7a4ad8", "#2fb0b0", "#c8b02f"]


def wheel():
    size = 300
    c = size / 2
    r = 138
    parts = [f'<circle cx="{c}" cy="{c + 4}" r="{r + 8}" fill="#000" fill-opacity="0.4"/>',
             f'<circle cx="{c}" cy="{c}" r="{r + 8}" fill="{NAVY_DARK}" stroke="{GOLD}" stroke-width="4"/>']
    for i, (kind, n) in enumerate(SECTIONS):
        # Section i is centred i x 45 degrees clockwise from the top.
        a0 = math.radians(i * 45 - 22.5 - 90)
        a1 = math.radians(i * 45 + 22.5 - 90)
        x0, y0 = c + r * math.cos(a0), c + r * math.sin(a0)
        x1, y1 = c + r * math.cos(a1), c + r * math.sin(a1)
        col = SECTION_COLOURS[i]
        parts.append(f'<path d="M{c} {c} L{x0:.2f} {y0:.2f} A{r} {r} 0 0 1 {x1:.2f} {y1:.2f} Z" fill="{col}" '
                     f'stroke="{shade(col, 0.55)}" stroke-width="2"/>')
        sym = []
        if kind == "move":
            sym.append(text(0, -86, str(n), 34, WHITE, extra='stroke="#1b1f27" stroke-width="1.2"'))
            sym.append('<g transform="translate(0 -58)">'
                       + "".join(f'<circle cx="{(k - (n - 1) / 2) * 7:.1f}" cy="0" r="2.6" fill="#fff"/>' for k in range(n))
                       + '</g>')
        elif kind == "card":
            sym.append('<rect x="-15" y="-118" width="30" height="42" rx="4" fill="#fff" stroke="#1b1f27" stroke-width="2"/>'
                       '<rect x="-10" y="-113" width="20" height="32" rx="2" fill="#2c4163"/>'
                       + text(0, -91, "?", 20, GOLD))
        else:
            sym.append('<path d="M4 -122 L-12 -94 L-1 -94 L-6 -72 L12 -102 L1 -102 Z" fill="#ffe45a" stroke="#1b1f27" stroke-width="2"/>')
        parts.append(f'<g transform="translate({c} {c}) rotate({i * 45})">' + "".join(sym) + '</g>')
    for i in range(8):
        a = math.radians(i * 45 + 22.5 - 90)
        parts.append(f'<circle cx="{c + (r + 1) * math.cos(a):.2f}" cy="{c + (r + 1) * math.sin(a):.2f}" r="4" fill="{GOLD}" stroke="{GOLD_DARK}"/>')
    parts.append(f'<circle cx="{c}" cy="{c}" r="52" fill="{NAVY}" stroke="{GOLD}" stroke-width="3"/>')
    write(f"{WHEEL}/wheel", size, size, "".join(parts))

    write(f"{WHEEL}/pointer", 44, 52,
          f'<path d="M22 50 L6 12 Q22 -2 38 12 Z" fill="#ff5a4a" stroke="{INK}" stroke-width="2.5"/>'
          '<circle cx="22" cy="16" r="6" fill="#fff" fill-opacity="0.8"/>')
    write(f"{WHEEL}/ring", 326, 326,
          '<circle cx="163" cy="163" r="158" fill="none" stroke="#ffffff" stroke-width="9"/>'
          '<circle cx="163" cy="163" r="152" fill="none" stroke="#000" stroke-opacity="0.3" stroke-width="2"/>')
    hub = {"": ("#ff8a3a", "#c8401a", GOLD), "_hover": ("#ffa85a", "#e0562a", "#fff0b8"),
           "_down": ("#c8401a", "#8a2a10", GOLD_DARK), "_off": ("#7a7a7a", "#4a4a4a", "#9a9a9a")}
    for suffix, (top, bottom, rim) in hub.items():
        d = radial("h", top, bottom)
        write(f"{WHEEL}/hub{suffix}", 96, 96,
              f'<circle cx="48" cy="50" r="44" fill="#000" fill-opacity="0.35"/>'
              f'<circle cx="48" cy="48" r="44" fill="url(#h)" stroke="{rim}" stroke-width="4"/>'
              + text(48, 56, "SPIN", 22, WHITE, extra='stroke="#5a1a08" stroke-width="1"'), d)


if __name__ == "__main__":
    bars()
    round_buttons()
    turn_cards()
    wheel()

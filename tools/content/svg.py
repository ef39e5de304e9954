"""Small helpers shared by the content generators: writing SVG files under
data/art and the game's palette, so every picture keeps one look."""
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "data", "art")
DATA = os.path.join(ROOT, "data")

# The look: dark navy panels, gold frames, white text.
NAVY = "#1c2a40"
NAVY_DARK = "#111a29"
NAVY_LIGHT = "#2c4163"
GOLD = "#e8c15a"
GOLD_DARK = "#a7802a"
WHITE = "#ffffff"
INK = "#1b1f27"


def write(rel, w, h, body, defs=""):
    """Writes data/art/<rel>.svg with the given size and content."""
    path = os.path.join(ART, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    d = f"<defs>{defs}</defs>\n" if defs else ""
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{d}{body}\n</svg>\n')


def write_data(rel, text):
    path = os.path.join(DATA, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def grad(gid, top, bottom, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def radial(gid, inner, outer, inner_op=1, outer_op=1):
    return (f'<radialGradient id="{gid}" cx="0.5" cy="0.45" r="0.6">'
            f'<stop offset="0" stop-color="{inner}" stop-opacity="{inner_op}"/>'
            f'<stop offset="1" stop-color="{outer}" stop-opacity="{outer_op}"/></radialGradient>')


def shade(hexcol, f):
    """Colour times f (f < 1 darker, > 1 lighter toward white)."""
    r, g, b = int(hexcol[1:3], 16), int(hexcol[3:5], 16), int(hexcol[5:7], 16)
    if f <= 1:
        r, g, b = (int(c * f) for c in (r, g, b))
    else:
        t = f - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return "#%02x%02x%02x" % (max(0, min(255, r)), max(0, min(255, g)), max(0, min(255, b)))


def text(x, y, s, size, fill=WHITE, weight="bold", anchor="middle", extra=""):
    return (f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-size="{size}" font-weight="{weight}" '
            f'fill="{fill}" text-anchor="{anchor}" {extra}>{s}</text>')

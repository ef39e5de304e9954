#!/usr/bin/env python3
"""Writes the stops: one building per kind as it stands on the map, the owner
plate, the seven stop layouts (Layouts/stop*.xml) and the stop pictures of the
dialogs (gfx/Stops/pic_*)."""
from svg import GOLD, INK, NAVY, grad, shade, text, write, write_data

# On the map a stop's layout is centred on the station point, where the road
# runs. Pieces drive through the centre of "but_base" and park 38 px below
# it, on the plate in front of the building.
BW, BH = 120, 92          # building picture
BASE_Y = -50              # building centre
PLATE_Y = 30              # owner plate centre


def house(w, h, wall, roof, x=0, y=0, door="#5a3a1c", windows=2, flat=False, sign=None):
    """A building front seen slightly from above: roof band, wall, door, windows."""
    roof_h = h * 0.32
    s = [f'<rect x="{x + 4}" y="{y + roof_h + 4}" width="{w}" height="{h - roof_h}" fill="#000" fill-opacity="0.25"/>',
         f'<rect x="{x}" y="{y + roof_h}" width="{w}" height="{h - roof_h}" fill="{wall}" stroke="{shade(wall, 0.55)}" stroke-width="2"/>']
    if flat:
        s.append(f'<rect x="{x - 3}" y="{y + roof_h - 8}" width="{w + 6}" height="10" fill="{roof}" stroke="{shade(roof, 0.55)}" stroke-width="2"/>')
    else:
        s.append(f'<path d="M{x - 5} {y + roof_h + 2} L{x + w * 0.5} {y} L{x + w + 5} {y + roof_h + 2} Z" fill="{roof}" stroke="{shade(roof, 0.55)}" stroke-width="2"/>')
    dw = min(18, w * 0.22)
    s.append(f'<rect x="{x + w / 2 - dw / 2}" y="{y + h - 26}" width="{dw}" height="26" fill="{door}" stroke="{shade(door, 0.6)}" stroke-width="1.5"/>')
    # windows evenly along the wall, leaving the door free
    slots = [x + 6 + i * (w - 28) / max(1, windows - 1) for i in range(windows)] if windows > 1 else [x + 8]
    for wx in slots:
        if abs(wx + 8 - (x + w / 2)) < dw:
            continue
        s.append(f'<rect x="{wx}" y="{y + roof_h + 10}" width="16" height="14" fill="#bfe3f5" stroke="{shade(wall, 0.5)}" stroke-width="1.5"/>')
    if sign:
        col, label = sign
        s.append(f'<rect x="{x + w / 2 - 30}" y="{y + roof_h - 2}" width="60" height="16" rx="3" fill="{col}" stroke="#fff" stroke-width="1.5"/>'
                 + text(x + w / 2, y + roof_h + 11, label, 11, "#ffffff"))
    return "".join(s)


def buildings():
    k = {
        "trade": house(96, 80, "#e9d8b4", "#b8502e", 12, 8, windows=4, sign=(NAVY, "TRADE")),
        "hospital": house(104, 82, "#f4f4f4", "#8aa8c8", 8, 6, windows=4, flat=True)
                    + '<rect x="48" y="14" width="24" height="24" rx="4" fill="#fff" stroke="#c83a3a" stroke-width="2"/>'
                      '<path d="M60 17 L60 35 M51 26 L69 26" stroke="#e03a3a" stroke-width="6"/>',
        "autoshop": house(104, 76, "#c8d8e8", "#3a5a8a", 8, 12, windows=2, flat=True, door="#8a9aaa", sign=("#c83a3a", "AUTO"))
                    + '<rect x="30" y="62" width="60" height="26" fill="#5a6a7a" stroke="#2a3038" stroke-width="2"/>'
                      + "".join(f'<path d="M30 {66 + i * 6} L90 {66 + i * 6}" stroke="#8a9aaa" stroke-width="2"/>' for i in range(4)),
        "bank": '<rect x="14" y="30" width="96" height="58" fill="#000" fill-opacity="0.25"/>'
                '<rect x="10" y="26" width="100" height="62" fill="#efe6cf" stroke="#7a6a3a" stroke-width="2"/>'
                '<path d="M4 28 L60 4 L116 28 Z" fill="#d8c890" stroke="#7a6a3a" stroke-width="2"/>'
                + "".join(f'<rect x="{18 + i * 18}" y="34" width="8" height="48" fill="#fffaf0" stroke="#9a8a5a" stroke-width="1.5"/>' for i in range(6))
                + f'<circle cx="60" cy="17" r="7" fill="{GOLD}" stroke="#7a5a12" stroke-width="1.5"/>',
        "start": '<rect x="14" y="36" width="96" height="52" fill="#000" fill-opacity="0.25"/>'
                 '<path d="M10 88 L10 40 Q60 10 110 40 L110 88 L90 88 L90 56 Q60 38 30 56 L30 88 Z" fill="#d8b878" stroke="#6a5430" stroke-width="2"/>'
                 '<path d="M20 44 Q60 20 100 44" fill="none" stroke="#fff" stroke-opacity="0.5" stroke-width="3"/>'
                 + text(60, 44, "START", 13, "#6a3a10"),
        "taxes": house(100, 82, "#d8d0c0", "#5a5a6a", 10, 6, windows=4, flat=True, sign=("#5a5a6a", "TAXES"))
                 + '<rect x="92" y="2" width="3" height="34" fill="#444"/><path d="M95 4 L112 9 L95 14 Z" fill="#3f8fd8"/>',
        "parking": '<rect x="10" y="20" width="100" height="70" rx="4" fill="#6a6d73" stroke="#2a2d33" stroke-width="2"/>'
                   + "".join(f'<path d="M{22 + i * 19} 26 L{22 + i * 19} 50 M{22 + i * 19} 60 L{22 + i * 19} 84" stroke="#fff" stroke-width="2"/>' for i in range(5))
                   + '<rect x="26" y="30" width="12" height="18" rx="3" fill="#c83a3a"/><rect x="64" y="64" width="12" height="18" rx="3" fill="#3f8fd8"/>'
                   '<rect x="82" y="2" width="26" height="26" rx="4" fill="#2f6fc8" stroke="#fff" stroke-width="2"/>' + text(95, 22, "P", 18),
    }
    for name, body in k.items():
        write(f"gfx/Stops/bld_{name}", BW, BH, body)
    # The owner plate: light stone, tinted with the owner's colour.
    write("gfx/Stops/plate", 128, 44,
          '<ellipse cx="64" cy="23" rx="62" ry="20" fill="#000" fill-opacity="0.2"/>'
          '<ellipse cx="64" cy="21" rx="62" ry="19" fill="#f4f1e8" stroke="#909090" stroke-width="2"/>'
          '<ellipse cx="64" cy="21" rx="50" ry="13" fill="none" stroke="#b8b8b8" stroke-width="2"/>')
    # The click area: building and plate, transparent.
    write("gfx/Stops/hit", 130, 150, '<rect width="130" height="150" fill="#000" fill-opacity="0"/>')


def layout(kind, building, extra=""):
    return f'''<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<!-- A {kind} on the map, centred on its station point where the road runs. -->
<root size="1024|768">
  <obj class="object" name="stop" var="stop" center="0|0" size="130|150">
    <obj class="image" name="player_color" var="player_color" center="0|{PLATE_Y}" size="128|44" image0="gfx/Stops/plate" color="255|255|255"/>
    <obj class="image" name="but_base" var="but_base" center="0|0" size="130|150" image0="gfx/Stops/hit" hint="0"/>
    <obj class="image" name="base" var="base" center="0|{BASE_Y}" size="{BW}|{BH}" image0="gfx/Stops/bld_{building}"/>
{extra}    <obj class="image" name="upgrades" var="upgrades" center="0|-104" size="120|26" image0=""/>
    <obj class="image" name="morgage" var="morgage" center="0|-46" size="96|40" image0="gfx/Stops/mortgaged" visible="0"/>
    <obj class="effect" name="sold_effect" var="sold_effect" center="0|-50" size="120|92" effect="sparkle" play="0" visible="0"/>
  </obj>
</root>
'''


def layouts():
    for name, kind, bld in (("stop", "trade point", "trade"), ("stop_hospital", "hospital", "hospital"),
                            ("stop_autoshop", "car dealer", "autoshop"), ("stop_start", "start square", "start"),
                            ("stop_taxes", "tax office", "taxes"), ("stop_parking", "parking", "parking")):
        write_data(f"Layouts/{name}.xml", layout(kind, bld))
    write_data("Layouts/stop_invest.xml", layout("investors' bank", "bank",
               '    <obj class="image" name="ico" var="ico" center="44|-84" size="36|36" image0="gfx/Stops/ico_stopBank"/>\n'))


# ---------------------------------------------------------------- dialog pictures (160 x 110)
def scene(body, sky=("#9ccbe8", "#dceef8")):
    return (f'<rect width="160" height="110" rx="8" fill="url(#sky)"/>'
            f'<rect y="82" width="160" height="28" fill="#7aa85a"/><rect y="92" width="160" height="18" fill="#b9b3a3"/>'
            + body + f'<rect x="1" y="1" width="158" height="108" rx="8" fill="none" stroke="{GOLD}" stroke-width="2"/>',
            grad("sky", sky[0], sky[1]))


def pictures():
    p = {
        "market": '<path d="M20 92 L20 50 L140 50 L140 92" fill="#e9d8b4" stroke="#6a5430" stroke-width="2"/>'
                  + "".join(f'<path d="M{20 + i * 20} 50 L{30 + i * 20} 36 L{40 + i * 20} 50 Z" fill="{c}" stroke="#6a3a1a" stroke-width="1.5"/>'
                            for i, c in enumerate(("#c83a3a", "#fff", "#c83a3a", "#fff", "#c83a3a", "#fff")))
                  + '<rect x="30" y="66" width="30" height="14" fill="#e8a02a"/><rect x="70" y="66" width="30" height="14" fill="#3faa5a"/><rect x="110" y="66" width="20" height="14" fill="#c85aa8"/>',
        "mill": house(70, 64, "#e9d8b4", "#8a5a2b", 20, 28, windows=2)
                + '<g transform="rotate(20 110 44)"><path d="M110 44 L110 6 L118 8 L114 44 Z M110 44 L148 44 L146 52 L110 48 Z M110 44 L110 82 L102 80 L106 44 Z M110 44 L72 44 L74 36 L110 40 Z" fill="#f4f1ea" stroke="#6a5430" stroke-width="1.5"/></g>'
                  '<circle cx="110" cy="44" r="5" fill="#6a5430"/>',
        "depot": '<rect x="14" y="40" width="132" height="52" fill="#b07a3c" stroke="#5a3a16" stroke-width="2"/><path d="M10 42 L80 20 L150 42 Z" fill="#8a5a2b" stroke="#5a3a16" stroke-width="2"/>'
                 '<rect x="30" y="56" width="36" height="36" fill="#6a4a24"/><rect x="94" y="56" width="36" height="36" fill="#6a4a24"/>'
                 '<rect x="120" y="70" width="16" height="14" fill="#c98f4c" stroke="#5a3a16"/>',
        "works": '<rect x="16" y="44" width="110" height="48" fill="#c8a08a" stroke="#5a3a2a" stroke-width="2"/>'
                 '<path d="M16 44 L38 28 L38 44 L60 28 L60 44 L82 28 L82 44 L104 28 L104 44 Z" fill="#8a6a5a" stroke="#5a3a2a" stroke-width="2"/>'
                 '<rect x="120" y="14" width="14" height="78" fill="#8a4a3a" stroke="#4a2a1a" stroke-width="2"/>'
                 '<circle cx="130" cy="8" r="7" fill="#ddd" fill-opacity="0.8"/><circle cx="140" cy="2" r="5" fill="#ddd" fill-opacity="0.6"/>'
                 + "".join(f'<rect x="{26 + i * 22}" y="58" width="14" height="14" fill="#bfe3f5"/>' for i in range(4)),
        "store": house(120, 70, "#d8c8a8", "#6a7a5a", 20, 22, windows=4, sign=("#6a7a5a", "STORE")),
        "shop": house(100, 72, "#f0e0d0", "#3a7a8a", 30, 20, windows=2, flat=True, sign=("#3a7a8a", "SHOP"))
                + '<path d="M30 58 L130 58 L124 66 L36 66 Z" fill="#c83a3a"/>',
        "hall": '<rect x="20" y="40" width="120" height="52" fill="#efe6cf" stroke="#7a6a3a" stroke-width="2"/>'
                '<path d="M14 42 L80 14 L146 42 Z" fill="#b85a3a" stroke="#6a3a1a" stroke-width="2"/>'
                + "".join(f'<path d="M{30 + i * 20} 92 L{30 + i * 20} 60 Q{38 + i * 20} 50 {46 + i * 20} 60 L{46 + i * 20} 92" fill="#bfe3f5" stroke="#7a6a3a" stroke-width="1.5"/>' for i in range(5)),
        "cafe": house(90, 68, "#f4e6c8", "#7a4a2a", 34, 24, windows=2, sign=("#7a4a2a", "CAFE"))
                + '<circle cx="24" cy="84" r="8" fill="#fff" stroke="#555"/><circle cx="142" cy="84" r="8" fill="#fff" stroke="#555"/>'
                '<path d="M14 72 L34 72 M132 72 L152 72" stroke="#c83a3a" stroke-width="4"/>',
        "factory": '<rect x="10" y="50" width="140" height="42" fill="#9a9aa8" stroke="#3a3a48" stroke-width="2"/>'
                   '<rect x="24" y="18" width="14" height="34" fill="#7a4a3a"/><rect x="48" y="26" width="14" height="26" fill="#7a4a3a"/>'
                   '<circle cx="32" cy="12" r="8" fill="#ccc" fill-opacity="0.8"/><circle cx="56" cy="18" r="6" fill="#ccc" fill-opacity="0.7"/>'
                   + "".join(f'<rect x="{20 + i * 24}" y="62" width="16" height="16" fill="#e8e09a"/>' for i in range(5)),
        "hotel": '<rect x="40" y="12" width="80" height="80" fill="#e8d8c8" stroke="#6a5444" stroke-width="2"/>'
                 + "".join(f'<rect x="{48 + c * 18}" y="{20 + r * 14}" width="10" height="9" fill="{"#ffe9a8" if (r + c) % 3 == 0 else "#8ab0c8"}"/>' for r in range(4) for c in range(4))
                 + '<rect x="64" y="78" width="32" height="14" fill="#5a3a1c"/><rect x="50" y="4" width="60" height="12" fill="#c83a3a"/>' + text(80, 14, "HOTEL", 10),
        "start": '<path d="M20 92 L20 50 Q80 10 140 50 L140 92 L116 92 L116 62 Q80 36 44 62 L44 92 Z" fill="#d8b878" stroke="#6a5430" stroke-width="2"/>'
                 + text(80, 50, "START", 14, "#6a3a10"),
        "bank": '<rect x="20" y="44" width="120" height="48" fill="#efe6cf" stroke="#7a6a3a" stroke-width="2"/><path d="M12 46 L80 14 L148 46 Z" fill="#d8c890" stroke="#7a6a3a" stroke-width="2"/>'
                + "".join(f'<rect x="{28 + i * 20}" y="50" width="9" height="40" fill="#fffaf0" stroke="#9a8a5a"/>' for i in range(6))
                + f'<circle cx="80" cy="33" r="8" fill="{GOLD}" stroke="#7a5a12"/>',
        "hospital": '<rect x="20" y="24" width="120" height="68" fill="#f4f4f4" stroke="#6a7a8a" stroke-width="2"/>'
                    + "".join(f'<rect x="{30 + c * 22}" y="{34 + r * 18}" width="12" height="10" fill="#9ac0d8"/>' for r in range(3) for c in range(5) if not (c == 2 and r < 2))
                    + '<rect x="68" y="30" width="24" height="24" fill="#fff" stroke="#c83a3a" stroke-width="2"/><path d="M80 33 L80 51 M71 42 L89 42" stroke="#e03a3a" stroke-width="6"/>',
        "autoshop": '<rect x="14" y="34" width="132" height="58" fill="#c8d8e8" stroke="#3a5a8a" stroke-width="2"/><rect x="10" y="28" width="140" height="10" fill="#3a5a8a"/>'
                    '<rect x="24" y="48" width="112" height="40" fill="#bfe3f5" stroke="#3a5a8a" stroke-width="1.5"/>'
                    '<g transform="translate(36 54) scale(0.6)"><path d="M14 50 L14 34 L52 34 L60 20 L84 20 L92 34 L130 36 L130 50 Z" fill="#c83a3a" stroke="#6a1a1a" stroke-width="2"/>'
                    '<circle cx="36" cy="52" r="8" fill="#222"/><circle cx="108" cy="52" r="8" fill="#222"/></g>',
        "taxes": '<rect x="30" y="30" width="100" height="62" fill="#d8d0c0" stroke="#5a5a6a" stroke-width="2"/><path d="M24 32 L80 14 L136 32 Z" fill="#5a5a6a"/>'
                 + "".join(f'<rect x="{40 + i * 22}" y="42" width="12" height="30" fill="#8aa0b8"/>' for i in range(4))
                 + '<rect x="72" y="76" width="16" height="16" fill="#5a3a1c"/>',
        "parking": '<rect x="10" y="50" width="140" height="42" fill="#6a6d73"/>'
                   + "".join(f'<path d="M{20 + i * 26} 56 L{20 + i * 26} 88" stroke="#fff" stroke-width="2"/>' for i in range(6))
                   + '<rect x="26" y="64" width="16" height="22" rx="3" fill="#c83a3a"/><rect x="78" y="62" width="16" height="22" rx="3" fill="#3faa5a"/>'
                   '<rect x="116" y="14" width="30" height="30" rx="5" fill="#2f6fc8" stroke="#fff" stroke-width="2"/>' + text(131, 37, "P", 20),
    }
    for name, body in p.items():
        b, d = scene(body)
        write(f"gfx/Stops/pic_{name}", 160, 110, b, d)


# ---------------------------------------------------------------- hint bubbles
def bubble_art():
    # Navy body with a gold rim, flat inside so it stretches cleanly (24 px borders).
    write("gfx/UI/hints/bubble", 72, 72,
          f'<rect x="3" y="4" width="67" height="66" rx="12" fill="#000" fill-opacity="0.35"/>'
          f'<rect x="1.5" y="1.5" width="67" height="67" rx="12" fill="{NAVY}" stroke="{GOLD}" stroke-width="3"/>')
    write_data("gfx/UI/hints/bubble.txt", "24 24 24 24 24 24\n")
    write("gfx/UI/hints/tail", 24, 16, f'<path d="M2 0 L12 14 L22 0 Z" fill="{NAVY}" stroke="{GOLD}" stroke-width="2.5" stroke-linejoin="round"/>'
          f'<rect x="1" y="0" width="22" height="2" fill="{NAVY}"/>')
    write("gfx/UI/hints/help", 72, 72,
          '<rect x="3" y="4" width="67" height="66" rx="12" fill="#000" fill-opacity="0.35"/>'
          '<rect x="1.5" y="1.5" width="67" height="67" rx="12" fill="#24456e" stroke="#8fd0ff" stroke-width="3"/>')
    write_data("gfx/UI/hints/help.txt", "24 24 24 24 24 24\n")
    write("gfx/UI/hints/warning", 72, 72,
          '<rect x="3" y="4" width="67" height="66" rx="12" fill="#000" fill-opacity="0.35"/>'
          '<rect x="1.5" y="1.5" width="67" height="67" rx="12" fill="#5a2430" stroke="#ff9a6a" stroke-width="3"/>')
    write_data("gfx/UI/hints/warning.txt", "24 24 24 24 24 24\n")
    write("gfx/UI/hints/color", 14, 14, '<circle cx="7" cy="7" r="6" fill="#fff" stroke="#000" stroke-opacity="0.4" stroke-width="1"/>')


def hint_layout(what, rows, w=220, h=80, name_line=True):
    """A stop hint: the bubble ("base", placed by the code), the tail's touch
    point ("target"), the name line ("text1"), the hovered object's hint text
    ("Text") and the extra rows of this kind. Without the name line, which
    only the game's own hints fill, the text sits in the middle."""
    extra = "".join(f"    {r}\n" for r in rows)
    name = (f'    <obj class="text" name="text1" var="text1" center="0|-{h // 2 - 18}" size="{w - 24}|20" font="system" '
            f'align="32769" string="0"/>\n' if name_line else "")
    text_y = h // 2 - 16 if name_line else 0
    return f'''<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<!-- Hint bubble: {what}. -->
<root size="1024|768">
  <obj class="object" name="bubble" var="bubble" center="0|0" size="{w}|{h}">
    <obj class="image" name="base" var="base" center="0|0" size="{w}|{h}" image0="gfx/UI/hints/bubble" resize="1"/>
    <obj class="image" name="tail" var="tail" center="0|{h // 2 + 6}" size="24|16" image0="gfx/UI/hints/tail"/>
    <obj class="target" name="target" var="target" center="0|{h // 2 + 14}"/>
{name}{extra}    <obj class="text" name="text" var="Text" center="0|{text_y}" size="{w - 24}|16" font="small" align="32769" width="{w - 24}" string="0" expand="0" color="200|210|230"/>
  </obj>
</root>
'''


def hints():
    price = '<obj class="text" name="price" var="price" center="0|2" size="180|22" font="system" align="32769" string="5" color="255|230|120"/>'
    rent = '<obj class="text" name="rent" var="rent" center="14|2" size="150|22" font="system" align="32769" string="5" color="255|230|120"/>'
    owner = ['<obj class="image" name="face" var="face" center="-84|2" size="40|40" scale="0.6|0.6" image0=""/>',
             '<obj class="image" name="color" var="color" center="-62|12" size="14|14" image0="gfx/UI/hints/color"/>', rent]
    write_data("Layouts/hint.xml", hint_layout("a free trade point, its name and price", [price]))
    write_data("Layouts/hint_public.xml", hint_layout("a special stop, its caption", []))
    write_data("Layouts/hint_you.xml", hint_layout("the player\'s own stop, its rent", owner))
    write_data("Layouts/hint_owner.xml", hint_layout("a rival\'s stop, its owner and rent", owner))
    for name, what in (("dialog_goal_hint", "a goal of the goal list"), ("hint_cardshop", "a card in the card shop")):
        write_data(f"Layouts/{name}.xml", hint_layout(what, [], h=64))
    # A stop dialog's picture: its information text alone.
    write_data("Layouts/hint_place_info.xml", hint_layout("an object of a stop dialog", [], h=40, name_line=False))
    for name, art in (("hint_help", "help"), ("hint_warning", "warning")):
        write_data(f"Layouts/{name}.xml", prompt_layout(name[5:], art))


def prompt_layout(what, art, w=300, h=90):
    """A prompt bubble: its body ("click") grows with the text; the tail tip
    ("Target") points at what the prompt is about; a click closes it."""
    return f'''<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<!-- Prompt bubble: {what}. -->
<root size="1024|768">
  <obj class="object" name="prompt" var="prompt" center="0|0" size="{w}|{h}">
    <obj class="image" name="click" var="click" center="0|0" size="{w}|{h}" image0="gfx/UI/hints/{art}" resize="1"/>
    <obj class="target" name="Target" var="Target" center="0|{h // 2 + 12}"/>
    <obj class="text" name="text" var="text" center="0|-6" size="{w - 40}|{h - 40}" font="system" align="32769" width="{w - 40}" string="0" expand="0"/>
    <obj class="button" name="but_click" var="but_click" center="{w // 2 - 18}|-{h // 2 - 18}" size="40|40" scale="0.7|0.7"
         image0="gfx/UI/common/close" image1="gfx/UI/common/close_hover" image2="gfx/UI/common/close_down" image3="gfx/UI/common/close"
         sound0="sounds/ui_hover" sound1="sounds/ui_click"/>
  </obj>
</root>
'''


if __name__ == "__main__":
    buildings()
    layouts()
    pictures()
    bubble_art()
    hints()

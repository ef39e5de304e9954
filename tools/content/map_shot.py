#!/usr/bin/env python3
"""Renders a city the way the game shows it from afar: the map picture, its
map objects on both layers and every stop's layout at its station, through
layout-shot, into a PNG.

  map_shot.py BUILD_DIR levels/level1.xml out.png [CENTRE_X CENTRE_Y SCALE]

The build's resource directory is mirrored into a temporary directory (links,
not copies), so the build's own files stay untouched."""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

KINDS = ["stop", "stop_hospital", "stop_autoshop", "stop_invest", "stop_start", "stop_taxes", "stop_parking"]


def stop_objects(res, kind):
    text = open(os.path.join(res, "Layouts", kind + ".xml"), encoding="utf-8").read()
    return text[text.index("<obj "):text.rindex("</root>")]


def preview(res, level, cx, cy, scale):
    root = ET.parse(os.path.join(res, level)).getroot()

    def at(x, y):
        return f"{512 + (x - cx) * scale}|{384 + (y - cy) * scale}"

    def mapobj(m):
        sx = -scale if m.get("reverseX") == "1" else scale
        return (f'<obj class="image" name="m" center="{at(int(m.get("x")), int(m.get("y")))}" '
                f'scale="{sx}|{scale}" image0="gfx/City/{m.get("fname")}"/>')

    out = ['<root size="1024|768">',
           f'<obj class="image" name="bg" center="{at(1024, 768)}" size="2048|1536" scale="{scale}|{scale}" '
           f'image0="gfx/Maps/{root.find("background").get("fname")}"/>']
    objects = list(root.find("mapobjects"))
    out += [mapobj(m) for m in objects if m.get("layer") != "2"]
    for s in root.find("stations"):
        body = stop_objects(res, KINDS[int(s.get("type"))])
        head_end = body.index(">")
        head = body[:head_end].replace('center="0|0"', f'center="{at(int(s.get("x")), int(s.get("y")))}" scale="{scale}|{scale}"', 1)
        out.append(head + body[head_end:])
    out += [mapobj(m) for m in objects if m.get("layer") == "2"]
    out.append("</root>")
    return "\n".join(out)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    build, level, png = sys.argv[1:4]
    cx, cy, scale = (float(v) for v in sys.argv[4:7]) if len(sys.argv) >= 7 else (1024.0, 768.0, 0.5)
    res = os.path.abspath(os.path.join(build, "res"))
    with tempfile.TemporaryDirectory() as tmp:
        mirror = os.path.join(tmp, "res")
        subprocess.run(["cp", "-rs", res, mirror], check=True)
        with open(os.path.join(mirror, "Layouts", "_map_shot.xml"), "w", encoding="utf-8") as f:
            f.write(preview(mirror, level, cx, cy, scale))
        subprocess.run([os.path.join(build, "tools", "layout-shot", "layout-shot"), mirror, "Layouts/_map_shot.xml", png],
                       check=True, env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Pictures of the front-end screens: level tiles (a thumbnail of each city's
map), the lock overlay, the completed badge, the dim star slot, the tile
highlight, colour swatches and the menu's title plate. Writes SVG under
data/art/gfx/UI/frontend/; the build rasterises them."""
import os
import re

ROOT = os.path.join(os.path.dirname(__file__), '..', '..', 'data', 'art', 'gfx')
OUT = os.path.join(ROOT, 'UI', 'frontend')
TILE_W, TILE_H = 240, 150


def write(name, text):
    path = os.path.join(OUT, name + '.svg')
    with open(path, 'w') as f:
        f.write(text.strip() + '\n')


def thumbnail(index):
    src = open(os.path.join(ROOT, 'Maps', 'city%d.svg' % index)).read()
    body = re.sub(r'^<svg[^>]*>', '', src.strip(), count=1)
    body = re.sub(r'</svg>\s*$', '', body)
    vb = re.search(r'viewBox="([^"]+)"', src).group(1)
    return f'''
<svg xmlns="http://www.w3.org/2000/svg" width="{TILE_W}" height="{TILE_H}" viewBox="0 0 {TILE_W} {TILE_H}">
  <defs><clipPath id="r"><rect x="3" y="3" width="{TILE_W-6}" height="{TILE_H-6}" rx="12"/></clipPath></defs>
  <g clip-path="url(#r)"><svg x="3" y="3" width="{TILE_W-6}" height="{TILE_H-6}" viewBox="{vb}" preserveAspectRatio="xMidYMid slice">{body}</svg></g>
  <rect x="1.5" y="1.5" width="{TILE_W-3}" height="{TILE_H-3}" rx="13" fill="none" stroke="#e8c15a" stroke-width="3"/>
</svg>'''


def main():
    os.makedirs(OUT, exist_ok=True)
    for i in (1, 2, 3):
        write('city%d' % i, thumbnail(i))
    write('lock', f'''
<svg xmlns="http://www.w3.org/2000/svg" width="{TILE_W}" height="{TILE_H}" viewBox="0 0 {TILE_W} {TILE_H}">
  <rect x="3" y="3" width="{TILE_W-6}" height="{TILE_H-6}" rx="12" fill="#0c1322" fill-opacity="0.72"/>
  <rect x="1.5" y="1.5" width="{TILE_W-3}" height="{TILE_H-3}" rx="13" fill="none" stroke="#7d7d7d" stroke-width="3"/>
  <path d="M104 72 v-14 a16 16 0 0 1 32 0 v14" fill="none" stroke="#c9c9c9" stroke-width="8"/>
  <rect x="94" y="70" width="52" height="40" rx="7" fill="#c9c9c9"/>
  <circle cx="120" cy="86" r="6" fill="#3a3a3a"/><rect x="117" y="88" width="6" height="12" fill="#3a3a3a"/>
</svg>''')
    write('tile', '''
<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
  <rect x="3" y="5" width="92" height="90" rx="18" fill="#000000" fill-opacity="0.35"/>
  <rect x="1.5" y="1.5" width="91" height="91" rx="18" fill="#22324d" stroke="#8aa0c4" stroke-width="2"/>
</svg>''')
    write('highlight', '''
<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
  <rect x="4" y="4" width="88" height="88" rx="20" fill="none" stroke="#ffe27a" stroke-width="8" stroke-opacity="0.9"/>
  <rect x="9" y="9" width="78" height="78" rx="16" fill="none" stroke="#fff6c8" stroke-width="2"/>
</svg>''')
    write('badge', '''
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="40" viewBox="0 0 200 40">
  <path d="M10 4 H190 L180 20 L190 36 H10 L20 20 Z" fill="#b8322c" stroke="#e8c15a" stroke-width="3" stroke-linejoin="round"/>
</svg>''')
    write('star_slot', '''
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <path d="M32 4 L40.2 22.7 L60.5 24.6 L45.2 38.1 L49.6 58 L32 47.6 L14.4 58 L18.8 38.1 L3.5 24.6 L23.8 22.7 Z"
        fill="#2a3856" stroke="#6f80a3" stroke-width="3" stroke-linejoin="round"/>
</svg>''')
    write('swatch', '''
<svg xmlns="http://www.w3.org/2000/svg" width="28" height="28" viewBox="0 0 28 28">
  <rect x="3" y="3" width="22" height="22" rx="5" fill="#ffffff" stroke="#1c2a40" stroke-width="2"/>
</svg>''')
    write('swatch_on', '''
<svg xmlns="http://www.w3.org/2000/svg" width="28" height="28" viewBox="0 0 28 28">
  <rect x="1.5" y="1.5" width="25" height="25" rx="6" fill="none" stroke="#ffffff" stroke-width="3"/>
</svg>''')
    write('colour_plate', '''
<svg xmlns="http://www.w3.org/2000/svg" width="60" height="24" viewBox="0 0 60 24">
  <rect x="1.5" y="1.5" width="57" height="21" rx="8" fill="#ffffff" stroke="#1c2a40" stroke-width="2"/>
</svg>''')
    write('face_frame', '''
<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
  <rect x="2" y="2" width="92" height="92" rx="14" fill="#eef2f8" stroke="#e8c15a" stroke-width="4"/>
</svg>''')
    write('row', '''
<svg xmlns="http://www.w3.org/2000/svg" width="360" height="44" viewBox="0 0 360 44">
  <rect x="1.5" y="1.5" width="357" height="41" rx="9" fill="#2a3d5e" stroke="#5d7398" stroke-width="2"/>
</svg>''')
    write('row_hover', '''
<svg xmlns="http://www.w3.org/2000/svg" width="360" height="44" viewBox="0 0 360 44">
  <rect x="1.5" y="1.5" width="357" height="41" rx="9" fill="#36507a" stroke="#8aa0c4" stroke-width="2"/>
</svg>''')
    write('row_on', '''
<svg xmlns="http://www.w3.org/2000/svg" width="360" height="44" viewBox="0 0 360 44">
  <rect x="1.5" y="1.5" width="357" height="41" rx="9" fill="#3f8fd8" stroke="#e8c15a" stroke-width="3"/>
</svg>''')
    write('title_plate', '''
<svg xmlns="http://www.w3.org/2000/svg" width="420" height="90" viewBox="0 0 420 90">
  <rect x="4" y="8" width="412" height="78" rx="20" fill="#000000" fill-opacity="0.35"/>
  <rect x="2" y="2" width="414" height="80" rx="20" fill="#1c2a40" stroke="#e8c15a" stroke-width="4"/>
  <text x="210" y="58" font-family="DejaVu Serif" font-size="46" font-weight="bold" fill="#f2c440" text-anchor="middle" letter-spacing="6">VELMORA</text>
</svg>''')

    # The chosen one of a row of option buttons: green and ringed, plainly
    # unlike the blue of the others (same size as the common button).
    write('choice_on', '''
<svg xmlns="http://www.w3.org/2000/svg" width="160" height="48" viewBox="0 0 160 48">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5ad07a"/>
      <stop offset="1" stop-color="#1d7a3c"/>
    </linearGradient>
  </defs>
  <rect x="2" y="5" width="156" height="42" rx="10" fill="#000000" fill-opacity="0.33"/>
  <rect x="2" y="2" width="156" height="41" rx="10" fill="url(#g)" stroke="#fff2a8" stroke-width="4"/>
  <rect x="8" y="6" width="144" height="11" rx="5" fill="#ffffff" fill-opacity="0.28"/>
</svg>''')
    # The person / computer switch of a seat, drawn at its own small size so
    # that its words are not squeezed: blue, lighter when pointed at, green
    # when chosen.
    for suffix, top, bottom, stroke in (('', '#3f8fd8', '#1d4f8c', '#e8c15a'), ('_hover', '#5fb0f0', '#2a67ad', '#ffe08a'),
                                        ('_on', '#5ad07a', '#1d7a3c', '#fff2a8')):
        write('option' + suffix, f'''
<svg xmlns="http://www.w3.org/2000/svg" width="88" height="36" viewBox="0 0 88 36">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{top}"/>
      <stop offset="1" stop-color="{bottom}"/>
    </linearGradient>
  </defs>
  <rect x="1" y="4" width="86" height="31" rx="8" fill="#000000" fill-opacity="0.33"/>
  <rect x="1.5" y="1.5" width="85" height="31" rx="8" fill="url(#g)" stroke="{stroke}" stroke-width="{4 if suffix == '_on' else 3}"/>
  <rect x="6" y="4" width="76" height="8" rx="4" fill="#ffffff" fill-opacity="0.25"/>
</svg>''')
    # The empty seat of a custom game: a dashed place with a plus to fill it.
    for suffix, fill, opacity, stroke in (('', '#2a3d5e', 0.55, '#e8c15a'), ('_hover', '#36507a', 0.8, '#ffe27a'),
                                          ('_down', '#1c2a40', 0.9, '#c9a040')):
        write('add_seat' + suffix, f'''
<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">
  <rect x="4" y="4" width="152" height="152" rx="18" fill="{fill}" fill-opacity="{opacity}" stroke="{stroke}" stroke-width="4" stroke-dasharray="12 8"/>
  <circle cx="80" cy="62" r="32" fill="{stroke}"/>
  <path d="M80 44 V80 M62 62 H98" stroke="#1c2a40" stroke-width="9" stroke-linecap="round"/>
</svg>''')


if __name__ == '__main__':
    main()

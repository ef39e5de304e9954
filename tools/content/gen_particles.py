#!/usr/bin/env python3
"""Writes the game's particle effects (data/gfx/particles/<name>.xml) and the
textures they need. Every channel is written: a missing one reads as 0."""
from svg import write, write_data


def curve(points):
    return "".join(f'<Point x="{x}" y="{y}"/>' for x, y in points)


def ch(name, value):
    pts = value if isinstance(value, list) else [(0, value)]
    return f"<{name}>{curve(pts)}</{name}>"


def system(texture, colors, alphas, life, number, size, velocity, *, intense=1, single=0, life_var=0,
           number_var=0, size_var=0, size_life=((0, 100),), vel_var=0, vel_life=((0, 100),), weight=0,
           spin=0, spin_var=0, motion=0, angle_type="Random", angle_range=360, keep_align=0, color_type=0):
    c = "".join(f'<Color Time="{t}" r="{r}" g="{g}" b="{b}"/>' for t, (r, g, b) in colors)
    a = "".join(f'<Alpha Time="{t}" a="{v}"/>' for t, v in alphas)
    return (f'  <ParticleSystem Texture="{texture}" Intense="{intense}" SingleParticle="{single}" Animated="0" '
            f'RandomStartFrmae="0" AnimSpeed="0" KeepAlign="{keep_align}">\n'
            f'    <RefPoint x="0" y="0"/>\n'
            f'    <ParticleAngle Type="{angle_type}" Range="{angle_range}" Offset="0" Specify="0"/>\n'
            f'    <Colors Repeat="0" ColorType="{color_type}" AlphaRepeat="0" AlphaType="0">{c}{a}</Colors>\n'
            f'    {ch("Visibility", 100)}\n'
            f'    {ch("Life", life)}{ch("LifeVariation", life_var)}\n'
            f'    {ch("Number", number)}{ch("NumberVariation", number_var)}\n'
            f'    {ch("Size", size)}{ch("SizeVariation", size_var)}{ch("SizeOverLife", list(size_life))}\n'
            f'    {ch("Velocity", velocity)}{ch("VelocityVariation", vel_var)}{ch("VelocityOverLife", list(vel_life))}\n'
            f'    {ch("Weight", weight)}{ch("WeightVariation", 0)}{ch("WeightOverLife", 100)}\n'
            f'    {ch("Spin", spin)}{ch("SpinVariation", spin_var)}{ch("SpinOverLife", 100)}\n'
            f'    {ch("MotionRand", motion)}{ch("MotionRandVariation", 0)}{ch("MotionRandOverLife", 100)}\n'
            f'  </ParticleSystem>\n')


def emitter(name, systems, *, shape="point", w=20, h=20, angle=90, spread=360, number=100, active=1):
    body = (f'<emitter FramesToPreload="0">\n'
            f'  <TintColor r="255" g="255" b="255"/>\n'
            f'  <Shape Type="{shape}" In="1" Out="0" EmitAtPoints="0" Points="1" PointsBy="1"/>\n'
            f'  {ch("Life", 100)}{ch("Number", number)}{ch("Size", 100)}{ch("Velocity", 100)}{ch("Weight", 100)}\n'
            f'  {ch("Spin", 100)}{ch("MotionRand", 100)}{ch("Zoom", 100)}{ch("Visibility", 100)}{ch("TintStrength", 0)}\n'
            f'  {ch("EmissionAngle", angle)}{ch("EmissionRange", spread)}{ch("Active", active)}{ch("Angle", 0)}'
            f'{ch("X", w)}{ch("Y", h)}\n'
            + "".join(systems) + "</emitter>\n")
    write_data(f"gfx/particles/{name}.xml", body)


# The cloud picture, and the particle size that draws a picture at its own size.
CLOUD_W, CLOUD_H = 192, 112
UNSCALED = 136.36364

FIRE_COLOURS = [((255, 90, 80), (255, 200, 90)), ((90, 200, 255), (200, 240, 255)), ((120, 255, 120), (240, 255, 160)),
                ((255, 220, 80), (255, 255, 220)), ((220, 110, 255), (255, 190, 250)), ((255, 150, 60), (255, 230, 150)),
                ((255, 255, 255), (160, 200, 255))]


def main():
    # Clouds are drawn at the size of this picture, unturned: the renderer then
    # copies them as they are, and a thin one leaves the board readable.
    write("gfx/particles/cloud", CLOUD_W, CLOUD_H,
          '<defs><radialGradient id="p" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff" stop-opacity="0.9"/>'
          '<stop offset="0.6" stop-color="#fff" stop-opacity="0.5"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs>'
          '<ellipse cx="96" cy="64" rx="90" ry="44" fill="url(#p)"/><ellipse cx="66" cy="46" rx="50" ry="34" fill="url(#p)"/>'
          '<ellipse cx="126" cy="44" rx="46" ry="32" fill="url(#p)"/>')
    write("gfx/particles/gull", 32, 16,
          '<path d="M2 8 Q9 1 16 9 Q23 1 30 8 Q23 5 16 12 Q9 5 2 8 Z" fill="#ffffff" stroke="#555" stroke-width="1"/>')
    write("gfx/particles/confetti", 12, 8, '<rect width="12" height="8" fill="#ffffff"/>')
    write("gfx/particles/bolt", 48, 96,
          '<path d="M30 0 L8 52 L22 52 L12 96 L42 36 L26 36 L38 0 Z" fill="#ffffff"/>')
    write("gfx/particles/raindrop", 4, 24, '<rect x="1" width="2" height="24" rx="1" fill="#ffffff"/>')

    gold = [(0, (255, 240, 170)), (1, (255, 190, 60))]
    # Highlights: a soft pulsing glow under the stop a move will reach, and over a clicked piece.
    emitter("stop_light", [system("glow", gold, [(0, 0), (0.3, 220), (0.7, 220), (1, 0)], 14, 4, 200, 0,
                                  size_var=20, size_life=((0, 70), (1, 110)))], w=30, h=10)
    emitter("counter_light", [system("glow", [(0, (190, 230, 255)), (1, (120, 190, 255))], [(0, 0), (0.3, 220), (1, 0)],
                                     10, 5, 110, 0, size_life=((0, 60), (1, 110)))], w=6, h=6)
    emitter("glow_button", [system("glow", gold, [(0, 120), (0.5, 255), (1, 120)], 30, 1, 180, 0, single=1,
                                   size_life=((0, 90), (0.5, 105), (1, 90)))], w=0, h=0)
    # Sparkles over a stop that was just sold or upgraded.
    emitter("sparkle", [system("glint", gold, [(0, 255), (0.7, 200), (1, 0)], 10, 14, 40, 40, life_var=4,
                               size_var=15, vel_var=20, size_life=((0, 100), (1, 30)), spin=30)], shape="area", w=110, h=80)
    emitter("upgrade", [system("star", [(0, (255, 255, 220)), (1, (255, 200, 60))], [(0, 255), (1, 0)], 16, 25, 45, 140,
                               life_var=5, size_var=15, vel_var=50, weight=-20, size_life=((0, 100), (1, 40)), spin=40),
                        system("glow", gold, [(0, 0), (0.2, 200), (1, 0)], 20, 2, 260, 0)],
            shape="area", w=90, h=30, angle=90, spread=70)
    # The stop dialog's build: one short burst over the level picture, small
    # enough to leave the level and rent beside it readable.
    emitter("build_sparkle", [system("star", [(0, (255, 255, 220)), (1, (255, 200, 60))], [(0, 255), (1, 0)], 9, 70, 36, 100,
                                     life_var=2, size_var=10, vel_var=30, weight=-10, size_life=((0, 100), (1, 40)), spin=40),
                              system("glow", gold, [(0, 0), (0.2, 190), (1, 0)], 8, 6, 90, 0)],
            shape="area", w=30, h=20, angle=90, spread=70, number=[(0, 100), (10, 100), (11, 0)])
    emitter("box_trade", [system("spark", [(0, (255, 250, 210)), (1, (90, 230, 90))], [(0, 255), (1, 0)], 12, 30, 40, 220,
                                 life_var=4, size_var=15, vel_var=80, weight=60, keep_align=1, angle_type="Align")],
            shape="circle", w=40, h=40, angle=90, spread=120)
    emitter("confetti", [system("confetti", [(0, (255, 90, 90)), (0.33, (255, 220, 80)), (0.66, (90, 200, 255)), (1, (120, 255, 120))],
                                [(0, 255), (0.8, 255), (1, 0)], 70, 70, 60, 60, life_var=10, size_var=20, vel_var=40,
                                weight=40, spin=200, spin_var=150, motion=8, color_type=2)],
            shape="area", w=1100, h=10, angle=270, spread=40)
    # The storm: a dark cloud bank with rain and flashes, crossing the whole map.
    emitter("thunder_shoot", [system("cloud", [(0, (90, 95, 110)), (1, (60, 64, 78))], [(0, 0), (0.2, 200), (0.8, 200), (1, 0)],
                                     120, 0.08, UNSCALED, 0, intense=0, angle_range=0),
                              system("raindrop", [(0, (200, 220, 255)), (1, (160, 190, 240))], [(0, 200), (1, 0)], 8, 80, 60, 500,
                                     vel_var=100, keep_align=1, angle_type="Align"),
                              system("bolt", [(0, (255, 255, 230)), (1, (255, 240, 160))], [(0, 255), (0.3, 0), (1, 0)], 5, 1, 180, 0,
                                     size_var=60)],
            shape="area", w=420, h=260, angle=260, spread=10)
    # Drifting clouds: a few thin ones at a time, born one by one where the
    # effect passes and slowly parting.
    emitter("cloud", [system("cloud", [(0, (255, 255, 255)), (1, (240, 244, 250))], [(0, 0), (0.25, 70), (0.75, 70), (1, 0)],
                             300, 0.065, UNSCALED, 12, intense=0, vel_var=10, angle_range=0)], shape="point", w=0, h=0)
    emitter("gulls", [system("gull", [(0, (255, 255, 255)), (1, (255, 255, 255))], [(0, 0), (0.1, 255), (0.9, 255), (1, 0)],
                             50, 0.35, 70, 25, intense=0, size_var=20, motion=20)], shape="area", w=60, h=40, spread=360)
    emitter("fountain", [system("glint", [(0, (220, 240, 255)), (1, (160, 210, 255))], [(0, 220), (1, 0)], 12, 30, 24, 110,
                                life_var=4, size_var=8, vel_var=30, weight=160)], w=4, h=4, angle=90, spread=25)
    # Fireworks: seven colours of one burst, launched a little apart in time.
    for i, (c1, c2) in enumerate(FIRE_COLOURS):
        t = 3 * i  # launch delay of this colour
        burst = ([(0, 0)] if t else []) + [(t, 100), (t + 2, 100), (t + 3, 0), (t + 44, 0), (t + 45, 100), (t + 47, 100), (t + 48, 0)]
        emitter(f"firework{i}", [system("star", [(0, c2), (0.4, c1), (1, c1)], [(0, 255), (0.65, 230), (1, 0)], 26, 1, 60, 330,
                                        life_var=8, size_var=20, size_life=((0, 100), (1, 45)), vel_var=120,
                                        vel_life=((0, 100), (0.35, 30), (1, 8)), weight=40, spin=20, motion=4)],
                number=burst, w=20, h=20)


if __name__ == "__main__":
    main()

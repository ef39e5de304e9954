#!/usr/bin/env python3
"""Writes the front-end layouts (main menu, level choice, credits, winning
screen, profiles, custom-game seats, options) into data/Layouts/. Texts are
strings.xml indices 500-699; pictures come from gen_frontend_art.py and the
shared UI art."""
import os

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'data', 'Layouts')
BTN = ('image0="gfx/UI/common/btn" image1="gfx/UI/common/btn_hover" image2="gfx/UI/common/btn_down" '
       'image3="gfx/UI/common/btn_off" sound0="sounds/ui_hover" sound1="sounds/ui_click"')
ARROW_L = ('image0="gfx/UI/common/arrow_left" image1="gfx/UI/common/arrow_left_hover" '
           'image2="gfx/UI/common/arrow_left_down" image3="gfx/UI/common/arrow_left" sound1="sounds/ui_click"')
ARROW_R = ('image0="gfx/UI/common/arrow_right" image1="gfx/UI/common/arrow_right_hover" '
           'image2="gfx/UI/common/arrow_right_down" image3="gfx/UI/common/arrow_right" sound1="sounds/ui_click"')
CLOSE = ('image0="gfx/UI/common/close" image1="gfx/UI/common/close_hover" image2="gfx/UI/common/close_down" '
         'image3="gfx/UI/common/close" sound1="sounds/ui_click"')
# An option of a row (one chosen at a time): the chosen one is green.
OPTION = BTN.replace('image2="gfx/UI/common/btn_down"', 'image2="gfx/UI/frontend/choice_on"')
ADD_SEAT = ('image0="gfx/UI/frontend/add_seat" image1="gfx/UI/frontend/add_seat_hover" '
            'image2="gfx/UI/frontend/add_seat_down" image3="gfx/UI/frontend/add_seat" sound0="sounds/ui_hover" '
            'sound1="sounds/ui_click"')
KIND = ('image0="gfx/UI/frontend/option" image1="gfx/UI/frontend/option_hover" image2="gfx/UI/frontend/option_on" '
        'sound0="sounds/ui_hover" sound1="sounds/ui_click"')
CHECK = ('image0="gfx/UI/widgets/check_box" image1="gfx/UI/widgets/check_box_hover" '
         'image2="gfx/UI/widgets/check_mark" sound1="sounds/ui_click"')
COLOURS = ['255|102|107', '129|255|89', '255|255|69', '255|172|67', '85|255|255',
           '255|170|255', '85|170|255', '85|170|127', '190|150|100']


def o(cls, name, center, extra='', size=None, children=None, var=True):
    attrs = f'class="{cls}" name="{name}"' + (f' var="{name}"' if var else '') + f' center="{center}"'
    if size:
        attrs += f' size="{size}"'
    if extra:
        attrs += ' ' + extra
    if not children:
        return f'<obj {attrs}/>'
    inner = '\n'.join('  ' + line for c in children for line in c.split('\n'))
    return f'<obj {attrs}>\n{inner}\n</obj>'


def text(name, center, size, string, font='system', align=32769, extra='', var=True):
    width = size.split('|')[0]
    return o('text', name, center, f'font="{font}" align="{align}" width="{width}" string="{string}" {extra}'.strip(),
             size, var=var)


def button(name, center, caption=None, scale=None, extra='', font='system'):
    kids = [text(name + '_caption', '0|-2', '150|30', caption, font=font, var=False)] if caption is not None else None
    ex = BTN + (f' scale="{scale}"' if scale else '') + (' ' + extra if extra else '')
    return o('button', name, center, ex, children=kids)


def panel(name, center, size, children, image='gfx/UI/common/frame', extra=''):
    return o('image', name, center, f'image0="{image}" resize="1" {extra}'.strip(), size, children)


def hint_panel(prefix=''):
    return o('image', prefix + 'Hint', '512|700', 'visible="0" image0="gfx/UI/common/hint_bubble" resize="1"', '360|48', [
        text(prefix + 'HintText', '0|0', '340|34', 0, extra='color="59|44|18"'),
        o('target', prefix + 'HintTarget', '0|44'),
    ])


def write(name, comment, objects):
    body = '\n'.join('  ' + line for ob in objects for line in ob.split('\n'))
    with open(os.path.join(OUT, name + '.xml'), 'w') as f:
        f.write('<?xml version="1.0" encoding="utf-8" standalone="yes"?>\n')
        f.write(f'<!-- {comment} -->\n<root size="1024|768">\n{body}\n</root>\n')


def start():
    buttons = [('compaign', 500), ('custom_game', 501), ('change_player', 502), ('options', 503),
               ('credits', 504), ('quit_but', 505)]
    kids = [o('image', 'title', '0|-300', 'image0="gfx/UI/frontend/title_plate"'),
            panel('panel', '0|40', '380|470', [], image='gfx/UI/widgets/panel'),
            text('welcome', '0|-150', '340|50', 0, font='VL.MainText', extra='color="255|230|150"')]
    y = -80
    for name, string in buttons:
        extra = 'hint="509"' if name == 'custom_game' else ''
        kids.append(o('button', name, f'0|{y}', BTN + ' scale="1.6|1.1" ' + extra))
        cap = 'txt_custom_game' if name == 'custom_game' else name + '_caption'
        kids.append(text(cap, f'0|{y - 2}', '240|30', string, font='VL.MainText', var=cap == 'txt_custom_game'))
        y += 60
    dialog = o('object', 'dialog', '512|384', '', '1024|768', kids)
    tip = panel('tut_cust_game', '512|384', '480|240', [
        text('tip_title', '0|-70', '420|36', 506, font='title', extra='color="255|230|150"', var=False),
        text('tip_text', '0|-5', '420|90', 507, extra='spacing="4"', var=False),
        button('tut_custgame_but', '0|75', 508),
    ], extra='visible="0"')
    write('start', 'Main menu over the harbour map: the menu panel "dialog" fades; the custom-game tip sits beside it.',
          [dialog, tip, hint_panel()])


def choose_level():
    kids = [text('title', '0|-330', '600|44', 510, font='title', extra='color="255|230|150"', var=False)]
    labels = [(513, 'num_comp', 0, 522), (514, 'time', 4, 523), (515, 'property', 2, 524), (516, 'required', 2, 525)]
    for l in range(3):
        x = -330 + l * 330
        s = l + 1
        tile = [o('image', f'highlight{l}', '0|0', 'visible="0" image0="gfx/UI/frontend/highlight" resize="1"', '312|552'),
                o('image', f'tile_bg{l}', '0|0', 'image0="gfx/UI/frontend/tile" resize="1"', '296|540', var=False),
                text(f'caption{l}', '0|-240', '280|36', 518 + l, font='title'),
                o('checkbox', f'city{l}', '0|-140', 'enabled="0" image0="gfx/UI/frontend/city%d" image1="gfx/UI/frontend/city%d" '
                  'image2="gfx/UI/frontend/lock"' % (s, s)),
                o('image', f'not_available{l}', '0|-140', 'visible="0" hint="521" image0="gfx/UI/frontend/lock"')]
        info = []
        y = -30
        for string, base, fmt, hint in labels:
            info.append(text(f'label_{base}{l}', f'-60|{y}', '150|26', string, align=32768, var=False,
                             extra=f'color="190|200|220"'))
            info.append(text(f'{base}{l}', f'80|{y}', '110|26', fmt, font='VL.MainText', align=32770))
            info.append(o('object', f'hintarea_{base}{l}', f'0|{y}', f'hint="{hint}"', '260|28', var=False))
            y += 34
        info.append(text(f'level_state{l}', '0|110', '260|24', 0, font='small'))
        tile.append(o('object', f'info{l}', '0|0', '', '280|300', info))
        tile.append(o('image', f'level_complete{l}', '0|140', 'visible="0" image0="gfx/UI/frontend/badge"', children=[
            text(f'badge_text{l}', '0|-2', '180|28', 517, var=False)]))
        for k in range(1, 7):
            sx = -105 + (k - 1) * 42
            tile.append(o('image', f'star_hitn_{s}_{k}', f'{sx}|182', 'visible="0" hint="0" scale="0.55|0.55" '
                          'image0="gfx/UI/frontend/star_slot"'))
            tile.append(o('image', f'star{s}_{k}', f'{sx}|182', 'visible="0" scale="0.55|0.55" image0="gfx/UI/widgets/star"'))
        tile.append(o('button', f'play{l}', '0|235', BTN + ' scale="1.2|1"', children=[
            text(f'txt_play{l}', '0|-2', '150|30', 0, font='VL.MainText')]))
        tile.append(button(f'new_game{l}', '0|-62', 512, extra='visible="0" hint="526"'))
        kids.append(o('object', f'tile{l}', f'{x}|20', '', '300|560', tile, var=False))
    kids.append(button('back', '0|330', 511))
    root = o('object', 'base', '512|384', '', '1024|768', kids)
    bg = o('image', 'backdrop', '512|384', 'image0="gfx/UI/widgets/panel" resize="1" color="255|255|255"', '1024|768')
    # Each tile's info area also shows as one hint group: every object keyed hint0..2.
    write('chooseLevel', 'Level choice: three city tiles with their figures, stars and play buttons.',
                     [bg, root, hint_panel()])
    # The tile's hint group: the info rows carry the var "hint" + L besides their own names.
    path = os.path.join(OUT, 'chooseLevel.xml')
    data = open(path).read()
    for l in range(3):
        for base, _ in (('num_comp', 0), ('time', 0), ('property', 0), ('required', 0)):
            data = data.replace(f'name="hintarea_{base}{l}"', f'name="hintarea_{base}{l}" var="hint{l}"')
    open(path, 'w').write(data)


def credits():
    lines = [(531, 'title', '-150'), (532, 'VL.MainText', '-110'), (533, 'small', '-55'), (534, 'VL.MainText', '-30'),
             (535, 'small', '15'), (536, 'VL.MainText', '40'), (537, 'small', '85'), (538, 'VL.MainText', '110'),
             (539, 'VL.MainText', '165')]
    kids = [text('credits_title', '0|-215', '440|40', 530, font='title', extra='color="255|230|150"', var=False)]
    for i, (string, font, y) in enumerate(lines):
        colour = 'color="190|200|220"' if font == 'small' else ''
        kids.append(text(f'line{i}', f'0|{y}', '440|32', string, font=font, extra=colour, var=False))
    kids.append(button('ok', '0|225', 508))
    write('Credits', 'Credits over the main menu.', [panel('base', '512|384', '520|520', kids)])


def won_game():
    spots = [(-330, -190), (320, -210), (0, -270), (-210, -20), (230, -40), (-400, 120), (390, 110)]
    kids = [o('image', 'sky', '0|0', 'image0="gfx/Maps/menu"', '1024|768', var=False),
            o('image', 'night', '0|0', 'image0="gfx/UI/common/shadow" resize="1"', '1024|768', var=False)]
    for i, (x, y) in enumerate(spots):
        kids.append(o('effect', f'eff{i}', f'{x}|{y}', f'effect="firework{i}" play="0"', '40|40'))
    kids.append(panel('plate', '0|190', '640|240', [
        text('won_title', '0|-75', '580|44', 545, font='title', extra='color="255|230|150"', var=False),
        text('won_text', '0|-15', '560|60', 546, font='VL.MainText', extra='spacing="4"', var=False),
        button('big_button', '0|70', 547, scale='1.4|1.1')]))
    write('Won_game', 'The end of the campaign: fireworks over the harbour and the way back to the menu.',
          [o('object', 'base', '512|384', '', '1024|768', kids)])


def change_player():
    rows = []
    for i in range(5):
        rows.append(o('button', f'but{i}', f'0|{-104 + i * 52}',
                      f'checkable="1" value="{i}" image0="gfx/UI/frontend/row" image1="gfx/UI/frontend/row_hover" '
                      f'image2="gfx/UI/frontend/row_on" sound1="sounds/ui_click"', children=[
                          text(f'name{i}', '0|-1', '330|30', 0, font='VL.MainText')]))
    kids = [text('players_title', '0|-200', '400|40', 550, font='title', extra='color="255|230|150"', var=False),
            o('group', 'profiles', '0|-20', 'role="1"', '380|260', rows),
            button('choose_player', '-95|160', 551), button('new_player', '95|160', 554),
            button('rename', '-95|215', 553), button('delete_player', '95|215', 552)]
    write('change_player', 'Profile list: five rows, choose, new, rename, delete.', [panel('bg', '512|430', '480|500', kids)])


def name_field(y):
    return [o('image', 'field', f'0|{y}', 'image0="gfx/UI/widgets/field" resize="1"', '320|44', var=False),
            o('input', 'name', f'0|{y}', 'font="VL.MainText" align="32769" width="296" color="40|40|60" maxlen="32" '
              'caret="gfx/UI/widgets/caret" string="0"', '296|30')]


def new_player():
    kids = [text('np_title', '0|-165', '400|40', 560, font='title', extra='color="255|230|150"', var=False),
            text('np_hint', '0|-118', '320|26', 561, extra='color="190|200|220"', var=False)] + name_field(-85) + [
        text('face_label', '-95|-30', '150|26', 563, var=False),
        o('image', 'face_bg', '-95|35', 'image0="gfx/UI/frontend/face_frame"', var=False),
        o('image', 'face', '-95|35', 'scale="2|2" image0="gfx/Players/face01"'),
        o('button', 'left_face', '-175|35', ARROW_L),
        o('button', 'right_face', '-15|35', ARROW_R),
        text('color_label', '95|-30', '150|26', 562, var=False),
        o('image', 'counter_color', '95|20', 'scale="1.3|1.3" image0="gfx/Players/truck_base"'),
        o('image', 'color', '95|65', 'image0="gfx/UI/frontend/colour_plate"'),
        o('button', 'left_color', '30|35', ARROW_L),
        o('button', 'right_color', '160|35', ARROW_R),
        button('ok', '-90|145', 564), button('cancel', '90|145', 565)]
    write('new_player', 'New profile: name, colour and face.', [panel('base', '512|384', '460|410', kids)])


def new_player_name():
    kids = [text('rn_title', '0|-80', '360|40', 566, font='title', extra='color="255|230|150"', var=False)] + \
        name_field(-15) + [button('ok', '-90|70', 564), button('cancel', '90|70', 565)]
    write('new_player_name', 'Renaming a profile.', [panel('base', '512|384', '420|240', kids)])


def choose_players():
    kids = [text('cp_title', '512|60', '700|44', 570, font='title', extra='color="255|230|150"', var=False)]
    for i in range(5):
        kids.append(o('target', f'pos{i}', f'{112 + i * 200}|380'))
    kids += [button('back', '380|700', 572), button('play', '644|700', 571, scale='1.2|1.1')]
    kids.append(o('button', 'big_button', '512|384', 'visible="0"', '10|10'))
    write('choose_players(made by tamsel)', 'Custom game: five seat anchors, play and back.',
          [o('image', 'base', '512|384', 'image0="gfx/Maps/menu"', '1024|768', var=False,
             children=[o('image', 'dim', '0|0', 'image0="gfx/UI/common/shadow" resize="1"', '1024|768', var=False)])]
          + kids)


def new_game_person():
    swatches = []
    for i, c in enumerate(COLOURS):
        swatches.append(o('button', f'col{i}', f'{-72 + (i % 5) * 36}|{0 if i < 5 else 34}',
                          f'checkable="1" value="{i}" color="{c}" image0="gfx/UI/frontend/swatch" '
                          f'image1="gfx/UI/frontend/swatch" image2="gfx/UI/frontend/swatch_on" sound1="sounds/ui_click"'))
    person = o('object', 'choose_player', '0|0', '', '190|400', [
        o('image', 'field', '0|-125', 'image0="gfx/UI/widgets/field" resize="1"', '176|36', var=False),
        o('input', 'name', '0|-125', 'font="system" align="32769" width="160" color="40|40|60" maxlen="32" '
          'caret="gfx/UI/widgets/caret" string="0"', '160|26'),
        o('button', 'textEnter', '0|-125', 'hint="583"', '176|36'),
        o('image', 'face_bg', '0|-40', 'image0="gfx/UI/frontend/face_frame" scale="0.8|0.8"', var=False),
        o('image', 'face', '0|-40', 'scale="1.6|1.6" image0="gfx/Players/face01"'),
        o('button', 'left_arrow', '-70|-40', ARROW_L + ' scale="0.8|0.8"'),
        o('button', 'right_arrow', '70|-40', ARROW_R + ' scale="0.8|0.8"'),
        o('image', 'counter_color', '-22|40', 'image0="gfx/Players/truck_base"'),
        o('image', 'color', '32|40', 'image0="gfx/UI/frontend/colour_plate" scale="0.6|0.8"'),
        o('button', 'left_color', '-72|40', ARROW_L + ' scale="0.7|0.7"'),
        o('button', 'right_color', '72|40', ARROW_R + ' scale="0.7|0.7"'),
        o('group', 'color_group', '0|110', 'role="1"', '180|70', swatches),
    ])
    diffs = [o('button', f'diff{i}', f'0|{-44 + i * 44}', OPTION + f' checkable="1" value="{i}" scale="0.9|0.85"' +
               (' checked="1"' if i == 1 else ''), children=[text(f'diff_caption{i}', '0|-2', '140|28', 578 + i, var=False)])
             for i in range(3)]
    computer = o('object', 'choose_computer', '0|0', '', '190|400', [
        o('image', 'cpu_bg', '0|-90', 'image0="gfx/UI/frontend/face_frame" scale="0.8|0.8"', var=False),
        text('cpu_mark', '0|-92', '60|40', 584, font='title', extra='color="60|70|100"', var=False),
        text('diff_label', '0|-10', '170|26', 582, extra='color="190|200|220"', var=False),
        o('group', 'gr_diff', '0|70', 'role="1"', '170|140', diffs)])
    kinds = o('group', 'but_gr', '0|-172', 'role="1"', '180|40', [
        o('button', 'person', '-45|0', KIND + ' checkable="1" checked="1" value="0"', children=[
            text('person_caption', '0|-1', '84|26', 576, var=False)]),
        o('button', 'computer', '45|0', KIND + ' checkable="1" value="1"', children=[
            text('computer_caption', '0|-1', '84|26', 577, var=False)])])
    base = o('object', 'base', '0|0', '', '190|400', [kinds, person, computer])
    add = o('object', 'window_add', '0|0', '', '190|400', [
        o('button', 'add_player', '0|0', ADD_SEAT, children=[
            text('add_caption', '0|42', '140|30', 575, var=False)])])
    seat = panel('seat', '0|0', '196|460', [
        text('caption', '-10|-205', '150|28', 581, extra='color="255|230|150"'),
        o('button', 'close', '78|-205', CLOSE + ' scale="0.6|0.6"'),
        o('object', 'body', '0|20', '', '190|400', [base, add], var=False)], image='gfx/UI/widgets/panel')
    write('new_game_person', 'One seat of a custom game: empty, person or computer.', [seat])


def options():
    kids = [text('opt_title', '0|-175', '400|40', 585, font='title', extra='color="255|230|150"', var=False)]
    y = -115
    for name, string in (('sound_volume', 586), ('music_volume', 587)):
        kids.append(text(name + '_label', f'-130|{y}', '140|28', string, align=32768, var=False))
        kids.append(o('slider', name, f'60|{y}', 'value="1" image0="gfx/UI/common/slider_track" '
                      'image1="gfx/UI/common/slider_thumb"'))
        y += 50
    for name, string in (('fullscreen', 588), ('high_resolution', 589), ('vertical_synch', 590), ('show_tips', 591)):
        kids.append(o('checkbox', name, f'-150|{y}', CHECK))
        kids.append(text(name + '_label', f'40|{y}', '330|28', string, align=32768, var=False))
        y += 42
    kids.append(button('ok', '0|180', 592))
    write('Options', 'Options: volumes, display switches and tips.', [panel('base', '512|384', '460|440', kids)])


if __name__ == '__main__':
    start()
    choose_level()
    credits()
    change_player()
    new_player()
    new_player_name()
    choose_players()
    new_game_person()
    options()
    won_game()

#!/usr/bin/env python3
"""Checks that every name the sources look up exists in the assembled data.

Scans src/ for the literal names passed to the text, layout, sound, picture,
particle-effect and layout-object lookups, and checks each against the
resource directory the build assembles. Names built at run time (a prefix plus
a number) are not literals and are left to the content tests that list them.

usage: check_names.py <src-dir> <res-dir>
Prints one line per missing name and exits 1 when any is missing.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

# A string literal that is a whole argument: not followed by concatenation.
LIT = r'L?"((?:[^"\\]|\\.)*)"(?!\s*\+)'

TEXT_CALLS = re.compile(r'\b(?:Localize|Text)\(\s*(?:std::string\()?' + LIT + r'\s*\)?\s*[,)]')
LAYOUT_CALLS = [
    re.compile(r'\blayout->Load\(\s*' + LIT + r'\s*\)'),
    re.compile(r'\bFrameDialog\([^,()]+,\s*' + LIT),
    re.compile(r'\bLayouts[/\\]+([^"]+?)\.xml"'),
]
SOUND_CALL = re.compile(r'(?:MySoundManager::Instance\(\)|\bsounds)->Find\(\s*' + LIT + r'\s*\)')
EFFECT_CALLS = re.compile(r'\b(?:QueueEmitter|SetEmitter|LoadEmitter|PlayEmitter)\(\s*' + LIT + r'\s*\)')
PICTURE_LIT = re.compile(r'L?"(gfx(?:[/\\]+[^"\\/]+)+)"(?!\s*\+)')
# Calls whose first argument names an object of the screen's own layout.
OBJECT_CALLS = re.compile(
    r'\b(?:FindObject|ShowObject|StopAnimationsByVar|Obj|SetValue|SetEnabled|SetVisible|SetColor)\(\s*' + LIT + r'\s*[,)]')

# Save elements share the setter names; their attributes are not objects.
XML_RECEIVER = re.compile(r'\b(?:e|el|elem|element|node|xml)\s*(?:\.|->)\s*$')


def norm(path):
    path = path.replace('\\\\', '/').replace('\\', '/')
    path = re.sub('/+', '/', path)
    return path.lower()


def resource_index(res):
    files = set()
    for root, _dirs, names in os.walk(res):
        for n in names:
            files.add(norm(os.path.relpath(os.path.join(root, n), res)))
    return files


def text_keys(res):
    keys = set()
    files = [os.path.join(res, 'data', 'local.xml')]
    local = os.path.join(res, 'data', 'local')
    if os.path.isdir(local):
        files += [os.path.join(local, f) for f in sorted(os.listdir(local)) if f.endswith('.xml')]
    for f in files:
        if os.path.exists(f):
            for e in ET.parse(f).getroot():
                keys.add(e.tag.lower())
    return keys


def sound_names(res):
    path = os.path.join(res, 'data', 'sound.xml')
    if not os.path.exists(path):
        return set()
    return {s.get('name', '') for s in ET.parse(path).getroot().iter('sound')}


def layout_objects(res, name):
    """Names and vars of every object of a layout, or None without the file."""
    for cand in os.listdir(os.path.join(res, 'Layouts')):
        if cand.lower() == (name + '.xml').lower():
            try:
                root = ET.parse(os.path.join(res, 'Layouts', cand)).getroot()
            except ET.ParseError:
                return None
            out = set()
            for o in root.iter('obj'):
                for a in ('name', 'var'):
                    if o.get(a):
                        out.add(o.get(a))
            return out
    return None


def strip_comments(code):
    code = re.sub(r'/\*.*?\*/', '', code, flags=re.S)
    return re.sub(r'//[^\n]*', '', code)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    src, res = sys.argv[1], sys.argv[2]
    files = resource_index(res)
    keys = text_keys(res)
    sounds = sound_names(res)
    missing = []

    sources = {}
    for root, _dirs, names in os.walk(src):
        for n in sorted(names):
            if n.endswith(('.cpp', '.h')):
                p = os.path.join(root, n)
                with open(p, encoding='utf-8') as fh:
                    sources[os.path.relpath(p, src)] = strip_comments(fh.read())

    # A class spread over several files (Name.cpp, NameInfo.cpp, ...) shares
    # the layouts any of them loads.
    layouts_of_stem = {}
    for rel, code in sources.items():
        stem = os.path.splitext(os.path.basename(rel))[0]
        for pat in LAYOUT_CALLS:
            for m in pat.finditer(code):
                layouts_of_stem.setdefault(stem, set()).add(m.group(1))

    def has_picture(p):
        p = norm(p)
        return any(p + ext in files for ext in ('', '.png', '.jpg', '.xml')) or any(f.startswith(p + '/') for f in files)

    for stem, names in sorted(layouts_of_stem.items()):
        for name in sorted(names):
            if layout_objects(res, name) is None:
                missing.append(f'{stem}: layout "{name}"')

    for rel, code in sorted(sources.items()):
        for m in TEXT_CALLS.finditer(code):
            if m.group(1) and m.group(1).lower() not in keys:
                missing.append(f'{rel}: text key "{m.group(1)}"')
        for m in SOUND_CALL.finditer(code):
            if m.group(1) not in sounds:
                missing.append(f'{rel}: sound "{m.group(1)}"')
        for m in EFFECT_CALLS.finditer(code):
            if norm('gfx/particles/' + m.group(1) + '.xml') not in files:
                missing.append(f'{rel}: particle effect "{m.group(1)}"')
        for m in PICTURE_LIT.finditer(code):
            p = m.group(1)
            if p.endswith(('_', '/', '\\')) or '*' in p:
                continue
            if not has_picture(p):
                missing.append(f'{rel}: picture "{p}"')

        stem = os.path.splitext(os.path.basename(rel))[0]
        owners = [s for s in layouts_of_stem if stem.startswith(s)]
        objects = set()
        known = False
        for s in owners:
            for name in layouts_of_stem[s]:
                found = layout_objects(res, name)
                if found is not None:
                    objects |= found
                    known = True
        if not known:
            continue
        for m in OBJECT_CALLS.finditer(code):
            name = m.group(1)
            if XML_RECEIVER.search(code[max(0, m.start() - 16):m.start()]):
                continue
            if name and name not in objects:
                looked = sorted(set().union(*[layouts_of_stem[s] for s in owners]))
                missing.append(f'{rel}: layout object "{name}" (in {", ".join(looked)})')

    for line in sorted(set(missing)):
        print(line)
    print(f'{len(sources)} sources checked, {len(set(missing))} missing names')
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())

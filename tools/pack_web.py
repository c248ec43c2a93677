#!/usr/bin/env python3
"""Makes the browser build's page folder from the linked module: the game font cut down to the
characters the game shows (WOFF2), every file but the page and the worker named by its content
hash, the manifest and the offline worker listing exactly that set, and a .br and a .gz copy
beside each file that they make smaller. Needs Debian's python3-fonttools and python3-brotli.

  tools/pack_web.py --stage DIR --web DIR --icons DIR --font TTF --sources DIR --out DIR

Files are written before the page that names them and the worker last, so a server reading
the folder during a build never hands out a page whose files are missing; files of an older
build are removed at the end.
"""
import argparse
import gzip
import hashlib
import io
import json
import os
import re
import sys

try:
    import brotli
    from fontTools import subset
    from fontTools.ttLib import TTFont
except ImportError as e:
    sys.exit('pack_web: %s (apt-get install python3-brotli python3-fonttools)' % e)

MAX_INPUT = 64 << 20  # no file of the page comes near this
FONT_FAMILY = 'BlockfallFont'
# The worker and the page keep their names: the browser asks for them by name to learn of a new build.
FIXED_NAMES = ('index.html', 'sw.js')


def read(path):
    """A regular file's bytes, bounded in size."""
    st = os.lstat(path)
    if not os.path.isfile(path) or os.path.islink(path):
        sys.exit('pack_web: %s is not a regular file' % path)
    if st.st_size > MAX_INPUT:
        sys.exit('pack_web: %s is too large (%d bytes)' % (path, st.st_size))
    with open(path, 'rb') as f:
        return f.read(MAX_INPUT + 1)


def shown_characters(sources):
    """Printable ASCII and every other character inside a string literal of the game's sources,
    so a new text brings its glyphs along."""
    chars = set(range(0x20, 0x7F))
    literal = re.compile(r'"(?:[^"\\\n]|\\.)*"')
    for folder, dirs, files in os.walk(sources):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            text = read(os.path.join(folder, name)).decode('utf-8', errors='replace')
            for lit in literal.findall(text):
                chars.update(ord(c) for c in lit if ord(c) > 0x7F and c != '\ufffd')
    return sorted(chars)


def subset_font(ttf, unicodes):
    options = subset.Options()
    options.flavor = 'woff2'
    options.layout_features = ['kern', 'liga']
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]  # copyright and names stay with the font
    options.notdef_outline = True
    options.drop_tables += ['FFTM']  # FontForge's time stamp
    font = TTFont(io.BytesIO(ttf))
    sub = subset.Subsetter(options)
    sub.populate(unicodes=unicodes)
    sub.subset(font)
    out = io.BytesIO()
    font.flavor = 'woff2'
    font.save(out)
    return out.getvalue()


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def hashed(name, data):
    stem, ext = os.path.splitext(name)
    return '%s.%s%s' % (stem, sha256(data)[:12], ext)


def compressed(data):
    """The .br and .gz forms that are smaller than the file itself; gzip without a time stamp,
    so a build of the same sources makes the same bytes."""
    out = {}
    br = brotli.compress(data, quality=11)
    gz = gzip.compress(data, 9, mtime=0)
    if len(br) < len(data):
        out['.br'] = br
    if len(gz) < len(data):
        out['.gz'] = gz
    return out


def write(out_dir, name, data, written):
    for ext, body in [('', data)] + sorted(compressed(data).items()):
        path = os.path.join(out_dir, name + ext)
        tmp = path + '.tmp'
        with open(tmp, 'wb') as f:
            f.write(body)
        os.replace(tmp, path)
        written.add(name + ext)


def fill(template, values):
    """Replaces each @NAME@ of the template; a placeholder left over is a mistake of the build."""
    text = template.decode('utf-8')
    for key, value in values.items():
        text = text.replace('@%s@' % key, value)
    left = re.findall(r'@[A-Z_]+@', text)
    if left:
        sys.exit('pack_web: nothing to put in %s' % ', '.join(sorted(set(left))))
    return text.encode('utf-8')


def main():
    p = argparse.ArgumentParser()
    for opt in ('stage', 'web', 'icons', 'font', 'sources', 'out'):
        p.add_argument('--' + opt, required=True)
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)

    files = {}  # hashed name -> bytes
    names = {}  # plain name -> hashed name

    def add(name, data):
        names[name] = hashed(name, data)
        files[names[name]] = data

    for name in ('blockfall.js', 'blockfall.wasm', 'blockfall.data'):
        add(name, read(os.path.join(a.stage, name)))
    add('blockfall-font.woff2', subset_font(read(a.font), shown_characters(a.sources)))
    for name in ('icon-32.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'):
        add(name, read(os.path.join(a.icons, name)))
    add('manifest.webmanifest', fill(read(os.path.join(a.web, 'manifest.webmanifest')), {
        'ICON_192': names['icon-192.png'], 'ICON_512': names['icon-512.png'],
        'ICON_MASKABLE': names['icon-maskable-512.png']}))

    # What the page loads itself, with the share of the bytes on the wire each has in its
    # progress bar (the brotli size, as the transfer is compressed and its count is not).
    loads = {}
    for key, name in (('js', 'blockfall.js'), ('wasm', 'blockfall.wasm'), ('data', 'blockfall.data'),
                      ('font', 'blockfall-font.woff2')):
        data = files[names[name]]
        loads[key] = {'url': names[name], 'size': len(data),
                      'weight': len(compressed(data).get('.br', data))}
    page = fill(read(os.path.join(a.web, 'index.html')), {
        'FILES': json.dumps(loads, sort_keys=True), 'FONT_FAMILY': FONT_FAMILY,
        'MANIFEST': names['manifest.webmanifest'], 'FAVICON': names['icon-32.png'],
        'ICON_192': names['icon-192.png'], 'TOUCH_ICON': names['apple-touch-icon.png']})

    # The worker keeps the whole set under one version, each file checked against its hash.
    keep = {'index.html': sha256(page)}
    keep.update((name, sha256(data)) for name, data in files.items())
    version = sha256(json.dumps(keep, sort_keys=True).encode())[:16]
    worker = fill(read(os.path.join(a.web, 'sw.js')), {
        'VERSION': version, 'FILES': json.dumps(keep, sort_keys=True, indent=1)})

    written = set()
    for name in sorted(files):
        write(a.out, name, files[name], written)
    # The font's licence travels with the font, under its own name: its terms ask for the notice
    # in every copy.
    with open(os.path.join(a.web, 'DejaVu-LICENSE.txt'), 'rb') as f:
        write(a.out, 'DejaVu-LICENSE.txt', f.read(), written)
    write(a.out, 'index.html', page, written)
    write(a.out, 'sw.js', worker, written)
    with open(os.path.join(a.out, 'files.json.tmp'), 'w') as f:
        json.dump({'version': version, 'files': sorted(keep), 'names': names}, f, sort_keys=True, indent=1)
    os.replace(os.path.join(a.out, 'files.json.tmp'), os.path.join(a.out, 'files.json'))
    written.add('files.json')

    for name in os.listdir(a.out):
        path = os.path.join(a.out, name)
        if name not in written and (os.path.isfile(path) or os.path.islink(path)):
            os.remove(path)
    return 0


if __name__ == '__main__':
    sys.exit(main())

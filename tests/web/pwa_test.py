#!/usr/bin/env python3
"""The browser build as an app on a phone, in headless Chromium: it can be installed (the
manifest, its icons, Chromium's own installability check), it is sent compressed by
tools/serve_web.py with the right types and caching, its loading bar follows the bytes, it
starts and plays with the network gone, and a new build replaces the whole kept set at the
next start while a torn one (a worker whose files are of another build) is never taken.

  tests/web/pwa_test.py BUILD_DIR [--chromium PATH] [--shots DIR]   (BUILD_DIR: build/web)
"""
import argparse
import gzip
import http.client
import json
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(root, 'tools'))
from cdp import Browser, wait_for  # noqa: E402
from browser_test import EU_NO, PLAY, Page  # noqa: E402
from serve_web import PageServer  # noqa: E402

PHONE = (390, 844, 3)
BACKGROUND = '#131722'  # theme::kBackground
BLANK = {'blank.html': ('text/html', b'<!doctype html><title>blank</title><link rel="icon" href="data:,">')}

failures = []


def check(ok, what):
    print(('ok    ' if ok else 'FAIL  ') + what)
    if not ok:
        failures.append(what)


def cache_value(build, key):
    with open(os.path.join(build, 'CMakeCache.txt')) as f:
        for line in f:
            if line.startswith(key + ':'):
                return line.split('=', 1)[1].strip()
    raise AssertionError('%s is not in the build\'s cache' % key)


def pack(build, out, marker):
    """Another build of the page into OUT: the same module, a page and a manifest that differ."""
    with tempfile.TemporaryDirectory() as web:
        for name in ('index.html', 'sw.js', 'manifest.webmanifest', 'DejaVu-LICENSE.txt'):
            shutil.copy(os.path.join(root, 'web', name), web)
        for name in ('index.html', 'manifest.webmanifest'):
            path = os.path.join(web, name)
            with open(path) as f:
                text = f.read()
            text = text.replace('<title>Blockfall</title>', '<title>Blockfall</title><!-- %s -->' % marker)
            text = text.replace('"name": "Blockfall"', '"name": "Blockfall %s"' % marker)
            with open(path, 'w') as f:
                f.write(text)
        subprocess.run([cache_value(build, 'BLOCKFALL_PACK_PYTHON'), os.path.join(root, 'tools', 'pack_web.py'),
                        '--stage', os.path.join(build, 'stage'), '--web', web, '--icons', os.path.join(build, 'icons'),
                        '--font', cache_value(build, 'BLOCKFALL_FONT'), '--sources', os.path.join(root, 'src'),
                        '--out', out], check=True)
    with open(os.path.join(out, 'files.json')) as f:
        return json.load(f)


def get(server, path, encoding=None, headers=None):
    c = http.client.HTTPConnection('127.0.0.1', server.port, timeout=10)
    h = dict(headers or {})
    if encoding is not None:
        h['Accept-Encoding'] = encoding
    c.request('GET', path, headers=h)
    r = c.getresponse()
    body = r.read()
    c.close()
    return r.status, {k.lower(): v for k, v in r.getheaders()}, body


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def delivery(page_dir):
    """The server by plain HTTP: encodings, types, caching, and what it refuses."""
    listing = json.load(open(os.path.join(page_dir, 'files.json')))
    names = listing['names']
    server = PageServer(page_dir).start()
    try:
        wasm = names['blockfall.wasm']
        raw = read(os.path.join(page_dir, wasm))
        cases = [  # Accept-Encoding, the coding sent, the file it comes from
            ('gzip, deflate, br, zstd', 'br', wasm + '.br'),
            ('gzip, deflate', 'gzip', wasm + '.gz'),
            ('br;q=0, gzip', 'gzip', wasm + '.gz'),
            ('', None, wasm),
            (None, None, wasm),
        ]
        for accept, coding, source in cases:
            status, h, body = get(server, '/' + wasm, accept)
            check(status == 200 and h.get('content-encoding') == coding and body == read(os.path.join(page_dir, source))
                  and h.get('content-type') == 'application/wasm' and h.get('vary') == 'Accept-Encoding',
                  'Accept-Encoding %r gets the module as %s (%d, %s, %d bytes)' % (
                      accept, coding or 'identity', status, h.get('content-encoding'), len(body)))
        status, h, body = get(server, '/' + wasm, 'gzip')
        check(gzip.decompress(body) == raw, 'the gzip copy is the module')

        # Every file of the build has its compressed copies where they are smaller, and they hold the file.
        missing = []
        for name in listing['files']:
            data = read(os.path.join(page_dir, name))
            gz = os.path.join(page_dir, name + '.gz')
            if os.path.exists(gz) and gzip.decompress(read(gz)) != data:
                missing.append(name + '.gz differs')
            if not name.endswith(('.woff2',)) and not (os.path.exists(gz) and os.path.exists(os.path.join(page_dir, name + '.br'))):
                missing.append(name)
        check(not missing, 'each file has its .br and .gz beside it (a WOFF2 is brotli already) %s' % missing)

        long_cache, no_cache = 'public, max-age=31536000, immutable', 'no-cache'
        types = [  # path, type, caching
            ('/', 'text/html; charset=utf-8', no_cache),
            ('/index.html?seed=3', 'text/html; charset=utf-8', no_cache),
            ('/sw.js', 'text/javascript; charset=utf-8', no_cache),
            ('/' + names['blockfall.js'], 'text/javascript; charset=utf-8', long_cache),
            ('/' + names['blockfall.data'], 'application/octet-stream', long_cache),
            ('/' + names['blockfall-font.woff2'], 'font/woff2', long_cache),
            ('/' + names['manifest.webmanifest'], 'application/manifest+json', long_cache),
            ('/' + names['icon-512.png'], 'image/png', long_cache),
        ]
        for path, kind, caching in types:
            status, h, body = get(server, path, 'br')
            check(status == 200 and h.get('content-type') == kind and h.get('cache-control') == caching,
                  '%s is %s, %s (%d, %s, %s)' % (path, kind, caching, status, h.get('content-type'), h.get('cache-control')))

        status, h, _ = get(server, '/sw.js', 'br')
        status, h2, body = get(server, '/sw.js', 'br', {'If-None-Match': h['etag']})
        check(status == 304 and not body, 'a page asked again with its ETag gets 304 (%d)' % status)

        refused = ['/' + wasm + '.br', '/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/files.json.tmp',
                   '/no-such.js', '/stage/blockfall.js']
        got = [(p, get(server, p, 'br')[0]) for p in refused]
        check(all(code == 404 for _, code in got), 'copies, other folders and unknown names are not served %s' % got)
    finally:
        server.stop()

    # A link in the folder is not followed.
    with tempfile.TemporaryDirectory() as tmp:
        os.symlink('/etc/hostname', os.path.join(tmp, 'linked.js'))
        server = PageServer(tmp).start()
        try:
            check(get(server, '/linked.js')[0] == 404, 'a link in the folder is not served')
        finally:
            server.stop()


class Phone:
    def __init__(self, chromium, server):
        self.b = Browser(chromium, PHONE[0], PHONE[1])
        for domain in ('Runtime', 'Log', 'Page', 'Network', 'ServiceWorker'):
            self.b.call(domain + '.enable')
        self.page = Page(self.b, server)
        self.b.call('Emulation.setDeviceMetricsOverride', width=PHONE[0], height=PHONE[1],
                    deviceScaleFactor=PHONE[2], mobile=True)
        self.b.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        self.versions = {}  # the offline worker's versions by id: their last status
        self.responses = {}  # url -> headers of the page's own requests

    def events(self):
        """Reads the browser's events, keeping the worker's states and the responses; the rest
        goes back for the console check."""
        kept = []
        while not self.b.events.empty():
            e = self.b.events.get()
            m, p = e.get('method'), e.get('params', {})
            if m == 'ServiceWorker.workerVersionUpdated':
                for v in p['versions']:
                    self.versions[v['versionId']] = v['status']
            elif m == 'Network.responseReceived':
                self.responses[p['response']['url']] = p['response']
            else:
                kept.append(e)
        for e in kept:
            self.b.events.put(e)

    def statuses(self, besides=()):
        self.events()
        return [s for v, s in self.versions.items() if v not in besides]

    def errors(self):
        self.events()
        return self.page.collect_errors()

    def title_marker(self):
        return self.b.evaluate('document.documentElement.innerHTML.match(/<!-- (v\\d) -->/) ? '
                               'document.documentElement.innerHTML.match(/<!-- (v\\d) -->/)[1] : "v1"')

    def kept(self):
        """The names of the caches and of the files in them."""
        return self.b.evaluate('caches.keys().then(ks => Promise.all(ks.map(k => caches.open(k).then(c => c.keys())'
                               '.then(rs => [k, rs.map(r => new URL(r.url).pathname.slice(1)).sort()]))))')

    def close(self):
        self.b.close()


def installable(chromium, page_dir, shots):
    server = PageServer(page_dir, extra=BLANK).start()
    phone = Phone(chromium, server)
    try:
        b = phone.b
        phone.page.open('?debug&fixedstep')
        wait_for('the offline worker', lambda: 'activated' in phone.statuses(), timeout=30)
        errors = b.call('Page.getInstallabilityErrors')['installabilityErrors']
        check(errors == [], 'Chromium finds the page installable %s' % errors)
        manifest = b.call('Page.getAppManifest')
        check(not manifest.get('errors'), 'the manifest reads without errors %s' % manifest.get('errors'))
        m = json.loads(manifest['data'])
        icons = {(i['sizes'], i.get('purpose', 'any')): i['src'] for i in m['icons']}
        check(m['name'] == 'Blockfall' and m['short_name'] == 'Blockfall' and m['display'] == 'standalone'
              and m['start_url'] == './' and m['orientation'] == 'any'
              and m['theme_color'] == BACKGROUND and m['background_color'] == BACKGROUND,
              'the manifest names the game, starts it standalone in any orientation in the game\'s colours')
        check(('192x192', 'any') in icons and ('512x512', 'any') in icons and ('512x512', 'maskable') in icons,
              'the manifest has icons of 192 and 512 and a maskable one %s' % sorted(icons))
        theme = b.evaluate('document.querySelector("meta[name=theme-color]").content')
        check(theme == BACKGROUND, 'the page\'s theme colour is the game\'s background (%s)' % theme)

        # The icons, looked at in the page: sizes, opacity, and the maskable heap inside the safe circle.
        links = b.evaluate('[...document.querySelectorAll("link[rel~=icon], link[rel=apple-touch-icon]")]'
                           '.map(l => [l.rel, l.getAttribute("href"), l.sizes.value])')
        check(links and all(not href.startswith('data:') for _, href, _ in links), 'the favicon is a real picture %s' % links)
        probe = '''(async (src) => {
          const img = await createImageBitmap(await (await fetch(src)).blob());
          const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
          g.drawImage(img, 0, 0);
          const d = g.getImageData(0, 0, img.width, img.height).data;
          let minAlpha = 255, outside = 0;
          for (let y = 0; y < img.height; ++y) for (let x = 0; x < img.width; ++x) {
            const i = 4 * (y * img.width + x), r = d[i], gr = d[i + 1], b = d[i + 2];
            minAlpha = Math.min(minAlpha, d[i + 3]);
            const dx = (x + 0.5) / img.width - 0.5, dy = (y + 0.5) / img.height - 0.5;
            // a piece's colour (warm or bright) outside the middle circle of 80 %%
            if (dx * dx + dy * dy > 0.16 && (r > 120 || gr > 120)) ++outside;
          }
          return [img.width, img.height, minAlpha, outside];
        })(%s)'''
        sizes = {}
        for rel, href, size in links:
            sizes[href] = b.evaluate(probe % json.dumps(href))
        want = {'icon': [(32, 32), (192, 192)], 'apple-touch-icon': [(180, 180)]}
        for rel, href, size in links:
            w, h, alpha, outside = sizes[href]
            check((w, h) in want[rel] and size == '%dx%d' % (w, h), '%s %s is %dx%d as it says (%s)' % (rel, href, w, h, size))
            if rel == 'apple-touch-icon':
                check(alpha == 255, 'the touch icon is opaque (an iPhone puts black behind clear pixels; alpha %d)' % alpha)
        w, h, alpha, outside = b.evaluate(probe % json.dumps(icons[('512x512', 'maskable')]))
        check((w, h) == (512, 512) and alpha == 255 and outside == 0,
              'the maskable icon is 512, opaque, with the heap inside the safe circle (%dx%d, alpha %d, %d pixels out)' % (
                  w, h, alpha, outside))
        w, h, alpha, outside = b.evaluate(probe % json.dumps(icons[('512x512', 'any')]))
        check((w, h) == (512, 512) and alpha == 0, 'the plain icon is 512 with clear corners (alpha %d)' % alpha)

        # The cut font: loaded under the game's name and holding every printable ASCII glyph.
        font = b.evaluate('[...document.fonts].filter(f => f.family.replace(/"/g, "") === "BlockfallFont")'
                          '.map(f => [f.status, f.weight])')
        check(font == [['loaded', '700']] or font == [['loaded', 'bold']], 'the game font is loaded (%s)' % font)
        ascii_text = ''.join(chr(c) for c in range(0x21, 0x7F))
        covered = b.evaluate('''(() => {
          const c = document.createElement('canvas').getContext('2d'), t = %s, miss = [];
          for (const ch of t) {
            c.font = 'bold 40px BlockfallFont, monospace'; const a = c.measureText(ch).width;
            c.font = 'bold 40px BlockfallFont, serif'; const s = c.measureText(ch).width;
            if (a !== s) miss.push(ch);  // a fallback drew it, not the game font
          }
          return miss.join('');
        })()''' % json.dumps(ascii_text))
        check(covered == '', 'the game font draws every printable ASCII character (missing: %r)' % covered)
        check(not phone.errors(), 'no console errors while installing %s' % phone.page.errors)
        if shots:
            with open(os.path.join(shots, 'pwa_phone_menu.png'), 'wb') as f:
                f.write(b.screenshot())
    finally:
        phone.close()
        server.stop()


def progress(chromium, page_dir):
    """The loading bar on a slow line: many steps up, never back, none of them most of the way."""
    server = PageServer(page_dir).start()
    phone = Phone(chromium, server)
    try:
        b = phone.b
        b.call('Page.addScriptToEvaluateOnNewDocument', source='''
          window.bfProgress = [];
          new MutationObserver(() => {
            const bar = document.getElementById('progress');
            if (bar && !window.bfProgressSeen) {
              window.bfProgressSeen = true;
              new MutationObserver(() => bfProgress.push(parseFloat(bar.style.width) || 0))
                .observe(bar, {attributes: true, attributeFilter: ['style']});
            }
          }).observe(document, {childList: true, subtree: true});''')
        b.call('Network.emulateNetworkConditions', offline=False, latency=40, downloadThroughput=500000,
               uploadThroughput=100000)
        phone.page.open('?debug&fixedstep')
        seen = b.evaluate('bfProgress')
        b.call('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        middle = sorted(set(v for v in seen if 2 < v < 98))
        steps = [b - a for a, b in zip([0] + seen, seen)]
        check(seen and seen == sorted(seen) and seen[-1] == 100, 'the bar only moves forward, to the end (%d values)' % len(seen))
        check(len(middle) >= 10 and max(steps) <= 30,
              'the bar moves with the bytes: %d values between, the longest step %.0f %%' % (len(middle), max(steps)))
    finally:
        phone.close()
        server.stop()


def missing_file(chromium, page_dir):
    """A host that lost a file: the page says so instead of hanging on its loading bar."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, 'page')
        shutil.copytree(page_dir, folder)
        data = json.load(open(os.path.join(folder, 'files.json')))['names']['blockfall.data']
        for suffix in ('', '.br', '.gz'):
            os.remove(os.path.join(folder, data + suffix))
        server = PageServer(folder).start()
        phone = Phone(chromium, server)
        try:
            b = phone.b
            b.call('Page.navigate', url=server.url())
            # Null-safe: the first reads may come before the page's document is there.
            said = wait_for('the message', lambda: b.evaluate(
                '(function () { var s = document.getElementById("status"), t = document.getElementById("status-text");'
                ' return !!s && !!t && !s.classList.contains("hidden") && /could not be loaded/.test(t.textContent)'
                ' && t.textContent; })()'))
            check('Check the connection' in said, 'a missing file is said in words ("%s")' % said)
            thrown = [e for e in phone.errors() if 'Uncaught' in e]
            check(not thrown, 'and throws nothing %s' % thrown)
        finally:
            phone.close()
            server.stop()


def offline_and_updates(chromium, build, shots):
    """The kept set: plays with the server gone, a new build at the next start, never half of one."""
    tmp = tempfile.mkdtemp(prefix='blockfall-pwa-')
    try:
        folder = os.path.join(tmp, 'page')
        first = pack(build, folder, 'v1')
        server = PageServer(folder, extra=BLANK).start()
        port = server.port
        phone = Phone(chromium, server)
        page, b = phone.page, phone.b
        try:
            page.open('?debug&fixedstep')
            wait_for('the offline worker', lambda: 'activated' in phone.statuses(), timeout=30)
            kept = phone.kept()
            check(kept == [['blockfall-' + first['version'], sorted(first['files'])]],
                  'after the first start the worker keeps exactly the build\'s files (%s)' % [k for k, _ in kept])
            wasm = next(u for u in phone.responses if u.endswith('.wasm'))
            enc = phone.responses[wasm]['headers'].get('content-encoding') or phone.responses[wasm]['headers'].get('Content-Encoding')
            check(enc == 'br', 'the browser got the module brotli-compressed (%s)' % enc)

            # The network gone: the server stopped, the page offline.
            server.stop()
            b.call('Network.emulateNetworkConditions', offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
            phone.errors()
            page.errors.clear()
            page.open('?debug&fixedstep&seed=7')
            check(b.evaluate('navigator.onLine') is False, 'the phone is offline')
            page.press(EU_NO)
            page.press(PLAY)
            wait_for('the first piece offline', lambda: page.state()['spawns'] >= 1)
            page.frames_later(30)
            check(page.state()['games'] >= 1, 'a start with the network gone plays')
            if shots:
                with open(os.path.join(shots, 'pwa_offline_game.png'), 'wb') as f:
                    f.write(b.screenshot())
            check(not phone.errors(), 'offline, the connection test and the ads fail quietly %s' % page.errors)
            b.call('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)

            # A new build on the server. The next start still runs the kept one whole, though the
            # server has none of its files any more, and fetches the new set beside it.
            old = set(phone.versions)
            second = pack(build, folder, 'v2')
            server = PageServer(folder, port=port, extra=BLANK).start()
            page.server = server
            page.open('?debug&fixedstep')
            check(phone.title_marker() == 'v1', 'the start after a new build still runs the kept build whole')
            wait_for('the new worker to wait', lambda: 'installed' in phone.statuses(old), timeout=30)
            # No page of the old build open: the new one takes over and drops the old set.
            b.call('Page.navigate', url='about:blank')
            wait_for('the new worker', lambda: 'activated' in phone.statuses(old), timeout=30)
            page.open('?debug&fixedstep')
            check(phone.title_marker() == 'v2', 'the next start runs the new build')
            kept = phone.kept()
            check(kept == [['blockfall-' + second['version'], sorted(second['files'])]],
                  'only the new build\'s files are kept (%s)' % [k for k, _ in kept])
            check(first['names']['manifest.webmanifest'] != second['names']['manifest.webmanifest'],
                  'the new build differs in more than the page')

            # A torn deploy: the worker of a third build beside the second's files. It is never taken.
            third = os.path.join(tmp, 'third')
            pack(build, third, 'v3')
            shutil.copy(os.path.join(third, 'sw.js'), os.path.join(folder, 'sw.js'))
            os.remove(os.path.join(folder, 'sw.js.br'))
            os.remove(os.path.join(folder, 'sw.js.gz'))
            before = set(phone.versions)
            page.open('?debug&fixedstep')
            wait_for('the third worker to fail', lambda: 'redundant' in phone.statuses(before), timeout=30)
            b.call('Page.navigate', url='about:blank')
            b.call('Page.navigate', url=server.url('?debug&fixedstep'))
            wait_for('the game to run', lambda: (page.state() or {}).get('frames', 0) > 2)
            kept = phone.kept()
            check(phone.title_marker() == 'v2' and kept == [['blockfall-' + second['version'], sorted(second['files'])]],
                  'a worker whose files are of another build is not taken; the kept set stays whole (%s)' % (
                      [k for k, _ in kept]))
        finally:
            phone.close()
            server.stop()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument('build')
    p.add_argument('--chromium', default='/usr/bin/chromium')
    p.add_argument('--shots', default=None)
    a = p.parse_args()
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    page_dir = os.path.join(a.build, 'page')
    delivery(page_dir)
    installable(a.chromium, page_dir, a.shots)
    progress(a.chromium, page_dir)
    missing_file(a.chromium, page_dir)
    offline_and_updates(a.chromium, a.build, a.shots)
    if failures:
        print('%d app check(s) failed' % len(failures))
        return 1
    print('app checks passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())

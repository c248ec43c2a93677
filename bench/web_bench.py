#!/usr/bin/env python3
"""The browser build's budgets, measured in headless Chromium on this machine:
  - the compressed (gzip -9) size of everything the page loads      (budget < 1.5 MB)
  - the first picture after navigation, median of fresh loads          (budget < 1 s)
  - script time of a frame of play: the frame's own clock (events to canvas drawing) and
    the browser's script time per frame                                 (budget < 2 ms)
  - frames drawn while the menu stands still                           (budget 0)

  bench/web_bench.py [PAGE_DIR] [--chromium PATH] [--loads N]   (default build/web/page)
"""
import argparse
import gzip
import json
import os
import statistics
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, 'tests', 'web'))
from cdp import Browser, Server, wait_for  # noqa: E402
import browser_test as bt  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('page', nargs='?', default=os.path.join(root, 'build', 'web', 'page'))
    parser.add_argument('--chromium', default='/usr/bin/chromium')
    parser.add_argument('--loads', type=int, default=5)
    args = parser.parse_args()

    server = Server(args.page)
    browser = Browser(args.chromium, *bt.PORTRAIT)
    try:
        b = browser
        for domain in ('Runtime', 'Page', 'Network', 'Performance'):
            b.call(domain + '.enable')
        b.call('Network.setCacheDisabled', cacheDisabled=True)
        page = bt.Page(b, server)
        page.size(*bt.PORTRAIT)
        b.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)

        # What the page loads, by the browser's own requests.
        loaded = set()
        firsts = []
        for i in range(args.loads):
            page.open('?debug&fixedstep&seed=7')
            firsts.append(wait_for('the first picture', lambda: b.evaluate('Module.firstFrameMs')))
        while not b.events.empty():
            e = b.events.get()
            if e.get('method') == 'Network.requestWillBeSent':
                url = e['params']['request']['url']
                if url.startswith(page.origin):
                    loaded.add(url[len(page.origin):].split('?')[0] or 'index.html')
        sizes = {}
        for name in sorted(loaded):
            with open(os.path.join(args.page, name), 'rb') as f:
                data = f.read()
            sizes[name] = (len(data), len(gzip.compress(data, 9)))
        total = sum(z for _, z in sizes.values())
        print('page files (bytes, gzip -9 bytes):')
        for name, (raw, z) in sizes.items():
            print('  %-22s %9d %9d' % (name, raw, z))
        print('compressed total: %d bytes (%.2f MB; budget 1.5 MB)' % (total, total / 1e6))
        print('first picture after navigation: median %.0f ms of %d loads (%s; budget 1000 ms)' % (
            statistics.median(firsts), len(firsts), ', '.join('%.0f' % f for f in firsts)))

        # The menu at rest draws nothing.
        page.still()
        s0 = page.state()
        page.frames_later(120)
        s1 = page.state()
        print('menu at rest: %d frames, %d drawn (budget 0)' % (s1['frames'] - s0['frames'],
                                                                s1['presented'] - s0['presented']))

        # A stretch of play: the piece falls and is moved now and then.
        page.press(bt.EU_NO)
        page.press(bt.PLAY)
        wait_for('the first piece', lambda: page.state()['spawns'] >= 1)
        page.frames_later(10)

        def script_seconds():
            return next(m['value'] for m in b.call('Performance.getMetrics')['metrics'] if m['name'] == 'ScriptDuration')
        s0, js0 = page.state(), script_seconds()
        for i in range(6):
            page.tap(*(bt.LEFT if i % 2 else bt.TURN))
            page.frames_later(40)
        s1, js1 = page.state(), script_seconds()
        frames = s1['frames'] - s0['frames']
        own = (s1['totalFrameMs'] - s0['totalFrameMs']) / frames
        browser_ms = (js1 - js0) * 1000 / frames
        print('a frame of play: %.3f ms on its own clock (longest %.2f ms since start); %.3f ms of the browser\'s '
              'script time per frame (with the bench\'s own polls), %d frames, %d drawn (budget 2 ms)' % (
                  own, s1['maxFrameMs'], browser_ms, frames, s1['presented'] - s0['presented']))
    finally:
        browser.close()
        server.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())

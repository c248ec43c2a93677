#!/usr/bin/env python3
"""The browser build's budgets, measured in headless Chromium on this machine, with the page
served by tools/serve_web.py (the .br or .gz copy the browser takes):
  - the bytes of a first start, file by file, as sent (the worker's own copies included)
                                                                     (budget: 450 KB in all)
  - the first picture of a first start on a slow phone: 1.6 Mbit/s, 150 ms round trips, the
    CPU slowed 4x, median of fresh loads                             (budget: 3 s)
  - the loading bar on that line: when it first moves, its longest step (it should follow the
    bytes, not stand at 0 % and jump)
  - frames a second while a piece falls, 390x844 at ratio 3, CPU slowed 4x   (budget: 55)
  - main-thread time a frame of play at 1170x2532 (390x844 at ratio 3)       (budget: 4 ms)
  - frames drawn while the menu stands still                                 (budget: 0)

  bench/web_bench.py [PAGE_DIR] [--chromium PATH] [--loads N] [--encodings br,gzip|gzip|none]
  (default build/web/page; --encodings none serves the files as they are, as a plain server would)
"""
import argparse
import os
import statistics
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, 'tests', 'web'))
sys.path.insert(0, os.path.join(root, 'tools'))
from cdp import Browser, wait_for  # noqa: E402
import browser_test as bt  # noqa: E402
from serve_web import PageServer  # noqa: E402

PHONE = (390, 844, 3)
SLOW_LINE = dict(offline=False, latency=150, downloadThroughput=1.6e6 / 8, uploadThroughput=0.75e6 / 8)
FAST_LINE = dict(offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
# The loading bar's width each time it changes, with the time since the navigation began.
WATCH_BAR = '''
  window.bfBar = [];
  new MutationObserver(function () {
    var bar = document.getElementById('progress');
    if (bar && !window.bfBarSeen) {
      window.bfBarSeen = true;
      new MutationObserver(function () { bfBar.push([performance.now(), parseFloat(bar.style.width) || 0]); })
        .observe(bar, {attributes: true, attributeFilter: ['style']});
    }
  }).observe(document, {childList: true, subtree: true});'''


def phone(chromium):
    b = Browser(chromium, PHONE[0], PHONE[1])
    for domain in ('Runtime', 'Page', 'Network', 'Performance', 'ServiceWorker'):
        b.call(domain + '.enable')
    b.call('Emulation.setDeviceMetricsOverride', width=PHONE[0], height=PHONE[1], deviceScaleFactor=PHONE[2], mobile=True)
    b.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
    return b


def worker_ready(b):
    """True once the offline worker is active, or at once for a build without one."""
    if not b.evaluate('"serviceWorker" in navigator && !!document.querySelector("link[rel=manifest]")'):
        return True
    return b.evaluate('navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && !r.installing))')


def first_start(chromium, server, slow):
    """One first start in a fresh browser: (first picture ms, the bar's changes, bytes sent by file)."""
    b = phone(chromium)
    try:
        b.call('Page.addScriptToEvaluateOnNewDocument', source=WATCH_BAR)
        if slow:
            b.call('Network.emulateNetworkConditions', **SLOW_LINE)
            b.call('Emulation.setCPUThrottlingRate', rate=4)
        server.sent.clear()
        b.call('Page.navigate', url='http://127.0.0.1:%d/' % server.port)
        first = wait_for('the first picture', lambda: b.evaluate('window.Module && Module.firstFrameMs'), timeout=90)
        bar = b.evaluate('bfBar')
        b.call('Emulation.setCPUThrottlingRate', rate=1)
        b.call('Network.emulateNetworkConditions', **FAST_LINE)
        wait_for('the offline worker', lambda: worker_ready(b), timeout=60)
        time.sleep(0.5)  # the browser's own late requests (icons for the manifest)
        return first, bar, dict(server.sent)
    finally:
        b.close()


def bar_summary(bar):
    if not bar:
        return 'the bar never moved'
    moving = next((t for t, v in bar if v > 0), None)
    widths = [0] + [v for _, v in bar]
    step = max(b - a for a, b in zip(widths, widths[1:]))
    between = len(set(v for _, v in bar if 0 < v < 100))
    return 'first moves at %s ms, %d widths between 0 and 100 %%, longest step %.0f %%' % (
        '%.0f' % moving if moving is not None else 'never', between, step)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('page', nargs='?', default=os.path.join(root, 'build', 'web', 'page'))
    parser.add_argument('--chromium', default='/usr/bin/chromium')
    parser.add_argument('--loads', type=int, default=3)
    parser.add_argument('--encodings', default='br,gzip')
    parser.add_argument('--seconds', type=float, default=5)
    args = parser.parse_args()
    encodings = [] if args.encodings == 'none' else args.encodings.split(',')

    server = PageServer(args.page, encodings=encodings).start()
    try:
        # What a first start sends, by the server's own count.
        _, _, sent = first_start(args.chromium, server, slow=False)
        print('a first start, as sent (encodings offered: %s):' % (', '.join(encodings) or 'none'))
        total = 0
        for (name, coding), n in sorted(sent.items(), key=lambda kv: -kv[1]):
            raw = os.path.getsize(os.path.join(args.page, name))
            print('  %-40s %9d bytes %-8s of %9d' % (name, n, coding, raw))
            total += n
        print('first start total: %d bytes (%.0f KB; budget 450 KB)' % (total, total / 1000))

        firsts = []
        for i in range(args.loads):
            first, bar, _ = first_start(args.chromium, server, slow=True)
            firsts.append(first)
            print('  slow phone load %d: first picture at %.0f ms; bar: %s' % (i + 1, first, bar_summary(bar)))
        if firsts:
            print('first picture on the slow phone (1.6 Mbit/s, 150 ms, CPU x4): median %.0f ms of %d (budget 3000 ms)' % (
                statistics.median(firsts), len(firsts)))

        b = phone(args.chromium)
        try:
            page = bt.Page(b, server)
            page.open('?debug&seed=7')

            # The menu at rest draws nothing.
            page.still()
            s0 = page.state()
            page.frames_later(120)
            s1 = page.state()
            print('menu at rest: %d frames, %d drawn (budget 0)' % (s1['frames'] - s0['frames'],
                                                                    s1['presented'] - s0['presented']))

            page.press(bt.EU_NO)
            page.press(bt.PLAY)
            wait_for('the first piece', lambda: page.state()['spawns'] >= 1)
            page.frames_later(10)

            def metric(name):
                return next(m['value'] for m in b.call('Performance.getMetrics')['metrics'] if m['name'] == name)

            # Main-thread time a frame of play at full size, the CPU as it is.
            s0, task0, script0, t0 = page.state(), metric('TaskDuration'), metric('ScriptDuration'), time.monotonic()
            time.sleep(args.seconds)
            s1, task1, script1, t1 = page.state(), metric('TaskDuration'), metric('ScriptDuration'), time.monotonic()
            frames = s1['frames'] - s0['frames']
            print('a frame of play at %dx%d: %.2f ms of main thread (%.2f ms script, %.2f ms on the game\'s own clock); '
                  '%.1f frames a second, %d of %d drawn (budget 4 ms)' % (
                      PHONE[0] * PHONE[2], PHONE[1] * PHONE[2], (task1 - task0) * 1000 / frames,
                      (script1 - script0) * 1000 / frames, (s1['totalFrameMs'] - s0['totalFrameMs']) / frames,
                      frames / (t1 - t0), s1['presented'] - s0['presented'], frames))

            # Frames a second while the pieces fall, the CPU slowed 4x.
            b.call('Emulation.setCPUThrottlingRate', rate=4)
            page.frames_later(10)
            s0, t0 = page.state(), time.monotonic()
            time.sleep(args.seconds)
            s1, t1 = page.state(), time.monotonic()
            b.call('Emulation.setCPUThrottlingRate', rate=1)
            frames = s1['frames'] - s0['frames']
            print('play with the CPU slowed 4x at %dx%d ratio %d: %.1f frames a second, %d of %d drawn, '
                  '%.2f ms a frame on the game\'s own clock (budget 55 frames a second)' % (
                      PHONE[0], PHONE[1], PHONE[2], frames / (t1 - t0), s1['presented'] - s0['presented'], frames,
                      (s1['totalFrameMs'] - s0['totalFrameMs']) / frames))
        finally:
            b.close()
    finally:
        server.stop()
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""The browser build's frame budgets on a phone's screen, in headless Chromium:
  - frames a second while a piece falls on a 390x844 phone at pixel ratio 3 with the CPU
    slowed 4x (Emulation.setCPUThrottlingRate)                           (budget >= 55)
  - main thread a frame while a piece falls at 1170x2532 pixels, not slowed  (budget <= 4 ms)
  - frames drawn while the menu stands still                                (budget 0)

  bench/web_frame_bench.py [PAGE_DIR] [--chromium PATH] [--seconds S]   (default build/web/page)
"""
import argparse
import os
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, 'tests', 'web'))
from cdp import Browser, Server, wait_for  # noqa: E402
import browser_test as bt  # noqa: E402

PHONE = (390, 844, 3)


def task_seconds(b):
    return next(m['value'] for m in b.call('Performance.getMetrics')['metrics'] if m['name'] == 'TaskDuration')


def falling_stretch(b, page, seconds, pixels):
    """(frames a second, main thread ms a frame, share of the screen drawn a frame, the frame's
    own clock in ms: events to the canvas calls) over `seconds` of play on a canvas of `pixels`."""
    s0, t0, w0 = page.state(), task_seconds(b), time.monotonic()
    time.sleep(seconds)  # the page runs its own frames; polling would add to its main thread
    s1, t1, w1 = page.state(), task_seconds(b), time.monotonic()
    frames = s1['frames'] - s0['frames']
    drawn = (s1.get('pixelsDrawn', 0) - s0.get('pixelsDrawn', 0)) / max(frames * pixels, 1)
    own = (s1['totalFrameMs'] - s0['totalFrameMs']) / max(frames, 1)
    return frames / (w1 - w0), (t1 - t0) * 1000 / max(frames, 1), drawn, own


def new_game(b, page):
    page.open('?debug&seed=7')
    page.frames_later(30)
    if page.button(bt.EU_NO):  # asked at the first start only
        page.press(bt.EU_NO)
    page.press(bt.PLAY)
    wait_for('the first piece', lambda: page.state()['spawns'] >= 1)
    page.frames_later(20)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('page', nargs='?', default=os.path.join(root, 'build', 'web', 'page'))
    parser.add_argument('--chromium', default='/usr/bin/chromium')
    parser.add_argument('--seconds', type=float, default=5)
    args = parser.parse_args()

    server = Server(args.page)
    browser = Browser(args.chromium, 390, 844)
    try:
        b = browser
        for domain in ('Runtime', 'Page', 'Performance'):
            b.call(domain + '.enable')
        page = bt.Page(b, server)
        w, h, ratio = PHONE
        b.call('Emulation.setDeviceMetricsOverride', width=w, height=h, deviceScaleFactor=ratio, mobile=True)
        b.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)

        page.open('?debug&seed=7')
        page.still()
        s0 = page.state()
        time.sleep(2)
        s1 = page.state()
        print('menu at rest: %d frames, %d drawn (budget 0)' % (s1['frames'] - s0['frames'],
                                                                s1['presented'] - s0['presented']))

        new_game(b, page)
        fps, ms, drawn, own = falling_stretch(b, page, args.seconds, w * h * ratio * ratio)
        print('a piece falling at %dx%d pixels: %.1f frames a second, %.2f ms of main thread a frame (%.2f ms of '
              'it the frame\'s own), %.1f%% of the screen drawn a frame (budget 4 ms)' % (
                  w * ratio, h * ratio, fps, ms, own, 100 * drawn))

        new_game(b, page)
        b.call('Emulation.setCPUThrottlingRate', rate=4)
        try:
            fps, ms, drawn, own = falling_stretch(b, page, args.seconds, w * h * ratio * ratio)
        finally:
            b.call('Emulation.setCPUThrottlingRate', rate=1)
        print('a piece falling, CPU slowed 4x: %.1f frames a second, %.2f ms of main thread a frame '
              '(budget 55 frames a second)' % (fps, ms))
    finally:
        browser.close()
        server.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""The browser build in headless Chromium, the way a player meets it: the page loads without
errors, the first picture is the main screen, taps start a game and move and turn the piece
(the landed board equals a headless replay of the same taps), only what changed is drawn and
it equals the whole picture drawn again, a reload keeps the best score, and turning the screen
from portrait to landscape goes well. Then the phone's flow (phone_flow.py).

  tests/web/browser_test.py PAGE_DIR BLOCKFALL_EXE [--chromium PATH] [--shots DIR]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, Server, read_png, wait_for  # noqa: E402
from phone_flow import board_inside, phone_flow  # noqa: E402

SEED = 7
PORTRAIT = (540, 960)
LANDSCAPE = (960, 540)
EU_NO = 'EuUserDialog/Backdrop/Content/NoButton'
PLAY = 'MainScreen/PlayButton'
BACKGROUND = (19, 23, 34)  # theme::kBackground
# Taps on the board, in CSS pixels from the top left of the portrait page: the left quarter
# shifts the piece left, the upper middle turns it.
LEFT = (54, 480)
TURN = (270, 336)
TAPS = [LEFT, LEFT, TURN]

failures = []


def check(ok, what, expected_failure=None):
    """expected_failure: why this one fails for now; it is reported, not counted."""
    if expected_failure:
        print(('XPASS ' if ok else 'XFAIL ') + what + ('' if ok else ' [expected: %s]' % expected_failure))
        return
    print(('ok    ' if ok else 'FAIL  ') + what)
    if not ok:
        failures.append(what)


class Page:
    def __init__(self, browser, server):
        self.b = browser
        self.server = server
        self.errors = []
        self.origin = 'http://127.0.0.1:%d/' % server.port

    def open(self, query=''):
        self.b.call('Page.navigate', url=self.server.url(query))
        wait_for('the game to run', lambda: (self.state() or {}).get('frames', 0) > 2)

    def size(self, w, h, ratio=1):
        self.b.call('Emulation.setDeviceMetricsOverride', width=w, height=h, deviceScaleFactor=ratio, mobile=False)

    def state(self):
        text = self.b.evaluate(
            "window.Module && Module.calledRun ? Module.ccall('bf_debug_state', 'string', [], []) : 'null'")
        return json.loads(text or 'null')

    def button(self, path):
        return json.loads(self.b.evaluate(
            "Module.ccall('bf_debug_button', 'string', ['string'], [%s])" % json.dumps(path)))

    def frames_later(self, n):
        start = self.state()['frames']
        wait_for('%d frames' % n, lambda: self.state()['frames'] >= start + n)

    def tap(self, x, y, settle=True):
        # Down and up a few frames apart, as a finger would; each tap a new finger.
        self.finger = getattr(self, 'finger', 10) + 1
        self.b.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y, 'id': self.finger}])
        self.frames_later(2)
        self.b.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
        if settle:
            self.frames_later(3)

    def press(self, path, settle=True):
        at = wait_for(path, lambda: self.button(path))
        self.frames_later(10)  # let a dialog or screen finish coming in
        at = self.button(path) or at
        self.tap(at['x'], at['y'], settle)

    def still(self):
        """Waits until the picture stops changing; returns the frame count then."""
        last = [None, 0]

        def settled():
            s = self.state()
            if s['presented'] != last[0]:
                last[0], last[1] = s['presented'], s['frames']
                return False
            return s['frames'] - last[1] >= 20
        wait_for('a still picture', settled, timeout=30)
        return self.state()

    def collect_errors(self):
        while not self.b.events.empty():
            e = self.b.events.get()
            m, p = e.get('method'), e.get('params', {})
            if m == 'Runtime.exceptionThrown':
                d = p['exceptionDetails']
                self.errors.append(d.get('exception', {}).get('description') or d.get('text'))
            elif m == 'Runtime.consoleAPICalled' and p.get('type') in ('error', 'assert'):
                self.errors.append(' '.join(str(a.get('value', a.get('description', ''))) for a in p.get('args', [])))
            elif m == 'Log.entryAdded' and p['entry']['level'] == 'error':
                entry = p['entry']
                # The game's connection test reaches for another site; offline that fails, as it may.
                if entry.get('source') == 'network' and not entry.get('url', '').startswith(self.origin):
                    continue
                self.errors.append('%s: %s' % (entry.get('url', ''), entry['text']))
        return self.errors

    def shot(self, folder, name, css=None):
        data = self.b.screenshot(css)
        if folder:
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)
        return read_png(data)


def near(c, want, tol=12):
    return all(abs(a - b) <= tol for a, b in zip(c, want))


def headless_board(exe, start_frame):
    """The first landed board of the same presses and taps in a headless replay."""
    h = PORTRAIT[1]
    lines = ['5 press ' + EU_NO, '30 press ' + PLAY]
    with tempfile.TemporaryDirectory() as tmp:
        script, trace = os.path.join(tmp, 'taps.script'), os.path.join(tmp, 'trace.jsonl')
        frame = start_frame(lines, script, trace)
        for i, (x, y) in enumerate(TAPS):
            f = frame + 8 + 6 * i
            lines += ['%d touch_down 1 %g %g' % (f, x, h - y), '%d touch_up 1 %g %g' % (f + 2, x, h - y)]
        with open(script, 'w') as s:
            s.write('\n'.join(lines) + '\n')
        run(exe, script, trace, 1200)
        for line in open(trace):
            e = json.loads(line)
            if e['e'] == 'land':
                return e['board']
    return None


def run(exe, script, trace, frames):
    w, h = PORTRAIT
    subprocess.run([exe, '--headless', '--seed', str(SEED), '--scene', '0', '--frames', str(frames),
                    '--screen', '%dx%d' % (w, h), '--script', script, '--trace', trace], check=True,
                   stdout=subprocess.DEVNULL)


def spawn_frame(lines, script, trace):
    with open(script, 'w') as s:
        s.write('\n'.join(lines) + '\n')
    run(ARGS.exe, script, trace, 120)
    for line in open(trace):
        e = json.loads(line)
        if e['e'] == 'spawn':
            return e['frame']
    raise AssertionError('the headless replay started no game')


def main():
    browser = Browser(ARGS.chromium, *PORTRAIT)
    server = Server(ARGS.page)
    try:
        b = browser
        for domain in ('Runtime', 'Log', 'Page'):
            b.call(domain + '.enable')
        page = Page(b, server)
        page.size(*PORTRAIT)
        b.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        page.open('?debug&fixedstep&seed=%d' % SEED)
        check(not page.collect_errors(), 'the page loads without console errors %s' % page.errors)

        # The main screen: the first start asks where the player is; the menu is behind it.
        wait_for('the first question', lambda: page.button(EU_NO))
        page.still()
        w, h, rows = page.shot(ARGS.shots, 'menu_portrait.png')
        pixels = [p for row in rows[::4] for p in row[::4]]
        share = sum(near(p, BACKGROUND, 16) for p in pixels) / len(pixels)
        check((w, h) == PORTRAIT, 'the screenshot is the window (%dx%d)' % (w, h))
        check(share > 0.3, 'the main screen shows the game background (%.0f%% of it)' % (100 * share))
        # The title's five blocks (dimmed by the question's backdrop): orange, red, blue, yellow, green.
        hues = {
            'orange': lambda p: p[0] > 70 and 30 < p[1] < p[0] - 20 and p[2] < 30,
            'red': lambda p: p[0] > 60 and p[1] < 20 and p[2] < 20,
            'blue': lambda p: p[2] > 80 and p[0] < 30,
            'yellow': lambda p: p[0] > 60 and abs(p[0] - p[1]) < 12 and p[2] < 30,
            'green': lambda p: p[1] > 60 and p[0] < 50 and p[2] < 60,
        }
        band = [p for row in rows[120:190] for p in row]
        missing = [name for name, test in hues.items() if not any(test(p) for p in band)]
        check(not missing, 'the title\'s blocks are drawn in their colours (missing: %s)' % missing)
        white = sum(p[0] > 220 and p[1] > 220 and p[2] > 220 for row in rows[330:480] for p in row)
        check(white > 200, 'the question\'s text is drawn (%d white pixels)' % white)

        # Nothing changes on a still screen: no frame is drawn.
        s0 = page.state()
        page.frames_later(30)
        s1 = page.state()
        check(s1['presented'] == s0['presented'],
              'a still screen draws nothing (%d frames, %d drawn)' % (s1['frames'] - s0['frames'],
                                                                     s1['presented'] - s0['presented']))

        # Taps: answer, play, then shift twice and turn the first piece.
        page.press(EU_NO)
        # Every frame from here on is drawn whole a second time off the page and compared.
        b.evaluate('Module.checkDirty = true')
        page.press(PLAY)
        wait_for('the first piece', lambda: page.state()['spawns'] >= 1)
        page.frames_later(8)
        s0 = page.state()
        page.frames_later(30)
        s1 = page.state()
        share = (s1['pixelsDrawn'] - s0['pixelsDrawn']) / (PORTRAIT[0] * PORTRAIT[1] * (s1['frames'] - s0['frames']))
        check(s1['presented'] > s0['presented'] and share < 0.15,
              'a falling piece redraws a small part of the screen (%.1f%% a frame)' % (100 * share))
        for x, y in TAPS:
            page.tap(x, y)
        page.shot(ARGS.shots, 'game_portrait.png')
        landed = wait_for('the piece to land', lambda: page.state()['lands'] >= 1 and page.state()['board'], timeout=60)
        replay = headless_board(ARGS.exe, spawn_frame)
        same = replay is not None and landed == replay
        check(same, 'the landed board equals the headless replay of the same taps')
        if not same:
            print('browser:\n  %s\nheadless:\n  %s' % ('\n  '.join(landed), '\n  '.join(replay or ['(no landing)'])))
        check(any('#' in r[:4] for r in landed), 'the piece was moved to the left')
        sounds = wait_for('the landing sound', lambda: b.evaluate('Module.soundsStarted || 0'), timeout=10)
        check(sounds >= 1, 'the landing was heard (%d sounds started)' % sounds)
        page.frames_later(60)  # a row of the next piece's fall, the score's count-up
        checked, bad, where = b.evaluate('[Module.dirtyChecked, Module.dirtyBadPixels, Module.dirtyFirstBad]')
        check(checked > 50 and bad == 0, 'the boxes drawn equal the whole picture drawn again in each of %d frames '
              '(%d pixels differ, first at %s)' % (checked, bad, where))

        # Portrait to landscape in the middle of a game.
        # The game looks at the screen's shape twice a second (as on a phone): a moment to follow.
        page.size(*LANDSCAPE)
        page.frames_later(40)
        canvas = b.evaluate('[document.getElementById("canvas").width, document.getElementById("canvas").height]')
        check(canvas == list(LANDSCAPE), 'the canvas follows the window to landscape (%s)' % canvas)
        board_inside(check, page, 'game_landscape.png', ARGS.shots, None)
        checked, bad = b.evaluate('[Module.dirtyChecked, Module.dirtyBadPixels]')
        check(bad == 0, 'turned, the boxes still equal the whole picture (%d frames, %d pixels differ)' % (checked, bad))
        b.evaluate('Module.checkDirty = false')
        before = page.state()['frames']
        page.frames_later(30)
        check(page.state()['frames'] >= before + 30, 'the game runs on in landscape')

        # A phone's screen: the canvas has its pixels, not the page's.
        page.size(*PORTRAIT, ratio=2)
        page.frames_later(40)
        canvas = b.evaluate('[document.getElementById("canvas").width, document.getElementById("canvas").height]')
        check(canvas == [2 * PORTRAIT[0], 2 * PORTRAIT[1]], 'the canvas has the device\'s pixels at ratio 2 (%s)' % canvas)
        page.shot(ARGS.shots, 'game_portrait_ratio2.png')

        # The best score survives a reload: stored once (written while no game runs), then the
        # page opened twice. The page's address may not set it: a link is anyone's.
        page.size(*PORTRAIT)
        b.call('Page.navigate', url=page.origin + 'blank.html')
        wait_for('the blank page', lambda: b.evaluate('document.title === "blank"'))
        b.evaluate('(function () { var k = "blockfall/settings.json";'
                   ' var s = JSON.parse(localStorage.getItem(k) || "{}"); s.highscore_board_0 = 4321;'
                   ' localStorage.setItem(k, JSON.stringify(s)); })()')
        page.open('?debug&fixedstep&set=highscore_board_0=99')
        check(page.state()['highscore'] == 4321, 'the address cannot set a best score (%d)' % page.state()['highscore'])
        page.open('?debug&fixedstep')
        check(page.state()['highscore'] == 4321, 'a reload keeps the best score (%d)' % page.state()['highscore'])
        stored = json.loads(b.evaluate('localStorage.getItem("blockfall/settings.json")') or '{}')
        check(stored.get('highscore_board_0') == 4321, 'local storage holds the settings file\'s JSON')
        w, h, rows = page.shot(ARGS.shots, 'menu_after_reload.png')

        # Stored settings that are not JSON: kept aside in local storage, never lost.
        # (written while no game runs, so no save of one goes over it)
        b.call('Page.navigate', url=page.origin + 'blank.html')
        wait_for('the blank page', lambda: b.evaluate('document.title === "blank"'))
        b.evaluate('localStorage.setItem("blockfall/settings.json", "{not json")')
        page.open('?debug&fixedstep')
        kept = b.evaluate('Object.keys(localStorage).filter(k => k.startsWith("blockfall/settings.json.corrupt-"))'
                          '.map(k => localStorage.getItem(k))')
        check(kept == ['{not json'], 'unreadable stored settings are kept aside (%s)' % kept)

        # The quit dialog's quit ends the run, and the page says so. (The settings started over,
        # so the first question comes again.)
        page.press(EU_NO)
        page.frames_later(20)
        for kind in ('keyDown', 'keyUp'):
            b.call('Input.dispatchKeyEvent', type=kind, key='Escape', code='Escape', windowsVirtualKeyCode=27)
        page.shot(ARGS.shots, 'before_quit.png')
        page.press('QuitGameDialog/Panel/QuitButton', settle=False)
        said = wait_for('the goodbye', lambda: b.evaluate(
            '!document.getElementById("status").classList.contains("hidden") && '
            'document.getElementById("status-text").textContent'))
        check('Thanks for playing' in said, 'quitting ends the run with a line for the player ("%s")' % said)
        stored = json.loads(b.evaluate('localStorage.getItem("blockfall/settings.json")') or 'null')
        check(isinstance(stored, dict), 'the settings were saved on the way out')

        try:
            phone_flow(b, server, ARGS.shots, check, Page)
        except AssertionError as e:  # a step that never came: the rest of the flow cannot run
            page.shot(ARGS.shots, 'phone_failure.png', (390, 844))
            check(False, 'the phone\'s flow: %s (phone_failure.png)' % e)
        check(not page.collect_errors(), 'no console errors on the phone %s' % page.errors)
        b.call('Emulation.setDeviceMetricsOverride', width=PORTRAIT[0], height=PORTRAIT[1], deviceScaleFactor=1,
               mobile=False)

        # Two fingers at once are two touches, and both lift. (Last: placed earlier, the taps on a
        # page opened after it never arrived in this headless Chromium.)
        page.open('?debug&fixedstep')
        b.call('Input.dispatchTouchEvent', type='touchStart',
               touchPoints=[{'x': 100, 'y': 800, 'id': 1}, {'x': 440, 'y': 800, 'id': 2}])
        held = wait_for('two touches', lambda: page.state()['touches'] == 2 and 2, timeout=5)
        b.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
        page.frames_later(3)
        check(held == 2 and page.state()['touches'] == 0, 'two fingers are two touches, and both lift')

        check(not page.collect_errors(), 'no console errors on the way %s' % page.errors)

        # A browser without WebAssembly gets a message instead of a blank page.
        hook = b.call('Page.addScriptToEvaluateOnNewDocument', source='delete window.WebAssembly;')['identifier']
        b.call('Page.navigate', url=server.url())
        said = wait_for('the message', lambda: b.evaluate(
            'document.readyState === "complete" && document.getElementById("status-text").textContent'))
        b.call('Page.removeScriptToEvaluateOnNewDocument', identifier=hook)
        check('WebAssembly' in said, 'without WebAssembly the page says so ("%s")' % said)
    finally:
        browser.close()
        server.close()
    if failures:
        print('%d browser check(s) failed' % len(failures))
        return 1
    print('browser checks passed')
    return 0


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('page')
    parser.add_argument('exe')
    parser.add_argument('--chromium', default='/usr/bin/chromium')
    parser.add_argument('--shots', default=None)
    ARGS = parser.parse_args()
    if ARGS.shots:
        os.makedirs(ARGS.shots, exist_ok=True)
    sys.exit(main())

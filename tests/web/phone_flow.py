"""The browser build as a phone plays it: headless Chromium emulating a 390x844 phone at pixel
ratio 3 with touch, every step by Input.dispatchTouchEvent. The first start's questions, the
menu, options and block sets, a game played by the touch zones, the pause by the on-screen back
button, the screen wake lock, turning the phone in play and while paused (the board must lie
inside the screen, read from the picture), a tablet's screen, game over and the interstitial
after it; then the same page as an installed app, whose back button is the game's back key.

Run by browser_test.py; phone_flow(browser, server, shots, check) returns nothing and reports
through check(ok, what, expected_failure=None).
"""
import json
import os

from cdp import read_png, wait_for

PHONE = (390, 844, 3)
PHONE_LANDSCAPE = (844, 390, 3)
TABLET = (820, 1180, 2)
FRAME = (107, 128, 168)  # theme::kBoardFrame
BOARD_ROWS, BOARD_COLS = 18, 10

EU_YES = 'EuUserDialog/Backdrop/Content/YesButton'
CONSENT_NPA = 'PrivacyPolicyConsentDialog/Backdrop/Content/NonPersonalizedButton'
PLAY = 'MainScreen/PlayButton'
OPTIONS = 'MainScreen/OptionsButton'
BLOCKS = 'MainScreen/BlocksButton'
OPTIONS_BACK = 'OptionsScreen/BackButton'
IMMEDIATE_FALL = 'OptionsScreen/List/Content/ImmediateBlockFallRow/ImmediateBlockFallButton'
BLOCK_SET = 'BlocksSelectionScreen/List/Content/BlockSet2'
BLOCKS_BACK = 'BlocksSelectionScreen/BackButton'
HUD_BACK = 'HUD/BackButton'
CONTINUE = 'QuitToMainMenuDialog/Panel/ContinueButton'
GAME_OVER_MENU = 'GameOverDialog/Panel/BackToMenuButton'
QUIT = 'QuitGameDialog/Panel/QuitButton'
QUIT_CANCEL = 'QuitGameDialog/Panel/CancelButton'
AD_CLOSE = 'Ads/Close'

# Chromium's DevTools protocol cannot emulate display-mode: the page's query is answered as in
# an installed app's window, and window.close is recorded (a test page must stay open).
STANDALONE = '''
(function () {
  var real = window.matchMedia.bind(window);
  window.matchMedia = function (q) {
    var m = /display-mode:\\s*standalone/.test(q);
    if (!m) return real(q);
    return {matches: true, media: q, onchange: null, addEventListener: function () {},
            removeEventListener: function () {}, addListener: function () {}, removeListener: function () {}};
  };
  window.close = function () { window.closeAsked = (window.closeAsked || 0) + 1; };
  window.pageMark = Math.random();
})();
'''


def frame_like(p, dimmed):
    """A pixel of the board's frame, or of it under a dialog's backdrop when dimmed is true."""
    r, g, b = p
    k = b / FRAME[2]
    if k > 1.1 or k < (0.2 if dimmed else 0.85):
        return False
    return abs(r - FRAME[0] * k) <= 8 and abs(g - FRAME[1] * k) <= 8


def board_box(width, height, rows, dimmed=False):
    """(x0, y0, x1, y1) of the board's frame as its top and bottom edges show it: the last row of
    which a good part is frame is the bottom edge, and the first such row that starts where it
    does is the top edge (the Next plate covers the top edge's right end, and the next piece may
    hide a stretch of it; its left end always shows); None when two such edges are not both on
    the picture."""
    edges = []
    for y in range(height):
        xs = [x for x in range(width) if frame_like(rows[y][x], dimmed)]
        if len(xs) >= 0.15 * width:
            edges.append((y, xs[0], xs[-1] + 1))
    if not edges:
        return None
    bottom = edges[-1]
    x0, x1 = bottom[1], bottom[2]

    def top_edge(y):
        # Within the bottom edge's span (the back arrow or a dialog may share the row), frame
        # from its left end along at least half of it.
        xs = [x for x in range(max(x0 - 3, 0), min(x1 + 3, width)) if frame_like(rows[y][x], dimmed)]
        return len(xs) >= 0.5 * (x1 - x0) and abs(xs[0] - x0) <= 3

    tops = [e for e in edges if bottom[0] - e[0] >= 0.2 * height and top_edge(e[0])]
    if not tops:
        return None
    return x0, tops[0][0], x1, bottom[0] + 1


def banner_top(width, height, rows):
    """The first row of a bright band across the bottom of the picture (the banner a pause
    shows over the dimmed game), or height when there is none."""
    y = height
    while y > 0 and sum(1 for x in range(width) if max(rows[y - 1][x]) > 120) > 0.8 * width:
        y -= 1
    return y


def board_above_banner(width, limit, rows, dimmed):
    """(x0, y0, x1, limit) of a board whose bottom runs under the banner: its side edges cross
    the row just above the banner and its top edge runs from the left one; None otherwise."""
    xs = [x for x in range(width) if frame_like(rows[limit - 3][x], dimmed)]
    if len(xs) < 2 or xs[-1] - xs[0] < 0.15 * width:
        return None
    x0, x1 = xs[0], xs[-1] + 1
    for y in range(limit):
        run = [x for x in range(max(x0 - 3, 0), min(x1 + 3, width)) if frame_like(rows[y][x], dimmed)]
        if len(run) >= 0.5 * (x1 - x0) and abs(run[0] - x0) <= 3:
            return x0, y, x1, limit
    return None


def board_inside(check, page, name, shots, css, dimmed=False, expected_failure=None):
    """The picture of the screen shows the whole board, inside it and of the board's shape;
    under a pause, whose banner may cover the board's bottom, the board down to the banner."""
    w, h, rows = page.shot(shots, name, css)
    box = board_box(w, h, rows, dimmed)
    what = '%s: the board lies inside the %dx%d screen' % (name, w, h)
    shape = BOARD_ROWS / BOARD_COLS

    def whole(b):
        x0, y0, x1, y1 = b
        aspect = (y1 - y0) / (x1 - x0)
        # The frame is a few pixels on each side of the 10x18 cells.
        return x0 > 0 and y0 > 0 and x1 < w and y1 < h and abs(aspect / shape - 1) < 0.1 and (y1 - y0) > 0.5 * h

    ok = box is not None and whole(box)
    limit = banner_top(w, h, rows) if dimmed else h
    if not ok and limit < h:
        cut = board_above_banner(w, limit, rows, dimmed)
        if cut:
            x0, y0, x1, y1 = cut
            aspect = (y1 - y0) / (x1 - x0)
            ok = x0 > 0 and y0 > 0 and x1 < w and 0.5 * shape < aspect < 1.1 * shape and (y1 - y0) > 0.5 * limit
            box, what = cut, what + ' down to the banner at row %d' % limit
    if box:
        what += ' (frame %s, height/width %.2f)' % (box, (box[3] - box[1]) / (box[2] - box[0]))
    else:
        what += ' (no whole frame found)'
    check(ok, what, expected_failure=expected_failure)


class Phone:
    def __init__(self, page):
        self.page = page
        self.b = page.b

    def size(self, w, h, ratio):
        self.b.call('Emulation.setDeviceMetricsOverride', width=w, height=h, deviceScaleFactor=ratio, mobile=True,
                    screenOrientation={'type': 'portraitPrimary' if h >= w else 'landscapePrimary',
                                       'angle': 0 if h >= w else 90})
        self.css = (w, h)

    def shown(self, path, timeout=20):
        return wait_for(path, lambda: self.page.button(path), timeout=timeout)

    def gone(self, path):
        wait_for('%s to go' % path, lambda: not self.page.button(path))

    def js(self, expression):
        return self.b.evaluate(expression)

    def wake_lock(self, want, timeout=10):
        return wait_for('the wake lock %s' % want, lambda: self.js('Module.wakeLock') == want and want, timeout=timeout)

    def back(self):
        """The phone's back button: the browser goes one history entry back."""
        h = self.b.call('Page.getNavigationHistory')
        before = self.js('Module.backPresses || 0')
        if h['currentIndex'] > 0:
            self.b.call('Page.navigateToHistoryEntry', entryId=h['entries'][h['currentIndex'] - 1]['id'])
        wait_for('the back press', lambda: (self.js('window.Module && Module.backPresses') or 0) > before, timeout=5)
        self.page.frames_later(15)


def phone_flow(browser, server, shots, check, page_class):
    b = browser
    page = page_class(b, server)
    phone = Phone(page)
    origin = server.url('').rsplit('/', 1)[0]
    page.shot = lambda folder, name, css=None: _shot(b, folder, name, css or phone.css)
    b.call('Browser.setPermission', session=False, permission={'name': 'screen-wake-lock'}, setting='granted',
           origin=origin)
    phone.size(*PHONE)
    b.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
    # A first start: nothing stored.
    b.call('Page.navigate', url=server.url('').replace('index.html', 'blank.html'))
    wait_for('the blank page', lambda: b.evaluate('document.title === "blank"'))
    b.evaluate('localStorage.clear()')
    page.open('?debug&fixedstep&seed=11')
    canvas = b.evaluate('[document.getElementById("canvas").width, document.getElementById("canvas").height]')
    check(canvas == [1170, 2532], 'the phone\'s canvas has its 1170x2532 pixels (%s)' % canvas)

    # The first start's questions, by touch.
    page.press(EU_YES)
    page.press(CONSENT_NPA)
    phone.shown(PLAY)
    page.still()
    page.shot(shots, 'phone_menu.png')
    check(b.evaluate('Module.wakeLock || "none"') in ('none', 'released'), 'the menu does not keep the screen on')

    # Options: pieces fall at once on a tap of the lower third (for a quick game over), then back.
    page.press(OPTIONS)
    page.press(IMMEDIATE_FALL)
    page.shot(shots, 'phone_options.png')
    page.press(OPTIONS_BACK)
    phone.shown(PLAY)
    # Block sets: another set chosen by touch, back to the menu.
    page.press(BLOCKS)
    page.press(BLOCK_SET)
    page.shot(shots, 'phone_block_sets.png')
    if page.button(BLOCKS_BACK):
        page.press(BLOCKS_BACK)
    phone.shown(PLAY)

    # A game by the touch zones: left quarter shifts, the middle turns, the lower third drops.
    w, h = phone.css
    left, turn, drop = (w * 0.1, h * 0.5), (w * 0.5, h * 0.45), (w * 0.5, h * 0.85)
    page.press(PLAY)
    wait_for('the first piece', lambda: page.state()['spawns'] >= 1)
    page.frames_later(10)
    check(phone.wake_lock('held') == 'held', 'the screen is kept on while a game runs')
    for tap in (turn, left, left, left, left, drop):
        page.tap(*tap)
    wait_for('the piece to land', lambda: page.state()['lands'] >= 1)
    board = page.state()['board']
    check(any('#' in r[:2] for r in board), 'the piece was moved to the left edge by touch')
    page.shot(shots, 'phone_game.png')
    board_inside(check, page, 'phone_game_portrait.png', shots, phone.css)

    # The on-screen back button pauses; the screen may dim; Continue plays on and keeps it on.
    page.press(HUD_BACK)
    phone.shown(CONTINUE)
    check(phone.wake_lock('released') == 'released', 'pausing lets the screen dim')
    page.shot(shots, 'phone_paused.png')
    page.press(CONTINUE)
    phone.gone(CONTINUE)
    check(phone.wake_lock('held') == 'held', 'the game on again keeps the screen on')

    # Turning the phone mid-game, then to a tablet's screen.
    phone.size(*PHONE_LANDSCAPE)
    page.frames_later(45)  # the game looks at the screen twice a second
    board_inside(check, page, 'phone_game_landscape.png', shots, phone.css)
    phone.size(*TABLET)
    page.frames_later(45)
    board_inside(check, page, 'tablet_game.png', shots, phone.css)
    phone.size(*PHONE)
    page.frames_later(45)
    board_inside(check, page, 'phone_game_portrait_again.png', shots, phone.css)

    # Turning while paused: the paused layout follows the screen too.
    page.press(HUD_BACK)
    phone.shown(CONTINUE)
    phone.size(*PHONE_LANDSCAPE)
    page.frames_later(45)
    board_inside(check, page, 'phone_paused_landscape.png', shots, phone.css, dimmed=True)
    phone.size(*PHONE)
    page.frames_later(45)
    board_inside(check, page, 'phone_paused_portrait.png', shots, phone.css, dimmed=True)
    page.press(CONTINUE)
    phone.gone(CONTINUE)
    page.frames_later(45)

    # Pieces dropped where they spawn until the board is full: game over, the screen may dim.
    w, h = phone.css
    drop = (w * 0.5, h * 0.85)
    for _ in range(40):
        if page.button(GAME_OVER_MENU):
            break
        page.tap(*drop)
        page.frames_later(8)
    phone.shown(GAME_OVER_MENU)
    check(phone.wake_lock('released') == 'released', 'a game over lets the screen dim')
    page.shot(shots, 'phone_game_over.png')
    # Back to the menu: the interstitial shows; its close button answers after its countdown.
    page.press(GAME_OVER_MENU)
    at = phone.shown(AD_CLOSE, timeout=30)
    page.shot(shots, 'phone_interstitial.png')
    for _ in range(60):
        if not page.button(AD_CLOSE):
            break
        at = page.button(AD_CLOSE) or at
        page.tap(at['x'], at['y'])
        page.frames_later(10)
    check(not page.button(AD_CLOSE), 'the interstitial is closed by a touch on its close button')
    phone.shown(PLAY)

    # The same page installed: the back button is the game's back key and never leaves mid-game.
    hook = b.call('Page.addScriptToEvaluateOnNewDocument', source=STANDALONE)['identifier']
    try:
        page.open('?debug&fixedstep&seed=11')
        mark = b.evaluate('window.pageMark')
        # What the first start and the options chose by touch came through the reload.
        page.frames_later(30)
        stored = json.loads(b.evaluate('localStorage.getItem("blockfall/settings.json")') or '{}')
        chosen = {k: stored.get(k) for k in ('eu_user', 'personalized_ads', 'options_immediate_block_fall',
                                             'selected_blocks')}
        check(chosen == {'eu_user': True, 'personalized_ads': False, 'options_immediate_block_fall': True,
                         'selected_blocks': 1} and not page.button(EU_YES),  # BlockSet2 is set 1
              'the answers, the option and the block set chosen by touch are kept and not asked again (%s)' % chosen)
        check(b.evaluate('history.state && history.state.blockfall') == 'back',
              'installed, the page keeps a history entry for the back button')
        phone.shown(PLAY)
        page.frames_later(20)
        phone.back()
        phone.shown(QUIT_CANCEL)
        check(True, 'back on the main screen asks whether to quit')
        phone.back()
        phone.gone(QUIT_CANCEL)
        page.press(OPTIONS)
        phone.shown(OPTIONS_BACK)
        phone.back()
        phone.gone(OPTIONS_BACK)
        phone.shown(PLAY)
        check(True, 'back on the options goes back to the main screen')
        page.press(PLAY)
        wait_for('a piece', lambda: page.state()['spawns'] >= 1)
        phone.wake_lock('held')
        phone.back()
        phone.shown(CONTINUE)
        check(phone.wake_lock('released') == 'released', 'back in a game pauses it and lets the screen dim')
        phone.back()
        phone.gone(CONTINUE)
        check(phone.wake_lock('held') == 'held', 'back again closes the pause and keeps the screen on')
        for _ in range(3):
            phone.back()
            phone.back()
        still_here = b.evaluate('window.pageMark') == mark and b.evaluate('!window.Module.leftApp')
        check(still_here and b.evaluate('location.pathname') == '/index.html',
              'back presses in a game never leave the app (%d presses)' % b.evaluate('Module.backPresses'))
        # Leave the game, then quit from the main screen: the app ends itself.
        page.press(HUD_BACK)
        page.press('QuitToMainMenuDialog/Panel/LeaveButton')
        phone.shown(PLAY)
        for _ in range(60):  # an interstitial may come first; the back key closes it after its countdown
            if not page.button(AD_CLOSE):
                break
            page.frames_later(10)
            if page.button(AD_CLOSE):
                phone.back()
        phone.back()
        page.press(QUIT, settle=False)
        said = wait_for('the goodbye', lambda: b.evaluate(
            '!document.getElementById("status").classList.contains("hidden") && '
            'document.getElementById("status-text").textContent'))
        check(b.evaluate('Module.leftApp === true && window.closeAsked >= 1') and 'home screen' in said,
              'Quit leaves the installed app: its window is asked to close ("%s")' % said)
        check(b.evaluate('history.state && history.state.blockfall') == 'base',
              'after Quit the next back leaves the app (the page\'s own entry is gone)')
    finally:
        b.call('Page.removeScriptToEvaluateOnNewDocument', identifier=hook)
    phone.size(*PHONE)


def _shot(b, folder, name, css):
    data = b.screenshot(css)
    if folder:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    return read_png(data)

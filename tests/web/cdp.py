"""A small DevTools protocol client for headless Chromium over --remote-debugging-pipe (no
packages), a static server for the page, and a PNG reader for screenshots."""
import base64
import functools
import http.server
import json
import os
import queue
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import zlib


class Server:
    """Serves a folder on 127.0.0.1 on a free port, quietly, from a thread; /blank.html is an
    empty page of the same origin (its local storage, without the game running)."""

    def __init__(self, folder):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm'}

            def do_GET(self):
                if self.path != '/blank.html':
                    return super().do_GET()
                body = b'<!doctype html><title>blank</title><link rel="icon" href="data:,">'
                self.send_response(200)
                self.send_header('Content-Type', 'text/html')
                self.send_header('Content-Length', str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=folder))
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, query=''):
        return 'http://127.0.0.1:%d/index.html%s' % (self.port, query)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One headless Chromium with one page attached; commands wait for their answer."""

    def __init__(self, chromium, width=540, height=960):
        self.profile = tempfile.mkdtemp(prefix='blockfall-chromium-')
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def pipes():  # the browser reads commands on fd 3 and writes answers on fd 4
            # Copies first: a pipe may already sit on 3 or 4, and dup2 onto itself keeps close-on-exec.
            r, w = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.proc = subprocess.Popen(
            [chromium, '--headless=new', '--no-sandbox', '--remote-debugging-pipe', '--no-first-run',
             '--no-default-browser-check', '--disable-extensions', '--disable-background-networking',
             '--mute-audio', '--disable-dev-shm-usage', '--user-data-dir=' + self.profile,
             '--window-size=%d,%d' % (width, height), 'about:blank'],
            preexec_fn=pipes, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._next = 0
        self._answers = {}
        self._cond = threading.Condition()
        self.events = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        targets = self.call('Target.getTargets')['targetInfos']
        page = next(t for t in targets if t['type'] == 'page')
        self.session = self.call('Target.attachToTarget', targetId=page['targetId'], flatten=True)['sessionId']

    def _read(self):
        buf = b''
        while True:
            chunk = os.read(self._from_child, 1 << 16)
            if not chunk:
                with self._cond:
                    self._answers[None] = True  # the browser went away
                    self._cond.notify_all()
                return
            buf += chunk
            while b'\0' in buf:
                raw, buf = buf.split(b'\0', 1)
                msg = json.loads(raw)
                if 'id' in msg:
                    with self._cond:
                        self._answers[msg['id']] = msg
                        self._cond.notify_all()
                else:
                    self.events.put(msg)

    def call(self, method, session=True, timeout=30, **params):
        self._next += 1
        msg = {'id': self._next, 'method': method, 'params': params}
        if session and getattr(self, 'session', None):
            msg['sessionId'] = self.session
        os.write(self._to_child, json.dumps(msg).encode() + b'\0')
        with self._cond:
            if not self._cond.wait_for(lambda: self._next in self._answers or None in self._answers, timeout):
                raise RuntimeError('no answer to ' + method)
            if self._next not in self._answers:
                raise RuntimeError('the browser quit during ' + method)
            answer = self._answers.pop(self._next)
        if 'error' in answer:
            raise RuntimeError('%s: %s' % (method, answer['error']))
        return answer.get('result', {})

    def evaluate(self, expression):
        r = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in r:
            raise RuntimeError('page: %s' % r['exceptionDetails'].get('exception', {}).get('description', r))
        return r['result'].get('value')

    def screenshot(self, css_size=None):
        """A PNG of the page; with css_size (w, h), one pixel a CSS pixel whatever the pixel ratio."""
        if not css_size:
            return base64.b64decode(self.call('Page.captureScreenshot', format='png')['data'])
        ratio = self.evaluate('window.devicePixelRatio') or 1
        clip = {'x': 0, 'y': 0, 'width': css_size[0], 'height': css_size[1], 'scale': 1 / ratio}
        return base64.b64decode(self.call('Page.captureScreenshot', format='png', clip=clip)['data'])

    def close(self):
        try:
            self.call('Browser.close', session=False, timeout=5)
        except RuntimeError:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def wait_for(what, check, timeout=20, step=0.02):
    """Polls check() until it returns something true; the page runs its own frames meanwhile."""
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(step)


def read_png(data):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG, not interlaced."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, 'unexpected PNG format'
            bpp = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows

#!/usr/bin/env python3
"""Serves the browser build's page folder (build/web/page) as a static host should: the .br or
.gz copy of a file when the browser takes it (with its Content-Encoding), the right types
(application/wasm among them), a year's caching for the files named by their content hash and
no-cache for the page and the offline worker, which the browser must ask for again to learn of
a new build. Python's standard library only.

  tools/serve_web.py [FOLDER] [--port 8000] [--bind 127.0.0.1] [--quiet]
"""
import argparse
import http.server
import os
import re
import stat
import sys
import threading
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.woff2': 'font/woff2',
    '.ttf': 'font/ttf',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
}
# The build names a file by the first 12 hex digits of its SHA-256: such a name never changes content.
HASHED = re.compile(r'\.[0-9a-f]{12}\.[a-z0-9]+$')
NAME = re.compile(r'[A-Za-z0-9][A-Za-z0-9._-]{0,127}')
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))  # the smaller first
LONG_CACHE = 'public, max-age=31536000, immutable'


def accepted_encodings(header):
    """The codings of an Accept-Encoding header that are not refused with q=0."""
    out = set()
    for part in (header or '')[:512].split(','):
        coding, _, params = part.strip().partition(';')
        q = 1.0
        for p in params.split(';'):
            key, _, value = p.strip().partition('=')
            if key == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if q > 0:
            out.add(coding.strip().lower())
    return out


def open_regular(path):
    """An open file and its stat, or None: links, folders and pipes are not served."""
    try:
        fd = os.open(path, os.O_RDONLY | getattr(os, 'O_NOFOLLOW', 0) | getattr(os, 'O_NONBLOCK', 0))
    except OSError:
        return None
    st = os.fstat(fd)
    if not stat.S_ISREG(st.st_mode):
        os.close(fd)
        return None
    return os.fdopen(fd, 'rb'), st


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    server_version = 'blockfall-serve'
    timeout = 30  # a client that stops talking loses its connection

    def version_string(self):
        return self.server_version

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def answer(self, body):
        server = self.server
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        name = path[1:] if path.startswith('/') else path
        name = name or 'index.html'
        if name in server.extra:
            kind, data = server.extra[name]
            return self.reply(200, {'Content-Type': kind, 'Cache-Control': 'no-cache'}, data if body else b'', len(data))
        ext = os.path.splitext(name)[1]
        # The folder is flat: a plain name of a known type, never a compressed copy asked for by name.
        if not NAME.fullmatch(name) or ext not in TYPES:
            return self.not_found()
        want = accepted_encodings(self.headers.get('Accept-Encoding'))
        opened, coding = None, None
        for c, suffix in ENCODINGS:
            if c in want and c in server.encodings:
                opened = open_regular(os.path.join(server.folder, name + suffix))
                if opened:
                    coding = c
                    break
        if not opened:
            opened = open_regular(os.path.join(server.folder, name))
        if not opened:
            return self.not_found()
        f, st = opened
        with f:
            headers = {
                'Content-Type': TYPES[ext],
                'Cache-Control': LONG_CACHE if HASHED.search(name) else 'no-cache',
                'Vary': 'Accept-Encoding',
                'ETag': '"%x-%x-%s"' % (st.st_mtime_ns, st.st_size, coding or 'identity'),
                'X-Content-Type-Options': 'nosniff',
            }
            if coding:
                headers['Content-Encoding'] = coding
            if headers['ETag'] in [t.strip() for t in self.headers.get('If-None-Match', '')[:1024].split(',')]:
                return self.reply(304, headers, b'', None)
            if not body:
                return self.reply(200, headers, b'', st.st_size)
            data = f.read(st.st_size)
        self.reply(200, headers, data, len(data))
        server.count(name, coding, len(data))

    def not_found(self):
        data = b'not found\n'
        self.reply(404, {'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache'}, data, len(data))

    def reply(self, code, headers, data, length):
        self.send_response(code)
        for key, value in headers.items():
            self.send_header(key, value)
        if length is not None:
            self.send_header('Content-Length', str(length))
        self.end_headers()
        if data and self.command != 'HEAD':
            self.wfile.write(data)

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            sys.stderr.write('%s %s\n' % (self.log_date_time_string(), fmt % args))


class PageServer(http.server.ThreadingHTTPServer):
    """The server on a thread of its own, for tests and benchmarks: port 0 takes a free one.
    `extra` maps names to (type, bytes) served beside the folder; `sent` counts the bytes of
    the bodies sent, by (name, coding); `encodings` are the copies it may send."""
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, folder, port=0, bind='127.0.0.1', quiet=True, extra=None, encodings=('br', 'gzip')):
        self.folder = os.path.abspath(folder)
        self.encodings = tuple(encodings)
        self.quiet = quiet
        self.extra = dict(extra or {})
        self.sent = {}
        self._lock = threading.Lock()
        super().__init__((bind, port), Handler)
        self.port = self.server_address[1]

    def url(self, query=''):
        return 'http://127.0.0.1:%d/index.html%s' % (self.port, query)

    def count(self, name, coding, n):
        with self._lock:
            key = (name, coding or 'identity')
            self.sent[key] = self.sent.get(key, 0) + n

    def start(self):
        threading.Thread(target=self.serve_forever, daemon=True).start()
        return self

    def stop(self):
        self.shutdown()
        self.server_close()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    p = argparse.ArgumentParser(description='Serves the browser build of Blockfall.')
    p.add_argument('folder', nargs='?', default=os.path.join(root, 'build', 'web', 'page'))
    p.add_argument('--port', type=int, default=8000)
    p.add_argument('--bind', default='127.0.0.1')
    p.add_argument('--quiet', action='store_true')
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.folder, 'index.html')):
        sys.exit('serve_web: no index.html in %s (build it: cmake --build build/web)' % a.folder)
    if not 0 <= a.port <= 65535:
        sys.exit('serve_web: no such port: %d' % a.port)
    server = PageServer(a.folder, a.port, a.bind, a.quiet)
    print('Blockfall in the browser: http://%s:%d/ (Ctrl-C stops the server)' % (a.bind, server.port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())

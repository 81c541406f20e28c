#!/usr/bin/env python3
"""Serves the web build (build/web) on this machine as a host of the game should.

Every answer carries the headers the build wrote in its _headers file (the
page's Content-Security-Policy, with frame-ancestors, which only a header can
carry), files go with their proper types (WebAssembly must be
application/wasm to compile as it streams in), and nothing else is shown: no
folder listings, and neither _headers nor any hidden file. Standard library only.

    scripts/serve.py [--port 8000] [--bind 127.0.0.1] [--directory build/web]

With --port 0 the system picks a free port, and the first line printed says which.
"""
import argparse
import functools
import http.server
import pathlib
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
}


def read_headers(folder):
    """The headers of the "/*" block of folder/_headers, as (name, value) pairs."""
    path = folder / '_headers'
    try:
        lines = path.read_text(encoding='utf-8').splitlines()
    except OSError as e:
        raise SystemExit(f'serve: cannot read {path} ({e.strerror}): run make web first')
    headers, block = [], None
    for line in lines:
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        if not line[0].isspace():
            block = line.strip()
        elif block == '/*' and ':' in line:
            name, value = line.split(':', 1)
            headers.append((name.strip(), value.strip()))
    if not any(name.lower() == 'content-security-policy' for name, _ in headers):
        raise SystemExit(f'serve: {path} sets no Content-Security-Policy for "/*"')
    return headers


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    page_headers = []

    def send_head(self):
        parts = urllib.parse.unquote(self.path.split('?', 1)[0].split('#', 1)[0]).split('/')
        if any(part.startswith(('.', '_')) for part in parts if part):
            self.send_error(404)
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404)
        return None

    def end_headers(self):
        for name, value in self.page_headers:
            self.send_header(name, value)
        # Each reload sees a new build; the service worker keeps the game for offline play.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n', 1)[0])
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--directory', default='build/web', type=pathlib.Path)
    args = parser.parse_args()
    folder = args.directory.resolve()
    Handler.page_headers = read_headers(folder)
    handler = functools.partial(Handler, directory=str(folder))
    try:
        server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    except OSError as e:
        raise SystemExit(f'serve: cannot listen on {args.bind}:{args.port} ({e.strerror})')
    if args.port == 0:
        print(f'serving {folder} at http://{args.bind}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1 as a static host should: each file
in the precompressed form the browser accepts (NAME.br, else NAME.gz, with
its Content-Encoding), the right types, and answers that make the browser
ask again (a "not modified" costs a few hundred bytes) so that a new build
is seen at once.

  web_serve.py DIR PORT
"""
import hashlib
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm", ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json", ".png": "image/png", ".zip": "application/zip",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    names = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            names.add(name.strip().lower())
    return names


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def answer(self, body):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if name.endswith("/"):
            name += "index.html"
        path = os.path.realpath(os.path.join(self.root, name.lstrip("/")))
        if not path.startswith(self.root + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        served, encoding = path, None
        offered = accepted(self.headers.get("Accept-Encoding"))
        for enc, ext in ENCODINGS:
            if enc in offered and os.path.isfile(path + ext):
                served, encoding = path + ext, enc
                break
        with open(served, "rb") as f:
            data = f.read()
        tag = '"%s"' % hashlib.sha256(data).hexdigest()[:20]
        compressible = any(os.path.isfile(path + ext) for _, ext in ENCODINGS)
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", tag)
            if compressible:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if compressible:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body:
            self.wfile.write(data)

    def log_message(self, fmt, *args):
        if os.environ.get("WOOF_SERVE_LOG"):
            super().log_message(fmt, *args)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: web_serve.py DIR PORT")
    Handler.root = os.path.realpath(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), Handler)
    print("Serving the game on http://localhost:%d/ (Ctrl+C stops)" % server.server_address[1],
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

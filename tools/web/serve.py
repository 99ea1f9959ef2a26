#!/usr/bin/env python3
"""Serves the browser build (build/web) the way a static host should: each file as it was
precompressed (FILE.br, else FILE.gz) when the browser accepts that encoding, with the file's own
type, `Content-Encoding`, `Vary: Accept-Encoding` and a length; `index.html` revalidated on every
visit, the rest cached until it changes (by ETag).

    serve.py [--host HOST] [--port PORT] [--quiet] DIR

Prints "serving http://HOST:PORT/" once it listens (port 0 picks a free one).
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import socket
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
}
# Preferred first: Brotli is smaller, gzip is understood everywhere.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 excluded)."""
    out = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            f = f.strip()
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name)
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    quiet = False
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("serve: %s %s\n" % (self.address_string(), fmt % args))

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if full != self.root and not full.startswith(self.root + os.sep):
            return None
        return full

    def do_HEAD(self):
        self.respond(head=True)

    def do_GET(self):
        self.respond(head=False)

    def respond(self, head):
        full = self.resolve()
        if full is None or not os.path.isfile(full) or full.endswith((".br", ".gz")):
            self.send_error(404 if full is not None else 403)
            return
        body_path, encoding = full, None
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in allowed and os.path.isfile(full + suffix):
                body_path, encoding = full + suffix, name
                break
        st = os.stat(body_path)
        etag = '"%s"' % hashlib.sha1(("%s:%d:%d" % (body_path, st.st_size, st.st_mtime_ns)).encode()).hexdigest()[:20]
        ext = os.path.splitext(full)[1]
        headers = {
            "Content-Type": TYPES.get(ext, "application/octet-stream"),
            "Vary": "Accept-Encoding",
            "ETag": etag,
            "Last-Modified": email.utils.formatdate(st.st_mtime, usegmt=True),
            # The page is small and names the files: always asked again. The files keep their
            # names from build to build, so they are revalidated too (a 304 when unchanged).
            "Cache-Control": "no-cache",
            "X-Content-Type-Options": "nosniff",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            for k, v in headers.items():
                self.send_header(k, v)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(st.st_size))
        self.end_headers()
        if head:
            return
        with open(body_path, "rb") as f:
            while True:
                chunk = f.read(1 << 16)
                if not chunk:
                    break
                try:
                    self.wfile.write(chunk)
                except (BrokenPipeError, ConnectionResetError):
                    return


def main():
    ap = argparse.ArgumentParser(description="Serve the browser build with precompressed files.")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--quiet", action="store_true")
    ap.add_argument("dir")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "index.html")):
        sys.exit("serve: %s has no index.html (run zd web first)" % a.dir)
    Handler.root = os.path.realpath(a.dir)
    Handler.quiet = a.quiet
    family = socket.AF_INET6 if ":" in a.host else socket.AF_INET

    class Server(http.server.ThreadingHTTPServer):
        address_family = family
        daemon_threads = True

    server = Server((a.host, a.port), Handler)
    host, port = server.server_address[:2]
    print("serving http://%s:%d/" % (host if ":" not in host else "[%s]" % host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

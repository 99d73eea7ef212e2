#!/usr/bin/env python3
"""Serves the browser build's site folder on this machine: only the files
in that folder (no listing, no sub-folders, nothing else of the build),
each with its type, and the pre-compressed .gz beside a file instead of the
file when the browser takes gzip.

    web_server.py [--port PORT] [--bind ADDRESS] SITE_DIR
"""

import argparse
import hashlib
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}


class SiteHandler(http.server.BaseHTTPRequestHandler):
    site = "."
    quiet = False
    sent = [0]  # body bytes sent, for the tests


    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)

    def file_name(self):
        """The site file the request names, or None."""
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = path.lstrip("/") or "index.html"
        if "/" in name or "\\" in name or name.startswith(".") or name.endswith(".gz"):
            return None
        if os.path.splitext(name)[1] not in TYPES:
            return None
        return name if os.path.isfile(os.path.join(self.site, name)) else None

    def send(self, body):
        name = self.file_name()
        if name is None:
            self.send_error(404, "Not a file of the page")
            return
        path = os.path.join(self.site, name)
        zipped = path + ".gz"
        gzip = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(zipped)
        with open(zipped if gzip else path, "rb") as f:
            data = f.read()
        # A browser that has the file (the page's own load, when the service
        # worker then keeps the files offline) is told so and sent nothing.
        tag = '"' + hashlib.sha256(data).hexdigest()[:20] + ('-gz"' if gzip else '"')
        if tag in self.headers.get("If-None-Match", ""):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("ETag", tag)
        self.send_header("Content-Type", TYPES[os.path.splitext(name)[1]])
        self.send_header("Content-Length", str(len(data)))
        if gzip:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        # Always asked again: a new build is seen at once (the offline copy
        # is the service worker's business).
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            self.wfile.write(data)
            self.sent[0] += len(data)

    def do_GET(self):
        self.send(True)

    def do_HEAD(self):
        self.send(False)


def serve(site, port=0, bind="127.0.0.1", quiet=False):
    """Starts serving in a thread; returns the server (server_address[1] is
    the port, sent[0] the body bytes sent so far)."""
    handler = type("Handler", (SiteHandler,), {"site": os.path.abspath(site), "quiet": quiet,
                                               "sent": [0]})
    server = http.server.ThreadingHTTPServer((bind, port), handler)
    server.sent = handler.sent
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"{args.site} holds no page: build it with scripts/build-web.sh")
    server = serve(args.site, args.port, args.bind)
    print(f"VELDRAKE at http://{args.bind}:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Serves the browser build's site folder on this machine: only the regular
files in that folder (no listing, no sub-folders, no link that leads out of
it, nothing else of the build), each with its type and the headers of the
site's _headers file, and the pre-compressed .gz beside a file instead of
the file when the browser takes gzip. HTTP/1.1 with a bounded pool of
threads; a connection idle for a while is closed.

    web_server.py [--port PORT] [--bind ADDRESS] SITE_DIR
"""

import argparse
import concurrent.futures
import hashlib
import http.server
import os
import socket
import stat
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
HEADERS_FILE = "_headers"  # the headers every file is sent with, as static hosts read them
WORKERS = 32               # connections served at once; more wait in the backlog
BACKLOG = 128
IDLE_SECONDS = 15          # a connection that sends nothing for this long is closed


def read_headers(path):
    """The headers of the "/*" block of a _headers file: indented
    "Name: value" lines under the line "/*"."""
    headers, block = [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if not line[0].isspace():
                block = line.strip()
            elif block == "/*":
                name, _, value = line.strip().partition(":")
                headers.append((name.strip(), value.strip()))
    return headers


def quality(part):
    """The coding and q value of one entry of Accept-Encoding."""
    coding, *params = [p.strip() for p in part.split(";")]
    q = 1.0
    for param in params:
        key, _, value = param.partition("=")
        if key.strip().lower() == "q":
            try:
                q = float(value)
            except ValueError:
                q = 0.0
    return coding.lower(), q


def takes_gzip(accept):
    """Whether an Accept-Encoding header takes gzip: named with q above 0,
    or not named and "*" taken."""
    qualities = dict(quality(part) for part in accept.split(",") if part.strip())
    for coding in ("gzip", "x-gzip", "*"):
        if coding in qualities:
            return qualities[coding] > 0
    return False


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = IDLE_SECONDS
    site = "."
    headers_sent = []  # from the site's _headers
    quiet = False
    sent = [0]  # body bytes sent, for the tests
    answered = []  # (file name or path asked, status, body bytes) of every answer, for the tests

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)

    def log_error(self, text, *args):
        # An idle connection closed is no error.
        if not text.startswith("Request timed out"):
            super().log_error(text, *args)

    def inside(self, name):
        """The path of a regular file that resolves inside the site folder,
        or None."""
        path = os.path.realpath(os.path.join(self.site, name))
        if os.path.dirname(path) != self.site:
            return None
        try:
            return path if stat.S_ISREG(os.stat(path).st_mode) else None
        except OSError:
            return None

    def file_name(self):
        """The site file the request names, or None."""
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = path.lstrip("/") or "index.html"
        if "/" in name or "\\" in name or name.startswith(".") or name.endswith(".gz"):
            return None
        if os.path.splitext(name)[1] not in TYPES:
            return None
        return name if self.inside(name) else None

    def send(self, body):
        name = self.file_name()
        if name is None:
            self.answered.append((self.path, 404, 0))
            self.send_error(404, "Not a file of the page")
            return
        zipped = self.inside(name + ".gz")
        gzip = zipped is not None and takes_gzip(self.headers.get("Accept-Encoding", ""))
        with open(zipped if gzip else self.inside(name), "rb") as f:
            data = f.read()
        # A browser that has the file (the page's own load, when the service
        # worker then keeps the files offline) is told so and sent nothing.
        tag = '"' + hashlib.sha256(data).hexdigest()[:20] + ('-gz"' if gzip else '"')
        if tag in self.headers.get("If-None-Match", ""):
            self.answered.append((name, 304, 0))
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return
        self.answered.append((name, 200, len(data) if body else 0))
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
        for header, value in self.headers_sent:
            self.send_header(header, value)
        self.end_headers()
        if body:
            self.wfile.write(data)
            self.sent[0] += len(data)

    def do_GET(self):
        self.send(True)

    def do_HEAD(self):
        self.send(False)


class PooledServer(http.server.HTTPServer):
    """An HTTP server whose connections are served by a bounded pool of
    threads rather than a thread each."""
    request_queue_size = BACKLOG

    def __init__(self, address, handler, workers=WORKERS):
        super().__init__(address, handler)
        self.pool = concurrent.futures.ThreadPoolExecutor(workers, thread_name_prefix="serve")
        self.open = set()  # the connections being served, closed when the server closes
        self.lock = threading.Lock()

    def process_request(self, request, client_address):
        self.pool.submit(self.serve_connection, request, client_address)

    def serve_connection(self, request, client_address):
        with self.lock:
            self.open.add(request)
        try:
            self.finish_request(request, client_address)
        except Exception:
            self.handle_error(request, client_address)
        finally:
            with self.lock:
                self.open.discard(request)
            self.shutdown_request(request)

    def server_close(self):
        super().server_close()
        with self.lock:
            for request in self.open:
                try:
                    request.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
        self.pool.shutdown(wait=False, cancel_futures=True)


def serve(site, port=0, bind="127.0.0.1", quiet=False, idle=IDLE_SECONDS):
    """Starts serving in a thread; returns the server (server_address[1] is
    the port, sent[0] the body bytes sent so far, answered each answer's
    file, status and body bytes, in order)."""
    site = os.path.realpath(site)
    handler = type("Handler", (SiteHandler,), {
        "site": site, "quiet": quiet, "sent": [0], "answered": [], "timeout": idle,
        "headers_sent": read_headers(os.path.join(site, HEADERS_FILE))})
    server = PooledServer((bind, port), handler)
    server.sent = handler.sent
    server.answered = handler.answered
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    for name in ("index.html", HEADERS_FILE):
        if not os.path.isfile(os.path.join(args.site, name)):
            sys.exit(f"{args.site} holds no {name}: build the page with scripts/build-web.sh")
    server = serve(args.site, args.port, args.bind)
    print(f"VELDRAKE at http://{args.bind}:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()

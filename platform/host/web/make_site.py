#!/usr/bin/env python3
"""Assembles the page a web server needs into one folder (emptied first):
the given files, each compressible one beside its gzip form (for servers
that send a pre-compressed file); the page's build constants (veld-build.js)
and the service worker get the build's version made from the files'
contents, by which the page tells that a worker of a new build is ready;
the page the bytes its loading bar counts and the programs' languages (from
LANGUAGES, a JSON file); the service worker the manifest of the files it
keeps offline, each with its SHA-256, by which it keeps them (every file
given but _headers and the worker, the page's modules among them, as they
are sent: veld-build.js written in).

    make_site.py OUT_DIR LANGUAGES FILE...
"""

import gzip
import hashlib
import json
import os
import shutil
import sys

# Files worth compressing; PNG pictures are compressed already.
COMPRESSED = (".html", ".css", ".js", ".wasm", ".data", ".webmanifest")
WORKER = "veld-sw.js"
BUILD = "veld-build.js"  # what the build writes into the page
LOADED = ("veld.wasm", "veld.data")  # what the page's loading bar counts
HEADERS = "_headers"  # the headers for the server (and static hosts), no file of the page


def gzip_beside(path):
    with open(path, "rb") as f:
        data = f.read()
    # No name or time in the header: the same build gives the same bytes.
    with open(path + ".gz", "wb") as out:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out, mtime=0) as z:
            z.write(data)


def version(out, names):
    digest = hashlib.sha256()
    for name in sorted(names):
        with open(os.path.join(out, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    return digest.hexdigest()[:16]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def write_worker(out, names, build):
    path = os.path.join(out, WORKER)
    with open(path) as f:
        text = f.read()
    kept = sorted(n for n in names if n not in (WORKER, HEADERS))
    manifest = json.dumps({n: sha256(os.path.join(out, n)) for n in kept}, indent=2)
    text = text.replace("'@VERSION@'", f"'{build}'").replace("'@MANIFEST@'", manifest)
    with open(path, "w") as f:
        f.write(text)


def write_build(out, build, languages):
    total = sum(os.path.getsize(os.path.join(out, n)) for n in LOADED)
    path = os.path.join(out, BUILD)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("'@LOAD_BYTES@'", str(total)).replace("'@VERSION@'", f"'{build}'")
    for key in ("LANGUAGES", "OTHER_LANGUAGE"):
        text = text.replace(f"'@{key}@'", json.dumps(languages[key], ensure_ascii=False))
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(out, languages, files):
    with open(languages, encoding="utf-8") as f:
        languages = json.load(f)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    names = []
    for path in files:
        name = os.path.basename(path)
        shutil.copyfile(path, os.path.join(out, name))
        names.append(name)
    build = version(out, names)  # of every file as it came, templates included
    write_build(out, build, languages)
    write_worker(out, names, build)
    for name in names:
        if name.endswith(COMPRESSED):
            gzip_beside(os.path.join(out, name))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))

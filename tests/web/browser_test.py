#!/usr/bin/env python3
"""The browser build in a real browser: builds the page, serves its site
folder on 127.0.0.1 with the project's own server, drives headless Chromium
through the DevTools protocol and checks, in one run:

- serving: only the page's files, pre-compressed with their types, and the
  bytes a first visit costs (reported); the page's Content-Security-Policy,
  under which it runs with no violation;
- the start overlay, the loading bar (on a slow network) and keys pressed
  while it loads, which count once the programs run;
- which keys the page keeps from the browser (the game's) and which it
  leaves (F5, Tab, Esc, F1, F12: Tab moves the focus);
- the sine and cosine tables and the title's texts against the native
  build; SPACE, the floor's tune, the arrows, F10's 4:3 picture;
- animation frames withheld while the page shows: the title still turns;
- the page's own frame timing and the CPU of all of Chromium's processes
  on the title, in play, paused, in the settings dialog and hidden, and
  beside the title's what a bare canvas page of its size costs;
- a hidden tab for 30 s during play: not one frame, the same screen (the
  player's health with it), and the "continue" overlay when it is back;
  lost focus: the same overlay;
- settings surviving a reload; a broken stored VELDRAKE.CFG ending in the
  native build's exact error, and the page's reset of the settings;
- the language: the browser's until the player chooses with the switch,
  then the choice, kept in the browser's storage;
- the farewell and a fatal error, on the canvas in the game's font and in
  the page's text;
- play without Web Audio, on the timer; no deprecation warning;
- 1366 x 768 and 390 x 844 screens filled; at 1366 x 768, where a game
  pixel is 1.82 screen pixels, under 3 % of the title's pixels blends of
  two game colours (on a screenshot, in both drawings); touch controls that
  start the title, change the settings and walk while held; a game
  controller;
- demos: the page's "Save demo" in play and after the farewell downloads
  a demo that the native veld-run plays back with every checksum equal; a
  demo recorded natively (title, play, the settings dialog) plays in the
  page to its end with the player's keys ignored and the stored settings
  untouched; Esc stops a playback; a cut-short file and a changed
  checksum show the native build's one-line error;
- the replays of tests/replays in the browser's WebAssembly, checkpoint by
  checkpoint as the native build recorded them;
- the offline copy: a first visit fetches each file once in full; a new
  build with one line of index.html changed costs only that file, the
  build's version and the service worker, the page says a new version is
  ready, and its button reloads into it; a reload with the server stopped
  still plays;
- no errors logged by the page.

Exit status 77 (a skip for CTest) only when no browser or compiler can be
installed here."""

import argparse
import base64
import contextlib
import functools
import gzip
import hashlib
import http.client
import http.server
import json
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "scripts"))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import devtools  # noqa: E402
from png_rows import png_rows  # noqa: E402
import web_server  # noqa: E402

SKIP = 77
WIDTH, HEIGHT = 640, 400
# Text rows 6 to 24 hold the title's texts; each row is 16 pixels high.
TEXT_TOP, TEXT_BOTTOM = 5 * 16, 24 * 16
# The browser prefers Japanese, so the page plays the original Japanese texts
# the checks read (PANELS, DIALOG, the farewell ...); check_language varies it.
BROWSER_LANGUAGES = "ja-JP,ja"
FLOOR_ONE = "ＦＬＯＯＲ：１"
PANELS = "操作キー"  # the key-help panel's title: play has begun
DIALOG = "<<<< 設定変更 >>>>"
TITLE = "Hit [SPACE] to START"
# What a first visit cost before this page was a finished web game: the four
# files, uncompressed, as the plain server sent them.
BYTES_BEFORE = 1_646_922
# The site folder holds exactly these (and a .gz beside each compressible):
# the page's scripts are the veld-*.js of its source folder.
WEB_SOURCE = os.path.join(ROOT, "platform", "host", "web")
PAGE_SCRIPTS = {n for n in os.listdir(WEB_SOURCE) if re.fullmatch(r"veld-.+\.js", n)}
SITE_FILES = {"index.html", "veld.css", "veld.js", "veld.wasm", "veld.data", "veld.webmanifest",
              "veld-192.png", "veld-384.png", "guide-en.png", "guide-ja.png", "_headers"} | PAGE_SCRIPTS
SERVER_IDLE_SECONDS = 2  # the test's server closes idle connections sooner


class Failure(Exception):
    pass


REPORT = []


def log(text):
    print(text, flush=True)
    REPORT.append(text)


# --- What the test needs installed ------------------------------------------

def can_install():
    if os.geteuid() == 0:
        return True
    return shutil.which("sudo") is not None and subprocess.run(
        ["sudo", "-n", "true"], capture_output=True).returncode == 0


def install(packages):
    sudo = [] if os.geteuid() == 0 else ["sudo", "-n"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + packages,
                   check=True, env=env, stdout=subprocess.DEVNULL)


def ensure_tools():
    """Chromium and emscripten, installed from Debian's packages when missing."""
    missing = [p for p, tool in (("chromium", "chromium"), ("emscripten", "emcc"),
                                 ("node-acorn", "acorn")) if shutil.which(tool) is None]
    if not missing:
        return True
    if not can_install():
        log(f"SKIPPED: the browser test needs {', '.join(missing)} (Debian packages), and "
            "this user cannot install packages (no root, no password-less sudo).")
        return False
    log(f"installing {' '.join(missing)}")
    start = time.monotonic()
    try:
        install(missing)
    except subprocess.CalledProcessError as error:
        # CI must run the test; elsewhere a machine without the packages'
        # sources only cannot run it.
        if os.environ.get("CI"):
            raise Failure(f"installing {' '.join(missing)} failed: {error}")
        log(f"SKIPPED: installing {' '.join(missing)} failed ({error}).")
        return False
    log(f"installed in {time.monotonic() - start:.0f} s")
    return True


def build(native, web):
    start = time.monotonic()
    subprocess.run([os.path.join(ROOT, "scripts", "build-web.sh"), native, web], check=True,
                   stdout=subprocess.DEVNULL)
    log(f"web build: {time.monotonic() - start:.1f} s")
    site = os.path.join(web, "site")
    sizes = {n: os.path.getsize(os.path.join(site, n)) for n in ("veld.wasm", "veld.js", "veld.data")}
    zipped = {n: os.path.getsize(os.path.join(site, n + ".gz")) for n in sizes}
    log("module: " + ", ".join(f"{n} {sizes[n]} bytes ({zipped[n]} gzipped)" for n in sizes))
    return site


def check_site_folder(site):
    """Only what a web server needs: the page's files and their gzip forms."""
    names = set(os.listdir(site))
    plain = {n for n in names if not n.endswith(".gz")}
    if plain != SITE_FILES:
        raise Failure(f"the site folder holds {sorted(plain ^ SITE_FILES)} unlike the page's files")
    for name in names - plain:
        with open(os.path.join(site, name), "rb") as z, open(os.path.join(site, name[:-3]), "rb") as f:
            if zlib.decompress(z.read(), 31) != f.read():
                raise Failure(f"{name} is not {name[:-3]} compressed")
    log(f"site folder: {len(plain)} files, {len(names) - len(plain)} with a gzip form beside them")


# --- Pictures ---------------------------------------------------------------

def read_png_rgb(path):
    """The pixels of an 8-bit RGB or RGBA PNG without interlacing, as RGB bytes."""
    try:
        width, bpp, rows = png_rows(path)
    except ValueError as error:
        raise Failure(str(error))
    rgb = bytearray()
    for line in rows:
        for x in range(width):
            rgb += line[x * bpp:x * bpp + 3]
    return width, len(rows), bytes(rgb)


def text_pixels(rgb, stride):
    """Where the text rows show one of the text layer's bright colours (each
    channel 0 or 255, not black): the spinning panels never use them."""
    found = {}
    for y in range(TEXT_TOP, TEXT_BOTTOM):
        for x in range(WIDTH):
            i = (y * WIDTH + x) * stride
            r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
            if r in (0, 255) and g in (0, 255) and b in (0, 255) and (r or g or b):
                found[(x, y)] = (r, g, b)
    return found


def reference_title(native, folder):
    path = os.path.join(folder, "title.png")
    # In Japanese, as the page plays unless told otherwise.
    subprocess.run([os.path.join(native, "game", "veld-run"), "--lang", "ja", "--shot", f"0.5={path}",
                    "--until", "0.6", "VELDOPEN"], check=True, capture_output=True, timeout=60)
    width, height, rgb = read_png_rgb(path)
    if (width, height) != (WIDTH, HEIGHT):
        raise Failure("the headless picture is not 640 x 400")
    return text_pixels(rgb, 3)


# --- The browser ------------------------------------------------------------

def start_browser(profile):
    args = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-default-browser-check", "--mute-audio", "--autoplay-policy=no-user-gesture-required", f"--user-data-dir={profile}",
            "--remote-debugging-port=0", "--window-size=1400,1000",
            f"--accept-lang={BROWSER_LANGUAGES}", "about:blank"]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")  # the sandbox refuses to run as root
    browser = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    end = time.monotonic() + 60
    while time.monotonic() < end:
        if os.path.exists(port_file):
            lines = open(port_file).read().split()
            if lines:
                return browser, int(lines[0])
        if browser.poll() is not None:
            raise Failure("the browser exited at start")
        time.sleep(0.1)
    raise Failure("the browser opened no DevTools port")


def open_page(port):
    end = time.monotonic() + 30
    while time.monotonic() < end:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as r:
            targets = [t for t in json.load(r) if t.get("type") == "page"]
        if targets:
            return devtools.Page(targets[0]["webSocketDebuggerUrl"]), targets[0]["id"]
        time.sleep(0.2)
    raise Failure("the browser shows no page")


def open_browser_target(port):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version") as r:
        return devtools.Page(json.load(r)["webSocketDebuggerUrl"])


class Cpu:
    """The CPU time of the browser and every process it started, from /proc:
    the figure a user's machine pays, not only the page's main thread. Each
    share is also split by the kind of process (the page's renderer, the
    GPU process that composites the picture, the browser itself …)."""

    def __init__(self, browser):
        self.root = browser.pid
        self.tick = os.sysconf("SC_CLK_TCK")
        self.parts = {}

    @staticmethod
    def kind(pid):
        try:
            with open(f"/proc/{pid}/cmdline") as f:
                words = f.read().replace("\0", " ").split()
        except OSError:
            return "browser"
        kind = next((w.split("=", 1)[1] for w in words if w.startswith("--type=")), "browser")
        sub = next((w.split("=", 1)[1] for w in words if w.startswith("--utility-sub-type=")), "")
        return f"{kind} {sub.split('.')[-1]}" if sub else kind

    def tree(self):
        """Seconds of CPU so far by kind of process."""
        children, stats = {}, {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                    stats[int(entry)] = int(fields[11]) + int(fields[12])
                    children.setdefault(int(fields[1]), []).append(int(entry))
                except OSError:
                    continue
        times, todo = {}, [self.root]
        while todo:
            pid = todo.pop()
            if pid in stats:
                kind = self.kind(pid)
                times[kind] = times.get(kind, 0) + stats[pid] / self.tick
            todo.extend(children.get(pid, []))
        return times

    def share(self, seconds):
        """The share of one core used over the next `seconds`."""
        before, start = self.tree(), time.monotonic()
        time.sleep(seconds)
        after, spent = self.tree(), time.monotonic() - start
        self.parts = {k: (v - before.get(k, 0)) / spent for k, v in after.items()}
        return sum(self.parts.values())

    def split(self):
        """The last share by kind of process, largest first."""
        parts = sorted(self.parts.items(), key=lambda kv: -kv[1])
        return ", ".join(f"{k} {100 * v:.1f}" for k, v in parts if v >= 0.0005)


# --- The page ---------------------------------------------------------------

def shows(needle, present=True):
    return f"{'' if present else '!'}veldTest.text().includes({json.dumps(needle)})"


def wait_text(page, needle, timeout, what):
    if not page.wait_for(shows(needle), timeout, poll=0.01):
        raise Failure(f"{what} did not show ({needle!r} not on the text layer); it shows:\n"
                      + page.evaluate("veldTest.text()"))


def wait_ready(page, timeout=60):
    if not page.wait_for("!window.veldOld && typeof veldTest !== 'undefined' && veldTest.phase.running && "
                         "veldTest.costs.frames > 0", timeout, poll=0.05):
        raise Failure("the page did not start the title")


def navigate(page, url):
    page.evaluate("window.veldOld = true")
    page.call("Page.navigate", url=url)
    wait_ready(page)


def reload(page, hard=True):
    """Reloads and waits for the new page's title (not the old page's). A
    hard reload, as Shift+F5, passes by the caches and the service worker."""
    page.evaluate("window.veldOld = true")
    page.call("Page.reload", ignoreCache=hard)
    wait_ready(page)


def settings(page, where):
    return page.evaluate(f"FS.readFile({json.dumps(where)}, {{encoding: 'utf8'}})"
                         ".trim().split(/\\s+/).map(Number)")


def page_costs(page):
    """The page's main-thread costs since the last call: the module's wakes,
    the audio's fills and the animation frames that drew, each as times a
    second and the milliseconds a second they took."""
    c = page.evaluate("veldTest.costs.costStats()")
    page_costs.last = c
    return (f"module woken {c['wakes']:.0f}/s ({c['wakeMs']:.2f} ms/s), audio fills "
            f"{c['fills']:.0f}/s ({c['fillMs']:.2f} ms/s), draws {c['draws']:.0f}/s "
            f"({c['drawMs']:.2f} ms/s)")


def frame_figures(page, what, seconds, cpu=None):
    page.evaluate("veldTest.costs.frameStats()")
    page_costs(page)
    share = cpu.share(seconds) if cpu else None
    if not cpu:
        time.sleep(seconds)
    stats = page.evaluate("veldTest.costs.frameStats()")
    if not stats or stats["frames"] < 10:
        raise Failure(f"{what}: too few frames shown ({stats})")
    work, interval = stats["work"], stats["interval"]
    costs = page_costs(page)
    # The work figure is the module's own clock over its wakes since the last
    # frame, plus the draw; the page's clock also sees the rewinding and
    # unwinding around each wake and the audio's fills between frames.
    c = page_costs.last
    whole = (c["wakeMs"] + c["fillMs"] + c["drawMs"]) / (stats["frames"] / seconds)
    log(f"frames of {what}: {stats['frames']} in {seconds} s; work median {work['median']:.2f} ms, "
        f"slowest {work['slowest']:.2f} ms (the page's main thread, all of it: {whole:.2f} ms a "
        f"frame); interval median {interval['median']:.2f} ms, "
        f"slowest {interval['slowest']:.2f} ms"
        + (f"; Chromium's processes {100 * share:.1f} % of a core ({cpu.split()})" if cpu else "")
        + f"; {costs}")
    return stats, share


def watch_title_boxes(page):
    """Notes the rectangles the module hands the page from now on."""
    page.evaluate("window.testBoxes = []; (() => { const present = veldTest.page.present; "
                  "veldTest.page.present = (p, x, y, w, h) => { testBoxes.push([w, h]); "
                  "present(p, x, y, w, h); }; })()")


def title_box(page):
    """The median width and height of the rectangles handed over."""
    boxes = page.evaluate("testBoxes")
    if not boxes:
        raise Failure("the title handed the page no picture")
    median = lambda i: sorted(b[i] for b in boxes)[len(boxes) // 2]
    return median(0), median(1)


def check_canvas_floor(page, tests_base, box, shown, cpu, title_share):
    """What Chromium spends on a bare page that puts a rectangle of the
    title's size into a canvas of the game's size at every animation frame:
    the part of the title's figure that is the browser's own."""
    width, height = shown
    url = f"{tests_base}/canvas_floor.html?css={width:g},{height:g}&box={box[0]},{box[1]}"
    page.call("Page.navigate", url=url)
    if not page.wait_for("typeof floorFrames === 'function' && floorFrames() > 30", 20, poll=0.1):
        raise Failure("the bare canvas page did not draw")
    share = cpu.share(4)
    log(f"a bare canvas page putting {box[0]} x {box[1]} pixels at every frame, shown at "
        f"{width:g} x {height:g}: Chromium's processes {100 * share:.1f} % of a core "
        f"({cpu.split()}); the title took {100 * title_share:.1f} %")


def check_withheld_frames(page):
    """A browser may stop sending animation frames to a page that still
    shows; a module waiting for its refresh's frame is then woken late by
    the page's watch, so the title keeps turning, slowly. The frames asked
    for meanwhile are handed on once they come again."""
    page.evaluate("window.heldFrames = []; window.realFrame = window.requestAnimationFrame; "
                  "window.requestAnimationFrame = function(f) { heldFrames.push(f); return 1; }; "
                  "veldTest.costs.frameStats()")
    time.sleep(2)
    stats = page.evaluate("veldTest.costs.frameStats()")
    page.evaluate("window.requestAnimationFrame = window.realFrame; "
                  "heldFrames.forEach(function(f) { realFrame(f); })")
    if stats["frames"] < 3:
        raise Failure(f"without animation frames the title stood still ({stats['frames']} frames in 2 s)")
    # The watch alone gives two to four frames a second; a busy machine may
    # give the page far fewer than 60.
    time.sleep(0.5)
    page.evaluate("veldTest.costs.frameStats()")
    time.sleep(1)
    again = page.evaluate("veldTest.costs.frameStats()")["frames"]
    if again < 10:
        raise Failure(f"the title did not turn at speed once the frames came again ({again} in 1 s)")
    log(f"no animation frames for 2 s: the title still turned ({stats['frames']} frames), "
        f"and {again} frames in the second after they came again")


def check_audio_rests(page, what):
    """The sound has started, but with nothing to play the audio context is
    suspended: a worklet rendering silence costs a few per cent of a core."""
    if not page.wait_for("veldTest.sound.heard && veldTest.sound.state === 'suspended'", 2):
        state = page.evaluate("[veldTest.sound.heard, veldTest.sound.state]")
        raise Failure(f"{what}: the audio does not rest (sound heard, audio state: {state})")


def cpu_figure(page, cpu, what, seconds, limit):
    """Reports the CPU of a still state; a generous bound catches a page
    that spins again."""
    page_costs(page)
    share = cpu.share(seconds)
    log(f"CPU {what}: Chromium's processes {100 * share:.1f} % of a core over {seconds} s "
        f"({cpu.split()}); {page_costs(page)}")
    if share > limit:
        raise Failure(f"{what}: Chromium used {100 * share:.1f} % of a core, above {100 * limit:.0f} %")
    return share


def start_game(page):
    """SPACE on the title; the floor's start screen shows its title alone,
    and the drop into the maze ends with the status panels."""
    page.char_key(" ")
    alone = f"{shows(FLOOR_ONE)} && {shows(PANELS, False)}"
    if not page.wait_for(alone, 20, poll=0.005):
        raise Failure("the first floor's title did not show; the text layer shows:\n"
                      + page.evaluate("veldTest.text()"))
    log("SPACE started the game: the first floor's title shows")
    wait_text(page, PANELS, 10, "the play screen's panels")


def press_until(page, key, expression, what, tries=10, press=None, wait=1.0):
    """Presses key until the expression holds. The game drops keys that come
    while it discards the keyboard buffer (after every frame, before every
    question), as a player's key repeat would make up for."""
    for _ in range(tries):
        time.sleep(0.1)
        (press or page.char_key)(key)
        if page.wait_for(expression, wait):
            return
    raise Failure(f"{what} did not show; the text layer shows:\n" + page.evaluate("veldTest.text()"))


def open_settings(page):
    press_until(page, "s", shows(DIALOG), "the settings dialog")


SETTINGS_STEPS = (shows("キー操作方法"), shows("動作速度選択"), shows(DIALOG, present=False))


def answer_settings(page, answers, press=None):
    """The wall style, the key mode and the speed, each page after the last."""
    for key, step in zip(answers, SETTINGS_STEPS):
        press_until(page, key, step, f"the settings dialog's step after {key!r}", press=press)


CANVAS_PIXELS = """(() => {
  const c = veldTest.display.canvas, d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  return btoa(s);
})()"""

CANVAS_HASH = """(() => {
  const c = veldTest.display.canvas, d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let h = 2166136261;
  for (let i = 0; i < d.length; i += 4) h = Math.imul(h ^ d[i] ^ (d[i + 1] << 8) ^ (d[i + 2] << 16), 16777619);
  return h >>> 0;
})()"""


# The module's last composed picture (what the canvas shows at its next
# animation frame, which a hidden page does not have).
PICTURE_HASH = CANVAS_HASH.replace(
    "const c = veldTest.display.canvas, d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;",
    "const d = veldTest.display.picture().data;")


def check_title_texts(page, reference):
    size = page.evaluate("[veldTest.display.canvas.width, veldTest.display.canvas.height]")
    if size != [WIDTH, HEIGHT]:
        raise Failure(f"the canvas holds {size}, not the picture's 640 x 400 at this size")
    shown = text_pixels(base64.b64decode(page.evaluate(CANVAS_PIXELS)), 4)
    if not reference:
        raise Failure("the headless title shows no text")
    missing = [p for p in reference if shown.get(p) != reference[p]]
    extra = [p for p in shown if p not in reference]
    if missing or extra:
        raise Failure(f"the title's texts differ from the headless picture: {len(missing)} text "
                      f"pixels missing or wrong, {len(extra)} extra (of {len(reference)}); "
                      f"first: {(missing + extra)[:5]}")
    log(f"title texts: all {len(reference)} text pixels as in the headless picture")


def turn_right(page, tries=5):
    """The right arrow, until the view turns (the game drops keys that come
    while it empties the key buffer after a frame)."""
    before = page.evaluate(CANVAS_HASH)
    for _ in range(tries):
        page.key("ArrowRight", "ArrowRight", 39)
        time.sleep(0.3)
        if page.evaluate(CANVAS_HASH) != before:
            return
    raise Failure("the right arrow did not turn the view")


def check_trig_tables(page):
    with open(os.path.join(ROOT, "tests", "data", "trig_tables.digest")) as f:
        want = f.read().strip()
    got = page.evaluate("veldTest.trigDigest()")
    if got != want:
        raise Failure(f"the sine and cosine tables differ from the native build's: "
                      f"digest {got}, not {want}")
    log(f"sine and cosine tables: digest {got}, as in the native build")


def picture_box(page):
    return page.evaluate("(() => { const r = veldTest.display.canvas.getBoundingClientRect(); "
                         "return [r.width, r.height, innerWidth, innerHeight]; })()")


def check_aspect_toggle(page):
    page.key("F10", "F10", 121)
    w, h, _, _ = picture_box(page)
    if abs(w * 3 - h * 4) > 4:
        raise Failure(f"F10 did not give the 4:3 picture: it is {w} x {h}")
    page.key("F10", "F10", 121)
    bw, bh, _, _ = picture_box(page)
    if abs(bw * 5 - bh * 8) > 4:
        raise Failure(f"F10 again did not give back the 16:10 picture: {bw} x {bh}")
    log(f"F10: the 4:3 picture ({w:.0f} x {h:.0f}) and back ({bw:.0f} x {bh:.0f})")


# --- Serving and loading ----------------------------------------------------

def fetch(url, gzip=True):
    accept = gzip if isinstance(gzip, str) else "gzip" if gzip else None
    request = urllib.request.Request(url, headers={"Accept-Encoding": accept} if accept else {})
    try:
        with urllib.request.urlopen(request) as r:
            return r.status, dict(r.headers), r.read()
    except urllib.error.HTTPError as error:
        return error.code, dict(error.headers), b""


def check_serving(base, site):
    """The page's files with their types, gzip where taken; nothing else."""
    types = {"index.html": "text/html", "veld.js": "text/javascript", "veld.wasm": "application/wasm",
             "veld.webmanifest": "application/manifest+json", "veld-192.png": "image/png"}
    for name, kind in types.items():
        status, headers, body = fetch(f"{base}/{name}")
        zipped = headers.get("Content-Encoding") == "gzip"
        with open(os.path.join(site, name), "rb") as f:
            want = f.read()
        if status != 200 or not headers.get("Content-Type", "").startswith(kind) or \
                (zlib.decompress(body, 31) if zipped else body) != want or (zipped == name.endswith(".png")):
            raise Failure(f"{name}: served {status} {headers.get('Content-Type')} "
                          f"{headers.get('Content-Encoding')}, not the file as {kind}")
    status, headers, body = fetch(f"{base}/veld.wasm", gzip=False)
    if headers.get("Content-Encoding") or len(body) != os.path.getsize(os.path.join(site, "veld.wasm")):
        raise Failure("a browser that takes no gzip does not get the plain module")
    for name in ("CMakeCache.txt", "build.ninja", ".ninja_log", "game/VELDRAKE.CFG",
                 "../CMakeCache.txt", "%2e%2e/CMakeCache.txt", "veld.wasm.gz", "test/replay.html", "_headers"):
        status, _, _ = fetch(f"{base}/{name}")
        if status != 404:
            raise Failure(f"the server sends {name} ({status}): only the page's files are its")
    check_links_out(base, site)
    check_accept_encoding(base)
    check_site_headers(base, site)
    check_connections(base)
    log("serving: the page's files with their types, gzip where taken, nothing of the build")


def check_links_out(base, site):
    """A link in the site folder to a file outside it is not served."""
    outside = os.path.join(os.path.dirname(site), "outside.html")
    with open(outside, "w") as f:
        f.write("<p>not of the page</p>")
    links = {"passwd.html": "/etc/passwd", "outside.html": outside}
    try:
        for name, target in links.items():
            os.symlink(target, os.path.join(site, name))
        served = [name for name in links if fetch(f"{base}/{name}")[0] != 404]
    finally:
        for name in links:
            os.remove(os.path.join(site, name))
        os.remove(outside)
    if served:
        raise Failure(f"the server follows links out of the site folder: {served}")


ACCEPT_ENCODINGS = [  # Accept-Encoding, gzip sent
    ("gzip", True), ("gzip;q=0", False), ("gzip; q=0.5, br", True), ("identity", False),
    ("*", True), ("*;q=0", False), ("gzip;q=0, *", False), ("deflate, *;q=0.1", True),
]


def check_accept_encoding(base):
    wrong = [(accept, zipped) for accept, zipped in ACCEPT_ENCODINGS
             if (fetch(f"{base}/veld.css", accept)[1].get("Content-Encoding") == "gzip") != zipped]
    if wrong:
        raise Failure(f"Accept-Encoding not honoured (header, gzip wanted): {wrong}")


def site_headers(site):
    with open(os.path.join(site, "_headers")) as f:
        return dict(line.strip().split(": ", 1) for line in f if line.startswith(" "))


def check_site_headers(base, site):
    """Every file carries the headers of _headers (no framing, no referrer,
    no powers the page does not use), and the README's nginx lines say
    the same."""
    wanted = site_headers(site)
    for part in ("frame-ancestors 'none'", "DENY", "Referrer-Policy", "Permissions-Policy"):
        if part not in str(wanted):
            raise Failure(f"_headers lacks {part}: {wanted}")
    for name in ("index.html", "veld.wasm", "veld-192.png"):
        headers = fetch(f"{base}/{name}")[1]
        missing = {k: v for k, v in wanted.items() if headers.get(k) != v}
        if missing:
            raise Failure(f"{name} is sent without {missing}")
    with open(os.path.join(ROOT, "README.md")) as f:
        nginx = dict(re.findall(r'add_header ([\w-]+) "(.*)" always;', f.read()))
    if nginx != wanted:
        raise Failure(f"the README's nginx headers {nginx} are not those of _headers {wanted}")


def check_connections(base):
    """HTTP/1.1 with connections kept for the next request, and an idle
    connection closed after the server's idle time."""
    host, port = base.split("//")[1].split(":")
    connection = http.client.HTTPConnection(host, int(port), timeout=10)
    versions = []
    for name in ("index.html", "veld.css"):
        connection.request("GET", "/" + name)
        response = connection.getresponse()
        response.read()
        versions.append(response.version)
    kept = connection.sock is not None
    connection.close()
    if versions != [11, 11] or not kept:
        raise Failure(f"the server speaks HTTP {versions} and kept the connection: {kept}")
    idle = socket.create_connection((host, int(port)), timeout=10)
    start = time.monotonic()
    try:
        closed = idle.recv(1) == b""
    except socket.timeout:
        closed = False
    waited = time.monotonic() - start
    idle.close()
    if not closed or waited > SERVER_IDLE_SECONDS + 2:
        raise Failure(f"an idle connection was not closed ({waited:.1f} s)")


def check_policy(page, site):
    policy = page.evaluate("document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
    for part in ("default-src 'none'", "script-src 'self' 'wasm-unsafe-eval'", "worker-src 'self'"):
        if part not in policy:
            raise Failure(f"the page's Content-Security-Policy lacks {part!r}: {policy}")
    violations = page.evaluate("window.veldViolations")
    if violations:
        raise Failure(f"the page broke its own security policy: {violations}")
    with open(os.path.join(site, "index.html")) as f:
        html = f.read()
    if re.search(r"<script(?![^>]*\bsrc=)|<style|\sstyle=|\son[a-z]+=", html):
        raise Failure("index.html has inline script or style")
    log(f"security policy: {policy}; no violation")


def check_start_overlay(page):
    state = page.evaluate("[document.getElementById('overlay').className, "
                          "document.getElementById('overlay-title').textContent, "
                          "document.getElementById('sound').textContent]")
    if "shown" not in state[0] or "Click or press a key" not in state[1]:
        raise Failure(f"no start overlay before the first input: {state}")
    if "first key press or click" not in state[2]:
        raise Failure(f"before the first key the page does not say when sound starts: {state[2]!r}")
    log(f"start overlay: {state[1]!r}; {state[2]!r}")


@contextlib.contextmanager
def slow_network(page, latency, down, up):
    """A slow network for what the block loads, all of it from the server:
    past the service worker and the browser's cache (which may or may not
    hold the module from the loads before)."""
    page.call("Network.enable")
    page.call("Network.setBypassServiceWorker", bypass=True)
    page.call("Network.setCacheDisabled", cacheDisabled=True)
    page.call("Network.emulateNetworkConditions", offline=False, latency=latency,
              downloadThroughput=down, uploadThroughput=up)
    try:
        yield
    finally:
        page.call("Network.emulateNetworkConditions", offline=False, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)
        page.call("Network.setBypassServiceWorker", bypass=False)
        page.call("Network.setCacheDisabled", cacheDisabled=False)


def check_slow_load(page, url, site):
    """On a slow network the loading bar counts up in the bytes sent (the
    gzip forms), stays through SPACE pressed while the module loads, and
    that SPACE starts the game once the title runs."""
    with slow_network(page, latency=20, down=300_000, up=300_000):
        page.evaluate("window.veldOld = true")
        page.call("Page.navigate", url=url)
        seen = page.wait_for("typeof veldTest !== 'undefined' && !window.veldOld && !veldTest.phase.running && "
                             "document.getElementById('progress').value > 0 && "
                             "/ of .* KB/.test(document.getElementById('loading-text').textContent) && "
                             "[document.getElementById('progress').value, document.getElementById('progress').max, "
                             "document.getElementById('loading-text').textContent]", 30, poll=0.02)
        if not seen or seen[0] >= seen[1]:
            raise Failure(f"no loading bar counting up while the module loads: {seen}")
        sent = sum(os.path.getsize(os.path.join(site, n)) for n in ("veld.wasm.gz", "veld.data.gz"))
        told = int(re.search(r"of (\d+) KB", seen[2]).group(1))
        if abs(told - sent / 1024) > 1:
            raise Failure(f"the loading bar tells {told} KB, not the {sent} bytes sent: {seen[2]!r}")
        page.char_key(" ")
        held = page.evaluate("[veldTest.phase.running, document.getElementById('overlay').className, "
                             "document.getElementById('loading').hidden]")
        if not held[0] and ("shown" not in held[1] or held[2]):
            raise Failure(f"SPACE during the load hid the loading bar (overlay {held[1]!r}, "
                          f"loading hidden: {held[2]})")
    if not page.wait_for(shows(FLOOR_ONE), 30, poll=0.05):
        raise Failure("SPACE pressed while the page loaded did not start the game")
    log(f"loading bar: {seen[2]!r} ({seen[0]} of {seen[1]} bytes); SPACE pressed meanwhile "
        "started the game")


KEYS = [  # key, code, virtual key code, text, kept from the browser
    ("F5", "F5", 116, None, False),
    ("F1", "F1", 112, None, False),
    ("F12", "F12", 123, None, False),
    ("Escape", "Escape", 27, None, False),
    ("Tab", "Tab", 9, None, False),
    ("8", "Numpad8", 104, "8", True),
    ("ArrowLeft", "ArrowLeft", 37, None, True),
    ("x", "KeyX", 88, "x", True),
    ("7", "Digit7", 55, "7", True),
    ("F10", "F10", 121, None, True),
]


def check_kept_keys(page):
    """The game's keys are kept from the browser, every other key is the
    browser's: F5 reloads, Tab moves the focus."""
    page.evaluate("window.keyLog = []; window.addEventListener('keydown', "
                  "e => keyLog.push([e.key, e.defaultPrevented])); document.body.focus(); 1")
    focus_before = page.evaluate("document.activeElement.id || document.activeElement.tagName")
    for key, code, vk, text, _ in KEYS:
        page.key(key, code, vk, text)
    page.key("F10", "F10", 121)  # back to the 16:10 picture
    got = dict((k, p) for k, p in page.evaluate("keyLog"))
    wrong = [k for k, _, _, _, kept in KEYS if got.get(k) != kept]
    if wrong:
        raise Failure(f"the page keeps the wrong keys from the browser: {wrong} ({got})")
    focus_after = page.evaluate("document.activeElement.id || document.activeElement.tagName")
    if focus_after == focus_before:
        raise Failure(f"Tab did not move the focus (it stays on {focus_after})")
    log(f"keys: the game's kept from the browser, F5, F1, F12, Esc and Tab left to it "
        f"(Tab moved the focus from {focus_before} to {focus_after})")


# --- Away -------------------------------------------------------------------

CONTROL_KEYS = [  # the control with the focus, its key, what the key does there
    ("demo-save", (" ", "Space", 32, " "), "clicks.length === 1"),
    ("keys summary", (" ", "Space", 32, " "), "document.getElementById('keys').open !== wasOpen"),
    ("lang", ("ArrowDown", "ArrowDown", 40, None), "document.getElementById('lang').selectedIndex === 1"),
]


def check_control_keys(page):
    """With the focus on one of the page's controls its keys are its own:
    SPACE presses "Save demo" and folds the key table, ArrowDown changes
    the language; the game gets none of them."""
    page.evaluate("window.gameKeys = []; window.clicks = []; "
                  "window.wasLang = document.getElementById('lang').value; (() => { const key = veldTest.module.key; "
                  "window.gameKey = key; veldTest.module.key = (k, c, r) => { gameKeys.push(k); "
                  "return key(k, c, r); }; document.getElementById('demo-save').addEventListener("
                  "'click', e => { clicks.push(1); e.stopImmediatePropagation(); }, true); })(), 1")
    wrong = []
    for control, key, done in CONTROL_KEYS:
        page.evaluate("window.wasOpen = document.getElementById('keys').open; "
                      "document.getElementById('lang').selectedIndex = 0; "
                      f"document.querySelector({json.dumps('#' + control)}).focus(), 1")
        page.key(*key)
        if not page.wait_for(done, 1) or page.evaluate("gameKeys.length"):
            wrong.append((control, key[0], page.evaluate("gameKeys")))
    page.evaluate("veldTest.module.key = gameKey; localStorage.removeItem('veld-lang'); "
                  "document.getElementById('lang').value = wasLang; "
                  "document.getElementById('keys').open = wasOpen; "
                  "document.getElementById('screen').focus(), 1")
    if wrong:
        raise Failure(f"a control's keys went to the game or did nothing (control, key, the "
                      f"game's keys): {wrong}")
    log("the page's controls keep their keys: SPACE on Save demo and the key table, ArrowDown "
        "on the language menu")


def check_hidden(page, target_id, browser_target, cpu, seconds):
    """Another tab in front for `seconds` during play: the machine stands
    still (no frame, the same screen and text), costs next to nothing, and
    asks for a click or key when the page is back."""
    time.sleep(0.5)
    other = browser_target.call("Target.createTarget", url="about:blank")["targetId"]
    if not page.wait_for("document.hidden && veldTest.phase.away", 5):
        raise Failure("the page did not notice that it was hidden")
    time.sleep(0.2)  # a frame under way when the page went ends
    before = page.evaluate(f"[{PICTURE_HASH}, veldTest.text(), veldTest.costs.frames]")
    frames = before[2]
    page_costs(page)
    share = cpu.share(seconds)
    costs = page_costs(page)
    after = page.evaluate(f"[{PICTURE_HASH}, veldTest.text(), veldTest.costs.frames]")
    check_audio_rests(page, "hidden")
    browser_target.call("Target.closeTarget", targetId=other)
    browser_target.call("Target.activateTarget", targetId=target_id)
    if after[2] != frames:
        raise Failure(f"{after[2] - frames} frames advanced while the page was hidden")
    if after[:2] != before[:2]:
        raise Failure("the screen changed while the page was hidden (the game ran on)")
    log(f"hidden {seconds} s during play: no frame, the same screen and text layer; Chromium's "
        f"processes {100 * share:.2f} % of a core ({cpu.split()}); {costs}")
    if share > 0.03:
        raise Failure(f"a hidden page costs {100 * share:.1f} % of a core")
    if not page.wait_for("!document.hidden", 5):
        raise Failure("the page did not come back to the front")
    overlay = page.evaluate("[document.getElementById('overlay').className, "
                            "document.getElementById('overlay-note').textContent, "
                            "document.getElementById('sound').textContent]")
    if "shown" not in overlay[0] or "continue" not in overlay[1] or "paused" not in overlay[2]:
        raise Failure(f"back from hiding, the page does not ask to continue or say the sound "
                      f"waits: {overlay}")
    page.char_key("x")  # a key the game ignores brings it back
    if not page.wait_for(f"!veldTest.phase.away && veldTest.costs.frames > {after[2]}", 5):
        raise Failure("a key did not bring the game back")
    sound = page.wait_for("(t => t === 'Sound: on.' && t)(document.getElementById('sound').textContent)", 2)
    if not sound:
        raise Failure("playing on, the page says "
                      + repr(page.evaluate("document.getElementById('sound').textContent")))
    log(f"back in front: {overlay[1]!r} ({overlay[2]!r}), and a key plays on ({sound!r})")
    return share


def check_lost_focus(page):
    """The window loses the focus but stays visible: the same suspension and
    overlay; a click on it plays on."""
    page.evaluate("window.dispatchEvent(new Event('blur')), 1")
    time.sleep(0.3)
    frames = page.evaluate("veldTest.costs.frames")
    time.sleep(0.5)
    state = page.evaluate("[veldTest.phase.away, veldTest.costs.frames, "
                          "document.getElementById('overlay').className]")
    if not state[0] or state[1] != frames or "shown" not in state[2]:
        raise Failure(f"a page without the focus plays on or shows no overlay: {state}")
    page.evaluate("document.getElementById('overlay').click(), 1")
    if not page.wait_for(f"!veldTest.phase.away && veldTest.costs.frames > {frames}", 5):
        raise Failure("a click on the overlay did not bring the game back")
    log("lost focus: the machine stands still under 'click to continue'; a click plays on")


# --- The end ----------------------------------------------------------------

def page_lines(page):
    return page.evaluate("[document.getElementById('lines').textContent, "
                         "document.getElementById('lines').className, "
                         "document.getElementById('lines').getBoundingClientRect().width]")


def canvas_row_has_text(rgb, row):
    """Whether the text row (1-based) of the canvas shows text-colour pixels
    (the game's own font, drawn by the module)."""
    found = 0
    for y in range((row - 1) * 16, row * 16):
        for x in range(WIDTH):
            i = (y * WIDTH + x) * 4
            r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
            found += r in (0, 255) and g in (0, 255) and b in (0, 255) and (r or g or b)
    return found


def next_frames(page):
    """Two animation frames on: the picture the module handed over last is
    on the canvas."""
    page.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))")


def check_end_lines(page, needle, kind):
    lines, cls, width = page_lines(page)
    if needle not in lines or kind not in cls:
        raise Failure(f"the page's text does not hold the {kind} line: {lines!r} ({cls})")
    if width > 2:
        raise Failure("the end's lines show as the page's own text over the picture")
    return lines


def check_farewell(page):
    """"e" on the title: the farewell stays on the canvas, in the game's font,
    and in the page's text for screen readers."""
    press_until(page, "e", "veldTest.phase.ended", "the end of the title program")
    farewell = "おつかれさまでした...。"
    lines = check_end_lines(page, farewell, "farewell")
    next_frames(page)
    if not canvas_row_has_text(base64.b64decode(page.evaluate(CANVAS_PIXELS)), 1):
        raise Failure("the canvas does not show the farewell line")
    log(f"the farewell on the canvas and in the page's text: {lines.strip()}")


def check_fatal_error(page):
    """A missing VELDRAKE.DAT stops the game as it loads, after SPACE on the
    title, with the machine's file error on the canvas (new text pixels in
    the game's font) and in the page's text."""
    reload(page)
    page.evaluate("FS.unlink('/game/VELDRAKE.DAT'), 1")
    press_until(page, " ", "veldTest.phase.ended", "the end after the file error")
    lines = check_end_lines(page, "ファイルが見つかりません(ERR=53)", "fatal")
    next_frames(page)
    rgb = base64.b64decode(page.evaluate(CANVAS_PIXELS))
    rows = [r for r in range(1, 26) if canvas_row_has_text(rgb, r)]
    if len(rows) < len(lines.strip().splitlines()):
        raise Failure(f"the canvas shows text in rows {rows}, fewer than the lines {lines!r}")
    log(f"a fatal error on the canvas (text in rows {rows}) and in the page's text: {lines.strip()}")


def native_error(native, folder, contents):
    """The error the native title gives with this VELDRAKE.CFG, after SPACE."""
    game = os.path.join(folder, "cfg")
    shutil.rmtree(game, ignore_errors=True)
    os.makedirs(game)
    for name in ("VELDRAKE.DAT", "VELDRAKE.BGM"):
        shutil.copy(os.path.join(native, "game", name), game)
    with open(os.path.join(game, "VELDRAKE.CFG"), "wb") as f:
        f.write(contents)
    run = subprocess.run([os.path.join(native, "game", "veld-run"), "--dir", game, "--lang", "ja",
                          "--key", "1= ", "--until", "5", "VELDOPEN"],
                         capture_output=True, text=True, timeout=60)
    for line in run.stderr.splitlines():
        if "fatal: " in line:
            # The report names the file first; the screen shows the machine's message alone.
            report = line.split("fatal: ", 1)[1].strip()
            return re.sub(r"^[A-Z0-9]{1,8}\.[A-Z0-9]{1,3}: ", "", report)
    raise Failure(f"the native title took this VELDRAKE.CFG: {contents!r}")


BROKEN_SETTINGS = [  # what the browser's storage holds, described
    ("not four numbers", b"hello\r\n"),
    ("random bytes", bytes(random.Random(17).randrange(256) for _ in range(64))),
]


def check_broken_settings(page, native, folder):
    """A broken VELDRAKE.CFG in the browser's storage ends in the platform's
    exact error, as natively; the page's button resets the settings to the
    shipped file and keeps whatever else the storage holds."""
    with open(os.path.join(native, "game", "VELDRAKE.CFG"), "rb") as f:
        shipped = list(f.read())
    for what, contents in BROKEN_SETTINGS:
        want = native_error(native, folder, contents)
        page.evaluate(f"FS.writeFile('/saved/VELDRAKE.CFG', new Uint8Array({list(contents)})); "
                      "FS.writeFile('/saved/KEEP.TXT', 'kept'); "
                      "new Promise(done => FS.syncfs(false, done)).then(() => 1)")
        reload(page)
        press_until(page, " ", "veldTest.phase.ended", f"the end with {what} as settings")
        lines = check_end_lines(page, want, "fatal")
        shown = page.evaluate("!document.getElementById('reset').hidden")
        if not shown:
            raise Failure("no reset button after the settings error")
        page.evaluate("window.veldOld = true; document.getElementById('reset').click(), 1")
        wait_ready(page)
        kept = page.evaluate("[Array.from(FS.readFile('/saved/VELDRAKE.CFG')), "
                             "FS.readFile('/saved/KEEP.TXT', {encoding: 'utf8'})]")
        if kept[0] != shipped or kept[1] != "kept":
            raise Failure(f"the reset did not give back the shipped settings and keep the rest: {kept}")
        log(f"settings of {what}: {lines.strip().splitlines()[-1]} as natively; the reset "
            "brought back the shipped file and kept the rest")
    page.evaluate("FS.unlink('/saved/KEEP.TXT'); new Promise(done => FS.syncfs(false, done)).then(() => 1)")


LANGUAGE_CASES = [  # the browser's languages, the player's choice, what plays
    ("en-US,en", None, "en"),
    ("fr-FR,ja", None, "en"),  # only the first language counts
    ("ja-JP,en", None, "ja"),
    ("ja,en", "en", "en"),     # the choice wins over the browser
    ("en-US,en", "ja", "ja"),
]
PLAY_PANELS = {"en": "< Controls >", "ja": PANELS}


def set_browser_languages(page, languages):
    page.call("Emulation.setUserAgentOverride", userAgent=page.evaluate("navigator.userAgent"),
              acceptLanguage=languages)


def check_language(page):
    """Until the player chooses with the language switch, the programs play
    in the browser's first language if it is Japanese, in English otherwise,
    and nothing is kept; from the load after a choice, the choice, kept in
    the browser's storage, whatever the browser prefers."""
    for languages, chosen, played in LANGUAGE_CASES:
        set_browser_languages(page, languages)
        if chosen:
            page.evaluate(f"(s => {{ s.value = {json.dumps(chosen)}; "
                          "s.dispatchEvent(new Event('change')); })(document.getElementById('lang')), 1")
        else:
            page.evaluate("localStorage.removeItem('veld-lang'), 1")
        reload(page)
        what = f"with the browser's {languages} and {f'{chosen} chosen' if chosen else 'no choice'}"
        switch = page.evaluate("[document.getElementById('lang').value, localStorage.getItem('veld-lang'), "
                               "document.getElementById('guide-picture').getAttribute('src')]")
        if switch != [played, chosen, f"guide-{played}.png"]:
            raise Failure(f"{what}: the switch shows {switch[0]} and keeps {switch[1]}, "
                          f"not {played} and {chosen}, or the guide shows {switch[2]}")
        page.char_key(" ")
        wait_text(page, PLAY_PANELS[played], 20, f"the key panel in {played} {what}")
    set_browser_languages(page, BROWSER_LANGUAGES)
    page.evaluate("localStorage.removeItem('veld-lang'), 1")
    log(f"the language: the browser's, then the player's choice, in {len(LANGUAGE_CASES)} cases; "
        "the guide's picture in it")


def check_without_audio(page):
    """A browser without Web Audio: the page says so, and the timer keeps
    the play tick, so the music paces the game as before."""
    script = page.call("Page.addScriptToEvaluateOnNewDocument",
                       source="window.AudioContext = undefined; window.webkitAudioContext = undefined;")
    reload(page)
    start_game(page)
    note = page.evaluate("document.getElementById('sound').textContent")
    if "no Web Audio" not in note:
        raise Failure(f"without Web Audio the page says {note!r}")
    time.sleep(2.5)
    page.char_key("6")
    frame_figures(page, "play without Web Audio (timer tick)", 2)
    page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])


def check_no_deprecation(page):
    found = [e["params"]["entry"]["text"] for e in page.events
             if e["method"] == "Log.entryAdded" and e["params"]["entry"].get("source") == "deprecation"]
    found += [e["params"]["issue"]["code"] for e in page.events
              if e["method"] == "Audits.issueAdded" and "Deprecation" in e["params"]["issue"]["code"]]
    if found:
        raise Failure(f"the browser reported deprecations: {found}")
    log("no deprecation reported (no ScriptProcessorNode)")


# --- Screens, touch and controllers -----------------------------------------

VIEWPORTS = [  # width, height, device pixels per CSS pixel, a phone
    (1366, 768, 1, False),
    (390, 844, 3, True),
]


def check_screens(page):
    """A laptop and a phone in portrait: the picture fills at least 80 % of
    the side that limits it."""
    for width, height, ratio, mobile in VIEWPORTS:
        page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=ratio, mobile=mobile)
        time.sleep(0.5)
        w, h, vw, vh = picture_box(page)
        side, share = ("height", h / vh) if vw / vh > WIDTH / HEIGHT else ("width", w / vw)
        crisp = page.evaluate("!veldTest.display.canvas.classList.contains('smooth')")
        log(f"screen {width} x {height}: the picture is {w:.0f} x {h:.0f} CSS pixels, "
            f"{100 * share:.0f} % of the {side} ({'whole multiple' if crisp else 'scaled by area'})")
        if share < 0.8 or abs(w * HEIGHT - h * WIDTH) > WIDTH:
            raise Failure(f"at {width} x {height} the picture fills {100 * share:.0f} % of the "
                          f"{side} or lost its shape ({w} x {h})")
    page.call("Emulation.clearDeviceMetricsOverride")


def button_centre(page, selector):
    box = page.evaluate(f"(() => {{ const b = document.querySelector({json.dumps(selector)}); "
                        "if (!b || b.offsetParent === null) return null; "
                        "const r = b.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    if not box:
        raise Failure(f"no visible touch button {selector}")
    return box


def tap(page, selector, hold=0.05):
    x, y = button_centre(page, selector)
    page.touch("touchStart", x, y)
    time.sleep(hold)
    page.touch("touchEnd")


def touch_key(page, name):
    tap(page, f"#pad [data-key='{name}'], #commands [data-key='{name}'], #digits [data-key='{name}']")


def demo_keys(page):
    """The keys the programs were handed so far, as [key, repeat], from the
    page's recording of its run (a repeat is a held key there)."""
    lines = page.evaluate("veldTest.module.demoText()").splitlines()
    return [[line[4:], False] if line.startswith("key ") else [line[5:], True]
            for line in lines if line.startswith(("key ", "held "))]


TOUCH_SCREENS = [  # width, height: phones in portrait and landscape, a tablet
    (390, 844), (844, 390), (932, 430), (667, 375), (568, 320), (1024, 768),
]
TOUCH_GEOMETRY = """(() => {
  const box = (e) => { const r = e.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2, l: r.left, t: r.top, r: r.right,
            b: r.bottom, w: r.width, h: r.height}; };
  const shown = (e) => e.offsetParent !== null;
  const keys = Array.from(document.querySelectorAll('#touch [data-key]')).filter(shown);
  const out = keys.filter(e => { const b = box(e);
    return b.l < 0 || b.t < 0 || b.r > innerWidth || b.b > innerHeight; })
    .map(e => e.parentNode.id + ':' + e.dataset.key);
  const pad = {};
  document.querySelectorAll('#pad [data-key]').forEach(e => { pad[e.dataset.key] = box(e); });
  const small = Array.from(document.querySelectorAll('button, select, label.button, summary'))
    .filter(shown).filter(e => { const b = box(e); return b.w < 44 || b.h < 44; })
    .map(e => e.id || e.dataset.key || e.textContent.trim());
  return {out, pad, small, shown: keys.length, wide: document.documentElement.scrollWidth > innerWidth,
          view: [innerWidth, innerHeight]};
})()"""


def pad_faults(pad):
    """The direction pad's rows are [. 8 .] [4 5 6] [1 2 3]."""
    faults = []
    for top, below in (("8", "5"), ("5", "2"), ("4", "1"), ("6", "3")):
        if abs(pad[top]["x"] - pad[below]["x"]) > 1 or pad[top]["b"] > pad[below]["t"]:
            faults.append(f"{top} not above {below}")
    for left, right in (("4", "5"), ("5", "6"), ("1", "2"), ("2", "3")):
        if abs(pad[left]["y"] - pad[right]["y"]) > 1 or pad[left]["r"] > pad[right]["l"]:
            faults.append(f"{left} not left of {right}")
    return faults


def check_touch_screens(page):
    """At every touch screen's size, with the digits' drawer shut and open,
    every key's button lies inside the screen, the page is no wider, the
    pad is in order and every control takes a finger (44 x 44 CSS px)."""
    toggle = "document.getElementById('digits-toggle').click(), 1"
    for width, height in TOUCH_SCREENS:
        page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=2, mobile=True)
        for drawer in ("shut", "open"):
            time.sleep(0.3)
            g = page.evaluate(TOUCH_GEOMETRY)
            faults = pad_faults(g["pad"])
            if g["out"] or g["wide"] or faults or g["small"] or g["view"] != [width, height]:
                raise Failure(f"touch at {width} x {height}, the digits {drawer}: buttons off the "
                              f"screen {g['out']}, wider than the screen {g['wide']} "
                              f"({g['view']}), the pad {faults}, too small {g['small']}")
            page.evaluate(toggle)
    log(f"touch screens: at {', '.join(f'{w} x {h}' for w, h in TOUCH_SCREENS)} every key's "
        "button is on the screen (the digits shut and open), the pad in order, every control "
        "44 x 44 or more")


GUIDE_PICTURE = "document.getElementById('guide-picture')"


def check_guide_folded(page):
    """On a phone "How to play" is folded like the table of keys, takes the
    screen's width and no more, and its picture loads once it is opened."""
    folded = page.evaluate("(() => { const g = document.getElementById('guide'); "
                           "return g && !g.open && !document.getElementById('keys').open; })()")
    if not folded:
        raise Failure("on a phone the guide is missing, or it or the table of keys is open")
    page.evaluate("document.getElementById('guide').open = true, 1")
    loaded = page.wait_for(f"{GUIDE_PICTURE}.complete && {GUIDE_PICTURE}.naturalWidth === 896", 10)
    box = page.evaluate(f"(() => {{ const r = {GUIDE_PICTURE}.getBoundingClientRect(); "
                        "return [r.left, r.right, innerWidth]; })()")
    page.evaluate("document.getElementById('guide').open = false, 1")
    if not loaded or box[0] < 0 or box[1] > box[2]:
        raise Failure(f"the guide's picture did not load when opened, or lies off the screen {box}")
    log(f"guide: folded on a phone; opened, its picture loaded and fits the screen {box}")


def check_touch(page):
    """A phone: the touch controls are buttons with accessible names and
    data-key attributes; they start the title, answer the settings (digits
    from the drawer) and, held, walk in hold-to-move mode."""
    page.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3,
              mobile=True)
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    reload(page)
    unnamed = page.evaluate("Array.from(document.querySelectorAll('#touch [data-key]'))"
                            ".filter(b => b.tagName !== 'BUTTON' || !b.getAttribute('aria-label'))"
                            ".map(b => b.dataset.key)")
    keys = page.evaluate("Array.from(new Set(Array.from(document.querySelectorAll('#touch [data-key]'))"
                         ".map(b => b.dataset.key)))")
    if unnamed or not {"8", "2", "4", "6", "1", "3", "SPACE", "P", "S", "E", "Y", "N", "0", "9"} <= set(keys):
        raise Failure(f"touch controls missing or without names: {keys}, unnamed {unnamed}")
    mismatched = page.evaluate("Array.from(document.querySelectorAll('button[aria-label]'))"
                               ".filter(b => !b.getAttribute('aria-label').includes(b.textContent.trim()))"
                               ".map(b => b.textContent)")
    if mismatched or not page.evaluate("document.querySelectorAll('h1').length === 1"):
        raise Failure(f"buttons whose names lack their text {mismatched}, or not one h1")
    check_guide_folded(page)
    words = page.evaluate("[document.getElementById('overlay-title').textContent, "
                          "document.getElementById('sound').textContent]")
    if not all("tap" in w.lower() and "click" not in w.lower() for w in words):
        raise Failure(f"a touch screen is told {words}, not to tap")
    check_touch_screens(page)
    page.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3,
              mobile=True)
    press_until(page, "SPACE", shows(FLOOR_ONE), "the game started by touch", press=lambda k: touch_key(page, k))
    wait_text(page, PANELS, 10, "the play screen's panels")
    press_until(page, "S", shows(DIALOG), "the settings dialog by touch", press=lambda k: touch_key(page, k))
    tap(page, "#digits-toggle")
    answer_settings(page, "120", press=lambda k: touch_key(page, k))  # wireframe, hold to move, fastest
    time.sleep(0.5)
    before = len(demo_keys(page))
    x, y = button_centre(page, "#pad [data-key='8']")
    seen = set()
    page.touch("touchStart", x, y)
    for _ in range(12):
        time.sleep(0.15)
        seen.add(page.evaluate(CANVAS_HASH))
    page.touch("touchEnd")
    sent = len(demo_keys(page))
    time.sleep(0.4)
    keys = demo_keys(page)[before:]
    repeats = sum(1 for k, r in keys if k == "8" and r)
    if len(seen) < 4:
        raise Failure(f"holding the 8 button did not walk ({len(seen)} different pictures in 1.8 s)")
    if keys[0] != ["8", False] or repeats < 20 or before + len(keys) != sent:
        raise Failure(f"the held 8 button did not repeat as a held key does, marked as repeats, "
                      f"and stop when let go: {keys}")
    log(f"touch: SPACE started the game, S 1 2 0 from the buttons and the digit drawer set "
        f"hold-to-move, the held 8 walked ({len(seen)} pictures in 1.8 s, one press and "
        f"{repeats} marked repeats) and stopped when let go")
    page.call("Emulation.setTouchEmulationEnabled", enabled=False)
    page.call("Emulation.clearDeviceMetricsOverride")


FAKE_PAD = """(() => {
  const buttons = Array.from({length: 17}, () => ({pressed: false, value: 0}));
  window.veldPad = {index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons};
  navigator.getGamepads = () => [window.veldPad];
  const e = new Event('gamepadconnected');
  e.gamepad = window.veldPad;
  window.dispatchEvent(e);
  return 1;
})()"""


def check_controller(page):
    """A game controller (the standard layout, plugged in during play): A
    fires, the d-pad held walks, Start pauses."""
    reload(page)
    start_game(page)
    time.sleep(2.5)  # the floor's opening tune holds the first frame
    page.evaluate(FAKE_PAD)
    if not page.wait_for("veldTest.pads.readings[0] && !veldTest.phase.away", 3):
        state = page.evaluate("[veldTest.phase.away, veldTest.pads.readings]")
        raise Failure(f"the page does not read the controller: {state}")

    def button(index):
        page.evaluate(f"veldPad.buttons[{index}].pressed = true, 1")
        time.sleep(0.25)  # a poll of the pads can come late on a busy machine
        page.evaluate(f"veldPad.buttons[{index}].pressed = false, 1")

    # A second press would undo a pause that a busy page shows late: wait
    # longer. A press is one key, with no repeat to make up for one the game
    # drops as it empties the buffer after a frame: more tries.
    press_until(page, 9, shows("PAUSE!"), "the pause by the controller's Start", press=button,
                tries=10, wait=3.0)
    press_until(page, 0, shows("PAUSE!", False), "the end of the pause by the controller's A",
                press=button, tries=10, wait=3.0)
    page.evaluate("veldPad.axes[0] = 0.9, 1")  # the stick right
    seen = set()
    for _ in range(8):
        time.sleep(0.15)
        seen.add(page.evaluate(CANVAS_HASH))
    page.evaluate("veldPad.axes[0] = 0, 1")
    if len(seen) < 3:
        raise Failure("the controller's stick did not turn the view")
    log(f"controller: Start paused, A played on, the stick turned the view ({len(seen)} pictures)")


# --- Drawing on the graphics card --------------------------------------------

GL_HASH = "veldTest.display.glHash()"


def check_webgl(page, base, cpu, shots):
    """The WebGL drawing (forced here: headless Chromium has only a software
    renderer, where the page prefers its 2D canvas) shows the same pixels as
    the 2D canvas at the picture's size; scaled (F10's 4:3) to the screen,
    every pixel it draws in one game colour shows the same on the 2D canvas,
    which blends fewer. A lost context falls back to the 2D canvas. Its cost
    is reported."""
    navigate(page, base + "/?draw=gl")
    renderer = page.evaluate("veldTest.display.glRenderer()")
    if not renderer:
        log("WebGL: this browser gives the page none; the 2D canvas alone was checked")
        return
    page.evaluate("document.getElementById('overlay').click(), 1")
    time.sleep(0.5)
    frame_figures(page, f"the title on WebGL ({renderer})", 4, cpu)
    start_game(page)
    time.sleep(2.5)  # the floor's opening tune holds the first frame
    press_until(page, "p", shows("PAUSE!"), "the pause")
    time.sleep(0.5)
    size = page.evaluate("[veldTest.display.canvas.width, veldTest.display.canvas.height]")
    gl = page.evaluate(GL_HASH)
    page.key("F10", "F10", 121)
    next_frames(page)
    palette = picture_palette(page)
    gl_shot = picture_shot(page, os.path.join(shots, "paused-4x3-gl.png"))
    page.evaluate("veldTest.display.gl.getExtension('WEBGL_lose_context').loseContext(), 1")
    if not page.wait_for("veldTest.display.drawing === '2d' && !!veldTest.display.picture()", 5):
        raise Failure("a lost WebGL context did not give the 2D canvas the picture")
    next_frames(page)
    flat_shot = picture_shot(page, os.path.join(shots, "paused-4x3-2d.png"))
    page.key("F10", "F10", 121)
    next_frames(page)
    flat = page.evaluate(CANVAS_HASH)
    if gl != flat:
        raise Failure(f"WebGL drew other pixels than the 2D canvas at {size}: {gl} against {flat}")
    if gl_shot[:2] != flat_shot[:2]:
        raise Failure(f"the 4:3 picture is {gl_shot[:2]} on WebGL, {flat_shot[:2]} on the 2D canvas")
    width, height, rgb_gl = gl_shot
    rgb_flat = flat_shot[2]
    across = set(within_game_pixels(width, WIDTH))
    inside = [i for j in within_game_pixels(height, HEIGHT)
              for i in range(3 * j * width, 3 * (j + 1) * width, 3) if (i // 3) % width in across]
    differ = sum(1 for i in inside if rgb_gl[i:i + 3] != rgb_flat[i:i + 3])
    if differ:
        raise Failure(f"the 4:3 picture: {differ} of the {len(inside)} pixels inside one game "
                      "pixel differ between WebGL and the 2D canvas")
    blended_gl = blended_share(rgb_gl, palette)
    blended_flat = blended_share(rgb_flat, palette)
    log(f"WebGL: the same pixels as the 2D canvas at {size}; scaled to {width} x {height} "
        f"(4:3), {100 * blended_gl:.2f} % of the pixels blended, {100 * blended_flat:.2f} % on "
        "the 2D canvas, the rest the same; a lost context fell back to the 2D canvas")
    navigate(page, base + "/")  # the page as it chooses its drawing, for the checks after


# A laptop's screen where the picture is 1.82 screen pixels a game pixel.
SHARP_SCREEN = (1366, 768)
# Scaled by area, only a screen pixel that straddles an edge between two game
# pixels of other colours blends them: on the title under 2 % of the
# picture's pixels, against 3.3 % when it was smoothed up from its own size.
SHARP_LIMIT = 0.03


def picture_palette(page):
    """The last picture's colours, each as 3 RGB bytes."""
    return {c.to_bytes(3, "big") for c in page.evaluate("veldTest.display.palette()")}


def picture_shot(page, path):
    """A screenshot of the picture as the screen shows it, saved to `path`:
    its width, height and RGB bytes."""
    x, y, w, h = page.evaluate("(() => { const r = veldTest.display.canvas.getBoundingClientRect(); "
                               "return [r.x, r.y, r.width, r.height]; })()")
    shot = page.call("Page.captureScreenshot", format="png",
                     clip={"x": x, "y": y, "width": w, "height": h, "scale": 1})
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    return read_png_rgb(path)


def within_game_pixels(size, source):
    """The screen pixels of an axis of `source` game pixels shown as `size`
    whose square lies inside one game pixel."""
    return [j for j in range(size) if (j * source) // size == ((j + 1) * source - 1) // size]


def blended_share(rgb, palette):
    """The share of the pixels whose colour is none of the palette's."""
    return sum(1 for i in range(0, len(rgb), 3) if rgb[i:i + 3] not in palette) / (len(rgb) // 3)


def check_sharp(page, base, cpu, shots):
    """The title at 1366 x 768 in both drawings: few pixels blended (counted
    on a screenshot, saved beside the report), at what frame cost."""
    width, height = SHARP_SCREEN
    for mode in ("2d", "gl"):
        navigate(page, f"{base}/?draw={mode}")
        page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)
        page.evaluate("document.getElementById('overlay').click(), 1")
        time.sleep(0.5)
        frame_figures(page, f"the title at {width} x {height} ({mode})", 4, cpu)
        palette = picture_palette(page)
        size = picture_shot(page, os.path.join(shots, f"title-{width}x{height}-{mode}.png"))
        share = blended_share(size[2], palette)
        log(f"the title at {width} x {height} ({mode}): the picture {size[0]} x {size[1]}, "
            f"{100 * share:.2f} % of its pixels blended")
        if share >= SHARP_LIMIT:
            raise Failure(f"at {width} x {height} ({mode}) {100 * share:.2f} % of the picture's "
                          f"pixels are blends, not below {100 * SHARP_LIMIT:.0f} %")
    page.call("Emulation.clearDeviceMetricsOverride")
    navigate(page, base + "/")


# --- Replays ----------------------------------------------------------------

def read_replay(path):
    """The key script in the form tests/whole/replay_test.cpp reads."""
    clock, config, keys, checks = 0, "", [], []
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            word, _, rest = line.partition(" ")
            if word == "clock":
                h, m, sc = rest.split(":")
                s, c = sc.split(".")
                clock = ((int(h) * 60 + int(m)) * 60 + int(s)) * 100 + int(c)
            elif word == "config":
                config = "".join(v + "\r\n" for v in rest.split())
            elif word == "at":
                at, _, text = rest.partition(" ")
                keys.append((float(at), " " if text == '" "' else text))
            elif word == "check":
                checks.append(float(rest))
            else:
                raise Failure(f"{path}: cannot read {line!r}")
    return clock, config, keys, checks


def split_checks(text):
    checks = []
    for line in text.splitlines(keepends=True):
        if line.startswith("check "):
            checks.append("")
        if checks:
            checks[-1] += line
    return checks


FRAMES = """new Promise(done => {
  const framed = (url) => new Promise(loaded => {
    const f = document.createElement('iframe');
    f.onload = () => loaded(f);
    f.src = url;
    document.body.appendChild(f);
  });
  Promise.all(%s.map(framed)).then(() => done(1));
  setTimeout(() => done(0), 5000);
})"""


def check_framing(page, tests_url, base):
    """A page of another port cannot frame the game (but frames a page of
    its own server, so the frame would show)."""
    events = len(page.events)
    page.call("Page.navigate", url=tests_url)
    page.wait_for("document.readyState === 'complete'", 10)
    own = tests_url.rsplit("/", 1)[0] + "/canvas_floor.js"
    page.evaluate(FRAMES % json.dumps([base + "/", own]))
    time.sleep(0.5)
    tree = page.call("Page.getFrameTree")["frameTree"]
    shown = {c["frame"]["url"] for c in tree.get("childFrames", [])
             if not c["frame"].get("unreachableUrl")}
    # The refusals are the framing page's console errors, not the game's.
    del page.events[events:]
    navigate(page, base + "/")
    if base + "/" in shown or own not in shown:
        raise Failure(f"a page on another port framed {sorted(shown)}")
    log("framing: a page on another port cannot frame the game (it frames its own files)")


def check_replays(page, url):
    """Every replay of tests/replays, played by the browser's WebAssembly
    under a virtual clock: the same screen hash and text layer at every
    checkpoint as the native build recorded."""
    page.call("Page.navigate", url=url)
    if not page.wait_for("typeof Module !== 'undefined' && Module.calledRun", 60, poll=0.1):
        raise Failure("the replay module did not start")
    folder = os.path.join(ROOT, "tests", "replays")
    for name in sorted(n[:-7] for n in os.listdir(folder) if n.endswith(".replay")):
        clock, config, keys, checks = read_replay(os.path.join(folder, name + ".replay"))
        with open(os.path.join(folder, name + ".expected")) as f:
            want = split_checks(f.read())
        calls = [f"Module.ccall('veld_replay_key', null, ['number', 'string'], [{t}, {json.dumps(k)}]);"
                 for t, k in keys]
        calls += [f"Module.ccall('veld_replay_check', null, ['number'], [{t}]);" for t in checks]
        start = time.monotonic()
        seen = split_checks(page.evaluate(
            "(() => {" + "".join(calls) + "return Module.ccall('veld_replay_run', 'string', "
            f"['number', 'string'], [{clock}, {json.dumps(config)}]); }})()"))
        if len(seen) != len(want):
            raise Failure(f"replay {name}: {len(seen)} checkpoints reached, not {len(want)}")
        for got, expected in zip(seen, want):
            if got != expected:
                raise Failure(f"replay {name} differs from the native build first at "
                              f"{expected.splitlines()[0]!r}; the page shows:\n{got}")
        log(f"replay {name}: all {len(want)} checkpoints as in the native build "
            f"({time.monotonic() - start:.1f} s)")
    # The page's compose (SIMD, canvas byte order) and the portable one
    # gave the hashed picture's pixels at every checkpoint.
    mismatches = page.evaluate("Module.ccall('veld_replay_compose_mismatches', 'number', [], [])")
    if mismatches:
        raise Failure(f"at {mismatches} checkpoints the page's or the portable compose differed "
                      "from the hashed picture")
    log("composes: the page's (SIMD, canvas byte order) and the portable one gave the same pixels "
        "at every checkpoint")


# --- Offline ----------------------------------------------------------------

# --- The offline copy and a new build ---------------------------------------

# The line a new build adds to index.html.
NEW_BUILD_LINE = "<!-- a new build: one line of index.html changed -->"
# What a visit after that build fetches in full: the changed file, the
# build's version (veld-build.js) and the service worker (its manifest).
NEW_BUILD_FETCHED = {"index.html", "veld-build.js", "veld-sw.js"}
# What the page's build writes its module beside (the CMake build's site).
BUILT_FILES = {"veld.js": "", "veld.wasm": "", "veld.data": "", "veld-192.png": "icons",
               "veld-384.png": "icons"}
DOCS_FILES = {"guide-en.png", "guide-ja.png"}  # the screen guide's pictures, in docs/


def origin_of(web, name):
    """Where a build takes a file of the site from."""
    if name in BUILT_FILES:
        return os.path.join(web, BUILT_FILES[name], name)
    return os.path.join(ROOT, "docs" if name in DOCS_FILES else WEB_SOURCE, name)


def full_answers(server):
    """The files the server has answered in full (200), each with how often
    and the bytes sent."""
    counts = {}
    for name, status, size in list(server.answered):
        if status == 200:
            times, sent = counts.get(name, (0, 0))
            counts[name] = (times + 1, sent + size)
    return counts


def check_fetched_once(server, site):
    """A first visit: the page's load and the offline copy's install ask
    for every file of the page at most once in full."""
    counts = full_answers(server)
    twice = {name: n for name, (n, _) in counts.items() if n > 1}
    if twice:
        raise Failure(f"the first visit fetched these more than once in full: {twice}")
    kept = SITE_FILES - {"_headers", "veld-sw.js"}
    if not kept <= set(counts):
        raise Failure(f"the first visit never fetched {sorted(kept - set(counts))}")
    log(f"first visit: {len(counts)} files answered in full, each once, "
        f"{len(server.answered) - len(counts)} other answers")


def build_again(web, site, folder, line):
    """The site as a new build makes it with a line added to index.html:
    the page's sources, the module's built files, make_site.py."""
    sources = os.path.join(folder, "new-build")
    os.makedirs(sources, exist_ok=True)
    for name in SITE_FILES:
        shutil.copyfile(origin_of(web, name), os.path.join(sources, name))
    index = os.path.join(sources, "index.html")
    with open(index, encoding="utf-8") as f:
        text = f.read()
    with open(index, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", line + "\n</body>"))
    subprocess.run([sys.executable, os.path.join(WEB_SOURCE, "make_site.py"), site,
                    os.path.join(web, "languages.json")] + [os.path.join(sources, n) for n in sorted(SITE_FILES)],
                   check=True)


def cache_entries(site):
    """The offline cache's entries for a site: each file by its content."""
    entries = []
    for name in sorted(SITE_FILES - {"_headers", "veld-sw.js"}):
        with open(os.path.join(site, name), "rb") as f:
            entries.append(name + "?v=" + hashlib.sha256(f.read()).hexdigest())
    return entries


CACHED = ("caches.open('veldrake').then(c => c.keys()).then(k => k.map(r => r.url.split('/').pop()).sort())")


# The worker's try of a new build, to its end: "activated" or "redundant".
INSTALL_ENDS = """navigator.serviceWorker.getRegistration().then(r => r.update().then(() => new Promise(done => {
  const w = r.installing;
  if (!w) return done('no new worker');
  w.addEventListener('statechange', () => ['activated', 'redundant'].includes(w.state) && done(w.state));
})))"""


def check_spoiled_build(page, web, site, folder):
    """A new build whose changed file, index.html, is not the file of its
    manifest (a copy half sent, a stale one on the way): the worker does not
    install, and the page keeps the build it has."""
    build_again(web, site, folder, "<!-- a build not sent whole -->")
    other = b"<!doctype html><title>not this build</title>"
    for name, data in (("index.html", other), ("index.html.gz", gzip.compress(other))):
        with open(os.path.join(site, name), "wb") as f:
            f.write(data)
    reload(page, hard=False)
    ended = page.evaluate(INSTALL_ENDS)
    time.sleep(0.5)
    newer = page.evaluate("veldTest.offline.newer")
    if ended != "redundant" or newer:
        raise Failure(f"a build with a file not its own: the new worker ended {ended!r}, "
                      f"the page tells a newer build {newer!r}")
    log("a build with a file not its own: the new worker did not install, the page kept its build")


def check_new_build(page, server, web, site, folder):
    """A new build with one line of index.html changed: the next visit
    fetches only that file, the build's version and the worker in full, the
    page says a new version is ready, and its button reloads into the new
    build, whose entries replace the old ones."""
    reload(page, hard=False)  # through the service worker, which the loads before may have passed by
    if not page.wait_for("navigator.serviceWorker.controller && veldTest.offline.newer === ''", 20):
        raise Failure("before a new build: no service worker controls the page, or it tells another build")
    if page.evaluate(CACHED) != cache_entries(site):
        raise Failure(f"the offline cache holds {page.evaluate(CACHED)}, not the site's files by content")
    build_again(web, site, folder, NEW_BUILD_LINE)
    server.answered.clear()
    start = time.monotonic()
    reload(page, hard=False)
    if not page.wait_for("veldTest.offline.newer", 15, poll=0.05):
        raise Failure("after a new build the page did not tell a new version is ready")
    told = time.monotonic() - start
    check_note_seen(page, "A new version is ready — reload", "a new build")
    said = page.evaluate("[document.getElementById('note').textContent, document.getElementById('update').hidden, "
                         "document.getElementById('update').textContent]")
    if said[1]:
        raise Failure(f"the new build is ready, but its button is hidden ({said[2]!r})")
    fetched = full_answers(server)
    if set(fetched) != NEW_BUILD_FETCHED:
        raise Failure(f"a new build with one file changed fetched {sorted(fetched)} in full, "
                      f"not {sorted(NEW_BUILD_FETCHED)}")
    log(f"a new build with index.html changed: {sum(b for _, b in fetched.values())} bytes in "
        f"{sum(n for n, _ in fetched.values())} full answers ({', '.join(sorted(fetched))}), "
        f"{len(server.answered) - len(fetched)} other answers; the page says {said[0]!r} "
        f"{told:.1f} s after the reload")
    page.evaluate("window.veldOld = true; document.getElementById('update').click(), 1")
    wait_ready(page)
    now = page.evaluate(f"[document.body.innerHTML.includes({json.dumps(NEW_BUILD_LINE)}), "
                        "veldTest.offline.newer, document.getElementById('update').hidden]")
    if now != [True, "", True]:
        raise Failure(f"the button did not reload into the new build (its line there: {now[0]}, "
                      f"a newer build told: {now[1]!r}, the button hidden: {now[2]})")
    if not page.wait_for(f"{CACHED}.then(k => k.join() === {json.dumps(','.join(cache_entries(site)))})", 10):
        raise Failure(f"the offline cache holds {page.evaluate(CACHED)}, not the new build's files")
    log(f"{said[2]!r} reloaded into the new build; the old build's entries are gone")


def check_offline(page, server, url):
    """The service worker has kept the page: a reload with the server
    stopped still plays, from the one cache of the page."""
    reload(page, hard=False)
    if not page.wait_for("navigator.serviceWorker.controller && caches.keys().then(k => k.join() === 'veldrake')", 20):
        raise Failure("no service worker controls the page with the one cache of the page")
    server.shutdown()
    server.server_close()
    reload(page, hard=False)
    start_game(page)
    cache = page.evaluate("caches.keys().then(k => k.join())")
    log(f"offline: with the server stopped the page reloaded from {cache} and played")


# --- The run ----------------------------------------------------------------

HIDDEN_SECONDS = 30
NATIVE_BENCHMARKS = ("BM_TitleFrame", "BM_FrameStep", "BM_Present")


def native_figures(native):
    """This machine's native figures for the page's to stand beside: the
    benchmarks of a title frame, a play frame and the compose."""
    bench = os.path.join(native, "bench", "veld-bench")
    if not os.access(bench, os.X_OK):
        return "native (veld-bench): not built in this tree"
    run = subprocess.run([bench, "--benchmark_filter=^(" + "|".join(NATIVE_BENCHMARKS) + ")$",
                          "--benchmark_min_time=0.2", "--benchmark_format=json"],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        return f"native (veld-bench): failed ({run.stderr.strip()[-200:]})"
    scale = {"ns": 0.001, "us": 1.0, "ms": 1000.0}
    times = {b["name"]: b["real_time"] * scale[b["time_unit"]] for b in json.loads(run.stdout)["benchmarks"]}
    return "native (veld-bench): " + ", ".join(f"{name} {times[name]:.1f} us" for name in NATIVE_BENCHMARKS
                                              if name in times)


# --- Demos -------------------------------------------------------------------

DEMO_NAME = re.compile(r"veld-\d{8}-\d{4}\.dem")


def save_demo(page, browser_target, folder, what):
    """Clicks "Save demo" and waits for the file the browser downloads (each
    into a folder of its own, so two in one minute keep their name)."""
    into = os.path.join(folder, "downloads-" + what.replace(" ", "-"))
    os.makedirs(into)
    browser_target.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=into)
    page.evaluate("document.getElementById('demo-save').click(), 1")
    name = page.evaluate("veldTest.demo.saved ? veldTest.demo.saved.name : ''")
    if not DEMO_NAME.fullmatch(name or ""):
        raise Failure(f"Save demo {what} gave no file named like veld-YYYYMMDD-HHMM.dem: {name!r}")
    check_note_seen(page, "Saved " + name, what)
    path = os.path.join(into, name)
    end = time.monotonic() + 10
    while not os.path.exists(path):
        if time.monotonic() > end:
            raise Failure(f"Save demo {what}: no {name} was downloaded (the folder holds "
                          f"{os.listdir(into)})")
        time.sleep(0.05)
    return path


def play_natively(native, path, what):
    """veld-run's playback in virtual time: every checksum equal, or it says
    where it diverged and fails."""
    run = subprocess.run([os.path.join(native, "game", "veld-run"), "--playdemo", path],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise Failure(f"the demo saved {what} does not play back natively: {run.stderr.strip()}")
    return run.stderr.strip().splitlines()[-1]  # how the run ended


def check_saved_demo(page, browser_target, native, folder, what, ends, holds):
    path = save_demo(page, browser_target, folder, what)
    with open(path) as f:
        text = f.read()
    last = text.rstrip("\n").rsplit("\n", 1)[-1]
    if not last.startswith(f"end {ends} ") or holds not in text:
        raise Failure(f"the demo saved {what} has no {holds!r} or ends {last!r}, not 'end {ends}'")
    said = play_natively(native, path, what)
    seconds = text.count("\nscreen ")
    log(f"Save demo {what}: {os.path.basename(path)}, {len(text)} bytes, {seconds} s; veld-run "
        f"--playdemo found all {seconds + 1} checksums equal ({said})")


NATIVE_DEMO_KEYS = ["1= ", "4=s", "5=1", "6=1", "7=9"]  # title, play, the settings dialog
NATIVE_DEMO_SECONDS = 8


def record_natively(native, folder):
    """A demo recorded by veld-run from a key script, in a folder of its own
    (the settings dialog writes its VELDRAKE.CFG)."""
    game = os.path.join(folder, "demo-game")
    os.makedirs(game)
    for name in os.listdir(os.path.join(native, "game")):
        if name.startswith("VELDPIC") or name in ("VELDRAKE.DAT", "VELDRAKE.BGM", "VELDRAKE.CFG"):
            shutil.copy(os.path.join(native, "game", name), game)
    path, text = os.path.join(folder, "native.dem"), os.path.join(folder, "native.txt")
    args = [os.path.join(native, "game", "veld-run"), "--dir", game, "--record", path, "--text", text,
            "--until", str(NATIVE_DEMO_SECONDS)]
    for key in NATIVE_DEMO_KEYS:
        args += ["--key", key]
    subprocess.run(args + ["VELDOPEN"], check=True, capture_output=True, timeout=60)
    with open(path) as f, open(text) as t:
        return f.read(), [line.rstrip() for line in t if line.strip()]


def drop_file(page, name, text):
    page.evaluate(f"""(() => {{
      const files = new DataTransfer();
      files.items.add(new File([{json.dumps(text)}], {json.dumps(name)}));
      document.body.dispatchEvent(new DragEvent('drop', {{dataTransfer: files, bubbles: true, cancelable: true}}));
      return 1;
    }})()""")


NOTE_SEEN = """(() => {
  const note = document.getElementById('note'), frame = document.getElementById('frame');
  const n = note.getBoundingClientRect(), f = frame.getBoundingClientRect();
  return [note.textContent, note.classList.contains('shown') && getComputedStyle(note).opacity > 0,
          note.getAttribute('aria-live'), n.top >= Math.max(0, f.top) && n.left >= f.left &&
          n.bottom <= Math.min(innerHeight, f.bottom) && n.right <= f.right];
})()"""


def check_note_seen(page, text, what):
    """A note of the demos shows over the picture, on the screen, in a live
    region."""
    said, shown, live, inside = page.wait_for(f"(r => r[1] && r)({NOTE_SEEN})", 2) or \
        page.evaluate(NOTE_SEEN)
    if not said.startswith(text) or not shown or live != "polite" or not inside:
        raise Failure(f"{what}: the note {said!r} (shown {shown}, live {live}, over the picture "
                      f"and on the screen {inside}) is not where the player sees it")


def demo_result(page, timeout, what):
    if not page.wait_for("veldTest.demo.result !== null", timeout, poll=0.05):
        raise Failure(f"{what}: the page reported no end of the playback; it says "
                      + page.evaluate("document.getElementById('demo-note').textContent"))
    outcome, said = page.evaluate("[veldTest.demo.result.outcome, "
                                  "document.getElementById('demo-note').textContent]")
    check_note_seen(page, said, what)
    return outcome, said


STORED_SETTINGS = ("[Array.from(FS.readFile('/saved/VELDRAKE.CFG')).join(), "
                   "Array.from(FS.readFile('/game/VELDRAKE.CFG')).join()]")


def choose_file(page, path):
    document = page.call("DOM.getDocument")["root"]["nodeId"]
    node = page.call("DOM.querySelector", nodeId=document, selector="#demo-file")["nodeId"]
    page.call("DOM.setFileInputFiles", nodeId=node, files=[path])


def check_demo_playback(page, native, folder):
    """A cut-short demo chosen with "Play demo…" and a dropped one with a
    changed checksum get the native build's one-line error; a demo recorded
    natively, dropped on the page, plays to its end with the player's keys
    ignored and the stored settings as they were; Esc stops a second
    playback; "Back to the game" plays again."""
    text, native_lines = record_natively(native, folder)
    broken = os.path.join(folder, "broken.dem")
    with open(broken, "w") as f:
        f.write("".join(text.splitlines(True)[:6]))
    run = subprocess.run([os.path.join(native, "game", "veld-run"), "--playdemo", "broken.dem"],
                         cwd=folder, capture_output=True, text=True, timeout=60)
    want = run.stderr.strip().split("veld-run: ", 1)[-1]
    page.evaluate("veldTest.demo.result = null")
    choose_file(page, broken)
    outcome, said = demo_result(page, 10, "the cut-short demo")
    if outcome != 0 or want not in said or "\n" in want:
        raise Failure(f"the cut-short demo: the page says {said!r}, natively {want!r}")
    log(f"a cut-short demo on the page: {said}")

    # A changed checksum: the playback diverges there, said as natively.
    changed = re.sub(r"\nscreen 1 [0-9a-f]{16}\n", "\nscreen 1 0123456789abcdef\n", text, count=1)
    with open(os.path.join(folder, "changed.dem"), "w") as f:
        f.write(changed)
    run = subprocess.run([os.path.join(native, "game", "veld-run"), "--playdemo", "changed.dem"],
                         cwd=folder, capture_output=True, text=True, timeout=60)
    want = run.stderr.strip().splitlines()[-1].split("veld-run: ", 1)[-1]
    page.evaluate("veldTest.demo.result = null")
    drop_file(page, "changed.dem", changed)
    outcome, said = demo_result(page, 10, "the changed demo")
    if changed == text or outcome != 0 or said != want or "diverged" not in said:
        raise Failure(f"the changed demo: the page says {said!r}, natively {want!r}")
    log(f"a changed checksum on the page: {said}")

    stored = page.evaluate(STORED_SETTINGS)
    page.evaluate("veldTest.demo.result = null")
    drop_file(page, "native.dem", text)
    time.sleep(1)
    for key in "e 8s":  # the player's keys reach nothing while a demo plays
        page.char_key(key)
        time.sleep(0.2)
    outcome, said = demo_result(page, NATIVE_DEMO_SECONDS + 10, "the native demo")
    if outcome != 1:
        raise Failure(f"the native demo did not play to its end on the page: {said}")
    shown = [line.rstrip() for line in page.evaluate("veldTest.text()").splitlines() if line.strip()]
    if shown != native_lines:
        raise Failure(f"the playback's last text layer is {shown}, natively {native_lines}")
    if page.evaluate(STORED_SETTINGS) != stored:
        raise Failure("the playback changed the page's stored VELDRAKE.CFG")
    log(f"a native demo dropped on the page: {said}; the stored settings stayed as they were")

    page.evaluate("veldTest.demo.result = null")
    drop_file(page, "native.dem", text)
    time.sleep(1)
    page.key("Escape", "Escape", 27)
    outcome, said = demo_result(page, 5, "Esc in a playback")
    if outcome != 2:
        raise Failure(f"Esc did not stop the playback: {said}")
    log(f"Esc in a playback: {said}")
    page.evaluate("window.veldOld = true; document.getElementById('demo-back').click(), 1")
    wait_ready(page)
    wait_text(page, TITLE, 10, "the title after \"Back to the game\"")
    log("Back to the game: the page loads again and plays from the title")


def watch_page(page):
    page.call("Page.addScriptToEvaluateOnNewDocument", source=(
        "window.veldViolations = []; document.addEventListener('securitypolicyviolation', "
        "e => veldViolations.push(e.violatedDirective + ' ' + e.blockedURI));"))
    for domain in ("Runtime", "Log", "Page", "Audits"):
        page.call(domain + ".enable")


# The page's layout shifts so far, without those just after an input (the
# sum Lighthouse takes for a load as short as this one).
LAYOUT_SHIFT = """new Promise((done) => {
  new PerformanceObserver((list, observer) => {
    observer.disconnect();
    done(list.getEntries().filter((e) => !e.hadRecentInput).reduce((sum, e) => sum + e.value, 0));
  }).observe({ type: 'layout-shift', buffered: true });
  setTimeout(() => done(0), 500);
})"""


LAYOUT_SHIFT_LIMIT = 0.05
SLOW_SCREENS = [  # width, height, device pixels per CSS pixel, a phone
    (412, 823, 2.625, True),
    (1366, 768, 1, False),
]


def layout_shift(page):
    return page.evaluate(LAYOUT_SHIFT)


def check_layout_shift(page, what):
    shift = layout_shift(page)
    log(f"layout shift of {what}: {shift:.3f}")
    if shift >= LAYOUT_SHIFT_LIMIT:
        raise Failure(f"the page's layout shifted by {shift:.3f} during {what} "
                      f"(limit {LAYOUT_SHIFT_LIMIT})")


def check_slow_layout(page, url):
    """A phone's and a laptop's first load over a slow network (the page's
    scripts come long after its first paint): the picture's box and the
    bar stand where the first paint put them."""
    with slow_network(page, latency=150, down=400_000, up=100_000):
        try:
            for width, height, ratio, mobile in SLOW_SCREENS:
                page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=ratio, mobile=mobile)
                navigate(page, url)
                check_layout_shift(page, f"a slow first load at {width} x {height}")
        finally:
            page.call("Emulation.clearDeviceMetricsOverride")


def first_visit(page, server, base, site):
    """A fresh browser: the bytes the page costs, its policy, its overlay."""
    sent = server.sent[0]
    server.answered.clear()
    navigate(page, base + "/")
    # The service worker keeps the files offline: its fetches are part of
    # the first visit, answered "not modified" from what the page loaded.
    if not page.wait_for("navigator.serviceWorker.getRegistration().then(r => !!(r && r.active))", 20):
        raise Failure("the service worker did not install")
    time.sleep(0.5)
    first = server.sent[0] - sent
    log(f"first visit: {first} bytes sent (before: {BYTES_BEFORE} bytes)")
    check_fetched_once(server, site)
    check_layout_shift(page, "the first load")
    check_policy(page, site)
    check_start_overlay(page)
    return first


def run(page, target_id, browser_target, server, base, web, site, replay_url, reference, native,
        folder, cpu, shots):
    watch_page(page)
    first_visit(page, server, base, site)
    check_trig_tables(page)
    time.sleep(0.5)
    check_title_texts(page, reference)
    check_kept_keys(page)
    watch_title_boxes(page)
    title, title_cpu = frame_figures(page, "the title", 4, cpu)
    box, shown = title_box(page), picture_box(page)[:2]
    check_withheld_frames(page)

    shipped = settings(page, "/game/VELDRAKE.CFG")
    if not page.wait_for("FS.analyzePath('/saved/VELDRAKE.CFG').exists", 5):
        raise Failure("a fresh browser's storage was not seeded with the shipped settings")
    log(f"settings in a fresh browser: {shipped}")

    page.evaluate("veldTest.sound.loudest = 0")
    start_game(page)
    time.sleep(2.5)  # the floor's opening tune holds the first frame
    loudest = page.evaluate("veldTest.sound.loudest")
    if loudest < 0.05:
        raise Failure(f"the floor's opening tune was not heard (largest sample {loudest})")
    log(f"the floor's opening tune sounded (largest sample {loudest:.2f})")
    # The right arrow is the keypad's 6: one press keeps turning, so the
    # whole view changes every frame and nothing on the floor is reached
    # that could hold the game.
    turn_right(page)
    starved = page.evaluate("veldTest.sound.starved")
    play, play_cpu = frame_figures(page, "play", 4, cpu)
    demo_start = time.monotonic()
    check_saved_demo(page, browser_target, native, folder, "in play", "closed", "\nrun VELDRAKE\n")
    demo_seconds = time.monotonic() - demo_start
    gap = page.evaluate("veldTest.sound.starved") - starved
    log(f"sound in play: {gap} samples of silence the worklet had to fill in 4 s")
    if gap > 4800:
        raise Failure(f"the sound had gaps in play: {gap} samples missing")
    page.char_key("5")
    check_hidden(page, target_id, browser_target, cpu, HIDDEN_SECONDS)
    check_lost_focus(page)
    press_until(page, "p", shows("PAUSE!"), "the pause")
    time.sleep(0.5)
    cpu_figure(page, cpu, "paused", 4, 0.15)
    check_audio_rests(page, "paused")
    press_until(page, "5", shows("PAUSE!", present=False), "the end of the pause")

    open_settings(page)
    time.sleep(0.5)
    cpu_figure(page, cpu, "in the settings dialog", 4, 0.15)
    check_audio_rests(page, "in the settings dialog")
    answer_settings(page, "227")  # paint, hold to move, speed 7
    wanted = [1, 1, 14]
    if not page.wait_for("!veldTest.storage.syncing && FS.readFile('/saved/VELDRAKE.CFG', {encoding: 'utf8'})"
                         f".trim().split(/\\s+/).map(Number).slice(0, 3).join() === '{','.join(map(str, wanted))}'",
                         5):
        raise Failure(f"the changed settings were not saved: {settings(page, '/saved/VELDRAKE.CFG')}")
    sound = page.evaluate("[veldTest.sound.state, veldTest.sound.heard, "
                          "document.getElementById('sound').textContent]")
    log(f"sound: audio {sound[0]}, ticks from the audio clock: {sound[1]}; the page says {sound[2]!r}")

    reload(page)
    after = settings(page, "/game/VELDRAKE.CFG")
    if after[:3] != wanted:
        raise Failure(f"after a reload the settings are {after}, not {wanted}")
    start_game(page)
    open_settings(page)
    wait_text(page, "* 2 : ペイント", 5, "the kept wall style in the settings dialog")
    answer_settings(page, "227")
    log(f"the settings survived a reload: {after}")
    press_until(page, "e", shows(TITLE), "the title after \"e\" in play")
    check_aspect_toggle(page)
    check_farewell(page)
    demo_start = time.monotonic()
    check_saved_demo(page, browser_target, native, folder, "after the farewell", "ended",
                     "\nkey e\n")
    check_demo_playback(page, native, folder)
    demo_seconds += time.monotonic() - demo_start
    log(f"the demos' checks took {demo_seconds:.1f} s")
    check_fatal_error(page)
    check_broken_settings(page, native, folder)
    check_control_keys(page)
    check_language(page)
    check_without_audio(page)
    check_screens(page)
    # Both before the touch controls choose the fastest speed, at which a
    # player standing still on a busy machine (late pad presses, SwiftShader
    # taking a core) can die before the pause shows.
    check_controller(page)
    check_webgl(page, base, cpu, shots)
    check_sharp(page, base, cpu, shots)
    check_touch(page)
    check_framing(page, replay_url.rsplit("/", 1)[0] + "/canvas_floor.html", base)
    check_slow_load(page, base + "/", site)
    check_slow_layout(page, base + "/")
    check_no_deprecation(page)

    errors = page.errors()
    if errors:
        raise Failure("the page logged errors:\n  " + "\n  ".join(errors))
    log("the page logged no errors")
    check_new_build(page, server, web, site, folder)
    check_spoiled_build(page, web, site, folder)
    check_offline(page, server, base + "/")
    check_canvas_floor(page, replay_url.rsplit("/", 1)[0], box, shown, cpu, title_cpu)
    check_replays(page, replay_url)
    log(native_figures(native))
    return title, play


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--native-build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--web-build", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--report", help="also write what the test reports to this file")
    args = parser.parse_args()
    start = time.monotonic()
    try:
        return test(args)
    finally:
        log(f"browser test: {time.monotonic() - start:.0f} s in all")
        if args.report and os.path.isdir(os.path.dirname(os.path.abspath(args.report))):
            with open(args.report, "w") as f:
                f.write("\n".join(REPORT) + "\n")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


def serve_tests(folder):
    """The replay module's folder, which is no part of the page's site."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def test(args):
    try:
        if not ensure_tools():
            return SKIP
    except Failure as failure:
        log(f"FAILED: {failure}")
        return 1
    native = os.path.abspath(args.native_build)
    web = os.path.abspath(args.web_build)
    site = build(native, web)
    with tempfile.TemporaryDirectory(prefix="veld-web-") as folder:
        shots = os.path.dirname(os.path.abspath(args.report)) if args.report else folder
        server = tests_server = browser = page = browser_target = None
        try:
            check_site_folder(site)
            reference = reference_title(native, folder)
            # A copy, which the check of a new build builds again.
            site = shutil.copytree(site, os.path.join(folder, "site"))
            server = web_server.serve(site, quiet=True, idle=SERVER_IDLE_SECONDS)
            base = f"http://127.0.0.1:{server.server_address[1]}"
            check_serving(base, site)
            tests_server = serve_tests(os.path.join(web, "test"))
            replay_url = f"http://127.0.0.1:{tests_server.server_address[1]}/replay.html"
            profile = os.path.join(folder, "profile")
            os.mkdir(profile)
            browser, port = start_browser(profile)
            page, target_id = open_page(port)
            browser_target = open_browser_target(port)
            run(page, target_id, browser_target, server, base, web, site, replay_url, reference,
                native, folder, Cpu(browser), shots)
        except Failure as failure:
            log(f"FAILED: {failure}")
            return 1
        finally:
            for connection in (page, browser_target):
                if connection:
                    connection.close()
            if browser:
                browser.terminate()
                try:
                    browser.wait(10)
                except subprocess.TimeoutExpired:
                    browser.kill()
            for s in (server, tests_server):
                if s:
                    s.shutdown()
    log("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())

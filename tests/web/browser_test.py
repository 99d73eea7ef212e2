#!/usr/bin/env python3
"""The browser build in a real browser: builds the page, serves it on
127.0.0.1, drives headless Chromium through the DevTools protocol and checks
that the sine and cosine tables hold the native build's bits, that the
title's texts are on the canvas (against the headless host's picture), that
SPACE starts the game and the first floor's title shows and its tune sounds,
that the arrows turn the view, that a settings change survives a reload,
F10's 4:3 picture, the farewell and a fatal error on the page, play without
Web Audio, and that the page logs no errors. It reports
the page's own frame timing of the title and of play, and the page's load
while the game is paused.

Exit status 77 (a skip for CTest) only when no browser or compiler can be
installed here."""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

SKIP = 77
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WIDTH, HEIGHT = 640, 400
# Text rows 6 to 24 hold the title's texts; each row is 16 pixels high.
TEXT_TOP, TEXT_BOTTOM = 5 * 16, 24 * 16
FLOOR_ONE = "ＦＬＯＯＲ：１"
PANELS = "操作キー"  # the key-help panel's title: play has begun
DIALOG = "<<<< 設定変更 >>>>"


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
    wasm = os.path.getsize(os.path.join(web, "veld.wasm"))
    script = os.path.getsize(os.path.join(web, "veld.js"))
    data = os.path.getsize(os.path.join(web, "veld.data"))
    log(f"module: veld.wasm {wasm} bytes, veld.js {script} bytes, veld.data {data} bytes")


# --- Pictures ---------------------------------------------------------------

def read_png_rgb(path):
    """The pixels of an 8-bit RGB or RGBA PNG without interlacing, as RGB bytes."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, header = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise Failure(f"{path}: unexpected PNG form")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    rgb = bytearray()
    for line in rows:
        for x in range(width):
            rgb += line[x * bpp:x * bpp + 3]
    return width, height, bytes(rgb)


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
    subprocess.run([os.path.join(native, "game", "veld-run"), "--shot", f"0.5={path}",
                    "--until", "0.6", "VELDOPEN"], check=True, capture_output=True, timeout=60)
    width, height, rgb = read_png_rgb(path)
    if (width, height) != (WIDTH, HEIGHT):
        raise Failure("the headless picture is not 640 x 400")
    return text_pixels(rgb, 3)


CANVAS_PIXELS = """(() => {
  const d = Veld.canvas.getContext('2d').getImageData(0, 0, 640, 400).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  return btoa(s);
})()"""


def check_title_texts(page, reference):
    size = page.evaluate("[Veld.canvas.width, Veld.canvas.height]")
    if size != [WIDTH, HEIGHT]:
        raise Failure(f"the canvas is {size}, not 640 x 400")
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


# --- The page ---------------------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile):
    args = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-default-browser-check", "--mute-audio", f"--user-data-dir={profile}",
            "--remote-debugging-port=0", "--window-size=1400,1000", "about:blank"]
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
            return devtools.Page(targets[0]["webSocketDebuggerUrl"])
        time.sleep(0.2)
    raise Failure("the browser shows no page")


def wait_text(page, needle, timeout, what):
    found = page.wait_for(f"Veld.text().includes({json.dumps(needle)})", timeout, poll=0.01)
    if not found:
        raise Failure(f"{what} did not show ({needle!r} not on the text layer); it shows:\n"
                      + page.evaluate("Veld.text()"))


def wait_ready(page):
    if not page.wait_for("!window.veldOld && typeof Veld !== 'undefined' && Veld.ready && "
                         "Veld.frames.length > 0", 60, poll=0.1):
        raise Failure("the page did not start the title")


def reload(page):
    """Reloads and waits for the new page's title (not the old page's)."""
    page.evaluate("window.veldOld = true")
    page.call("Page.reload", ignoreCache=True)
    wait_ready(page)


def settings(page, where):
    return page.evaluate(f"FS.readFile({json.dumps(where)}, {{encoding: 'utf8'}})"
                         ".trim().split(/\\s+/).map(Number)")


def frame_figures(page, what, seconds):
    page.evaluate("Veld.frameStats()")
    time.sleep(seconds)
    stats = page.evaluate("Veld.frameStats()")
    if not stats or stats["frames"] < 10:
        raise Failure(f"{what}: too few frames shown ({stats})")
    work, interval = stats["work"], stats["interval"]
    log(f"frames of {what}: {stats['frames']} in {seconds} s; work median {work['median']:.2f} ms, "
        f"slowest {work['slowest']:.2f} ms; interval median {interval['median']:.2f} ms, "
        f"slowest {interval['slowest']:.2f} ms")
    return stats


def start_game(page):
    """SPACE on the title; the floor's start screen shows its title alone,
    and the drop into the maze ends with the status panels."""
    page.char_key(" ")
    alone = (f"Veld.text().includes({json.dumps(FLOOR_ONE)}) && "
             f"!Veld.text().includes({json.dumps(PANELS)})")
    if not page.wait_for(alone, 20, poll=0.005):
        raise Failure("the first floor's title did not show; the text layer shows:\n"
                      + page.evaluate("Veld.text()"))
    log("SPACE started the game: the first floor's title shows")
    wait_text(page, PANELS, 10, "the play screen's panels")


def shows(needle, present=True):
    return f"{'' if present else '!'}Veld.text().includes({json.dumps(needle)})"


def press_until(page, key, expression, what, tries=5):
    """Presses key until the expression holds. The game drops keys that come
    while it discards the keyboard buffer (after every frame, before every
    question), as a player's key repeat would make up for."""
    for _ in range(tries):
        time.sleep(0.1)
        page.char_key(key)
        if page.wait_for(expression, 1.0):
            return
    raise Failure(f"{what} did not show; the text layer shows:\n" + page.evaluate("Veld.text()"))


def open_settings(page):
    press_until(page, "s", shows(DIALOG), "the settings dialog")


def answer_settings(page, answers):
    """The wall style, the key mode and the speed, each page after the last."""
    steps = (shows("キー操作方法"), shows("動作速度選択"), shows(DIALOG, present=False))
    for key, step in zip(answers, steps):
        press_until(page, key, step, f"the settings dialog's step after {key!r}")


def turn_right(page, tries=5):
    """The right arrow, until the view turns (the game drops keys that come
    while it empties the key buffer after a frame)."""
    before = page.evaluate(CANVAS_PIXELS)
    for _ in range(tries):
        page.key("ArrowRight", "ArrowRight", 39)
        time.sleep(0.3)
        if page.evaluate(CANVAS_PIXELS) != before:
            return
    raise Failure("the right arrow did not turn the view")


def idle_while_paused(page, seconds=2):
    """The share of one core the page's main thread uses while the game is
    paused (its waits return to the browser instead of spinning)."""
    press_until(page, "p", shows("PAUSE!"), "the pause")
    time.sleep(0.3)

    def busy():
        metrics = page.call("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

    before, start = busy(), time.monotonic()
    time.sleep(seconds)
    share = (busy() - before) / (time.monotonic() - start)
    log(f"paused: the page's main thread is busy {100 * share:.1f} % of the time")
    press_until(page, "5", shows("PAUSE!", present=False), "the end of the pause")
    return share


def check_trig_tables(page):
    with open(os.path.join(ROOT, "tests", "data", "trig_tables.digest")) as f:
        want = f.read().strip()
    got = page.evaluate("Veld.trigDigest()")
    if got != want:
        raise Failure(f"the sine and cosine tables differ from the native build's: "
                      f"digest {got}, not {want}")
    log(f"sine and cosine tables: digest {got}, as in the native build")


def check_aspect_toggle(page):
    page.key("F10", "F10", 121)
    size = page.evaluate("[Veld.canvas.width, Veld.canvas.height]")
    if abs(size[0] * 3 - size[1] * 4) > 4:
        raise Failure(f"F10 did not give the 4:3 picture: the canvas is {size}")
    page.key("F10", "F10", 121)
    back = page.evaluate("[Veld.canvas.width, Veld.canvas.height]")
    if back != [WIDTH, HEIGHT]:
        raise Failure(f"F10 again did not give back the 640 x 400 picture: {back}")
    log(f"F10: the 4:3 picture ({size[0]} x {size[1]}) and back")


def page_lines(page):
    return page.evaluate("[document.getElementById('lines').textContent, "
                         "document.getElementById('lines').className]")


def check_farewell(page):
    """"e" on the title: the farewell stays on the canvas and on the page."""
    press_until(page, "e", "Veld.ended", "the end of the title program")
    lines, kind = page_lines(page)
    farewell = "おつかれさまでした...。"
    if farewell not in lines or kind != "farewell":
        raise Failure(f"the page does not show the farewell: {lines!r} ({kind})")
    rgb = base64.b64decode(page.evaluate(CANVAS_PIXELS))
    row_one = [rgb[i] for i in range(WIDTH * 16 * 4) if i % 4 != 3]  # colours, not alpha
    if max(row_one) == 0:
        raise Failure("the canvas does not keep the farewell screen")
    log(f"the farewell on the page and on the canvas: {lines.strip()}")


def check_fatal_error(page):
    """A missing VELDRAKE.DAT stops the game as it loads, after SPACE on the
    title, with the machine's file error, which the page shows."""
    reload(page)
    page.evaluate("FS.unlink('/game/VELDRAKE.DAT'), 1")
    press_until(page, " ", "Veld.ended", "the end after the file error")
    lines, kind = page_lines(page)
    if "ファイルが見つかりません(ERR=53)" not in lines or kind != "fatal":
        raise Failure(f"the page does not show the file error: {lines!r} ({kind})")
    log(f"a fatal error on the page: {lines.strip()}")


def check_without_audio(page):
    """A browser without Web Audio: the page says so, and the timer keeps
    the play tick, so the music paces the game as before."""
    page.call("Page.addScriptToEvaluateOnNewDocument",
              source="window.AudioContext = undefined; window.webkitAudioContext = undefined;")
    reload(page)
    start_game(page)
    note = page.evaluate("document.getElementById('sound').textContent")
    if "no Web Audio" not in note:
        raise Failure(f"without Web Audio the page says {note!r}")
    time.sleep(2.5)
    page.char_key("6")
    frame_figures(page, "play without Web Audio (timer tick)", 2)


def run(page, server_port, reference):
    url = f"http://127.0.0.1:{server_port}/index.html"
    for domain in ("Runtime", "Log", "Page", "Performance"):
        page.call(domain + ".enable")
    page.call("Page.navigate", url=url)
    wait_ready(page)
    note = page.evaluate("document.getElementById('sound').textContent")
    if "first key press or click" not in note:
        raise Failure(f"before the first key the page does not say when sound starts: {note!r}")
    time.sleep(0.5)
    check_trig_tables(page)
    check_title_texts(page, reference)
    title = frame_figures(page, "the title", 3)

    shipped = settings(page, "/game/VELDRAKE.CFG")
    saved = page.wait_for("FS.analyzePath('/saved/VELDRAKE.CFG').exists", 5)
    if not saved:
        raise Failure("a fresh browser's storage was not seeded with the shipped settings")
    log(f"settings in a fresh browser: {shipped}")

    page.evaluate("Veld.loudest = 0")
    start_game(page)
    time.sleep(2.5)  # the floor's opening tune holds the first frame
    loudest = page.evaluate("Veld.loudest")
    if loudest < 0.05:
        raise Failure(f"the floor's opening tune was not heard (largest sample {loudest})")
    log(f"the floor's opening tune sounded (largest sample {loudest:.2f})")
    # The right arrow is the keypad's 6: one press keeps turning, so the
    # whole view changes every frame and nothing on the floor is reached
    # that could hold the game.
    turn_right(page)
    play = frame_figures(page, "play", 3)
    page.char_key("5")
    idle_while_paused(page)

    open_settings(page)
    answer_settings(page, "227")  # paint, hold to move, speed 7
    wanted = [1, 1, 14]
    if not page.wait_for("!Veld.syncing && FS.readFile('/saved/VELDRAKE.CFG', {encoding: 'utf8'})"
                         f".trim().split(/\\s+/).map(Number).slice(0, 3).join() === '{','.join(map(str, wanted))}'",
                         5):
        raise Failure(f"the changed settings were not saved: {settings(page, '/saved/VELDRAKE.CFG')}")
    sound = page.evaluate("[Veld.audio ? Veld.audio.state : 'none', Veld.audioHeard, "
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
    press_until(page, "e", shows("Hit [SPACE] to START"), "the title after \"e\" in play")
    check_aspect_toggle(page)
    check_farewell(page)
    check_fatal_error(page)
    check_without_audio(page)

    errors = page.errors()
    if errors:
        raise Failure("the page logged errors:\n  " + "\n  ".join(errors))
    log("the page logged no errors")
    return title, play


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--native-build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--web-build", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--report", help="also write what the test reports to this file")
    args = parser.parse_args()
    try:
        return test(args)
    finally:
        if args.report and os.path.isdir(os.path.dirname(os.path.abspath(args.report))):
            with open(args.report, "w") as f:
                f.write("\n".join(REPORT) + "\n")


def test(args):
    try:
        if not ensure_tools():
            return SKIP
    except Failure as failure:
        log(f"FAILED: {failure}")
        return 1
    build(os.path.abspath(args.native_build), os.path.abspath(args.web_build))
    with tempfile.TemporaryDirectory(prefix="veld-web-") as folder:
        reference = reference_title(args.native_build, folder)
        server = serve(args.web_build)
        profile = os.path.join(folder, "profile")
        os.mkdir(profile)
        browser, port = start_browser(profile)
        page = None
        try:
            page = open_page(port)
            run(page, server.server_address[1], reference)
        except Failure as failure:
            log(f"FAILED: {failure}")
            return 1
        finally:
            if page:
                page.close()
            browser.terminate()
            try:
                browser.wait(10)
            except subprocess.TimeoutExpired:
                browser.kill()
            server.shutdown()
    log("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())

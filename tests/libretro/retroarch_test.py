#!/usr/bin/env python3
"""Debian's RetroArch plays the core under a virtual X display, headless.

The raw frame RetroArch writes at the end of --max-frames (video_gpu_screenshot
off) must be veld-run's picture at the same machine time: with no content, with
a demo as content, and after a state that RetroArch saved (a UDP SAVE_STATE
command) is loaded in a new run (savestate_auto_load). And keys typed on the
virtual display (xdotool) reach the programs, as the demo inside a state
shows.

Usage: retroarch_test.py CORE INFO VELD_RUN DEMO. Exits 77 when RetroArch,
xvfb-run or dbus-run-session is missing.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

CORE, INFO, VELD_RUN, DEMO = sys.argv[1:5]
PORT = 55400 + os.getpid() % 500


def need_tools():
    for tool in ("retroarch", "xvfb-run", "Xvfb", "xdotool", "dbus-run-session", "pngtopnm"):
        if shutil.which(tool) is None:
            print(f"skipped: no {tool}")
            sys.exit(77)


class Rig:
    def __init__(self, root):
        self.root = root
        for d in ("cores", "info", "states", "saves", "shots", "system"):
            os.makedirs(os.path.join(root, d))
        # RetroArch pairs a core with its info file, and so allows states,
        # only when each lies in its folder.
        self.core = os.path.join(root, "cores", os.path.basename(CORE))
        shutil.copy(CORE, self.core)
        shutil.copy(INFO, os.path.join(root, "info"))
        self.game_dir = os.path.join(root, "saves", "veldrake")

    def config(self, name, extra):
        path = os.path.join(self.root, name)
        settings = {
            "libretro_directory": "cores", "libretro_info_path": "info",
            "savestate_directory": "states", "savefile_directory": "saves",
            "screenshot_directory": "shots", "system_directory": "system",
        }
        with open(path, "w") as f:
            for key, folder in settings.items():
                f.write(f'{key} = "{os.path.join(self.root, folder)}"\n')
            # Under Xvfb: no GameMode (it aborts in D-Bus), no sound card.
            for key, value in {
                "video_gpu_screenshot": "false", "gamemode_enable": "false",
                "audio_driver": "null", "config_save_on_exit": "false",
                "pause_nonactive": "false", "savestate_file_compression": "false",
                **extra,
            }.items():
                f.write(f'{key} = "{value}"\n')
        return path

    def retroarch(self, config, args, background=False):
        command = ["xvfb-run", "-a", "dbus-run-session", "--", "retroarch",
                   "--config", config, "-L", self.core, *args]
        env = dict(os.environ, HOME=self.root)
        out = open(os.path.join(self.root, "retroarch.log"), "a")
        process = subprocess.Popen(command, env=env, stdout=out, stderr=subprocess.STDOUT)
        if background:
            return process
        if process.wait(timeout=120) != 0:
            sys.exit(f"retroarch {' '.join(args)} failed; see {out.name}")
        return process

    def veld_run(self, *args):
        return subprocess.run([VELD_RUN, "--dir", self.game_dir, *args],
                              capture_output=True, text=True, timeout=120)

    def shot(self, seconds, *args):
        path = os.path.join(self.root, "veld-run.png")
        run = self.veld_run("--shot", f"{seconds:.6f}={path}", *args)
        if not os.path.exists(path):
            sys.exit(f"veld-run wrote no picture: {run.stderr}")
        return path


def pixels(png):
    return subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout


failures = []


def same_picture(what, retroarch_png, veld_run_png):
    if not os.path.exists(retroarch_png):
        failures.append(f"{what}: RetroArch wrote no screenshot")
    elif pixels(retroarch_png) != pixels(veld_run_png):
        failures.append(f"{what}: RetroArch's frame differs from veld-run's picture")


def frames_of(state_file, rig):
    """The frames a state holds: the machine time of the demo inside it."""
    data = open(state_file, "rb").read()
    text = data[data.index(b"VELDDEMO"):]
    end = text.index(b"\n", text.index(b"\nend ") + 1) + 1
    demo = os.path.join(rig.root, "state.dem")
    with open(demo, "wb") as f:
        f.write(text[:end])
    line = rig.veld_run("--timedemo", demo).stdout
    return round(float(re.search(r"([0-9.]+) machine s", line).group(1)) * 60)


def save_state_over_udp(rig, process):
    """Runs until a SAVE_STATE command has written the state, then quits."""
    state = os.path.join(rig.root, "states", "VELDRAKE.state")
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    deadline = time.monotonic() + 60
    while not os.path.exists(state) and time.monotonic() < deadline:
        time.sleep(0.2)
        udp.sendto(b"SAVE_STATE", ("127.0.0.1", PORT))
    # A quit may want confirming: it is sent until RetroArch has gone.
    while process.poll() is None and time.monotonic() < deadline + 30:
        udp.sendto(b"QUIT", ("127.0.0.1", PORT))
        time.sleep(0.5)
    if process.poll() is None:
        process.kill()
        process.wait()
    return state if os.path.exists(state) else None


def commanded(rig, extra=None):
    return rig.config("command.cfg", {"network_cmd_enable": "true", "network_cmd_port": PORT,
                                      **(extra or {})})


def typed_keys_reach_the_core(rig):
    """SPACE starts the game and a held keypad 8 walks: the state's demo says so.

    RetroArch keeps the keys it binds (SPACE among them) from a core until Game
    Focus is on; Detect turns it on for a core that reads the keyboard."""
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                             "800x600x24"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    display = ":" + xvfb.stdout.readline().decode().strip()
    env = dict(os.environ, DISPLAY=display, HOME=rig.root)
    try:
        config = commanded(rig, {"input_auto_game_focus": "2"})
        log = open(os.path.join(rig.root, "retroarch.log"), "a")
        process = subprocess.Popen(["dbus-run-session", "--", "retroarch", "--config", config,
                                    "-L", rig.core, "--max-frames=1000000"],
                                   env=env, stdout=log, stderr=subprocess.STDOUT)
        xdotool = lambda *args: subprocess.run(["xdotool", *args], env=env, check=False,
                                               capture_output=True)
        deadline = time.monotonic() + 30
        while not xdotool("search", "--name", "RetroArch").stdout and time.monotonic() < deadline:
            time.sleep(0.2)
        time.sleep(1)
        for key, held in (("space", 0.2), ("KP_8", 0.5)):
            xdotool("keydown", key)
            time.sleep(held)
            xdotool("keyup", key)
            time.sleep(1)
        state = save_state_over_udp(rig, process)
    finally:
        xvfb.kill()
        xvfb.wait()
    if state is None:
        return failures.append("RetroArch saved no state after the keys")
    demo = open(state, "rb").read()
    for line, what in ((b"\nkey \\x20\n", "SPACE"), (b"\nrun VELDRAKE\n", "the game started"),
                       (b"\nkey 8\n", "the keypad's 8"), (b"\nheld 8\n", "the held 8 repeated")):
        if line not in demo:
            failures.append(f"typed keys: the state's demo lacks {what}")


def main():
    need_tools()
    with tempfile.TemporaryDirectory(prefix="veld-retroarch-") as root:
        rig = Rig(root)
        plain = rig.config("plain.cfg", {})
        shot = os.path.join(root, "shots", "frame.png")

        rig.retroarch(plain, ["--max-frames=300", "--max-frames-ss", f"--max-frames-ss-path={shot}"])
        same_picture("no content, frame 300", shot, rig.shot(5, "--until", "5", "VELDOPEN"))

        os.remove(shot)
        rig.retroarch(plain, ["--max-frames=600", "--max-frames-ss",
                              f"--max-frames-ss-path={shot}", DEMO])
        same_picture("a demo, frame 600", shot, rig.shot(10, "--playdemo", DEMO))

        process = rig.retroarch(commanded(rig), ["--max-frames=1000000"], background=True)
        state = save_state_over_udp(rig, process)
        if state is None:
            failures.append("RetroArch saved no state")
        else:
            saved = frames_of(state, rig)
            shutil.copy(state, state + ".auto")
            os.remove(shot)
            loading = rig.config("load.cfg", {"savestate_auto_load": "true"})
            rig.retroarch(loading, ["--max-frames=300", "--max-frames-ss",
                                    f"--max-frames-ss-path={shot}"])
            # RetroArch runs one frame before it loads the automatic state.
            frame = saved + 299
            same_picture(f"a state of frame {saved} loaded, frame {frame}", shot,
                         rig.shot(frame / 60, "--until", f"{frame / 60 + 1:.6f}", "VELDOPEN"))
            os.remove(state)
        typed_keys_reach_the_core(rig)
        for failure in failures:
            print(failure)
        return 1 if failures else 0


sys.exit(main())

#!/usr/bin/env python3
"""veld-run on a failing disk: strace makes one system call on the game's
files fail (the settings, the music, the game folder) while the title
writes the settings and hands over to the game. After each run the
settings hold the old or the new values, nothing crashed, and a run that
stopped named the file and the system's reason on standard error.

Usage: file_faults.py GAME_DIR. Exits 77 (skipped) where strace cannot
trace."""

import errno
import os
import re
import shutil
import subprocess
import sys
import tempfile

OLD = b"1\r\n1\r\n7\r\n0\r\n"
NEW = b"1\r\n1\r\n7\r\n2\r\n"  # the title's hand-over, before the game takes it back
CRASH = re.compile(r"Sanitizer|runtime error|terminate called|filesystem error|"
                   r"basic_filebuf|Segmentation|Aborted")
REPORT = re.compile(r"^veld-run: fatal: (VELDRAKE\.CFG|VELDRAKE\.BGM): (.*) \(shown as ERR=\d+\)$",
                    re.M)

# (what the call is on, the system call, its errors, which calls of it fail);
# rename and fsync are the settings' own wherever they are made (strace's path
# filter does not follow a rename's target).
CASES = [
    ("VELDRAKE.CFG", "openat", ["EACCES", "EIO"], [1, 2, 3]),
    ("VELDRAKE.CFG", "read", ["EIO"], [1, 2, 3]),
    ("VELDRAKE.CFG", "newfstatat", ["EIO"], [1, 2]),
    (None, "rename", ["EACCES", "EROFS", "EXDEV", "EBUSY", "ENOSPC", "EDQUOT", "EIO", "EINTR"],
     [1, 2]),
    (None, "fsync", ["EIO", "ENOSPC", "EDQUOT"], [1, 2, 3]),
    ("VELDRAKE.BGM", "read", ["EIO"], [1]),
    ("folder", "openat", ["EIO"], [1, 2, 3]),
    ("folder", "getdents64", ["EIO"], [1, 2]),
]


def can_trace():
    try:
        return subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"],
                              capture_output=True, timeout=30).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def fresh_folder(game, root):
    folder = tempfile.mkdtemp(prefix="veld-faults-", dir=root)
    for name in ("VELDRAKE.DAT", "VELDRAKE.BGM"):
        shutil.copy(os.path.join(game, name), folder)
    with open(os.path.join(folder, "VELDRAKE.CFG"), "wb") as f:
        f.write(OLD)
    return folder


def traced_env():
    """LeakSanitizer cannot work under ptrace; the untraced tests look for leaks."""
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return env


def run(game, folder, on, call, error, nth):
    only = []
    if on:
        only = ["-P", folder if on == "folder" else os.path.join(folder, on)]
    return subprocess.run(
        ["strace", "-f", "-qq", "-o", "/dev/null", *only,
         "-e", f"inject={call}:error={error}:when={nth}",
         os.path.join(game, "veld-run"), "--dir", folder, "--key", "1= ", "--until", "2",
         "VELDOPEN"], capture_output=True, text=True, timeout=300, env=traced_env())


def broken(result, folder, error):
    """What the run broke, or None."""
    if CRASH.search(result.stderr) or result.returncode not in (0, 1):
        return f"crashed (status {result.returncode})"
    with open(os.path.join(folder, "VELDRAKE.CFG"), "rb") as f:
        if f.read() not in (OLD, NEW):
            return "the settings hold neither version"
    if sorted(os.listdir(folder)) != ["VELDRAKE.BGM", "VELDRAKE.CFG", "VELDRAKE.DAT"]:
        return f"files left: {sorted(os.listdir(folder))}"
    if result.returncode == 0:
        return None
    report = REPORT.search(result.stderr)
    if not report or os.strerror(getattr(errno, error)) not in report.group(2):
        return "the report lacks the file or the cause"
    return None


def main():
    game = sys.argv[1]
    if shutil.which("strace") is None or not can_trace():
        print("skipped: strace cannot trace here")
        return 77
    tried = failed = 0
    examples = {}
    with tempfile.TemporaryDirectory(prefix="veld-file-faults-") as root:
        for on, call, errors, nths in CASES:
            for error in errors:
                for nth in nths:
                    folder = fresh_folder(game, root)
                    result = run(game, folder, on, call, error, nth)
                    tried += 1
                    what = broken(result, folder, error)
                    if what:
                        failed += 1
                        print(f"FAIL {call} #{nth} on {on} with {error}: {what}\n{result.stderr}")
                    report = REPORT.search(result.stderr)
                    if report:
                        examples.setdefault(f"{call} on {on or 'the settings'}", report.group(0))
    for case, line in examples.items():
        print(f"{case}: {line}")
    print(f"{tried} runs, {tried - failed} kept their promises")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

"""Runs a test program with stand-ins for the desktop's opener and browsers
first on PATH, each recording that it started: the program must pass and
none of them may have been started. Tests start nothing outside the build,
whether or not the machine has an opener or a browser.

Usage: no_outside_programs_test.py PROGRAM [ARGUMENT]...
"""
import os
import stat
import subprocess
import sys
import tempfile
import time

STAND_INS = ["xdg-open", "sensible-browser", "x-www-browser", "www-browser", "gnome-open", "kde-open",
             "kfmclient", "firefox", "google-chrome", "chromium", "mozilla", "opera"]


def stand_ins_running(folder):
    """Whether a stand-in started from `folder` is still running (an opener
    the program started is not waited for)."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if folder.encode() in f.read():
                    return True
        except OSError:
            pass
    return False


def main():
    with tempfile.TemporaryDirectory() as folder:
        record = os.path.join(folder, "started.txt")
        for name in STAND_INS:
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                f.write(f'#!/bin/sh\necho "{name} $*" >> "{record}"\n')
            os.chmod(path, stat.S_IRWXU)
        env = dict(os.environ)
        env["PATH"] = folder + os.pathsep + env.get("PATH", "")
        env["BROWSER"] = os.path.join(folder, "x-www-browser")
        status = subprocess.call(sys.argv[1:], env=env)
        deadline = time.monotonic() + 10
        while stand_ins_running(folder) and time.monotonic() < deadline:
            time.sleep(0.05)
        started = open(record).read() if os.path.exists(record) else ""
        if started:
            print("Started outside the build:\n" + started, file=sys.stderr)
        return 1 if status != 0 or started else 0


if __name__ == "__main__":
    sys.exit(main())

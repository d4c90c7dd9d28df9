#!/usr/bin/env python3
"""The real program under a private X server (Xvfb), driven with xdotool, timed from each key
until the program is idle again (its CPU time stops growing for IDLE_MS). Needs xvfb, xdotool
and x11-utils.

  bench/bench_xvfb.py [--program build-rel/scrivlet] [--mb 100] [--runs 3]

Prints, per action, the median over the runs of the time from the key to the last moment the
program's GUI thread ran before it fell idle, and the CPU time that thread used meanwhile
(from /proc/PID/schedstat, in nanoseconds). The status bar's clock wakes the program once a
second and the caret blinks every half second, so the time until idle can take in a wake-up
that is not the action's; the CPU time is the steadier figure."""

import argparse, os, statistics, subprocess, sys, tempfile, time

IDLE_MS = 200


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:  # the main (GUI) thread
        return int(f.read().split()[0])


def wait_idle(pid, since, start_ns=None):
    """(seconds from `since` to the last run before IDLE_MS without one, CPU seconds used)."""
    first = cpu_ns(pid) if start_ns is None else start_ns
    last = first
    last_change = since
    while True:
        time.sleep(0.001)
        now = time.monotonic()
        ns = cpu_ns(pid)
        if ns != last:
            last, last_change = ns, now
        elif now - last_change > IDLE_MS / 1000:
            return max(0.0, last_change - since), (last - first) / 1e9


def generate(path, mb):
    line = b'<tr><td class="c%d">Row %d</td><td>lorem ipsum dolor sit amet</td></tr>\n'
    with open(path, "wb") as f:
        f.write(b"<!DOCTYPE html>\n<html><body><table>\n")
        written, i, chunk = 0, 0, []
        while written < mb << 20:
            chunk.append(line % (i % 7, i))
            written += len(chunk[-1])
            i += 1
            if len(chunk) > 20000:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))
        f.write(b"<p>zyzzyva</p></table></body></html>\n")


def one_run(program, path, display):
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    xdo = lambda *a: subprocess.run(["xdotool", *a], env=env, check=False,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = time.monotonic()
    app = subprocess.Popen([program, path], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        win = ""
        while not win:
            if time.monotonic() - start > 30:
                raise RuntimeError("the program showed no window")
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(app.pid)],
                               env=env, capture_output=True, text=True)
            win = r.stdout.split()[0] if r.stdout.split() else ""
        xdo("windowfocus", "--sync", win)
        figures = {"load": wait_idle(app.pid, start, 0)}

        def key(name, *keys):
            before = cpu_ns(app.pid)
            xdo("key", *keys)
            # From the moment xdotool has sent the key (its own start-up is not counted).
            wall, cpu = wait_idle(app.pid, time.monotonic(), before)
            old = figures.get(name, (0, 0))
            figures[name] = (old[0] + wall, old[1] + cpu)

        key("Ctrl+End", "ctrl+End")
        key("Ctrl+Home", "ctrl+Home")
        for _ in range(10):
            key("PageDown x10", "Next")
        for c in "abcdefghij":
            key("typing 10 characters", c)
        key("Ctrl+F (first)", "ctrl+f")
        t = time.monotonic()
        xdo("type", "zyzzyva")
        wait_idle(app.pid, t)
        key("Enter in find", "Return")
        key("F3", "F3")
        return figures
    finally:
        app.kill()
        app.wait()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser()
    p.add_argument("--program", default=os.path.join(here, "..", "build-rel", "scrivlet"))
    p.add_argument("--mb", type=int, default=100)
    p.add_argument("--runs", type=int, default=3)
    a = p.parse_args()
    display = next(f":{d}" for d in range(150, 200) if not os.path.exists(f"/tmp/.X11-unix/X{d}"))
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(50):
            if subprocess.run(["xdpyinfo"], env=dict(os.environ, DISPLAY=display),
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "page.html")
            generate(path, a.mb)
            runs = [one_run(a.program, path, display) for _ in range(a.runs)]
        print(f"{a.mb} MB HTML under Xvfb, medians of {a.runs}: ms until idle / GUI thread CPU ms")
        for name in runs[0]:
            wall = statistics.median(r[name][0] for r in runs) * 1000
            cpu = statistics.median(r[name][1] for r in runs) * 1000
            print(f"  {name}: {wall:.1f} / {cpu:.1f}")
    finally:
        xvfb.kill()


if __name__ == "__main__":
    sys.exit(main())

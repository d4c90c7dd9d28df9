#!/usr/bin/env python3
"""The real program under a private X server (Xvfb), driven with xdotool as a user would, timed
from each key until the program and the X server are idle again. Needs xvfb, xdotool,
x11-utils and imagemagick.

  bench/bench_xvfb.py [--program build-rel/scrivlet] [--mb 100] [--runs 3] [--shots DIR]

The program gets a home of its own (settings, data, state and the runtime folder of its
single-instance socket), so it never hands the file to a program already running. A first
start makes it past its first run; then each run opens the file and: Ctrl+End, Ctrl+Home,
PageDown x10, ten characters typed, Ctrl+S, the first Ctrl+F, a word typed into the find box,
Enter (the first match lies near the end of the file, and the first byte of the word is on
every line, as for a row label), Escape (the dialog closes), F3 (the next match, five rows
down), Ctrl+Home and F3 again (the first match, from the top), a character typed, Ctrl+F again (after an edit). Keys go to the find dialog only once it has the focus (the wait is not
counted), as a user waits for it.

Prints, per action, medians over the runs of: the time from the key to the last moment the
program's GUI thread ran before it and the X server fell idle (IDLE_MS without either
running); the CPU time that thread used meanwhile (/proc/PID/schedstat); and the X server's
CPU time, which is the drawing of what the program sent (the match shown). The status bar's
clock wakes the program once a second and the caret blinks every half second, so the wall
time can take in a wake-up that is not the action's; the CPU figures are the steadier ones.
With --shots, a screenshot after F3 of each run is kept there, to see the match shown."""

import argparse, os, shutil, statistics, subprocess, sys, tempfile, time

IDLE_MS = 200


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:  # the main (GUI) thread
        return int(f.read().split()[0])


def wait_idle(pids, since, start=None):
    """(seconds from `since` to the last run of any of pids before IDLE_MS without one, CPU
    seconds each used)."""
    first = [cpu_ns(p) for p in pids] if start is None else start
    last = list(first)
    last_change = since
    while True:
        time.sleep(0.001)
        now = time.monotonic()
        ns = [cpu_ns(p) for p in pids]
        if ns != last:
            last, last_change = ns, now
        elif now - last_change > IDLE_MS / 1000:
            return max(0.0, last_change - since), [(b - a) / 1e9 for a, b in zip(first, last)]


def generate(path, mb):
    """Rows of a table, labelled "Row N"; returns the label looked for: that of a row near
    the end, which the row five below it has too."""
    line = b'<tr><td class="c%d">Row %d</td><td>lorem ipsum dolor sit amet</td></tr>\n'
    rows = (mb << 20) // len(line % (0, 10 ** 6))
    target = rows - 30
    with open(path, "wb") as f:
        f.write(b"<!DOCTYPE html>\n<html><body><table>\n")
        for start in range(0, rows, 20000):
            f.write(b"".join(line % (i % 7, target if i == target + 5 else i)
                             for i in range(start, min(rows, start + 20000))))
        f.write(b"</table></body></html>\n")
    return f"Row {target}"


def environment(display, home):
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    for name in ("config", "data", "state", "runtime"):
        os.makedirs(os.path.join(home, name), mode=0o700, exist_ok=True)
    env.update(XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_STATE_HOME=os.path.join(home, "state"),
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
    return env


def window_of(env, pid, start):
    while True:
        if time.monotonic() - start > 30:
            raise RuntimeError("the program showed no window")
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           env=env, capture_output=True, text=True)
        if r.stdout.split():
            return r.stdout.split()[0]


def focus_dialog(env, pid):
    """Waits until the find dialog has the input focus, as a user waits for it to show, and
    gives it the focus if it does not take it (a window manager would)."""
    ask = lambda *a: subprocess.run(["xdotool", *a], env=env, capture_output=True, text=True,
                                    timeout=10).stdout.strip()
    deadline = time.monotonic() + 10
    while ask("getwindowfocus", "getwindowname") != "Find/Replace":
        if time.monotonic() > deadline:
            raise RuntimeError("the find dialog did not take the focus")
        found = ask("search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                    "^Find/Replace$").split()
        if found:
            ask("windowfocus", "--sync", found[0])
        time.sleep(0.01)


def first_start(program, env, xvfb_pid):
    app = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        window_of(env, app.pid, time.monotonic())
        wait_idle([app.pid, xvfb_pid], time.monotonic())
    finally:
        app.terminate()
        app.wait()


def one_run(program, path, word, env, xvfb_pid, shot):
    xdo = lambda *a: subprocess.run(["xdotool", *a], env=env, check=False,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = time.monotonic()
    app = subprocess.Popen([program, path], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    pids = [app.pid, xvfb_pid]
    try:
        win = window_of(env, app.pid, start)
        xdo("windowfocus", "--sync", win)
        wall, cpu = wait_idle(pids, start, [0, cpu_ns(xvfb_pid)])
        figures = {"load": (wall, cpu[0], cpu[1])}

        def key(name, *keys, typed=None):
            before = [cpu_ns(p) for p in pids]
            if typed is None:
                xdo("key", *keys)
            else:
                xdo("type", typed)
            # From the moment xdotool has sent the key (its own start-up is not counted).
            wall, cpu = wait_idle(pids, time.monotonic(), before)
            old = figures.get(name, (0, 0, 0))
            figures[name] = (old[0] + wall, old[1] + cpu[0], old[2] + cpu[1])

        key("Ctrl+End", "ctrl+End")
        key("Ctrl+Home", "ctrl+Home")
        for _ in range(10):
            key("PageDown x10", "Next")
        for c in "abcdefghij":
            key("typing 10 characters", c)
        key("Ctrl+S", "ctrl+s")
        key("Ctrl+F (first)", "ctrl+f")
        focus_dialog(env, app.pid)
        key("typing the word", typed=word)
        key("Enter in find", "Return")
        key("Escape", "Escape")
        key("F3", "F3")
        if shot:
            subprocess.run(["import", "-window", "root", shot], env=env, check=False)
        key("Ctrl+Home (again)", "ctrl+Home")
        key("F3 from the top", "F3")
        key("a character", "x")
        key("Ctrl+F (after an edit)", "ctrl+f")
        focus_dialog(env, app.pid)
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
    p.add_argument("--shots", help="a folder for a screenshot after F3 of each run")
    a = p.parse_args()
    program = os.path.abspath(a.program)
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
            env = environment(display, os.path.join(tmp, "home"))
            first_start(program, env, xvfb.pid)
            path = os.path.join(tmp, "page.html")
            word = generate(path, a.mb)
            runs = []
            for run in range(a.runs):
                shot = os.path.join(a.shots, f"find-{run + 1}.png") if a.shots else None
                if shot:
                    os.makedirs(a.shots, exist_ok=True)
                # Each run opens the file as generated (Ctrl+S changed it).
                if run == 0:
                    shutil.copy(path, path + ".orig")
                else:
                    shutil.copy(path + ".orig", path)
                runs.append(one_run(program, path, word, env, xvfb.pid, shot))
        print(f"{a.mb} MB HTML under Xvfb, {program}, medians of {a.runs}, finding \"{word}\":")
        print("  ms until idle / GUI thread CPU ms / X server CPU ms")
        for name in runs[0]:
            wall, cpu, server = (statistics.median(r[name][i] for r in runs) * 1000
                                 for i in range(3))
            print(f"  {name}: {wall:.1f} / {cpu:.1f} / {server:.1f}")
    finally:
        xvfb.kill()


if __name__ == "__main__":
    sys.exit(main())

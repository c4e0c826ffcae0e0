#!/usr/bin/env python3
"""Resident memory of the real program over many games.

Starts the stand-in cabinet shell (build/cabinet-shell) and the program
(build/kestrelhop) in a fresh game folder, headless, and plays games by
tapping START (and touching a HOLD button now and then, for nudge awards)
until the shell has seen --games games reported. After every reported game
it reads the program's resident size (VmRSS) and writes one line of CSV
(game, seconds, rss_kb); at the end it prints the size at a few game counts,
the peak, and the growth over the last half of the run, which should be
near 0 when the figure has levelled off.

    python3 scripts/memory-run.py --games 1000

The CSV goes to rss.csv in the build folder unless --out names another file.
Game time runs at the clock's pace unless --time-scale says otherwise (the
test seam KH_TEST_TIME_SCALE, up to 100): a game then takes about 9 s, so
1000 games take about 2.5 hours; with --time-scale 10 the drawing sets the
pace, about 4 s a game, an hour for 1000.

Run as root it takes a network namespace of its own (unshare --net), so the
shell port 6669 of other runs on this machine does not matter; otherwise
nothing else may listen on 6669.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOLD_X = [511, 760, 1010, 1260]


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--games", type=int, default=1000)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", help="the CSV file (default: rss.csv in the build folder)")
    parser.add_argument("--keep", action="store_true", help="keep the game folder")
    parser.add_argument("--time-scale", type=float, default=1.0,
                        help="game time per second of real time (the program's KH_TEST_TIME_SCALE)")
    parser.add_argument("--tap-seconds", type=float, default=0.7, help="how often START is tapped")
    args = parser.parse_args()

    if os.geteuid() == 0 and os.environ.get("KH_MEMORY_RUN_NS") != "1":
        env = dict(os.environ, KH_MEMORY_RUN_NS="1")
        command = ["unshare", "--net", "sh", "-c", 'ip link set lo up && exec "$@"', "memory-run",
                   sys.executable] + sys.argv
        os.execvpe("unshare", command, env)

    # Stopped early (SIGTERM), it still ends the program and the shell.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    build = os.path.abspath(args.build)
    out_path = args.out or os.path.join(build, "rss.csv")
    data = os.path.join(build, "game")
    folder = tempfile.mkdtemp(prefix="kh-memory-")
    for sub in ("Graphics", "Sounds"):
        os.symlink(os.path.join(data, sub), os.path.join(folder, sub))
    fifo = os.path.join(folder, "input.fifo")
    os.mkfifo(fifo)

    shell = subprocess.Popen([os.path.join(build, "cabinet-shell"), "--credit", "1000000"],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    reported = []
    reported_lock = threading.Condition()
    pattern = re.compile(r"game (\d+) reported")

    def read_shell():
        for line in shell.stdout:
            if pattern.search(line):
                with reported_lock:
                    reported.append(time.monotonic())
                    reported_lock.notify_all()

    threading.Thread(target=read_shell, daemon=True).start()
    time.sleep(0.5)

    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy",
               KH_TEST_INPUT=fifo)
    if args.time_scale != 1.0:
        env["KH_TEST_TIME_SCALE"] = str(args.time_scale)
    with open(os.path.join(folder, "program.out"), "w") as out:
        game = subprocess.Popen([os.path.join(build, "kestrelhop")], cwd=folder, env=env,
                                stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def command(text):
        shell.stdin.write(text + "\n")
        shell.stdin.flush()

    def click(x, y):
        try:
            fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:
            return
        try:
            os.write(fd, f"click {x} {y}\n".encode())
        finally:
            os.close(fd)

    start = time.monotonic()
    samples = []
    seen = 0
    tick = 0
    try:
        with open(out_path, "w") as csv:
            csv.write("game,seconds,rss_kb\n")
            while seen < args.games:
                if game.poll() is not None:
                    print(f"memory-run: the program ended (status {game.returncode}) after {seen} games",
                          file=sys.stderr)
                    return 1
                with reported_lock:
                    reported_lock.wait(timeout=args.tap_seconds)
                    count = len(reported)
                while seen < count:
                    seen += 1
                    rss = rss_kb(game.pid)
                    samples.append((seen, rss))
                    csv.write(f"{seen},{reported[seen - 1] - start:.1f},{rss}\n")
                    csv.flush()
                    if seen % 50 == 0:
                        print(f"memory-run: {seen} games, {rss / 1024:.1f} MB", flush=True)
                tick += 1
                command("tap START")
                if tick % 3 == 0:
                    click(HOLD_X[(tick // 3) % 4] + 60, 899 + 60)
                if tick % 200 == 0:
                    command("credit 100000")
    finally:
        try:
            command("term")
        except OSError:
            pass
        try:
            game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            game.kill()
        try:
            command("quit")
        except OSError:
            pass
        try:
            shell.wait(timeout=5)
        except subprocess.TimeoutExpired:
            shell.kill()
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)

    def at(n):
        for game_number, rss in samples:
            if game_number == n:
                return rss
        return samples[-1][1]

    marks = [m for m in (1, 10, 42, 100, 250, 500, 750, 1000, args.games) if m <= args.games]
    print("memory-run: resident MB at game " +
          ", ".join(f"{m}: {at(m) / 1024:.1f}" for m in sorted(set(marks))))
    peak = max(samples, key=lambda s: s[1])
    print(f"memory-run: peak {peak[1] / 1024:.1f} MB at game {peak[0]}")
    half = args.games // 2
    if half > 0:
        print(f"memory-run: growth over games {half}-{args.games}: "
              f"{(at(args.games) - at(half)) / 1024:+.1f} MB")
    print(f"memory-run: {args.games} games in {time.monotonic() - start:.0f} s; samples in {out_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

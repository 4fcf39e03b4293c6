#!/usr/bin/env python3
"""Drop to first rename and drop to final name of the running app, watched from outside.

Starts pebblora on a temporary home whose screenshot folder holds OLD old pictures, drops a
1920x1080 picture RUNS times (written under a hidden name, then renamed in, as screenshot tools
do) and times, from the rename in, the app's first rename (the dropped name moved away) and its
final name (a name that is neither the dropped one nor the dated one), from inotify events.
Also reports the app's idle wake-ups: voluntary context switches of all its threads per second.
Usage: bench/drop_latency.py BUILD_DIR PICTURE [RUNS] [OLD] [IDLE_SECONDS]
(needs an X server: run under xvfb-run -a dbus-run-session --)
"""
import ctypes, ctypes.util, os, re, select, shutil, statistics, struct, subprocess, sys, tempfile, time

IN_MOVED_FROM, IN_MOVED_TO = 0x40, 0x80
libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)


def events(fd, deadline):
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            return
        if not select.select([fd], [], [], left)[0]:
            return
        stamp = time.monotonic()
        data = os.read(fd, 65536)
        offset = 0
        while offset < len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, offset)
            name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode(errors="replace")
            offset += 16 + length
            yield stamp, mask, name


def switches(pid):
    """Voluntary context switches of each thread, by thread id."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        counts[task] = int(line.split()[1])
        except FileNotFoundError:
            pass
    return counts


def woken(before, after):
    """Wake-ups between two readings: a thread that ended meanwhile takes its count with it,
    so only the threads alive at the end are counted, from 0 for those started meanwhile."""
    return sum(n - before.get(task, 0) for task, n in after.items())


def main():
    build, picture = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    old = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    idle = float(sys.argv[5]) if len(sys.argv) > 5 else 0
    work = tempfile.mkdtemp(prefix="drop-latency-")
    home = os.path.join(work, "home")
    shots = os.path.join(home, "Shots")
    runtime = os.path.join(home, "runtime")
    os.makedirs(shots)
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config",
               XDG_DATA_HOME=home + "/.local/share", XDG_RUNTIME_DIR=runtime,
               PEBBLORA_TEST_LOG=home + "/Pebblora.log")
    blob = open(picture, "rb").read()
    past = time.time() - 7 * 86400
    for i in range(old):
        p = os.path.join(shots, f"old-{i:06d}.png")
        with open(p, "wb") as f:
            f.write(b"\x89PNG")
        os.utime(p, (past, past))
    subprocess.run([build + "/bin/pebblora-defaults", "write", "com.apple.screencapture",
                    "location", shots], env=env, check=True)
    app = subprocess.Popen([build + "/bin/pebblora"], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        log = env["PEBBLORA_TEST_LOG"]
        while not (os.path.exists(log) and "watcher start" in open(log).read()):
            time.sleep(0.05)
        time.sleep(1.5)
        if idle:
            before = switches(app.pid)
            time.sleep(idle)
            print(f"idle wake-ups per second over {idle:.0f} s: "
                  f"{woken(before, switches(app.pid)) / idle:.2f}")
        fd = libc.inotify_init1(os.O_NONBLOCK)
        libc.inotify_add_watch(fd, shots.encode(), IN_MOVED_FROM | IN_MOVED_TO)
        dated = re.compile(r"-\d{8}-\d{6}")
        first, final = [], []
        for i in range(runs):
            name = f"Screenshot {i}.png"
            incoming = os.path.join(shots, ".incoming.png")
            with open(incoming, "wb") as f:
                f.write(blob)
            for _ in events(fd, time.monotonic() + 0.05):
                pass
            start = time.monotonic()
            os.rename(incoming, os.path.join(shots, name))
            got_first = got_final = None
            for stamp, mask, ev in events(fd, start + 20):
                if mask & IN_MOVED_FROM and ev == name and got_first is None:
                    got_first = stamp
                if (mask & IN_MOVED_TO and ev != name and not ev.startswith(".")
                        and not dated.search(ev)):
                    got_final = stamp
                    break
            if got_first is None or got_final is None:
                print(f"run {i}: no rename seen")
                continue
            first.append((got_first - start) * 1000)
            final.append((got_final - start) * 1000)
            time.sleep(1.0)
        os.close(fd)
        fmt = lambda xs: " ".join(f"{x:.1f}" for x in xs)
        print(f"old entries: {old}, runs: {len(first)}")
        print(f"first rename ms: median {statistics.median(first):.1f}  all {fmt(first)}")
        print(f"final name   ms: median {statistics.median(final):.1f}  all {fmt(final)}")
    finally:
        app.terminate()
        app.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# The single-instance socket under abuse from a client of the same user: a flood of bytes
# without a newline (memory of the running Pebblora as it goes and after), two commands in one
# write, and 1,100 idle connections (is the socket file still there, does a second launch still
# hand over). Usage: bench/instance_socket.sh [build-dir] [flood-seconds]   (default 10 s)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
seconds="${2:-10}"
work="$(mktemp -d)"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
. "$root/bench/app_home.sh"

use_home "$work/home"
export QT_QPA_PLATFORM=offscreen
# Started under the usual soft limit of open files, whatever this shell has.
(ulimit -Sn 1024; exec "$build/bin/pebblora" >/dev/null 2>&1) &
pid=$!; pids+=("$pid")
wait_for_log "watcher start"
socket="$XDG_RUNTIME_DIR/pebblora.sock"
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
fds() { ls "/proc/$pid/fd" | wc -l; }
echo "idle: rss $(rss) kB, $(fds) descriptors"

python3 - "$socket" "$seconds" "$pid" <<'PY'
import os, socket, sys, time
path, seconds, pid = sys.argv[1], float(sys.argv[2]), sys.argv[3]
def rss():
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"): return int(line.split()[1])
s = socket.socket(socket.AF_UNIX); s.connect(path); s.setblocking(False)
chunk = b"x" * 65536; sent = 0; end = time.time() + seconds; peak = 0; dropped = False
while time.time() < end:
    try: sent += s.send(chunk)
    except BlockingIOError: time.sleep(0.001)
    except (BrokenPipeError, ConnectionResetError): dropped = True; break
    peak = max(peak, rss())
s.close(); time.sleep(1)
print(f"flood without newline: {sent / 1e6:.1f} MB sent in {seconds:.0f} s, "
      f"{'dropped by the instance' if dropped else 'never dropped'}, peak rss {peak} kB, "
      f"rss 1 s after close {rss()} kB")
s = socket.socket(socket.AF_UNIX); s.connect(path)
s.sendall(b"show-recent\nshow-status\n"); s.settimeout(3); got = b""
try:
    while got.count(b"ok\n") < 2: 
        part = s.recv(64)
        if not part: break
        got += part
except socket.timeout: pass
print(f"two commands in one write: {got.count(b'ok')} of 2 answered within 3 s")
s.close()
PY

python3 - "$socket" "$pid" <<'PY' &
import resource, socket, sys, time
path = sys.argv[1]
resource.setrlimit(resource.RLIMIT_NOFILE, (4096, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
held = []
for i in range(1100):
    try:
        s = socket.socket(socket.AF_UNIX); s.connect(path); held.append(s)
    except OSError: pass
print(f"idle connections: {len(held)} of 1100 connected", flush=True)
time.sleep(30)
PY
holder=$!; pids+=("$holder")
sleep 4
echo "with them: rss $(rss) kB, $(fds) descriptors, socket file $( [ -S "$socket" ] && echo present || echo gone)"
set +e
timeout 15 "$build/bin/pebblora" --show-status >/dev/null 2>&1; status=$?
set -e
# Ours only: other Pebbloras on the machine have other homes.
count=0
for p in $(pgrep -x pebblora || true); do
  tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "HOME=$home" && count=$((count + 1))
done
echo "second launch: exit $status, $count pebblora processes running"
kill "$holder" 2>/dev/null || true

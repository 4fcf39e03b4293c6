#!/usr/bin/env bash
# Time from SIGTERM to the process's end while a dense HiDPI page is being read, the quit
# the end-to-end test only checks happens at all.
# Usage: bench/quit_latency.sh [build-dir] [runs]   (default 5; needs an X server: run under
# xvfb-run -a -s "-screen 0 1920x1080x24")
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# Words that never make a name, so the page is read to its last line.
picture="$work/page.png"
args=(-size 2880x1800 xc:'#fafafa' -fill '#1e1e1e' -font DejaVu-Sans -pointsize 18)
for i in $(seq 0 39); do
  args+=(-annotate +120+$((80 + i * 42))
         "The and for with you are not but can all $((i + 10)) to of in on at by it is as an or if so no we")
done
/usr/bin/convert "${args[@]}" "$picture"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

times=()
for i in $(seq 1 "$runs"); do
  home="$work/home-$i"; shots="$home/Shots"; mkdir -p "$shots" "$home/runtime"
  chmod 700 "$home/runtime"
  log="$home/Pebblora.log"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" \
    "$build/bin/pebblora-defaults" write com.apple.screencapture location "$shots"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" PEBBLORA_TEST_LOG="$log" \
    "$build/bin/pebblora" >/dev/null 2>&1 &
  pid=$!
  until grep -q "watcher start" "$log" 2>/dev/null; do sleep 0.05; done
  cp "$picture" "$shots/.incoming.png" && mv "$shots/.incoming.png" "$shots/Screenshot.png"
  until grep -q "detected " "$log" 2>/dev/null; do sleep 0.01; done
  sleep 0.6  # into the reading, which takes seconds
  start=$(now_ms)
  kill -TERM "$pid"
  wait "$pid" || true
  times+=("$(( $(now_ms) - start ))")
done

echo "quit while reading a dense page, ms: ${times[*]}"
echo "median: $(printf '%s\n' "${times[@]}" | median) ms"

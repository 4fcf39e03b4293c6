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
. "$root/bench/app_home.sh"

# Words that never make a name, so the page is read to its last line.
picture="$work/page.png"
args=(-size 2880x1800 xc:'#fafafa' -fill '#1e1e1e' -font DejaVu-Sans -pointsize 18)
for i in $(seq 0 39); do
  args+=(-annotate +120+$((80 + i * 42))
         "The and for with you are not but can all $((i + 10)) to of in on at by it is as an or if so no we")
done
/usr/bin/convert "${args[@]}" "$picture"

times=()
for i in $(seq 1 "$runs"); do
  use_home "$work/home-$i"
  start_pebblora
  drop_picture "$picture" "$shots" Screenshot.png
  wait_for_log "detected "
  sleep 0.6  # into the reading, which takes seconds
  start=$(now_ms)
  kill -TERM "$pid"
  wait "$pid" || true
  times+=("$(( $(now_ms) - start ))")
done

echo "quit while reading a dense page, ms: ${times[*]}"
echo "median: $(printf '%s\n' "${times[@]}" | median) ms"

#!/usr/bin/env bash
# Time from a screenshot landing in the watched folder to its final name on disk:
# the running Pebblora against the plain script a Linux user might write
# (inotifywait, then the tesseract command, then mv). Same picture, same machine: a 1920x1080
# page of 31 lines, or the picture given.
# Usage: bench/intake_latency.sh [build-dir] [runs] [picture.png]   (needs an X server: run
# under xvfb-run -a)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
. "$root/bench/app_home.sh"

picture="$work/picture.png"
described="1920x1080, 31 lines"
if [ -n "${3:-}" ]; then
  cp "$3" "$picture"
  described="$(basename "$3")"
else
  args=(-size 1920x1080 xc:white -fill black -font DejaVu-Sans -pointsize 44
        -annotate +120+140 "Quarterly Revenue Report Q3 2024 Region North" -pointsize 26)
  for i in $(seq 1 30); do
    args+=(-annotate +120+$((200 + i * 28)) "Line $i of the body text: revenue, margin, outlook and notes")
  done
  /usr/bin/convert "${args[@]}" "$picture"
fi

# Waits until the folder holds exactly one .png whose name is not the dropped name or the
# dated fallback name; prints the elapsed milliseconds since $2.
wait_final() {
  local dir="$1" start="$2" dropped="$3"
  while :; do
    local f; f=$(ls "$dir" 2>/dev/null | grep '\.png$' | grep -v -- "-screen-[0-9]\{8\}-" | grep -vx "$dropped" || true)
    if [ -n "$f" ]; then echo $(( $(now_ms) - start )); return; fi
    sleep 0.005
  done
}

drop() { drop_picture "$picture" "$1" "$2"; }

# Pebblora
use_home "$work/home"
start_pebblora
pebblora=()
for i in $(seq 1 "$runs"); do
  rm -f "$shots"/*.png
  sleep 0.5
  start=$(now_ms); drop "$shots" "Screenshot $i.png"
  pebblora+=("$(wait_final "$shots" "$start" "Screenshot $i.png")")
done
kill "$pid" 2>/dev/null || true

# The plain script, with the tesseract command as installed and then with its OpenMP threads
# off (on a busy machine they make the command itself many times slower)
plain_run() {
  local dir="$1" limit="$2" out="$3"; mkdir -p "$dir"
  (
    [ -n "$limit" ] && export OMP_THREAD_LIMIT="$limit"
    inotifywait -m -q -e moved_to -e close_write --format '%f' "$dir" | while read -r f; do
      case "$f" in .*|*-renamed.png) continue ;; esac
      text=$(tesseract "$dir/$f" - 2>/dev/null | tr -cs 'A-Za-z0-9' '-' | tr 'A-Z' 'a-z' | cut -c1-40)
      mv -n "$dir/$f" "$dir/${text%-}-renamed.png"
    done
  ) >/dev/null 2>&1 &
  local watcher=$!
  sleep 0.5
  local times=()
  for i in $(seq 1 "$runs"); do
    rm -f "$dir"/*.png
    start=$(now_ms); drop "$dir" "Screenshot $i.png"
    times+=("$(wait_final "$dir" "$start" "Screenshot $i.png")")
  done
  echo "${times[*]}" >"$out"
  kill "$watcher" 2>/dev/null || true
}
plain_run "$work/plain" "" "$work/plain.times"
plain_run "$work/plain1" 1 "$work/plain1.times"
read -r -a plain <"$work/plain.times"
read -r -a plain1 <"$work/plain1.times"

p=$(printf '%s\n' "${pebblora[@]}" | median)
q=$(printf '%s\n' "${plain[@]}" | median)
q1=$(printf '%s\n' "${plain1[@]}" | median)
echo "runs: $runs, picture: $described"
echo "pebblora final name:   median ${p} ms  (all: ${pebblora[*]})"
echo "inotifywait+tesseract: median ${q} ms  (all: ${plain[*]})"
echo "  with OMP_THREAD_LIMIT=1: median ${q1} ms  (all: ${plain1[*]})"
awk -v p="$p" -v q="$q" -v q1="$q1" 'BEGIN { printf "ratio pebblora/plain: %.3f   pebblora/plain (one thread): %.3f\n", p / q, p / q1 }'

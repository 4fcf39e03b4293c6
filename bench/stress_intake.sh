#!/usr/bin/env bash
# Many screenshots with the same text over a long while: memory of the running Pebblora
# sampled as it goes, then whether every file is intact under a name of its own.
# Usage: bench/stress_intake.sh [build-dir] [count] [seconds]   (default 1000 over 600 s;
# needs an X server: run under xvfb-run -a -s "-screen 0 1920x1080x24")
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
count="${2:-1000}"
seconds="${3:-600}"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
. "$root/bench/app_home.sh"

picture="$work/picture.png"
/usr/bin/convert -size 1280x720 xc:white -fill black -font DejaVu-Sans -pointsize 40 \
  -annotate +80+120 "Quarterly Revenue Report" "$picture"
sum=$(sha256sum < "$picture")

use_home "$work/home"
start_pebblora

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
hwm() { awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"; }
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# Waits until the process used under 20 ms of CPU in each 200 ms for two seconds.
settle() {
  local last quiet=0; last=$(cpu)
  while [ $quiet -lt 10 ]; do
    sleep 0.2; local now; now=$(cpu)
    if [ $((now - last)) -gt 2 ]; then quiet=0; else quiet=$((quiet + 1)); fi
    last=$now
  done
}
drop() { drop_picture "$picture" "$shots" "$1"; }

# Warm: a few shots named, the recognizers loaded.
for i in 1 2 3 4; do drop "Warm-up $i.png"; done
settle
idle=$(rss)
echo "idle (warm) rss: $idle kB"

interval=$(awk -v s="$seconds" -v n="$count" 'BEGIN { printf "%.3f", s / n }')
start=$(date +%s)
echo "dropping $count screenshots, one every $interval s"
printf '%8s %8s %10s\n' "elapsed" "dropped" "rss kB"
next_sample=0
for i in $(seq 1 "$count"); do
  drop "Screenshot $(printf '%05d' "$i").png"
  now=$(( $(date +%s) - start ))
  if [ "$now" -ge "$next_sample" ]; then
    printf '%8s %8s %10s\n' "${now}s" "$i" "$(rss)"
    next_sample=$((next_sample + 30))
  fi
  sleep "$interval"
done
settle
done_at=$(( $(date +%s) - start ))
settled=$(rss)
sleep 60
after=$(rss)
peak=$(hwm)

files=$(find "$shots" -maxdepth 1 -name '*.png' | wc -l)
intact=$(find "$shots" -maxdepth 1 -name '*.png' -exec sha256sum {} + | awk '{print $1}' | grep -c "${sum%% *}" || true)
left=$(find "$shots" -maxdepth 1 -name 'Screenshot *.png' | wc -l)
alive=yes; kill -0 "$pid" 2>/dev/null || alive=no
echo
echo "screenshots: $count over ${seconds}s, all taken in by ${done_at}s"
echo "files: $files (expected $((count + 4))), intact: $intact, still under their dropped name: $left"
echo "rss: idle $idle kB, peak $peak kB, when settled $settled kB, a minute later $after kB"
echo "running at the end: $alive"

#!/usr/bin/env bash
# The naming benchmark on the rendered screens and on a real browser window: a page shown by
# headless Chromium and captured at 1920x1080 (Chromium is installed here if missing: the
# benchmark needs it, the tests do not).
# Usage: bench/naming_speed.sh [build-dir] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-7}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium >/dev/null
  browser=$(command -v chromium)
fi

cat >"$work/page.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><style>
body { margin: 0; font-family: "DejaVu Sans", sans-serif; color: #202124; }
nav { background: #1a73e8; color: white; padding: 14px 40px; font-size: 15px; }
nav span { margin-right: 28px; }
main { display: flex; padding: 30px 40px; gap: 40px; }
article { flex: 3; } aside { flex: 1; background: #f1f3f4; padding: 20px; font-size: 14px; }
h1 { font-size: 34px; margin: 0 0 10px; } .by { color: #5f6368; font-size: 14px; }
p { font-size: 17px; line-height: 1.6; }
</style></head><body>
<nav><span>Home</span><span>News</span><span>Markets</span><span>Technology</span><span>Sign in</span></nav>
<main><article>
<h1>Harbour Authority Approves Expansion of the Northern Container Terminal</h1>
<div class="by">By the city desk, updated this morning</div>
<p>The harbour authority approved a plan on Tuesday to expand the northern container terminal, adding two berths and a rail link that officials say will take thousands of lorries off the coastal road each week.</p>
<p>Construction is expected to begin in the spring and to last about three years. The project is funded in part by a regional infrastructure grant and in part by the terminal operator, which has signed a new thirty-year lease.</p>
<p>Residents near the port raised concerns about noise and night-time lighting during a public hearing last month. The authority said the final design includes acoustic barriers and a limit on crane operations after midnight.</p>
<p>Shipping lines welcomed the decision. Larger vessels calling at the port have had to wait offshore for a free berth on most weekends since the summer, and the new quay is long enough for the biggest ships now in service.</p>
<p>Local businesses hope the expansion will bring new warehouse jobs to the industrial estate beside the terminal, where several plots have stood empty since the old shipyard closed.</p>
</article><aside><b>Most read</b><p>Council publishes the new cycling routes</p><p>Weekend weather: rain clearing by Sunday</p><p>Library extends its opening hours</p></aside></main>
</body></html>
HTML
"$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1920,1080 \
  --screenshot="$work/browser-window.png" "file://$work/page.html" >/dev/null 2>&1

"$build/bench/bench_naming_speed" "$runs" "$work/browser-window.png"

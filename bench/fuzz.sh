#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) and runs each for a bounded time:
#   bench/fuzz.sh [seconds-per-target=60]
# Crashes are kept in build-fuzz/crashes/<target>/; the script fails when there is one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PEBBLORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"

"$root/scripts/install-deps"
# The fuzz build alone needs clang and its libFuzzer runtime.
need=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "fuzz: run first: sudo apt-get install -y ${need[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DPEBBLORA_FUZZ=ON -DPEBBLORA_BUILD_TESTS=OFF -DPEBBLORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel --target fuzz_sanitize fuzz_tokens fuzz_preferences

# Seeds: the shapes of names, screen text and preference files the application meets.
seed() {
  local dir="$build/corpus/$1"; shift
  mkdir -p "$dir"
  local i=0
  for text in "$@"; do printf '%s' "$text" >"$dir/seed-$i"; i=$((i + 1)); done
}
seed sanitize "Quarterly Report.PNG " "notes.t"$'\x01'"xt" "../../etc/Passwords.txt" \
  "Crème Brûlée.Png" "日本語 テスト 🚀 notes" "हिंदी पाठ" ".png" "a b c d e f g h i j.heic"
seed tokens "Quarterly Revenue Report Q3 2024" "func parseConfig(path string) error {" \
  "Welcome to your new iPhone setup" "Café Résumé 2024 Über" "iTerm2 zoom.us HTMLParser"
seed preferences '{"copyBehavior": "image", "recentScreenshots": ["/home/me/a.png"]}' \
  '{"didExplainFolderAccess": true, "n": 3.5, "o": {"x": null}}' '{"location": "~/Sh' '[1,2]' ''

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
status=0
for target in sanitize tokens preferences; do
  crashes="$build/crashes/$target"
  mkdir -p "$crashes"
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$build/corpus/$target" \
      >"$build/$target.log" 2>&1; then
    echo "fuzz: $target found a crash; see $build/$target.log and $crashes" >&2
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$build/$target.log" || true
done
exit $status

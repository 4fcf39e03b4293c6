# Sourced by the benchmarks that run the application itself: a home of its own, the
# application started there, screenshots dropped into its folder, and the figures' helpers.
# Needs $build, the build folder.

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# use_home DIR: makes DIR a home with a runtime folder and a Shots folder stored as the
# screenshot location, and points this shell's HOME, XDG folders and the log there.
# Sets home, shots and log.
use_home() {
  home="$1"; shots="$home/Shots"; log="$home/Pebblora.log"
  mkdir -p "$shots" "$home/runtime"; chmod 700 "$home/runtime"
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" PEBBLORA_TEST_LOG="$log"
  "$build/bin/pebblora-defaults" write com.apple.screencapture location "$shots"
}

# wait_for_log TEXT: returns once the application's log holds TEXT.
wait_for_log() { until grep -q "$1" "$log" 2>/dev/null; do sleep 0.01; done; }

# start_pebblora: starts the application in the home and returns once it watches the folder.
# Sets pid.
start_pebblora() {
  "$build/bin/pebblora" >/dev/null 2>&1 &
  pid=$!
  wait_for_log "watcher start"
}

# drop_picture PICTURE FOLDER NAME: written under a hidden name and renamed in, as screenshot
# tools do.
drop_picture() { cp "$1" "$2/.incoming.png" && mv "$2/.incoming.png" "$2/$3"; }

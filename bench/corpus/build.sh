#!/usr/bin/env bash
# Rebuilds the naming corpus: real Debian programs under Xvfb + openbox showing Debian's
# own documentation and files, captured full-screen, each with what the desktop said of
# the window in front. Usage: bench/corpus/build.sh [output-folder]   (default /work/corpus)
# Needs: xvfb openbox tint2 xdotool wmctrl x11-utils imagemagick chromium xterm xfce4-terminal
#        thunar pcmanfm mousepad featherpad zenity python3-doc debian-reference-en
# Started as root, it makes an ordinary user (CORPUS_USER, default "robin") and runs as
# them: a root session shows warning bars and a root@ prompt no user sees.
set -o pipefail
out=${1:-/work/corpus}
if [ "$(id -u)" = 0 ]; then
    user=${CORPUS_USER:-robin}
    id "$user" >/dev/null 2>&1 || useradd -m -s /bin/bash "$user" || exit 1
    mkdir -p "$out" && chown "$user:" "$out" || exit 1
    home=$(getent passwd "$user" | cut -d: -f6)
    exec setpriv --reuid="$user" --regid="$user" --init-groups --reset-env \
        env HOME="$home" LANG=C.UTF-8 CORPUS_HOME="$home" CORPUS_SIZES="${CORPUS_SIZES:-}" \
        bash "$(readlink -f "$0")" "$out"
fi
mkdir -p "$out"
index="$out/index.tsv"
[ -f "$index" ] || printf 'file\tkind\tinstance\tclass\tpid_exe\ttitle\tframe\tscreen\tworkarea\tuser\tcontent\n' > "$index"
export HOME=${CORPUS_HOME:-/tmp/corpus-home}
mkdir -p "$HOME"
export NO_AT_BRIDGE=1
display=:57
pids=()

tint2rc="$HOME/tint2rc"
cat > "$tint2rc" <<'RC'
panel_items = TSC
panel_position = top center horizontal
panel_size = 100% 30
panel_dock = 0
strut_policy = follow_size
panel_background_id = 1
rounded = 0
border_width = 0
background_color = #222222 100
border_color = #000000 0
font_shadow = 0
taskbar_mode = single_desktop
task_font = DejaVu Sans 10
task_font_color = #eeeeee 100
task_maximum_size = 180 30
time1_format = %H:%M
time1_font = DejaVu Sans Bold 10
clock_font_color = #ffffff 100
systray_padding = 0 4 2
RC

start_display() {  # width height panel(yes/no)
    if DISPLAY=$display xdpyinfo >/dev/null 2>&1; then echo "$display is taken" >&2; exit 1; fi
    Xvfb $display -screen 0 "${1}x${2}x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    if [ "$3" = yes ]; then tint2 -c "$tint2rc" >/dev/null 2>&1 & pids+=($!); sleep 1; fi
    xsetroot -solid '#3a5a7a'
    [ "$(xdpyinfo | awk '/dimensions:/{print $2}')" = "${1}x${2}" ] || { echo "wrong screen" >&2; exit 1; }
    screen="${1}x${2}"
}

stop_display() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    pids=()
}

# Runs a program in the background in its own process group; prints the group id.
launch() { setsid "$@" >/dev/null 2>&1 & echo $!; }

wait_window() {  # class regex -> window id of the newest visible match
    local w=""
    for _ in $(seq 150); do
        w=$(xdotool search --onlyvisible --class "$1" 2>/dev/null | tail -1)
        [ -n "$w" ] && break
        sleep 0.1
    done
    echo "$w"
}

place() {  # window x y w h (or "max")
    if [ "$2" = max ]; then
        wmctrl -i -r "$1" -b add,maximized_vert,maximized_horz
    else
        wmctrl -i -r "$1" -e "0,$2,$3,$4,$5"
    fi
}

capture() {  # name kind window
    local name=$1 kind=$2 w=$3
    xdotool windowactivate --sync "$w" 2>/dev/null
    sleep "${SETTLE:-3}"
    local active; active=$(xdotool getactivewindow 2>/dev/null)
    if [ -z "$active" ] || ! xwininfo -id "$active" >/dev/null 2>&1; then echo "$name: no window"; return; fi
    local cls inst title pid exe extents x y ww hh wa
    cls=$(xprop -id "$active" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"/\1\t\2/p')
    inst=${cls%%$'\t'*}; cls=${cls#*$'\t'}
    title=$(xprop -id "$active" _NET_WM_NAME | sed -n 's/.*= "\(.*\)"$/\1/p')
    [ -z "$title" ] && title=$(xprop -id "$active" WM_NAME | sed -n 's/.*= "\(.*\)"$/\1/p')
    pid=$(xprop -id "$active" _NET_WM_PID | sed -n 's/.*= //p')
    exe=$( [ -n "$pid" ] && cat /proc/$pid/comm 2>/dev/null)
    extents=$(xprop -id "$active" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    eval "$(xwininfo -id "$active" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "ww="$2} /Height:/{print "hh="$2}')"
    IFS=, read -r el er et eb <<<"${extents:-0,0,0,0}"
    wa=$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | cut -d, -f1-4 | tr -d ' ')
    import -window root "$out/$name.png"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name.png" "$kind" "$inst" "$cls" "$exe" "$title" \
        "$((x - el)),$((y - et)),$((ww + el + er)),$((hh + et + eb))" "$screen" "$wa" "$(id -un)" \
        "$x,$y,$ww,$hh" >> "$index"
    echo "$name: $inst/$cls '$title'"
}

finish() { for g in "$@"; do kill -- -"$g" 2>/dev/null; done; sleep 0.5; }

py=/usr/share/doc/python3-doc/html
ref=/usr/share/debian-reference
chromium_flags=(--no-sandbox --no-first-run --disable-gpu --no-default-browser-check
                --password-store=basic --disable-features=Translate)

browser() {  # name url dark(yes/no) scale geometry...
    local name=$1 url=$2 dark=$3 scale=$4; shift 4
    local extra=()
    [ "$dark" = yes ] && extra+=(--force-dark-mode --enable-features=WebContentsForceDark)
    rm -rf "$HOME/chromium-profile"
    local g; g=$(launch chromium "${chromium_flags[@]}" "${extra[@]}" --force-device-scale-factor="$scale" \
        --user-data-dir="$HOME/chromium-profile" --window-position=0,0 --window-size=1400,900 "$url")
    local w; w=$(wait_window '^chromium$')
    place "$w" "$@"
    SETTLE=5 capture "$name" browser "$w"
    finish "$g"
}

# The command typed at a prompt, its output, and the next prompt, as a user sees it.
shell='cd /etc; export PS1="\u@\h:\w\$ "; printf "%s%s\n" "${PS1@P}" "$CMD"; eval "$CMD"; exec bash --norc -i'

terminal() {  # name program(xterm|xfce4-terminal) dark scale command geometry...
    local name=$1 prog=$2 dark=$3 scale=$4 cmd=$5; shift 5
    local g w
    if [ "$prog" = xterm ]; then
        local colours=(-bg white -fg black); [ "$dark" = yes ] && colours=(-bg '#1e1e1e' -fg '#dddddd')
        g=$(launch env CMD="$cmd" xterm "${colours[@]}" -fa 'DejaVu Sans Mono' -fs $((11 * scale)) \
            -geometry 100x32 -e bash -c "$shell")
        w=$(wait_window '^xterm$')
    else
        local theme=Adwaita; [ "$dark" = yes ] && theme=Adwaita:dark
        g=$(launch env CMD="$cmd" GDK_SCALE="$scale" GTK_THEME=$theme xfce4-terminal --disable-server \
            --working-directory=/etc -x bash -c "$shell")
        w=$(wait_window 'xfce4-terminal')
    fi
    place "$w" "$@"
    capture "$name" terminal "$w"
    finish "$g"
}

gtkapp() {  # name kind class dark scale geometry-or-max -- command...
    local name=$1 kind=$2 cls=$3 dark=$4 scale=$5; shift 5
    local geom=(); while [ "$1" != -- ]; do geom+=("$1"); shift; done; shift
    local theme=Adwaita; [ "$dark" = yes ] && theme=Adwaita:dark
    local g; g=$(launch env GDK_SCALE="$scale" GTK_THEME=$theme QT_SCALE_FACTOR="$scale" "$@")
    local w; w=$(wait_window "$cls")
    place "$w" "${geom[@]}"
    capture "$name" "$kind" "$w"
    finish "$g"
}

dialog() {  # name base-class scale base-command -- zenity args...
    local name=$1 cls=$2 scale=$3; shift 3
    local base=(); while [ "$1" != -- ]; do base+=("$1"); shift; done; shift
    local gb; gb=$(launch env GDK_SCALE="$scale" "${base[@]}")
    local wb; wb=$(wait_window "$cls")
    place "$wb" max
    sleep 2
    local gz; gz=$(launch env GDK_SCALE="$scale" zenity "$@")
    local wz; wz=$(wait_window '^zenity$')
    capture "$name" dialog "$wz"
    finish "$gz" "$gb"
}

one_size() {  # width height scale panel prefix
    local W=$1 H=$2 s=$3 panel=$4 p=$5
    start_display "$W" "$H" "$panel"
    browser "$p-chromium-os" "file://$py/library/os.html" no "$s" max
    browser "$p-chromium-re-dark" "file://$py/library/re.html" yes "$s" 100 60 $((W*2/3)) $((H*3/4))
    browser "$p-chromium-ref" "file://$ref/ch05.en.html" no "$s" max
    browser "$p-chromium-argparse" "file://$py/library/argparse.html" no "$s" 200 80 $((W*3/5)) $((H*4/5))
    terminal "$p-xterm-ls" xterm no "$s" 'ls -l /etc | head -40' 50 50 -1 -1
    terminal "$p-xterm-services-dark" xterm yes "$s" 'head -40 /etc/services' 300 100 -1 -1
    terminal "$p-xfce4-terminal-man" xfce4-terminal no "$s" 'man -P cat ls | head -45' 80 60 $((W/2)) $((H*2/3))
    terminal "$p-xfce4-terminal-df-dark" xfce4-terminal yes "$s" 'cat /etc/os-release; df -h; uname -a' 400 120 $((W/2)) $((H/2))
    gtkapp "$p-thunar-doc" files Thunar no "$s" 120 80 $((W/2)) $((H*2/3)) -- thunar /usr/share/doc
    gtkapp "$p-pcmanfm-etc" files pcmanfm no "$s" max -- pcmanfm /etc
    gtkapp "$p-mousepad-services" editor Mousepad no "$s" 60 40 $((W*2/3)) $((H*3/4)) -- mousepad /etc/services
    gtkapp "$p-featherpad-fstab-dark" editor featherpad yes "$s" 150 90 $((W/2)) $((H*2/3)) -- featherpad /etc/adduser.conf
    dialog "$p-zenity-error-over-chromium" '^chromium$' "$s" chromium "${chromium_flags[@]}" \
        --force-device-scale-factor="$s" --user-data-dir="$HOME/chromium-profile" "file://$py/library/datetime.html" -- \
        --error --title="Unable to mount" --text="Unable to mount USB Drive: the device is busy"
    dialog "$p-zenity-question-over-thunar" 'Thunar' "$s" thunar /usr/share/doc -- \
        --question --title="Delete permanently" --text="Are you sure you want to permanently delete the backup archive?"
    gtkapp "$p-terminal-prefs" settings 'xfce4-terminal' no "$s" 300 100 -1 -1 -- xfce4-terminal --disable-server --preferences
    gtkapp "$p-mousepad-prefs" settings Mousepad yes "$s" 500 200 -1 -1 -- mousepad --preferences
    stop_display
}

sizes=${CORPUS_SIZES:-fhd qhd hidpi}
for size in $sizes; do
    case $size in
        fhd) one_size 1920 1080 1 no fhd ;;
        qhd) one_size 2560 1440 1 yes qhd ;;
        hidpi) one_size 2880 1800 2 yes hidpi ;;
    esac
done
echo "corpus in $out ($(($(wc -l < "$index") - 1)) screens)"

#!/usr/bin/env bash
# Plays the game's front door as a new player would, with mouse clicks (and the keyboard only to
# type a plate) in a window under Xvfb, on a fresh profile, and saves a screenshot of every screen:
#
#   logo -> menu (controls: arrows, left hand; the exit dialog) -> garage -> next car -> paint: an
#   open colour, a time-locked one (its countdown), an advert-locked one through the offer and the
#   advert -> the plate -> tuning: a spoiler and wheels bought, a part too dear -> PLAY -> level
#   choice -> loading screen -> Level_1 in that car, paint, plate and parts -> pause ->
#   garage -> menu -> EXIT -> YES; then the game again on the same profile: everything as chosen.
#
#   tools/click_flow.sh [OUT_DIR]     (default /tmp/click_flow; BIN=path/to/boulevard to choose the build)
#
# It also reports the cold start to the interactive menu (logo skipped by a click at the first
# frame) from the launch of the process. Needs Xvfb, xdotool and xwd (apt-get install xvfb xdotool
# x11-apps). The window is 960x540 so that the pictures can be committed as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BIN:-build/test/apps/boulevard/boulevard}
OUT=${1:-/tmp/click_flow}
W=960 H=540
for tool in Xvfb xdotool xwd; do
    command -v "$tool" > /dev/null || { echo "click_flow: $tool is missing (apt-get install xvfb xdotool x11-apps)"; exit 2; }
done
[[ -x "$BIN" ]] || { echo "click_flow: no game at $BIN (build it first)"; exit 2; }
mkdir -p "$OUT"
DATA=$(mktemp -d)
LOG="$DATA/boulevard.log"
export DISPLAY=:$((90 + RANDOM % 9))
Xvfb "$DISPLAY" -screen 0 ${W}x${H}x24 -nolisten tcp > /dev/null 2>&1 &
XVFB=$!
GAME=
cleanup() {
    [[ -n "$GAME" ]] && kill "$GAME" 2> /dev/null || true
    kill "$XVFB" 2> /dev/null || true
}
trap cleanup EXIT
sleep 0.5

say() { echo "click_flow: $*"; }
shot() { xwd -root -silent | python3 tools/xwd2png.py > "$OUT/$1.png"; say "screenshot $1"; }
# Each click marks the log: a wait looks only at what was written after the last click.
MARK=0
click() { MARK=$(wc -l < "$LOG"); xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.5}"; }
wait_log() {  # wait_log TEXT [SECONDS]
    local until=$((SECONDS + ${2:-20}))
    while ! tail -n +$((MARK + 1)) "$LOG" 2> /dev/null | grep -qF "$1"; do
        (( SECONDS < until )) || { say "gave up waiting for \"$1\""; tail -20 "$LOG"; exit 1; }
        sleep 0.02
    done
}
scene() { wait_log "Scene loaded: $1" "${2:-20}"; sleep "${3:-0.6}"; }
launch() {
    : > "$LOG"
    MARK=0
    START=$(date +%s.%N)
    "$BIN" --data-dir "$DATA" --width $W --height $H --no-audio --log-level debug > "$DATA/stdout.txt" 2>&1 &
    GAME=$!
}
menu_ready_ms() { echo "$(date +%s.%N) $START" | awk '{printf "%d", ($1 - $2) * 1000}'; }
since_ms() { echo "$(date +%s.%N) $1" | awk '{printf "%d", ($1 - $2) * 1000}'; }
prefs() { sqlite3 "$DATA/prefs.db" "select key, value from prefs where key in ('selected_car_index','car_numbers','input_type','car_color_indexes','VersionCode','money','InstalledParts1') order by key" 2> /dev/null || true; }

# Screen positions in the 960x540 window (the canvases are laid out for 1280x720, scaled by 0.75).
MENU_GARAGE="195 208"; MENU_CONTROLS="195 304"; MENU_EXIT="195 448"
CONTROLS_ARROWS="307 232"; CONTROLS_LEFT="390 323"; CONTROLS_CLOSE="480 397"
EXIT_YES="330 337"; EXIT_NO="630 337"
GARAGE_NEXT="735 240"; GARAGE_PLATE="855 124"; GARAGE_PLAY="855 322"; GARAGE_BACK="855 484"
colour() { echo "$((123 + 57 * $1)) 487"; }
DIALOG_WATCH="375 360"; DIALOG_OK="480 360"; ADVERT_BUTTON="870 495"
TUNE_SPOILER="75 217"; TUNE_WHEELS="75 390"; TUNE_BUY="660 416"
part() { echo "$((162 + 69 * $1)) 401"; }
LEVEL_CITY="480 277"
HUD_PAUSE="918 42"; HUD_GAS="892 442"; PAUSE_GARAGE="187 277"

say "fresh profile in $DATA"
launch
xdotool search --sync --onlyvisible --name . > /dev/null
sleep 0.7
shot 01-logo
scene Menu 20 1.0
shot 02-menu
click $MENU_CONTROLS
click $CONTROLS_ARROWS
shot 03-controls-hand
click $CONTROLS_LEFT
shot 04-controls-arrows-left
click $CONTROLS_CLOSE
click $MENU_EXIT
shot 05-exit-dialog
click $EXIT_NO
T0=$(date +%s.%N)
click $MENU_GARAGE 0
wait_log "Scene loaded: Garage" 20
say "menu to garage (click to the garage built, through the loading screen): $(since_ms "$T0") ms"
sleep 1.2
shot 07-garage
click $GARAGE_NEXT 0.8
shot 08-next-car
click $(colour 2) 0.8
shot 09-paint-open
click $(colour 6) 0.8
shot 10-paint-time-locked
click $DIALOG_OK
click $(colour 4) 0.8
shot 11-paint-advert-offer
click $DIALOG_WATCH 1.5
shot 12-advert
sleep 10
shot 13-advert-done
click $ADVERT_BUTTON 1.0
shot 14-paint-advert-unlocked
click $GARAGE_PLATE 0.3
for i in $(seq 12); do xdotool key End BackSpace; sleep 0.05; done
xdotool type --delay 80 "BLVD 14"
xdotool key Return
sleep 0.5
shot 15-plate
# Tuning: a spoiler and a wheel set bought with the starting money, then a set too dear for what is left.
click $TUNE_SPOILER 0.6
click $(part 1) 0.8
shot 15a-tuning-spoiler
click $TUNE_BUY 0.8
shot 15b-tuning-spoiler-bought
click $TUNE_WHEELS 0.6
click $(part 1) 0.8
click $TUNE_BUY 0.8
shot 15c-tuning-wheels-bought
click $(part 3) 0.8
click $TUNE_BUY 0.8
shot 15d-tuning-too-dear
click $GARAGE_PLAY
scene SelectLevel 10 0.5
shot 16-level-choice
T0=$(date +%s.%N)
click $LEVEL_CITY 0.05
# The loading screen shows while the city is built: catch it.
for i in 1 2 3; do shot "17-loading-$i"; done
wait_log "Scene loaded: Level_1" 30
say "level choice to the city (click to the city built): $(since_ms "$T0") ms"
sleep 3.0
shot 18-level1
# A short drive: the on-screen gas pedal held and a turn (the arrow key), so the camera sees the
# car's side, its spoiler and wheels.
xdotool mousemove $HUD_GAS mousedown 1
sleep 0.8
xdotool keydown Left
sleep 0.9
xdotool keyup Left
xdotool mouseup 1
sleep 0.2
shot 18b-level1-turning
click $HUD_PAUSE 0.8
shot 19-pause
click $PAUSE_GARAGE
scene Garage 30 1.2
shot 20-back-in-garage
say "stored after the first session: $(prefs | tr '\n' ' ')"
click $GARAGE_BACK
scene Menu 10 0.5
click $MENU_EXIT
click $EXIT_YES 1.0
wait "$GAME" || true
GAME=
say "the game quit"

say "second start on the same profile"
launch
xdotool search --sync --onlyvisible --name . > /dev/null
click 480 270 0
wait_log "Main menu ready" 20
say "cold start to the interactive menu (logo skipped at the first frame): $(menu_ready_ms) ms"
sleep 0.5
shot 21-menu-again
click $MENU_CONTROLS
shot 22-controls-kept
click $CONTROLS_CLOSE
click $MENU_GARAGE
scene Garage 20 1.2
shot 23-garage-after-restart
say "stored after the second start: $(prefs | tr '\n' ' ')"
kill "$GAME"; wait "$GAME" || true; GAME=
say "done: $OUT"

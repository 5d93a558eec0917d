#!/usr/bin/env bash
# On the display: runs of the installed program, each ended through the
# console's close box and its exit question, as a user ends it: two with a
# fresh home, then two with OTHER_HOME and the settings of the first runs
# left beside the program, as an earlier version kept them.
#
#   installed_session.sh COMMAND PREFIX OTHER_HOME
set -euo pipefail
command=$1 prefix=$2 other=$3
settings=$HOME/.config/kobrela/kobrela.in4
fail() { echo "FAIL: $*" >&2; exit 1; }

trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
openbox >/dev/null 2>&1 &
sleep 1

run=0
start() {
  run=$((run + 1))
  cd "$HOME/elsewhere"
  $command >"$HOME/run$run.log" 2>&1 &
  pid=$!
  console=$(timeout 60 xdotool search --sync --onlyvisible --name '^集中操作盤$' | head -n1) ||
    fail "run $run: no console window ($(cat "$HOME/run$run.log"))"
  panel=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kobrela - 型番:kobrela$' | head -n1) ||
    fail "run $run: no panel window"
  sleep 1
}
# The panel has no frame, so where it is drawn is where it stands.
place() { xdotool getwindowgeometry "$panel" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p'; }
# The console's frame, "left top right bottom" (edges inclusive): its inside
# widened by the window manager's frame extents. (xdotool adds the extents
# to a framed window's place once more, so the inside is read by xwininfo.)
console_frame() {
  local x y w h l r t b
  read -r x y w h < <(xwininfo -id "$console" | awk -F: '
    /Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
    /Width/ {w = $2} /Height/ {h = $2} END {print x, y, w, h}')
  IFS=', ' read -r l r t b < <(xprop -id "$console" _NET_FRAME_EXTENTS | sed 's/.*= //')
  echo "$((x - l)) $((y - t)) $((x + w + r - 1)) $((y + h + b - 1))"
}
finish() {
  xdotool windowactivate --sync "$console"
  xdotool key --clearmodifiers alt+F4
  box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kobrelaの終了確認$' | head -n1) ||
    fail "run $run: no exit question"
  xdotool windowactivate --sync "$box"
  xdotool key --clearmodifiers Return
  local status=0
  timeout 30 tail --pid="$pid" -f /dev/null || fail "run $run: did not end"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "run $run ended with $status ($(cat "$HOME/run$run.log"))"
}

start
# The first run puts the console's whole frame at the screen's bottom-right corner.
read -r left top right bottom < <(console_frame)
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1279 ] && [ "$bottom" -le 799 ] ||
  fail "the console's frame $left,$top-$right,$bottom is not wholly on the 1280x800 screen"
[ "$right" -ge 1277 ] && [ "$bottom" -ge 797 ] ||
  fail "the console's frame $left,$top-$right,$bottom is not at the screen's bottom-right corner"
first_console="$left $top $right $bottom"
# The desktop ties both windows to the menu entry by their class.
class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/io.github.kobrela.Kobrela.desktop")
[ -n "$class" ] || fail "the menu entry names no StartupWMClass"
for w in "$console" "$panel"; do
  xdotool search --class "^$class\$" | grep -qx "$w" ||
    fail "window $w is not of the class $class the menu entry names"
done
xdotool windowmove --sync "$panel" 200 150 || true
sleep 1
moved=$(place)
[ "$moved" = "200,150" ] || fail "the panel could not be moved (it stands at $moved)"
finish
[ -s "$settings" ] || fail "no settings in the configuration folder"
[ ! -e "$prefix/bin/kobrela.in4" ] || fail "settings written beside the installed program"
grep -aqF "$prefix/share/kobrela" "$settings" ||
  fail "the first run did not choose the installed samples"

start
[ "$(place)" = "$moved" ] || fail "the panel came back at $(place), not at $moved"
[ "$(console_frame)" = "$first_console" ] ||
  fail "the console came back at $(console_frame), not at $first_console"
finish

# Another user, and an earlier version's settings beside the program.
cp "$settings" "$prefix/bin/kobrela.in4"
export HOME=$other
start
[ "$(place)" = "$moved" ] || fail "the settings beside the program were not read ($(place))"
xdotool windowmove --sync "$panel" 300 250 || true
sleep 1
finish
[ -s "$HOME/.config/kobrela/kobrela.in4" ] || fail "the settings were not carried over"
cmp -s "$settings" "$prefix/bin/kobrela.in4" || fail "the settings beside the program were changed"
start
[ "$(place)" = "300,250" ] || fail "the carried-over settings were not kept ($(place))"
finish

#!/usr/bin/env bash
# Play the game: builds what is missing or out of date (build/), writes the
# stand-in data set only when the generator changed, then starts the stand-in
# cabinet shell on this terminal and the game in its windows. Insert credit at
# the shell's console ("credit 500"), press START with "tap START" or the
# mouse; "help" lists the commands, "quit" (or Ctrl-D) ends the shell and the
# game. With --build-only it stops after the build; other options go to the
# shell (cabinet-shell --help). While something listens on 127.0.0.1:6669
# (another play.sh or shell) it starts nothing and ends with status 1.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KH_BUILD_DIR:-$ROOT/build}"
GAME="$BUILD/game"
GAME_LOG="$GAME/kestrelhop.log"
TRACE_LOG="$GAME/System/TraceOutput.txt"

say() { echo "play.sh: $*" >&2; }

build_only=0
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi

bash "$ROOT/scripts/install-deps.sh"

# ss (iproute2) looks without connecting: a connection would be taken for
# the game's.
port_in_use() {
  ss -ltnH 'sport = :6669' 2>/dev/null |
    awk '$4 ~ /^(127\.0\.0\.1|0\.0\.0\.0|\*|\[::\]|\[::ffff:127\.0\.0\.1\]):6669$/ { found = 1 } END { exit !found }'
}
# Another shell on the port may have a game of this build folder running: the
# build (which may write the data set) and the game's logs are left alone.
if [ "$build_only" -eq 0 ] && port_in_use; then
  say "127.0.0.1:6669 is already in use (another play.sh or cabinet shell?): stop it first; nothing was started"
  exit 1
fi

if [ ! -f "$BUILD/build.ninja" ]; then
  say "configuring the build in $BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
fi
# ninja's step lines become a few plain ones (a progress line at most every
# 30 s from ninja's own counter); compiler messages and failures pass
# through. The data set is a build output: ninja writes it again only when
# the generator (or a game table compiled into it) changed, or the data set
# is gone.
build() {
  local said=0 status=1 line now last=0 steps
  while IFS= read -r line; do
    case "$line" in
      "ninja-status "*) status="${line#ninja-status }" ;;
      *"Writing the stand-in game data"*) say "writing the stand-in data set into $GAME (a few seconds)" ;;
      "["*"] Re-checking globbed"* | "["*"] Re-running CMake"* | "-- "* | "ninja: "* | datagen:*) ;;
      "["*"] "*)
        now="${EPOCHREALTIME//[!0-9]/}" # microseconds
        if [ "$said" -eq 0 ]; then
          say "building the game and the stand-in shell (the first build takes a few minutes)"
          said=1
          last="$now"
        elif [ $((now - last)) -ge 30000000 ]; then
          steps="${line#[}"
          steps="${steps%%]*}"
          say "building: ${steps%%/*} of ${steps#*/} steps done"
          last="$now"
        fi ;;
      *) printf '%s\n' "$line" >&2 ;;
    esac
  done < <(NINJA_STATUS='[%f/%t] ' ninja -C "$BUILD" "$@" 2>&1; echo "ninja-status $?")
  return "$status"
}
build kestrelhop cabinet-shell datagen gamedata simulate screenshot
if [ "$build_only" -eq 1 ]; then exit 0; fi

# The game connects once, at start-up, so it starts when the shell listens:
# the shell this script started (its parent is this script). Until then no
# file of the game folder is touched: another program on the port makes the
# shell fail, and a game of this folder may be that program's.
our_shell_listens() {
  local line pid
  line="$(ss -ltnpH 'src 127.0.0.1:6669' 2>/dev/null)" || return 1
  [[ "$line" =~ pid=([0-9]+) ]] || return 1
  pid="${BASH_REMATCH[1]}"
  [ "$(awk '$1 == "PPid:" { print $2 }' "/proc/$pid/status" 2>/dev/null)" = "$$" ]
}
open_complete() { grep -q 'OPEN GAME COMPLETE' "$TRACE_LOG" 2>/dev/null; }

run_game() {
  local listening=0
  for _ in $(seq 1 100); do
    if our_shell_listens; then
      listening=1
      break
    fi
    sleep 0.1
  done
  if [ "$listening" -eq 0 ]; then
    say "the stand-in shell does not listen on 127.0.0.1:6669: the game was not started"
    return
  fi
  : >"$GAME_LOG"
  # The previous run's game log would announce a game that is not ready yet.
  rm -f "$TRACE_LOG"
  say "the game is loading (its output goes to $GAME_LOG)"
  (cd "$GAME" && exec "$BUILD/kestrelhop") >>"$GAME_LOG" 2>&1 &
  local game=$! ready=0 status=0
  trap 'kill -TERM "$game" 2>/dev/null || true' TERM
  while kill -0 "$game" 2>/dev/null; do
    if [ "$ready" -eq 0 ] && open_complete; then
      ready=1
      printf '\n' >&2
      say "ready: type credit 500, then tap START (the game log is $TRACE_LOG)"
    fi
    sleep 0.2
  done
  wait "$game" || status=$?
  printf '\n' >&2
  if [ "$status" -ne 0 ]; then
    say "the game stopped with status $status; the end of $GAME_LOG:"
    tail -n 5 "$GAME_LOG" >&2 || true
  else
    say "the game has ended"
  fi
}

mkdir -p "$GAME"
say "starting the stand-in cabinet shell on 127.0.0.1:6669"
run_game &
runner=$!
stop_game() {
  if kill -0 "$runner" 2>/dev/null; then
    kill -TERM "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
  fi
}
trap stop_game EXIT

# The shell runs in the foreground: it owns this terminal's console. Its
# status is this script's: 1 when it cannot listen (the port was taken
# meanwhile; it says so), 0 after quit, Ctrl-D or Ctrl-C.
shell_status=0
"$BUILD/cabinet-shell" "$@" || shell_status=$?
exit "$shell_status"

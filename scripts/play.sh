#!/usr/bin/env bash
# Play the game: builds what is missing or out of date (build/), writes the
# stand-in data when the generator exists, then starts the stand-in cabinet
# shell on this terminal and the game in its windows. Insert credit at the
# shell's console ("credit 500"), press START with "tap START" or the mouse,
# "help" lists the commands; "quit" (or Ctrl-D) ends the shell and the game.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KH_BUILD_DIR:-$ROOT/build}"
GAME="$BUILD/game"

bash "$ROOT/scripts/install-deps.sh"

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
fi
targets=(kestrelhop cabinet-shell)
if ninja -C "$BUILD" -t targets all 2>/dev/null | grep -q '^datagen:'; then targets+=(datagen); fi
ninja -C "$BUILD" "${targets[@]}"

mkdir -p "$GAME"
if [ -x "$BUILD/datagen" ]; then
  "$BUILD/datagen" "$GAME"
else
  echo "play.sh: no data generator yet; the game runs without its pictures and sounds" >&2
fi

# The game connects once, at start-up, so it starts when the shell listens.
# The shell runs in the foreground: it owns this terminal's console.
start_game() {
  for _ in $(seq 1 50); do
    if command -v ss >/dev/null 2>&1 && ss -ltn 2>/dev/null | grep -q '127.0.0.1:6669 '; then break; fi
    command -v ss >/dev/null 2>&1 || { sleep 0.5; break; }
    sleep 0.1
  done
  cd "$GAME" && exec "$BUILD/kestrelhop" >"$GAME/kestrelhop.log" 2>&1
}
start_game &
game=$!
stop_game() {
  if kill -0 "$game" 2>/dev/null; then
    kill -TERM "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  fi
}
trap stop_game EXIT

echo "play.sh: the game's log is $GAME/kestrelhop.log and $GAME/System/TraceOutput.txt" >&2
"$BUILD/cabinet-shell" "$@" || true

#!/usr/bin/env bash
# The power-cut test with any number of kills: the program is killed at random
# moments of play against the stand-in shell and started again, and every
# restart is checked (see tests/app/power_cut_net_test.cpp). Builds what the
# test needs first. The seed of a run is printed; give it again to replay
# the same moments.
#   bash scripts/power-cut.sh --kills 200 [--seed S] [--build DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
KILLS=15
SEED=""
BUILD="$ROOT/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) KILLS="${2:?--kills needs a number}"; shift 2 ;;
    --seed) SEED="${2:?--seed needs a number}"; shift 2 ;;
    --build) BUILD="${2:?--build needs a folder}"; shift 2 ;;
    -h|--help) sed -n 2,7p "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "power-cut.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
case "$KILLS" in ''|*[!0-9]*) echo "power-cut.sh: --kills needs a whole number" >&2; exit 2 ;; esac
case "$SEED" in *[!0-9]*) echo "power-cut.sh: --seed needs a whole number" >&2; exit 2 ;; esac

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$BUILD" kestrelhop gamedata power_cut_net_test

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
export KH_BINARY_DIR="$BUILD" KH_POWER_CUT_KILLS="$KILLS"
if [ -n "$SEED" ]; then export KH_POWER_CUT_SEED="$SEED"; else unset KH_POWER_CUT_SEED; fi
TEST=("$BUILD/power_cut_net_test")
# A loopback of its own where the machine allows one (root), so the shell's
# port 6669 is never shared with another run; elsewhere the port must be free.
IP="$(command -v ip || echo /usr/sbin/ip)"
if unshare --net "$IP" link set lo up 2>/dev/null; then
  TEST=(unshare --net sh -c "$IP link set lo up && exec \"\$@\"" kh-net "${TEST[@]}")
fi
exec "${TEST[@]}"

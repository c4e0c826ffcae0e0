#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the normal build, the
# same suite under AddressSanitizer + UndefinedBehaviorSanitizer, and each fuzz
# target for a bounded time. Exits non-zero when anything fails.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
bash scripts/install-deps.sh || exit 1

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
JOBS="${JOBS:-$(nproc)}"
FUZZ_SECONDS="${FUZZ_SECONDS:-30}"
status=0

run_suite() {  # name, build folder, extra cmake args...
  local name="$1" dir="$2"
  shift 2
  echo "=== $name: configure and build ($dir)"
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  ninja -C "$dir" -j "$JOBS" || return 1
  echo "=== $name: tests"
  (cd "$dir" && ctest --output-on-failure -j "$JOBS" --timeout 900)
}

# The normal build stays free of warnings: any warning fails it.
run_suite "normal build" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKH_WERROR=ON || status=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "sanitizer build" "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKH_SANITIZE=ON -DKH_BENCH=OFF || status=1

echo "=== fuzz targets (${FUZZ_SECONDS}s each)"
if CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DKH_FUZZ=ON -DKH_TESTS=OFF -DKH_BENCH=OFF >"$ROOT/build-fuzz.configure.log" 2>&1; then
  targets=$(cd "$ROOT/tests/fuzz" 2>/dev/null && ls *_fuzz.cpp 2>/dev/null | sed 's/\.cpp$//')
  if [ -n "$targets" ]; then
    if ninja -C "$ROOT/build-fuzz" -j "$JOBS" $targets; then
      for t in $targets; do
        mkdir -p "$ROOT/build-fuzz/corpus/$t"
        if "$ROOT/build-fuzz/$t" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 \
             "$ROOT/build-fuzz/corpus/$t" >"$ROOT/build-fuzz/$t.log" 2>&1; then
          echo "fuzz $t: passed ($(grep -o 'Done [0-9]* runs' "$ROOT/build-fuzz/$t.log" | tail -1))"
        else
          echo "fuzz $t: FAILED"; tail -40 "$ROOT/build-fuzz/$t.log"; status=1
        fi
      done
    else
      echo "fuzz build FAILED"; status=1
    fi
  fi
else
  cat "$ROOT/build-fuzz.configure.log"; status=1
fi

if [ "$status" -eq 0 ]; then echo "=== ALL TESTS PASSED"; else echo "=== SOME TESTS FAILED"; fi
exit "$status"

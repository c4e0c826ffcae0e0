#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the normal build, the
# in-process tests and the memory-heavy end-to-end tests again under
# AddressSanitizer + UndefinedBehaviorSanitizer, and each fuzz target for a
# bounded time (FUZZ_SECONDS, 10 s by default). Prints the time each stage
# took and the total. Exits non-zero when anything fails.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

# The processor time (user + system, whole seconds) of every finished child
# so far, in CPU_NOW: beside the wall-clock time it shows what a stage costs
# whatever else the machine runs. (times must run in this shell, not in a
# command substitution's subshell.)
TIMES_FILE=$(mktemp)
trap 'rm -f "$TIMES_FILE"' EXIT
cpu_now() {
  times >"$TIMES_FILE"  # the second line: "XmY.YYYs XmY.YYYs" of the children
  CPU_NOW=$(awk 'NR == 2 { n = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); n += p[1] * 60 + p[2] } printf "%d", n }' "$TIMES_FILE")
}
START=$SECONDS
STAGES=()
stage_start=$SECONDS
cpu_now
stage_cpu=$CPU_NOW
# Closes the stage begun at stage_start: its time goes into the summary.
stage_done() {  # name, result
  local seconds=$((SECONDS - stage_start))
  cpu_now
  local cpu=$((CPU_NOW - stage_cpu))
  STAGES+=("$(printf '%-26s %5d s  (cpu %5d s)  %s' "$1" "$seconds" "$cpu" "$2")")
  echo "=== $1: $2 in ${seconds} s (cpu ${cpu} s)"
  stage_start=$SECONDS
  stage_cpu=$CPU_NOW
}
summary() {
  echo "=== stage times (wall clock; cpu = user + system of the stage's processes)"
  printf '  %s\n' "${STAGES[@]}"
  cpu_now
  printf '  %-26s %5d s  (cpu %5d s)\n' "total" "$((SECONDS - START))" "$CPU_NOW"
  echo "  on $(nproc) cores; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
}

status=0
if bash scripts/install-deps.sh; then stage_done "install" ok; else stage_done "install" FAILED; summary; exit 1; fi

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
JOBS="${JOBS:-$(nproc)}"
FUZZ_SECONDS="${FUZZ_SECONDS:-10}"

build() {  # name, build folder, extra cmake args...
  local name="$1" dir="$2"
  shift 2
  echo "=== $name: configure and build ($dir)"
  if cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 && ninja -C "$dir" -j "$JOBS"; then
    stage_done "$name: build" ok
  else
    cat "$dir.configure.log"
    stage_done "$name: build" FAILED
    return 1
  fi
}
suite() {  # name, build folder
  echo "=== $1: tests"
  if (cd "$2" && ctest --output-on-failure -j "$JOBS" --timeout 900); then
    stage_done "$1: tests" ok
  else
    stage_done "$1: tests" FAILED
    return 1
  fi
}

# Neither build makes the benchmarks: no test runs them. The normal build
# stays free of warnings: any warning fails it.
if build "normal build" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKH_BENCH=OFF -DKH_WERROR=ON; then
  suite "normal build" "$ROOT/build" || status=1
else
  status=1
fi
# intercept_tls_get_addr=0: see cmake/Tests.cmake (the tests add it themselves).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if build "sanitizer build" "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKH_SANITIZE=ON -DKH_BENCH=OFF; then
  suite "sanitizer build" "$ROOT/build-asan" || status=1
else
  status=1
fi
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "=== fuzz targets (${FUZZ_SECONDS}s each)"
if CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DKH_FUZZ=ON -DKH_TESTS=OFF -DKH_BENCH=OFF >"$ROOT/build-fuzz.configure.log" 2>&1; then
  targets=$(cd "$ROOT/tests/fuzz" 2>/dev/null && ls *_fuzz.cpp 2>/dev/null | sed 's/\.cpp$//')
  if [ -n "$targets" ]; then
    if ninja -C "$ROOT/build-fuzz" -j "$JOBS" $targets; then
      stage_done "fuzz: build" ok
      fuzz_status=ok
      for t in $targets; do
        mkdir -p "$ROOT/build-fuzz/corpus/$t"
        if "$ROOT/build-fuzz/$t" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 \
             "$ROOT/build-fuzz/corpus/$t" >"$ROOT/build-fuzz/$t.log" 2>&1; then
          echo "fuzz $t: passed ($(grep -o 'Done [0-9]* runs' "$ROOT/build-fuzz/$t.log" | tail -1))"
        else
          echo "fuzz $t: FAILED"; tail -40 "$ROOT/build-fuzz/$t.log"; status=1; fuzz_status=FAILED
        fi
      done
      stage_done "fuzz: run" "$fuzz_status"
    else
      echo "fuzz build FAILED"; status=1
      stage_done "fuzz: build" FAILED
    fi
  fi
else
  cat "$ROOT/build-fuzz.configure.log"; status=1
  stage_done "fuzz: configure" FAILED
fi

summary
if [ "$status" -eq 0 ]; then echo "=== ALL TESTS PASSED"; else echo "=== SOME TESTS FAILED"; fi
exit "$status"

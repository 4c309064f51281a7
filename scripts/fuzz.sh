#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ and runs each one for a number of seconds on its seed corpus.
#
#   scripts/fuzz.sh [seconds] [target...]   run each target (all four by default) that long (60)
#   scripts/fuzz.sh --build-only             build them and stop
#
# Targets: fuzz_ini fuzz_cdsfile fuzz_exchange fuzz_date_number. New inputs that reach new code go
# to build-fuzz/corpus/<target>/ (the seeds in fuzz/corpus/<target>/ are only read); an input that
# crashes or breaks a promise is kept in build-fuzz/artifacts/<target>/ and the script fails.
# FUZZ_BUILD_DIR names another build directory, FUZZ_NO_BUILD=1 skips the build, JOBS the
# parallel compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
ALL=(fuzz_ini fuzz_cdsfile fuzz_exchange fuzz_date_number)
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}

BUILD_ONLY=
if [ "${1:-}" = "--build-only" ]; then
  BUILD_ONLY=1
  shift
fi
RUN_SECONDS=${1:-60}
[ $# -gt 0 ] && shift
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL[@]}")

if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSUITE_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    >/dev/null
  cmake --build "$BUILD" --parallel "${JOBS:-$(nproc)}" --target "${TARGETS[@]}"
fi
[ -n "$BUILD_ONLY" ] && exit 0

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# As in scripts/sanitize.sh: the leak checker does not follow __tls_get_addr, whose handling in the
# runtime can send its tracer to a wrong address when a thread-local block lands 16 bytes into a page.
export ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_tls_get_addr=0}
export QT_QPA_PLATFORM=offscreen
failed=()
for t in "${TARGETS[@]}"; do
  mkdir -p "$BUILD/corpus/$t" "$BUILD/artifacts/$t"
  echo "== $t: ${RUN_SECONDS}s"
  "$BUILD/fuzz/$t" -max_total_time="$RUN_SECONDS" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$t/" "$BUILD/corpus/$t" "fuzz/corpus/$t" ||
    failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $BUILD/artifacts/)" >&2
  exit 1
fi

#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs every test under them (the end-to-end tests under Xvfb, as test.sh does). Any report of
# either sanitizer fails the test that met it. Extra arguments go to ctest.
#
# Leaks are checked, except for the allocations the Firebird client library and its embedded
# engine keep until the process ends (scripts/sanitize-lsan.supp): without that, every test that
# attaches to a database reports them at its exit. scripts/sanitize-ubsan.supp holds the one
# report that comes from a Qt header.
# The leak checker does not follow __tls_get_addr (intercept_tls_get_addr=0): GCC 12's runtime
# takes a thread-local block that happens to start 16 bytes into a page for one with an old glibc
# header and reads its range from the two words before it; the leak checker's tracer then reads
# that range at exit and dies ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal
# error") after a test passed, whenever the heap's layout puts such a block there. Those blocks
# stay reachable through the thread's block table, so leaks are still found.
# ASAN_BUILD_DIR names another build directory, JOBS the parallel compile jobs, TEST_JOBS the
# parallel tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${ASAN_BUILD_DIR:-build-asan}
# GCC 12's vptr check takes the wrong object for "this" in a lambda nested in a lambda that
# captured it (a member-pointer call there then crashes); the check stays off, the rest is on.
FLAGS="-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$BUILD" --parallel "${JOBS:-$(nproc)}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/sanitize-lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$PWD/scripts/sanitize-ubsan.supp}
JOBS_TESTS=${TEST_JOBS:-$(nproc)}
# The fuzz targets have a build of their own (scripts/fuzz.sh); they are left out here.
CTEST=(ctest --test-dir "$BUILD" --output-on-failure --parallel "$JOBS_TESTS" -LE fuzz "$@")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1400x900x24" "${CTEST[@]}"
fi
exec "${CTEST[@]}"

#!/usr/bin/env bash
# Builds a libFuzzer target (clang, address + undefined sanitizers) in build-fuzz/ and runs it for
# a bounded time from its committed seed corpus. Exits non-zero on any crash, sanitizer report,
# leak, timeout or out-of-memory.
#   scripts/fuzz.sh [SECONDS] [TARGET]   (default 60 seconds, ZEQ_FUZZ_SECONDS also sets them;
#                                         TARGET transform_fuzzer, the default, over transform_file,
#                                         or regexp_fuzzer over the regular-expression validator)
# ZEQ_FUZZ_BUILD names another build directory; ZEQ_FUZZ_FORK=N runs N fuzzing processes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-${ZEQ_FUZZ_SECONDS:-60}}"
target="${2:-transform_fuzzer}"
build="${ZEQ_FUZZ_BUILD:-$root/build-fuzz}"
case "$target" in
  transform_fuzzer) seeds="$root/fuzz/corpus"; dict="$root/fuzz/js.dict"; max_len=16384 ;;
  regexp_fuzzer) seeds="$root/fuzz/regexp_corpus"; dict="$root/fuzz/regexp.dict"; max_len=4096 ;;
  *) echo "fuzz: unknown target $target" >&2; exit 1 ;;
esac

# clang and its libFuzzer runtime (Debian: clang, libclang-rt-14-dev).
have_fuzzer_runtime() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/p.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1
  local rc=$?
  rm -rf "$probe"
  return $rc
}
if ! have_fuzzer_runtime; then
  echo "fuzz: installing clang and the libFuzzer runtime"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
  have_fuzzer_runtime || { echo "fuzz: clang cannot link -fsanitize=fuzzer" >&2; exit 1; }
fi

if ! grep -q 'add_subdirectory(fuzz)' "$root/CMakeLists.txt"; then
  echo "fuzz: the top-level CMakeLists.txt does not include fuzz/ under ZEQ_FUZZ" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DZEQ_FUZZ=ON -DZEQ_BUILD_TESTS=OFF -DZEQ_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "$target"

# New inputs go to a scratch corpus; the committed seeds are only read.
work="$build/fuzz-corpus-$target"
artifacts="$build/fuzz-artifacts-$target"
mkdir -p "$work" "$artifacts"
log="$build/fuzz-$target.log"

fork=()
if [[ -n "${ZEQ_FUZZ_FORK:-}" ]]; then fork=(-fork="$ZEQ_FUZZ_FORK" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0); fi

echo "fuzz: running $target for ${seconds}s"
set +e
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:${ASAN_OPTIONS:-}" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}" \
  "$build/$target" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
  -max_len="$max_len" -print_final_stats=1 \
  -dict="$dict" -artifact_prefix="$artifacts/" "${fork[@]}" \
  "$work" "$seeds" 2>"$log"
rc=$?
set -e
tail -n 25 "$log"
if [[ $rc -ne 0 ]] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$log"; then
  echo "fuzz: FAILED (exit $rc); inputs kept in $artifacts, full log in $log" >&2
  exit 1
fi
echo "fuzz: $target: no crash, sanitizer report, leak or timeout in ${seconds}s"

#!/usr/bin/env bash
# Runs the Node test suite against an address + undefined-behaviour sanitizer build of the addon.
# Node itself is not instrumented, so the ASan runtime is preloaded into it; its leak check stays
# off because node does not free everything at exit.
#   scripts/test-sanitized.sh [node --test arguments...]     (default: tests/js/)
# ZEQ_ASAN_BUILD names the build directory (default build-asan-addon); configured with the same
# flags as .ci/run uses for build-asan, that one serves too and only the addon is added to it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$(realpath -m "${ZEQ_ASAN_BUILD:-build-asan-addon}")"

# Twice: a folder configured with other compiler paths loses its cache on the first run, which
# keeps only the compilers; the sanitizer setting takes hold on the second.
for _ in 1 2; do
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEQ_SANITIZE=ON \
    -DCMAKE_CXX_COMPILER=g++ >/dev/null
done
cmake --build "$build" --target zeq_relay

addon="$build/zeq_relay.node"
asan_runtime="$(g++ -print-file-name=libasan.so)"
if [[ ! -f "$asan_runtime" ]]; then
  echo "test-sanitized: no ASan runtime at '$asan_runtime'" >&2
  exit 1
fi
if [[ "$(ldd "$addon")" != *libasan* ]]; then
  echo "test-sanitized: $addon is not linked against the ASan runtime" >&2
  exit 1
fi

if [[ $# -eq 0 ]]; then set -- tests/js/; fi

export ZEQ_ADDON_PATH="$addon"
export LD_PRELOAD="$asan_runtime${LD_PRELOAD:+:$LD_PRELOAD}"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# The addon must really be the sanitized one, inside a process that runs the ASan runtime.
node -e '
  const fs = require("node:fs");
  const { transformSync } = require("./index.js");
  if (transformSync("a.js", "x;").code !== "x;\n") process.exit(2);
  const maps = fs.readFileSync("/proc/self/maps", "utf8");
  if (!maps.includes("libasan") || !maps.includes(process.env.ZEQ_ADDON_PATH)) process.exit(3);
' || { echo "test-sanitized: the sanitized addon does not load under node" >&2; exit 1; }

echo "test-sanitized: node --test $* against $addon"
node --test "$@"

#!/usr/bin/env bash
# Fingerprints of every result over the bench corpus, the test262 parser tests and the TypeScript
# sources of the development dependencies (and prefixes of each file), from
# build-bench/bench/bench_result_hash: run before and after a change that must not
# change any output, and compare the two files. The corpus folder is the one `npm run bench`
# fetches (ZEQ_BENCH_CORPUS names another).
#
#   scripts/result-hash.sh OUT_FILE
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/result-hash.sh OUT_FILE}
# The JavaScript corpus: the TypeScript one, fetched beside it, is named zeq-bench-ts-*.
corpus=${ZEQ_BENCH_CORPUS:-$(ls -d "${TMPDIR:-/tmp}"/zeq-bench-*/corpus 2>/dev/null | grep -v "/zeq-bench-ts-" | head -1)}
[ -d "$corpus" ] || { echo "result-hash: no corpus; run npm run bench once or set ZEQ_BENCH_CORPUS" >&2; exit 2; }
t262=node_modules/test262-parser-tests
cmake --build build-bench --target bench_result_hash >/dev/null
tool=build-bench/bench/bench_result_hash
{
  "$tool" --cuts 3 --tail 40 "$corpus"
  "$tool" --cuts 16 --tail 64 "$t262/pass" "$t262/pass-explicit" "$t262/fail" "$t262/early"
  for pkg in typescript @types/node rxjs; do
    if [ -d "node_modules/$pkg" ]; then "$tool" --cuts 1 --tail 8 "node_modules/$pkg"; fi
  done
} | sed "s#$corpus#corpus#" > "$out"
grep '^total' "$out"

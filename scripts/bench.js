#!/usr/bin/env node
// `npm run bench`: throughput of the transform over real-world JavaScript and JSX, and over
// real-world TypeScript and TSX.
//
// 1. Fetches each corpus's packages (benchmark data only, never run) with `npm pack` into a folder
//    outside the repository (ZEQ_BENCH_CORPUS and ZEQ_BENCH_TS_CORPUS name existing corpus folders
//    instead).
// 2. For each corpus, builds bench/pipeline.cpp in build-bench/ and runs it: MB/s per stage and
//    whole, and the memory of one call per source byte.
// 3. For each corpus, through the addon (index.js): `transformSync` MB/s, and `transform` MB/s with
//    1, 2, 4 and 8 thread-pool workers (one child process per pool size) with the ratio of each to
//    one worker, two ways: one pass with every file of the corpus in flight (its largest file alone
//    bounds a pass on many threads), and the steady state of a large code base: four copies of the
//    corpus streamed through a window of STEADY_WINDOW calls kept in flight.
// 4. The parser alone (bench/parse_bench.cpp): over JavaScript with regular-expression patterns
//    validated and not, the best of ZEQ_BENCH_RUNS passes of each; over TypeScript its
//    BM_ParseTypeScript row.
// 5. Hostile inputs (tests/js/helpers/hostile-shapes.js): `transformSync` time at 5,000 and 50,000
//    copies of each shape and their ratio (of the medians, and of the best times), which stays
//    near 10 when a call costs time linear in its input and output. `node scripts/bench.js
//    --hostile` runs this part alone.
//
// ZEQ_BENCH_RUNS (default 7) sets the number of timed runs; every figure is their median, unless
// it says best.
// ZEQ_BENCH_ONLY=js or ZEQ_BENCH_ONLY=ts measures one corpus alone.
'use strict';
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const runs = Math.max(1, Number(process.env.ZEQ_BENCH_RUNS || 7));

// Benchmark data, two corpora:
// - JavaScript and JSX: the library sources of three and the compiled React components of a site
//   theme;
// - TypeScript and TSX: the same theme's TSX sources, the sources of rxjs and of Redux Toolkit, and
//   the internal modules of effect (packages that ship their TypeScript sources).
const CORPORA = [
  {
    key: 'js', title: 'JavaScript and JSX', env: 'ZEQ_BENCH_CORPUS',
    packages: [
      { id: 'three@0.187.0', name: 'three', dirs: ['src', 'examples/jsm'] },
      { id: '@docusaurus/theme-classic@3.10.2', name: 'docusaurus-theme-classic', dirs: ['lib'] },
    ],
    extensions: new Set(['.js', '.mjs', '.cjs', '.jsx']),
  },
  {
    key: 'ts', title: 'TypeScript and TSX', env: 'ZEQ_BENCH_TS_CORPUS', prefix: 'ts-',
    packages: [
      { id: '@docusaurus/theme-classic@3.10.2', name: 'docusaurus-theme-classic', dirs: ['src'] },
      { id: 'rxjs@7.8.2', name: 'rxjs', dirs: ['src'] },
      { id: '@reduxjs/toolkit@2.17.0', name: 'reduxjs-toolkit', dirs: ['src'] },
      { id: 'effect@4.2.1', name: 'effect', dirs: ['src/internal'] },
    ],
    extensions: new Set(['.ts', '.tsx', '.mts', '.cts']),
  },
];
const corpusByKey = (key) => {
  const c = CORPORA.find((k) => k.key === key);
  if (!c) throw new Error(`bench: no corpus ${key}`);
  return c;
};

function run(cmd, args, opts = {}) {
  return execFileSync(cmd, args, { stdio: 'inherit', ...opts });
}

function fetchCorpus(kind) {
  if (process.env[kind.env]) return path.resolve(process.env[kind.env]);
  const key = kind.packages.map((p) => p.id.replace(/[@/]/g, '_')).join('-');
  const base = path.join(os.tmpdir(), `zeq-bench-${kind.prefix || ''}${key}`);
  const corpus = path.join(base, 'corpus');
  if (fs.existsSync(path.join(base, 'complete'))) return corpus;
  fs.rmSync(base, { recursive: true, force: true });
  fs.mkdirSync(corpus, { recursive: true });
  console.log(`bench: fetching ${kind.packages.map((p) => p.id).join(', ')} into ${base}`);
  run('npm', ['pack', '--silent', '--pack-destination', base, ...kind.packages.map((p) => p.id)],
    { cwd: base, stdio: ['ignore', 'ignore', 'inherit'] });
  const tarballs = fs.readdirSync(base).filter((f) => f.endsWith('.tgz'));
  for (const pkg of kind.packages) {
    const tarball = tarballs.find((t) => t.startsWith(pkg.name + '-'));
    if (!tarball) throw new Error(`bench: npm pack gave no tarball for ${pkg.id}`);
    const out = path.join(base, 'unpacked', pkg.name);
    fs.mkdirSync(out, { recursive: true });
    run('tar', ['xzf', path.join(base, tarball), '-C', out]);
    for (const dir of pkg.dirs) {
      const from = path.join(out, 'package', dir);
      if (!fs.existsSync(from)) continue;
      fs.cpSync(from, path.join(corpus, pkg.name, dir), { recursive: true });
    }
  }
  fs.writeFileSync(path.join(base, 'complete'), '');
  return corpus;
}

// Same selection as the native tool: sorted paths, valid UTF-8, up to ZEQ_BENCH_LIMIT_MB.
function loadCorpus(dir, extensions) {
  const limit = Number(process.env.ZEQ_BENCH_LIMIT_MB || 32) * (1 << 20);
  const paths = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.isFile() && extensions.has(path.extname(e.name))) paths.push(p);
    }
  };
  walk(dir);
  paths.sort();
  const files = [];
  let total = 0;
  for (const p of paths) {
    const bytes = fs.readFileSync(p);
    const text = bytes.toString('utf8');
    if (bytes.length === 0 || text.includes('\uFFFD') || total + bytes.length > limit) continue;
    total += bytes.length;
    files.push({ name: path.relative(dir, p), text, bytes: bytes.length });
  }
  return { files, total };
}

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  const n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};
const now = () => Number(process.hrtime.bigint()) / 1e9;

// A .js file whose JSX does not parse under its own name is given the .jsx name, as the native
// tool does.
function fileNames(addon, files) {
  return files.map((f) => {
    if (path.extname(f.name) !== '.js') return f.name;
    if (addon.transformSync(f.name, f.text).errors.length === 0) return f.name;
    return addon.transformSync(f.name + 'x', f.text).errors.length === 0 ? f.name + 'x' : f.name;
  });
}

// The steady state: STEADY_COPIES copies of the corpus, in corpus order, with STEADY_WINDOW calls
// kept in flight (each completion starts the next call) and the results dropped, as a build tool
// over a code base far larger than one pass would run.
const STEADY_COPIES = 4;
const STEADY_WINDOW = 256;

// Child process: `transform` under the pool size it was started with, every file in flight and in
// the steady state; median seconds of each.
async function asyncWorker(key, corpusDir) {
  const addon = require(path.join(root, 'index.js'));
  const { files, total } = loadCorpus(corpusDir, corpusByKey(key).extensions);
  const names = fileNames(addon, files);
  const pass = () => Promise.all(files.map((f, i) => addon.transform(names[i], f.text)));
  const calls = STEADY_COPIES * files.length;
  const steady = () => new Promise((resolve, reject) => {
    let started = 0;
    let done = 0;
    const start = () => {
      const i = started++ % files.length;
      addon.transform(names[i], files[i].text).then(() => {
        if (++done === calls) resolve();
        else if (started < calls) start();
      }, reject);
    };
    for (let k = 0; k < Math.min(STEADY_WINDOW, calls); k++) start();
  });
  const timed = async (once) => {
    await once();
    const times = [];
    for (let r = 0; r < runs; r++) {
      const t0 = now();
      await once();
      times.push(now() - t0);
    }
    return median(times);
  };
  const seconds = await timed(pass);
  const steadySeconds = await timed(steady);
  process.stdout.write(JSON.stringify({ seconds, bytes: total, steadySeconds, steadyBytes: total * STEADY_COPIES }));
}

// `transformSync` over each hostile shape at a small and a large count: median seconds and their
// ratio, and the ratio of the best times. The two counts take turns, so that both see the same
// moments of a busy machine; the large call, which works on memory that no cache holds, suffers
// more from a busy machine than the small one, so the best times tell the cost of the work itself.
function hostileShapes(addon) {
  const { shapes } = require(path.join(root, 'tests', 'js', 'helpers', 'hostile-shapes.js'));
  const counts = [5000, 50000];
  const results = [];
  console.log(`\nhostile inputs (transformSync, median and best of ${runs} runs after one warm-up):`);
  for (const shape of shapes) {
    const texts = counts.map((n) => shape.source(n));
    for (const text of texts) addon.transformSync('hostile.js', text);
    const times = counts.map(() => []);
    for (let r = 0; r < runs; r++) {
      texts.forEach((text, i) => {
        const t0 = now();
        addon.transformSync('hostile.js', text);
        times[i].push(now() - t0);
      });
    }
    const seconds = times.map(median);
    const best = times.map((t) => Math.min(...t));
    const ratio = seconds[1] / seconds[0];
    const bestRatio = best[1] / best[0];
    results.push({ shape: shape.name, counts, seconds, ratio, best, bestRatio });
    console.log(`  ${shape.name.padEnd(26)}` +
      counts.map((n, i) => `  ${n}: ${(seconds[i] * 1e3).toFixed(1).padStart(7)} ms`).join('') +
      `  ratio ${ratio.toFixed(1).padStart(5)}  (best ${bestRatio.toFixed(1).padStart(5)})`);
  }
  return results;
}

const mbps = (mb, seconds) => `${(mb / seconds).toFixed(1).padStart(9)} MB/s  ${(seconds * 1e3).toFixed(1).padStart(8)} ms`;

// One corpus: the native pipeline, then `transformSync` and `transform` through the addon.
function measureCorpus(kind, corpus, build, addon, env) {
  const jsonPath = path.join(build, `bench_pipeline_${kind.key}.json`);
  console.log(`\n${kind.title}: ${corpus}`);
  console.log('native pipeline (bench_pipeline):');
  run(path.join(build, 'bench', 'bench_pipeline'), [], {
    env: {
      ...process.env, ZEQ_BENCH_CORPUS: corpus, ZEQ_BENCH_JSON: jsonPath, ZEQ_BENCH_RUNS: String(runs),
      ZEQ_BENCH_TYPESCRIPT: kind.key === 'ts' ? '1' : '',
    },
  });
  const native = JSON.parse(fs.readFileSync(jsonPath, 'utf8'));

  const { files, total } = loadCorpus(corpus, kind.extensions);
  const names = fileNames(addon, files);
  const mb = total / 1e6;
  const syncTimes = [];
  for (let r = 0; r <= runs; r++) {
    const t0 = now();
    for (let i = 0; i < files.length; i++) addon.transformSync(names[i], files[i].text);
    if (r > 0) syncTimes.push(now() - t0);
  }
  const syncSeconds = median(syncTimes);
  console.log(`addon (${files.length} files, ${mb.toFixed(2)} MB, median of ${runs} runs):`);
  console.log(`  transformSync   ${mbps(mb, syncSeconds)}`);
  const conversion = syncSeconds - native.medianSeconds.transform_file;
  // The two loops run in different processes, seconds to minutes apart, and the shared machine's
  // speed moves by more than the conversion between such moments: the difference is indicative
  // only (timed inside the calls, the conversion is well under a tenth of transformSync).
  console.log(`  transformSync less transform_file (separate processes and moments, indicative only) = ` +
    `${(conversion * 1e3).toFixed(1)} ms` + (conversion > 0 ? ` (${(mb / conversion).toFixed(1)} MB/s)` : ' (within noise)'));

  const asyncResults = [];
  const steadyResults = [];
  for (const threads of [1, 2, 4, 8]) {
    const child = spawnSync(process.execPath, [__filename, '--async-worker', kind.key, corpus], {
      env: { ...env, UV_THREADPOOL_SIZE: String(threads) }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'],
      maxBuffer: 1 << 20,
    });
    if (child.status !== 0) throw new Error(`bench: transform worker with ${threads} threads failed`);
    const r = JSON.parse(child.stdout);
    asyncResults.push({ threads, mbPerSecond: r.bytes / 1e6 / r.seconds });
    steadyResults.push({ threads, mbPerSecond: r.steadyBytes / 1e6 / r.steadySeconds });
  }
  const table = (title, results) => {
    const one = results[0].mbPerSecond;
    console.log(`  ${title}, by thread-pool size:`);
    console.log('    threads       MB/s  to one thread');
    for (const r of results) {
      r.ratio = r.mbPerSecond / one;
      console.log(`    ${String(r.threads).padStart(7)}  ${r.mbPerSecond.toFixed(1).padStart(9)}  ${r.ratio.toFixed(2).padStart(12)}x`);
    }
  };
  table('transform, one pass with every file in flight (bounded by its largest file)', asyncResults);
  table(`transform, steady state (${STEADY_COPIES} copies of the corpus, ${STEADY_WINDOW} calls kept in flight)`,
    steadyResults);
  return {
    corpus, files: files.length, bytes: total, native, transformSyncMbPerSecond: mb / syncSeconds,
    transform: asyncResults,
    transformSteady: { copies: STEADY_COPIES, window: STEADY_WINDOW, threads: steadyResults },
  };
}

function main() {
  const only = process.env.ZEQ_BENCH_ONLY;
  const kinds = CORPORA.filter((c) => !only || c.key === only);
  if (kinds.length === 0) throw new Error(`bench: ZEQ_BENCH_ONLY=${only} names no corpus (js, ts)`);
  const corpora = kinds.map((kind) => ({ kind, dir: fetchCorpus(kind) }));

  const build = path.join(root, 'build-bench');
  // Twice: when the folder was configured with other compiler paths, CMake drops its cache on the
  // first run and keeps only the compilers, so the other settings take hold on the second.
  for (let i = 0; i < 2; i++) {
    run('cmake', ['-S', root, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
      '-DCMAKE_CXX_COMPILER=g++', '-DZEQ_BUILD_BENCH=ON', '-DZEQ_BUILD_TESTS=OFF'],
    { stdio: ['ignore', 'ignore', 'ignore'] });
  }
  run('cmake', ['--build', build, '--target', 'bench_pipeline', 'bench_parse_bench', 'zeq_relay']);

  // The addon just built, unless ZEQ_ADDON_PATH names another.
  const addonPath = process.env.ZEQ_ADDON_PATH || path.join(build, 'zeq_relay.node');
  const env = { ...process.env, ZEQ_ADDON_PATH: addonPath };
  process.env.ZEQ_ADDON_PATH = addonPath;
  const addon = require(path.join(root, 'index.js'));
  const summary = {};
  for (const { kind, dir } of corpora) summary[kind.key] = measureCorpus(kind, dir, build, addon, env);

  console.log('\nparser (bench_parse_bench):');
  for (const { kind, dir } of corpora) {
    if (kind.key === 'js') {
      run(path.join(build, 'bench', 'bench_parse_bench'), [], {
        env: { ...process.env, ZEQ_BENCH_CORPUS: dir, ZEQ_BENCH_PATTERNS_COMPARE: '1', ZEQ_BENCH_RUNS: String(runs) },
      });
    } else {
      console.log(`${kind.title} (MB_per_s column):`);
      run(path.join(build, 'bench', 'bench_parse_bench'),
        ['--benchmark_filter=BM_ParseTypeScript', `--benchmark_repetitions=${runs}`, '--benchmark_report_aggregates_only=true'],
        { env: { ...process.env, ZEQ_BENCH_TS_CORPUS: dir } });
    }
  }

  summary.hostile = hostileShapes(addon);
  fs.writeFileSync(path.join(build, 'bench.json'), JSON.stringify(summary, null, 2) + '\n');
  console.log(`\nfigures also in ${path.join(build, 'bench.json')}`);
}

if (process.argv[2] === '--async-worker') {
  asyncWorker(process.argv[3], process.argv[4]).catch((e) => {
    console.error(e);
    process.exit(1);
  });
} else if (process.argv[2] === '--hostile') {
  hostileShapes(require(path.join(root, 'index.js')));
} else {
  main();
}

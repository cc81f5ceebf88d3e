#!/usr/bin/env node
// CI: the package as an application gets it. Packs the project, checks that the tarball holds the
// build's inputs and nothing else, installs it with `npm install` into an empty project in a
// temporary folder (offline: it has no dependencies) with Ninja hidden from the PATH, and calls
// `transformSync` from there. The install must build only the core library and the addon.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zeq-package-'));
const fail = (message) => {
  console.error(`check-package: ${message} (kept ${work})`);
  process.exit(1);
};

// 1. Pack, and check the list of files.
const packed = JSON.parse(execFileSync('npm', ['pack', '--json', '--pack-destination', work],
  { cwd: root, encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }))[0];
const files = packed.files.map((f) => f.path);
const allowed = (f) => ['package.json', 'README.md', 'LICENSE', 'index.js', 'index.d.ts', 'CMakeLists.txt',
  'scripts/build.js'].includes(f) || (f.startsWith('src/') && /\.(cpp|h|def|inc)$|\/CMakeLists\.txt$/.test(f));
const unexpected = files.filter((f) => !allowed(f));
if (unexpected.length > 0) fail(`unexpected files in the package: ${unexpected.join(', ')}`);
for (const needed of ['LICENSE', 'README.md', 'index.js', 'index.d.ts', 'CMakeLists.txt', 'scripts/build.js',
  'src/binding/napi/CMakeLists.txt', 'src/binding/napi/binding.cpp']) {
  if (!files.includes(needed)) fail(`${needed} is missing from the package`);
}
console.log(`check-package: ${packed.filename}: ${files.length} files, ${packed.size} bytes`);

// 2. A PATH without Ninja: every other program of the PATH, linked into one folder.
const bin = path.join(work, 'bin');
fs.mkdirSync(bin);
for (const dir of (process.env.PATH || '').split(path.delimiter)) {
  let names;
  try {
    names = fs.readdirSync(dir);
  } catch {
    continue;
  }
  for (const name of names) {
    if (name === 'ninja' || name === 'ninja-build' || fs.existsSync(path.join(bin, name))) continue;
    fs.symlinkSync(path.join(dir, name), path.join(bin, name));
  }
}

// 3. Install into an empty project.
const app = path.join(work, 'app');
fs.mkdirSync(app);
fs.writeFileSync(path.join(app, 'package.json'), JSON.stringify({ name: 'app', version: '1.0.0', private: true }));
execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--foreground-scripts',
  path.join(work, packed.filename)], { cwd: app, stdio: 'inherit', env: { ...process.env, PATH: bin } });

// 4. What was built, and a call from the application.
const installed = path.join(app, 'node_modules', 'zeq-relay');
const cache = fs.readFileSync(path.join(installed, 'build', 'CMakeCache.txt'), 'utf8');
if (!/^ZEQ_BUILD_TESTS:BOOL=OFF$/m.test(cache)) fail('the install configured the native tests');
if (/^GTEST_|^GTest_DIR/m.test(cache)) fail('the install looked for GoogleTest');
if (!/^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$/m.test(cache)) fail('the install did not fall back to the default generator');
const builtTests = fs.readdirSync(path.join(installed, 'build')).filter((f) => f.startsWith('test_'));
if (builtTests.length > 0) fail(`the install built tests: ${builtTests.join(', ')}`);
const out = execFileSync(process.execPath, ['-e', `
  const { transformSync } = require('zeq-relay');
  const r = transformSync('src/App.js', 'const q = graphql\`query AppQuery { viewer { id } }\`;\\n');
  process.stdout.write(JSON.stringify(r));
`], { cwd: app, encoding: 'utf8' });
const expected = { code: 'import _AppQuery from "./__generated__/AppQuery.graphql.js";\nconst q = _AppQuery;\n', errors: [] };
if (out !== JSON.stringify(expected)) fail(`transformSync from the application gave ${out}`);
fs.rmSync(work, { recursive: true, force: true });
console.log('check-package: installed as a dependency without Ninja or the tests; transformSync works');

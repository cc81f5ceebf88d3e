#!/usr/bin/env node
// `npm test`: builds whatever is missing or out of date (the native tests included, configuring
// them first when the build folder was made without them), runs the native tests through CTest,
// then the Node tests against the built addon.
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { configureAndBuild, readCache } = require('./build.js');

const root = path.resolve(__dirname, '..');
const build = process.env.ZEQ_BUILD_DIR || path.join(root, 'build');
const run = (cmd, args) => {
  const r = spawnSync(cmd, args, { cwd: root, stdio: 'inherit' });
  if (r.status !== 0) process.exit(r.status === null ? 1 : r.status);
};

if (readCache(build).get('ZEQ_BUILD_TESTS') === 'ON') {
  run('cmake', ['--build', build]);
} else {
  try {
    configureAndBuild({ build, tests: true });
  } catch (e) {
    console.error(e.message);
    process.exit(1);
  }
}

const jobs = process.env.CTEST_PARALLEL_LEVEL || process.env.CMAKE_BUILD_PARALLEL_LEVEL || String(os.availableParallelism());
run('ctest', ['--test-dir', build, '--output-on-failure', '-j', jobs]);

const jsDir = path.join(root, 'tests', 'js');
const jsTests = fs.existsSync(jsDir)
  ? fs.readdirSync(jsDir).filter((f) => f.endsWith('.test.js')).map((f) => path.join(jsDir, f))
  : [];
if (jsTests.length > 0) run(process.execPath, ['--test', ...jsTests]);

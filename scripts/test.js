#!/usr/bin/env node
// Runs the native tests through CTest, then the Node tests against the built addon.
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const build = process.env.ZEQ_BUILD_DIR || path.join(root, 'build');
const run = (cmd, args) => {
  const r = spawnSync(cmd, args, { cwd: root, stdio: 'inherit' });
  if (r.status !== 0) process.exit(r.status === null ? 1 : r.status);
};

run('ctest', ['--test-dir', build, '--output-on-failure', '-j', String(os.availableParallelism())]);

const jsDir = path.join(root, 'tests', 'js');
const jsTests = fs.existsSync(jsDir)
  ? fs.readdirSync(jsDir).filter((f) => f.endsWith('.test.js')).map((f) => path.join(jsDir, f))
  : [];
if (jsTests.length > 0) run(process.execPath, ['--test', ...jsTests]);

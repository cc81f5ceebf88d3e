#!/usr/bin/env node
// Configures and builds everything (core library, addon, native tests) in Release.
'use strict';
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const build = path.join(root, 'build');
const run = (cmd, args) => execFileSync(cmd, args, { cwd: root, stdio: 'inherit' });

run('cmake', ['-S', root, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
  '-DCMAKE_CXX_COMPILER=g++', '-DCMAKE_C_COMPILER=gcc']);
run('cmake', ['--build', build]);

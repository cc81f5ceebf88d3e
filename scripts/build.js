#!/usr/bin/env node
// `npm install`: configures and builds in Release under build/.
//
// In a checkout of this repository everything is built: the core library, the addon and the
// native tests (GoogleTest), with g++ and Ninja. Installed as a dependency, only the core library
// and the addon are built, with nothing beyond CMake and a C++20 compiler: the compiler CMake
// finds (or names in CXX), Ninja when it is on the PATH, CMake's default generator otherwise.
//
// A checkout is told from an installed package by its tests/ folder: the native tests need it,
// and the package's `files` list leaves it out of every packed or published copy.
'use strict';
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');

function isCheckout() {
  return fs.existsSync(path.join(root, 'tests'));
}

function run(cmd, args) {
  execFileSync(cmd, args, { cwd: root, stdio: 'inherit' });
}

function hasProgram(name) {
  const r = spawnSync(name, ['--version'], { stdio: 'ignore' });
  return r.status === 0;
}

// The folder that holds node_api.h: beside the running node (official builds and version
// managers install it there), else the system's. ZEQ_NODE_INCLUDE_DIR names another.
function nodeIncludeDir() {
  const candidates = [
    process.env.ZEQ_NODE_INCLUDE_DIR,
    path.resolve(path.dirname(process.execPath), '..', 'include', 'node'),
    '/usr/include/node',
    '/usr/local/include/node',
  ].filter(Boolean);
  const found = candidates.find((dir) => fs.existsSync(path.join(dir, 'node_api.h')));
  if (!found) {
    throw new Error(`zeq-relay: node_api.h not found in ${candidates.join(', ')}; ` +
      'set ZEQ_NODE_INCLUDE_DIR to the folder of the Node.js headers');
  }
  return found;
}

// Entries of an existing CMakeCache.txt, by name; an empty map when there is none.
function readCache(build) {
  const entries = new Map();
  let text;
  try {
    text = fs.readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
  } catch {
    return entries;
  }
  for (const line of text.split('\n')) {
    const m = /^([A-Za-z_][A-Za-z0-9_\-.]*):[A-Z]+=(.*)$/.exec(line);
    if (m) entries.set(m[1], m[2]);
  }
  return entries;
}

// Configures `build` (tests on or off) and builds it, or only the addon's targets without tests.
function configureAndBuild({ build = path.join(root, 'build'), tests = isCheckout() } = {}) {
  let generator = null;
  if (hasProgram('ninja') || hasProgram('ninja-build')) generator = 'Ninja';
  const args = ['-S', root, '-B', build, '-DCMAKE_BUILD_TYPE=Release',
    `-DZEQ_BUILD_TESTS=${tests ? 'ON' : 'OFF'}`, `-DZEQ_NODE_INCLUDE_DIR=${nodeIncludeDir()}`];
  if (generator) args.push('-G', generator);
  if (tests) args.push('-DCMAKE_CXX_COMPILER=g++');
  // A folder configured with another generator cannot be reused, and one configured with another
  // compiler would lose the other settings: both start afresh.
  const cache = readCache(build);
  const cachedGenerator = cache.get('CMAKE_GENERATOR');
  const cachedCompiler = cache.get('CMAKE_CXX_COMPILER');
  if ((cachedGenerator !== undefined && cachedGenerator !== (generator || cachedGenerator)) ||
      (cachedGenerator === 'Ninja' && !generator) ||
      (tests && cachedCompiler !== undefined && path.basename(cachedCompiler) !== 'g++')) {
    args.push('--fresh');
  }
  run('cmake', args);
  const buildArgs = ['--build', build];
  if (!tests) buildArgs.push('--target', 'zeq_relay');
  // Makefiles build one job at a time unless told otherwise; CMAKE_BUILD_PARALLEL_LEVEL rules
  // when set.
  if (!process.env.CMAKE_BUILD_PARALLEL_LEVEL) {
    const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
    buildArgs.push('--parallel', String(Math.max(1, cores)));
  }
  run('cmake', buildArgs);
}

module.exports = { configureAndBuild, isCheckout, readCache };

if (require.main === module) {
  try {
    configureAndBuild();
  } catch (e) {
    console.error(e.message);
    process.exit(1);
  }
}

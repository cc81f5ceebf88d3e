#!/usr/bin/env node
// Runs the transform on one file and prints the rewritten code on standard output, or the code
// frame of every error on standard error (exit status 1).
//
//   node examples/transform.js FILE [--sourcemap] [--require] [--artifact-directory DIR] [--language L]
//
// --sourcemap              append the source map as an inline sourceMappingURL comment
// --require                rewrite templates into require() calls instead of default imports
// --artifact-directory DIR where the generated artifacts live (default: __generated__ beside FILE)
// --language L             javascript (default), typescript or flow: the artifact extension
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { transformSync } = require(path.join(__dirname, '..'));

const usage = 'usage: node examples/transform.js FILE [--sourcemap] [--require] ' +
  '[--artifact-directory DIR] [--language L]\n';

function parseArguments(argv) {
  const options = {};
  let file;
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--sourcemap') options.sourcemap = true;
    else if (arg === '--require') options.eagerEsModules = false;
    else if (arg === '--artifact-directory' || arg === '--language') {
      if (i + 1 >= argv.length) return null;
      options[arg === '--language' ? 'language' : 'artifactDirectory'] = argv[++i];
    } else if (arg.startsWith('--') || file !== undefined) return null;
    else file = arg;
  }
  return file === undefined ? null : { file, options };
}

function main() {
  const parsed = parseArguments(process.argv.slice(2));
  if (parsed === null) {
    process.stderr.write(usage);
    return 2;
  }
  let source;
  try {
    source = fs.readFileSync(parsed.file, 'utf8');
  } catch (e) {
    process.stderr.write(`${parsed.file}: ${e.message}\n`);
    return 2;
  }
  const result = transformSync(parsed.file, source, parsed.options);
  for (const error of result.errors) process.stderr.write(error.codeframe ?? `${error.message}\n`);
  if (result.errors.some((e) => e.severity === 'Error')) return 1;
  let output = result.code;
  if (result.map) {
    const json = Buffer.from(JSON.stringify(result.map)).toString('base64');
    output += `//# sourceMappingURL=data:application/json;charset=utf-8;base64,${json}\n`;
  }
  process.stdout.write(output);
  return 0;
}

process.exitCode = main();

'use strict';
// Printing is a fixed point: the printed text transforms without errors into itself, and its
// source map names positions inside both texts in generated order. The corpus is this
// repository's own JavaScript, plus the JavaScript of the npm installation beside node when there
// is one (read as data only).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { transformSync } = require('../../index.js');

const BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

function* segments(mappings) {
  let sourceLine = 0, sourceColumn = 0;
  const lines = mappings.split(';');
  for (let generatedLine = 0; generatedLine < lines.length; generatedLine++) {
    let generatedColumn = 0;
    if (lines[generatedLine] === '') continue;
    for (const segment of lines[generatedLine].split(',')) {
      const values = [];
      let value = 0, shift = 0;
      for (const ch of segment) {
        const digit = BASE64.indexOf(ch);
        value += (digit & 31) * 2 ** shift;
        if (digit & 32) { shift += 5; continue; }
        values.push(value % 2 === 1 ? -(value - 1) / 2 : value / 2);
        value = 0; shift = 0;
      }
      generatedColumn += values[0];
      sourceLine += values[2]; sourceColumn += values[3];
      yield { generatedLine, generatedColumn, sourceLine, sourceColumn };
    }
  }
}

function listJs(dir, out, limit) {
  let entries;
  try { entries = fs.readdirSync(dir, { withFileTypes: true }); } catch { return out; }
  entries.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  for (const e of entries) {
    if (out.length >= limit) break;
    const p = path.join(dir, e.name);
    if (e.isDirectory()) {
      if (!['build', 'build-asan', '.git'].includes(e.name)) listJs(p, out, limit);
    } else if (e.name.endsWith('.js') && fs.statSync(p).size < 200000) out.push(p);
  }
  return out;
}

const root = path.join(__dirname, '..', '..');
const npm = path.join(path.dirname(process.execPath), '..', 'lib', 'node_modules', 'npm');
const corpus = [...listJs(root, [], 200), ...listJs(npm, [], 400)];


test('printed code is a fixed point and its map stays inside both texts', () => {
  assert.ok(corpus.length > 5);
  for (const file of corpus) {
    const source = fs.readFileSync(file, 'utf8');
    const first = transformSync(file, source, { sourcemap: true });
    if (first.errors.length > 0) continue;  // not every data file is a module or script we take
    const second = transformSync(file, first.code);
    assert.deepEqual(second.errors, [], file);
    assert.equal(second.code, first.code, file);
    const sourceLines = source.split(/\r\n|[\n\r\u2028\u2029]/);
    const outputLines = first.code.split('\n');
    let previous = [0, 0];
    for (const s of segments(first.map.mappings)) {
      assert.ok(s.generatedLine > previous[0] || s.generatedColumn >= previous[1], file);
      previous = [s.generatedLine, s.generatedColumn];
      assert.ok(s.generatedColumn <= outputLines[s.generatedLine].length, file);
      assert.ok(s.sourceLine < sourceLines.length && s.sourceColumn <= sourceLines[s.sourceLine].length, file);
    }
  }
});

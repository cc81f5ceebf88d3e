'use strict';
// Inputs with very many errors or templates: every shape at 5,000 and 50,000 copies completes,
// sync and async, with every error in place. Frames are drawn whole until the frames of the call
// together pass max(16 MiB, 4 x source bytes); each later error keeps its message, labels and help
// and gets the header form of its frame.
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformSync, transform } = require('../../index.js');
const { shapes } = require('./helpers/hostile-shapes.js');

const COUNTS = [5000, 50000];
const shape = (name) => shapes.find((s) => s.name === name).source;
const budgetOf = (source) => Math.max(16 * 1024 * 1024, 4 * Buffer.byteLength(source));
const pad = (n, w) => String(n).padStart(w);

// A snippet block: the context lines [first, last], each `lineText(line)`, with the label rows
// after line `at`.
function block(first, last, at, column, rows, lineText) {
  const w = String(last).length;
  const indent = ' '.repeat(w + 2);
  let out = `${indent},-[a.js:${at}:${column}]\n`;
  for (let line = first; line <= last; line++) {
    out += ` ${pad(line, w)} | ${lineText(line)}\n`;
    if (line === at) for (const row of rows) out += `${indent}: ${row}\n`;
  }
  return out + `${indent}\`----\n`;
}

// The sync and the async result of one source must be the same; returns the sync one.
async function both(source) {
  const sync = transformSync('a.js', source);
  const async = await transform('a.js', source);
  assert.ok(JSON.stringify(async) === JSON.stringify(sync), 'transform and transformSync differ');
  return sync;
}

test('redeclarations: every error and its whole frame', async () => {
  const rows = (text) => ['    |', `    \`-- ${text}`];
  const letA = () => 'let a;';
  const first = block(1, 2, 1, 5, rows('`a` has already been declared here'), letA);
  for (const n of COUNTS) {
    const r = await both(shape('redeclarations')(n));
    assert.equal(r.code, '');
    assert.equal(r.errors.length, n - 1, `${n}`);
    // The k-th redeclaration is on line k + 1; from k = 4 on its context no longer meets the first.
    r.errors.forEach((e, i) => {
      const k = i + 1;
      assert.equal(e.message, 'Identifier `a` has already been declared');
      assert.deepEqual(e.labels, [
        { message: '`a` has already been declared here', start: 4, end: 5 },
        { message: 'It can not be redeclared here', start: 4 + 7 * k, end: 5 + 7 * k },
      ]);
      if (k < 4) return;
      const line = k + 1;
      const frame = '\n  x Identifier `a` has already been declared\n' + first +
        block(line - 1, Math.min(line + 1, n), line, 5, rows('It can not be redeclared here'), letA);
      if (e.codeframe !== frame) assert.fail(`${n}: frame of redeclaration ${k}: ${JSON.stringify(e.codeframe)}`);
    });
    assert.equal(r.errors[0].codeframe,
      '\n  x Identifier `a` has already been declared\n   ,-[a.js:1:5]\n 1 | let a;\n   :     |\n' +
      '   :     `-- `a` has already been declared here\n 2 | let a;\n   :     |\n' +
      '   :     `-- It can not be redeclared here\n 3 | let a;\n   `----\n');
  }
});

test('escaped keywords: every error and its whole frame', async () => {
  for (const n of COUNTS) {
    const r = await both(shape('escaped keywords')(n));
    assert.equal(r.code, '');
    assert.equal(r.errors.length, n, `${n}`);
    r.errors.forEach((e, i) => {
      const line = i + 1;
      assert.equal(e.message, 'Keywords cannot contain escape characters');
      assert.deepEqual(e.labels, [{ message: null, start: 15 * i, end: 15 * i + 7 }]);
      const frame = '\n  x Keywords cannot contain escape characters\n' +
        block(Math.max(line - 1, 1), Math.min(line + 1, n), line, 1, ['^^^^^^^'], () => '\\u0069f (a) {}');
      if (e.codeframe !== frame) assert.fail(`${n}: frame of error ${i}: ${JSON.stringify(e.codeframe)}`);
    });
  }
});

test('duplicated exports: frames whole up to the budget, then their headers', async () => {
  for (const n of COUNTS) {
    const source = shape('duplicated exports')(n);
    const r = await both(source);
    assert.equal(r.code, '');
    // Export k (from 0) names `a` at 16 + 14k; each earlier one is reported against the last.
    assert.equal(r.errors.length, n - 1, `${n}`);
    const last = 16 + 14 * (n - 1);
    r.errors.forEach((e, i) => {
      assert.equal(e.message, "Duplicated export 'a'");
      assert.equal(e.helpMessage, null);
      assert.deepEqual(e.labels, [
        { message: 'Export has already been declared here', start: 16 + 14 * i, end: 17 + 14 * i },
        { message: 'It cannot be redeclared here', start: last, end: last + 1 },
      ]);
    });
    const rows = (text) => ['         |', `         \`-- ${text}`];
    assert.equal(r.errors[0].codeframe, "\n  x Duplicated export 'a'\n" +
      block(1, 3, 2, 10, rows('Export has already been declared here'), (line) => (line === 1 ? 'let a;' : 'export { a };')) +
      block(n, n + 1, n + 1, 10, rows('It cannot be redeclared here'), () => 'export { a };'));
    const header = "\n  x Duplicated export 'a'\n";
    // Whole frames while the total so far stays within the budget, header forms after it.
    const budget = budgetOf(source);
    let written = 0;
    let cut = 0;
    r.errors.forEach((e, i) => {
      if (written > budget) {
        cut++;
        if (e.codeframe !== header) assert.fail(`${n}: frame ${i} after the budget: ${JSON.stringify(e.codeframe.slice(0, 200))}`);
      } else {
        assert.ok(e.codeframe.startsWith(header) && /^ +,-\[a\.js:\d+:10\]\n/.test(e.codeframe.slice(header.length)) &&
          e.codeframe.endsWith('`----\n'),
          `${n}: frame ${i} within the budget`);
      }
      written += e.codeframe.length;
    });
    // Drawn whole, the frames of the later half would show every line between their labels.
    assert.ok(cut > 0 && r.errors.at(-1).codeframe === header, `${n}: ${cut} frames cut`);
  }
});

test('default exports: one error labelled on each, its frame whole', async () => {
  const header = '\n  x TS(2528): A module cannot have multiple default exports.\n';
  for (const n of COUNTS) {
    // On n lines: one block of every line, each underlined at `default`.
    let r = await both(shape('default exports')(n));
    assert.equal(r.code, '');
    assert.equal(r.errors.length, 1);
    assert.deepEqual(r.errors[0].labels, Array.from({ length: n }, (_, k) => ({ message: null, start: 18 * k + 7, end: 18 * k + 14 })));
    const w = String(n).length;
    let frame = `${header}${' '.repeat(w + 2)},-[a.js:1:8]\n`;
    for (let line = 1; line <= n; line++) frame += ` ${pad(line, w)} | export default 1;\n${' '.repeat(w + 2)}:        ^^^^^^^\n`;
    frame += `${' '.repeat(w + 2)}\`----\n`;
    assert.ok(r.errors[0].codeframe === frame, `${n} lines: frame of ${r.errors[0].codeframe.length} bytes`);

    // On one line: one underline row, 11 columns between two labels.
    const source = shape('default exports, one line')(n);
    r = await both(source);
    assert.equal(r.errors.length, 1);
    assert.deepEqual(r.errors[0].labels.at(-1), { message: null, start: 18 * (n - 1) + 7, end: 18 * (n - 1) + 14 });
    assert.equal(r.errors[0].labels.length, n);
    frame = `${header}   ,-[a.js:1:8]\n 1 | ${source}\n   :        ^^^^^^^${'           ^^^^^^^'.repeat(n - 1)}\n   \`----\n`;
    assert.ok(r.errors[0].codeframe === frame, `one line of ${n}: frame of ${r.errors[0].codeframe.length} bytes`);
  }
});

test('graphql templates over 50 names: the names run on per name', async () => {
  for (const n of COUNTS) {
    const r = await both(shape('graphql templates')(n));
    assert.deepEqual(r.errors, []);
    // Template i takes Q{i % 50}Query for the (i / 50 + 1)-th time: _Q7Query, _Q7Query2, ...
    const binding = (i) => `_Q${i % 50}Query${i < 50 ? '' : Math.floor(i / 50) + 1}`;
    const ids = Array.from({ length: n }, (_, i) => i);
    const expected =
      ids.map((i) => `import ${binding(i)} from "./__generated__/Q${i % 50}Query.graphql.js";\n`).join('') +
      ids.map((i) => `${binding(i)};\n`).join('');
    assert.ok(r.code === expected, `${n}: code of ${r.code.length} bytes, expected ${expected.length}`);
  }
});

test('many templates beside names of the file, and as require calls', async () => {
  // 100 templates over two names. The file binds _AQuery2 and reads _BQuery, so the names of A
  // go on from 3 and those of B from 2.
  const ids = Array.from({ length: 100 }, (_, i) => i);
  const base = (i) => (i % 2 ? 'BQuery' : 'AQuery');
  const head = 'let _AQuery2;\n_BQuery;\n';
  const source = head + ids.map((i) => `graphql\`query ${base(i)} { id }\`;\n`).join('');
  const path = (i) => `"./__generated__/${base(i)}.graphql.js"`;
  const binding = (i) => (i % 2 ? `_BQuery${(i - 1) / 2 + 2}` : `_AQuery${i / 2 + 3}`);
  const r = await both(source);
  assert.deepEqual(r.errors, []);
  assert.equal(r.code,
    ids.map((i) => `import ${binding(i)} from ${path(i)};\n`).join('') + head + ids.map((i) => `${binding(i)};\n`).join(''));
  for (const cjs of [transformSync('a.js', source, { eagerEsModules: false }),
    await transform('a.js', source, { eagerEsModules: false })]) {
    assert.deepEqual(cjs.errors, []);
    assert.equal(cjs.code, head + ids.map((i) => `require(${path(i)});\n`).join(''));
  }
});

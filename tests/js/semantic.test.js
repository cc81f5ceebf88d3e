'use strict';
// Semantic analysis as the transform runs it: the redeclaration rules decide, and the early-error
// checks, which the driver leaves off, refuse nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformSync } = require('../../index.js');

test('the early-error checks stay off in the transform', () => {
  // [file, source, expected code]: each source breaks an early-error rule that only the checks
  // enforce, and still comes back printed, without errors.
  const rows = [
    ['a.js', 'break foo;', 'break foo;\n'],
    ['a.js', 'class A { m() { this.#y; } }', 'class A {\n\tm() {\n\t\tthis.#y;\n\t}\n}\n'],
    ['a.js', '"use strict"; var let = 017;', '"use strict";\nvar let = 15;\n'],
    ['a.js', 'class {}', 'class {}\n'],
    ['a.mjs', 'export { missing };', 'export { missing };\n'],
  ];
  for (const [file, source, code] of rows) {
    const r = transformSync(file, source);
    assert.deepEqual(r.errors.map((e) => e.message), [], source);
    assert.equal(r.code, code, source);
  }
});

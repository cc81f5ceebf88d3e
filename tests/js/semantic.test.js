'use strict';
// Semantic analysis as the transform runs it: the redeclaration rules decide, and the early-error
// checks, which the driver leaves off, refuse nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformSync } = require('../../index.js');

test('TypeScript declarations merge or collide as their kinds say', () => {
  // Sources whose declarations of one name may share it: merged classes, interfaces, enums and
  // namespaces, overloads, and names that live in the type space and the value space apart.
  const merged = [
    'interface A { x: number } class A {}',
    'class A {} interface A {} namespace A { export type T = 1 }',
    'interface I {} interface I { y: string }',
    'enum E { A } enum E { B }',
    'enum E { A } namespace E { export const b = 1 }',
    'namespace N { export const a = 1 } namespace N { export const b = 2 }',
    'class C {} namespace C { export const x = 1 }',
    'function f(): void; function f(a?: number) {}',
    'declare function g(): void; declare function g(a: number): void;',
    'type A = 1; const A = 1;',
    'let x: number = 1; type x = string;',
    'function h<T>(t: T) {} type T = 1;',
  ];
  for (const source of merged) {
    const r = transformSync('a.ts', source);
    assert.deepEqual(r.errors.map((e) => e.message), [], source);
    assert.notEqual(r.code, '', source);
  }
  // [source, name, first name's span, second name's span]
  const collisions = [
    ['type A = 1; type A = 2;', 'A', [5, 6], [17, 18]],
    ['interface X {} type X = 1;', 'X', [10, 11], [20, 21]],
    ['const C = 1; namespace C { export const x = 1 }', 'C', [6, 7], [23, 24]],
    ['const enum E { A } enum E { B }', 'E', [11, 12], [24, 25]],
    ['var f; function f() {}', 'f', [4, 5], [16, 17]],
    ['class K {} class K {}', 'K', [6, 7], [17, 18]],
  ];
  for (const [source, name, first, second] of collisions) {
    const r = transformSync('a.ts', source);
    assert.equal(r.code, '', source);
    assert.deepEqual(r.errors.map((e) => ({ message: e.message, labels: e.labels })), [{
      message: `Identifier \`${name}\` has already been declared`,
      labels: [
        { message: `\`${name}\` has already been declared here`, start: first[0], end: first[1] },
        { message: 'It can not be redeclared here', start: second[0], end: second[1] },
      ],
    }], source);
  }
});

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

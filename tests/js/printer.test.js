'use strict';
// The printer end to end through transformSync (no graphql template needed): source in,
// exact printed text out, with the driver's settings (tabs, double quotes, comments kept).
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformSync } = require('../../index.js');

function assertPrints(rows, file = 'a.js') {
  for (const [source, code] of rows) {
    assert.deepEqual(transformSync(file, source), { code, errors: [] }, JSON.stringify(source));
  }
}

test('blocks, indentation and layout of objects and arrays', () => {
  assertPrints([
    ['function f(){if(a){b()}}', 'function f() {\n\tif (a) {\n\t\tb();\n\t}\n}\n'],
    ['x={a:a,b:1};y={c};z=[1,2,3];', 'x = {\n\ta,\n\tb: 1\n};\ny = { c };\nz = [\n\t1,\n\t2,\n\t3\n];\n'],
    ['x = {};', 'x = {};\n'],
    ['x = { a: 1 };', 'x = { a: 1 };\n'],
    ['x = { __proto__: __proto__ };', 'x = { __proto__: __proto__ };\n'],
    ['x = { "a-b": 1, [c]: 2, d() {}, get e() { return 1; } };',
      'x = {\n\t"a-b": 1,\n\t[c]: 2,\n\td() {},\n\tget e() {\n\t\treturn 1;\n\t}\n};\n'],
    ['x = [];', 'x = [];\n'],
    ['x = [a, ...b];', 'x = [a, ...b];\n'],
    ['x = [1, , ];', 'x = [1, ,];\n'],
    ['x = [,];', 'x = [,];\n'],
    ['x = f(a, ...b);', 'x = f(a, ...b);\n'],
    ['{ a(); { b(); } }', '{\n\ta();\n\t{\n\t\tb();\n\t}\n}\n'],
    ['{}', '{}\n'],
  ]);
});

test('numbers and other literals', () => {
  assertPrints([
    ['a=1000;b=0.5;c=0xFF;d=1e12;e=0x10n;', 'a = 1e3;\nb = .5;\nc = 255;\nd = 0xe8d4a51000;\ne = 16n;\n'],
    ['x = 0b101 + 0o17 + 999;', 'x = 5 + 15 + 999;\n'],
    ['x = -0;', 'x = -0;\n'],
    ['x = true, y = null, z = false;', 'x = true, y = null, z = false;\n'],
    ["x = 'a\"b';", 'x = "a\\"b";\n'],
    ["x = 'a\\'b';", 'x = "a\'b";\n'],
    ['x = "\\0a";', 'x = "\\0a";\n'],
    ['x = "\\x001";', 'x = "\\x001";\n'],
    ['x = "\\x07\\b\\v\\f\\r\\n\\x1b\\\\";', 'x = "\\x07\\b\\v\\f\\r\\n\\x1B\\\\";\n'],
    ['x = "\\t\\x01";', 'x = "\t\x01";\n'],
    ['x = "</SCRIPT>";', 'x = "<\\/SCRIPT>";\n'],
    ['x = "\\u2028\\u2029\\u00a0é😀";', 'x = "\\u2028\\u2029\\xA0é😀";\n'],
    ['x = "\\u{1F600}\\u00e9";', 'x = "😀é";\n'],
    ['x = /a/yg;', 'x = /a/gy;\n'],
    ['x = a / /b/;', 'x = a / /b/;\n'],
    ['x = `a${b}c`;', 'x = `a${b}c`;\n'],
    ['x = tag`\\n${a}\\u{41}`;', 'x = tag`\\n${a}\\u{41}`;\n'],
    ['x = `line\none`;', 'x = `line\none`;\n'],
  ]);
});

test('statements', () => {
  assertPrints([
    ['if (a) if (b) c;', 'if (a) {\n\tif (b) c;\n}\n'],
    // The else belongs to the inner if: the consequent does not end in an if without else.
    ['if (a) if (b) c; else d;', 'if (a) if (b) c;\nelse d;\n'],
    ['if (a) { if (b) c; } else d;', 'if (a) {\n\tif (b) c;\n} else d;\n'],
    ['if (a) for (;;) if (b) c;', 'if (a) {\n\tfor (;;) if (b) c;\n}\n'],
    ['if (a) b; else c;', 'if (a) b;\nelse c;\n'],
    ['if (a) {} else if (b) {} else {}', 'if (a) {} else if (b) {} else {}\n'],
    ['if (a) ;', 'if (a);\n'],
    ['for (const x of y) z();', 'for (const x of y) z();\n'],
    ['for (let x in y) {}', 'for (let x in y) {}\n'],
    ['for (;;) {}', 'for (;;) {}\n'],
    ['for (var i = 0; i < n; i++) ;', 'for (var i = 0; i < n; i++);\n'],
    ['for (var i = (a in b);;);', 'for (var i = (a in b);;);\n'],
    ['while (a) b();', 'while (a) b();\n'],
    ['label: for (;;) break label;', 'label: for (;;) break label;\n'],
    ['try { a(); } catch (e) {} finally { b(); }', 'try {\n\ta();\n} catch (e) {} finally {\n\tb();\n}\n'],
    ['try {} catch {}', 'try {} catch {}\n'],
    ['throw new Error("x");', 'throw new Error("x");\n'],
    ['debugger;', 'debugger;\n'],
    [';', ';\n'],
    ['let a, b = 1;', 'let a, b = 1;\n'],
    ['x;\n\n\ny;', 'x;\ny;\n'],
    ['#!/usr/bin/env node\nx;', '#!/usr/bin/env node\nx;\n'],
    ['', ''],
  ]);
});

test('directives and a leading string statement', () => {
  assertPrints([
    ["'use strict';", '"use strict";\n'],
    ['\'a"b\';', '\'a"b\';\n'],
    ['"a\'b";', '"a\'b";\n'],
    ['("a");', '("a");\n'],
    ["function f() { 'use strict'; return 1; }", 'function f() {\n\t"use strict";\n\treturn 1;\n}\n'],
  ]);
});

test('parentheses come from precedence, not from the source', () => {
  assertPrints([
    ['x = (() => 1);', 'x = (() => 1);\n'],
    ['x = (a * b) + c;', 'x = a * b + c;\n'],
    ['x = (a + b) * c;', 'x = (a + b) * c;\n'],
    ['x = ((a));', 'x = a;\n'],
    ['x = a - (b - c);', 'x = a - (b - c);\n'],
    ['x = (a - b) - c;', 'x = a - b - c;\n'],
    ['x = a || (b || c);', 'x = a || b || c;\n'],
    ['x = a ?? (b || c);', 'x = a ?? (b || c);\n'],
    ['x = (a || b) ?? c;', 'x = (a || b) ?? c;\n'],
    ['x = (a && b) || c;', 'x = a && b || c;\n'],
    ['x = (-1) ** 2;', 'x = (-1) ** 2;\n'],
    ['x = 2 ** -1;', 'x = 2 ** -1;\n'],
    ['x = (a ** b) ** c;', 'x = (a ** b) ** c;\n'],
    ['x = -(-a);', 'x = - -a;\n'],
    ['x = a - -b;', 'x = a - -b;\n'],
    ['x = +(+a);', 'x = + +a;\n'],
    ['x = a++ + ++b;', 'x = a++ + ++b;\n'],
    ['x = (a, b);', 'x = (a, b);\n'],
    ['a, b;', 'a, b;\n'],
    ['x = (a, b) ? c : d;', 'x = (a, b) ? c : d;\n'],
    ['x = a ? b : c ? d : e;', 'x = a ? b : c ? d : e;\n'],
    ['x = (a ? b : c) ? d : e;', 'x = (a ? b : c) ? d : e;\n'],
    ['x = (a = b);', 'x = a = b;\n'],
    ['({a} = b);', '({a} = b);\n'],
    ['({a, b: c, ...d} = x);', '({a, b: c, ...d} = x);\n'],
    ['[...r] = x;', '[...r] = x;\n'],
    ['f = () => ({});', 'f = () => ({});\n'],
    ['x = (function () {});', 'x = (function() {});\n'],
    ['(function () {})();', '(function() {})();\n'],
    ['(function () {}).call(x);', '(function() {}).call(x);\n'],
    ['new (f())();', 'new (f())();\n'],
    ['new (a.b().c)();', 'new (a.b()).c();\n'],
    ['new a.b.C();', 'new a.b.C();\n'],
    ['x = (1).a;', 'x = 1 .a;\n'],
    ['x = 1.5.a;', 'x = 1.5.a;\n'],
    ['x = (-1).a;', 'x = (-1).a;\n'],
    ['x = (a + b).c;', 'x = (a + b).c;\n'],
    ['x = typeof (a);', 'x = typeof a;\n'],
    ['x = void 0;', 'x = void 0;\n'],
    ['delete a.b;', 'delete a.b;\n'],
    ['x = !(a instanceof B);', 'x = !(a instanceof B);\n'],
    ['x = a?.b?.[c]?.(d);', 'x = a?.b?.[c]?.(d);\n'],
    ['x = (a?.b).c;', 'x = (a?.b).c;\n'],
    ['x = (a.b)();', 'x = a.b();\n'],
  ]);
});

test('comments: leading ones kept, trailing ones dropped', () => {
  assertPrints([
    ['// lead\nfoo(); // trailing\n/* block */ bar();\n', '// lead\nfoo();\n/* block */ bar();\n'],
    ['/* a */ x;', '/* a */ x;\n'],
    ['// a\n// b\nx;', '// a\n// b\nx;\n'],
    ['x; // t\ny;', 'x;\ny;\n'],
    ['/*! license */\nx;', '/*! license */\nx;\n'],
    ['function f() {\n  // c\n  x;\n}', 'function f() {\n\t// c\n\tx;\n}\n'],
    ['function f() {\n  /*\n     * a\n     */\n  x;\n}', 'function f() {\n\t/*\n\t* a\n\t*/\n\tx;\n}\n'],
    ['function f() {\n  // inside\n}', 'function f() {\n\t// inside\n}\n'],
    ['x = /* c */ 1;', 'x = 1;\n'],
  ]);
});

test('functions, classes and patterns', () => {
  assertPrints([
    ['function* g() {}', 'function* g() {}\n'],
    ['async function f() { await a; }', 'async function f() {\n\tawait a;\n}\n'],
    ['f = async (a) => a;', 'f = async (a) => a;\n'],
    ['f = a => a;', 'f = (a) => a;\n'],
    ['f = (a, b = 1, ...c) => { return a; };', 'f = (a, b = 1, ...c) => {\n\treturn a;\n};\n'],
    ['x = function () {};', 'x = function() {};\n'],
    ['x = function* () {};', 'x = function* () {};\n'],
    ['class A extends B {}', 'class A extends B {}\n'],
    ['x = class {};', 'x = class {};\n'],
    ['(class {});', '(class {});\n'],
    ['@dec class A {}', '@dec class A {}\n'],
    ['@(a[0]) class A {}', '@(a[0]) class A {}\n'],
    ['@a.b() class A {}', '@a.b() class A {}\n'],
    ['class A { static async *[k]() {} }', 'class A {\n\tstatic async *[k]() {}\n}\n'],
    ['class A { #x = 1; get x() { return this.#x; } static { a(); } }',
      'class A {\n\t#x = 1;\n\tget x() {\n\t\treturn this.#x;\n\t}\n\tstatic {\n\t\ta();\n\t}\n}\n'],
    ['class A { constructor(a) { super(a); } m() {} }',
      'class A {\n\tconstructor(a) {\n\t\tsuper(a);\n\t}\n\tm() {}\n}\n'],
    ['let { a: a, b: c = 1, ...r } = x;', 'let { a, b: c = 1, ...r } = x;\n'],
    ['let { a: a = 1 } = x;', 'let { a = 1 } = x;\n'],
    ['let {} = x;', 'let {} = x;\n'],
    ['let [...r] = x;', 'let [ ...r] = x;\n'],
    ['let [a, , b] = x;', 'let [a, , b] = x;\n'],
    ['let [a, ,] = x;', 'let [a, ,] = x;\n'],
    ['let [a, ...r] = x;', 'let [a, ...r] = x;\n'],
  ]);
});

test('imports and exports', () => {
  assertPrints([
    ['import a, { b as c } from "m";', 'import a, { b as c } from "m";\n'],
    ["import * as ns from 'm';", 'import * as ns from "m";\n'],
    ['import "m";', 'import "m";\n'],
    ['import {} from "m";', 'import {} from "m";\n'],
    ['import { "a" as a } from "m";', 'import { a } from "m";\n'],
    ['import { a as a } from "m";', 'import { a } from "m";\n'],
    ['import x from "m" with { type: "json" };', 'import x from "m" with { type: "json" };\n'],
    ['let a; export { a as a };', 'let a;\nexport { a };\n'],
    ['let a; export { a as "b" };', 'let a;\nexport { a as "b" };\n'],
    ['export { "x" as "x" } from "m";', 'export { "x" } from "m";\n'],
    ['export {};', 'export {};\n'],
    ['export * from "m";', 'export * from "m";\n'],
    ['export * as ns from "m";', 'export * as ns from "m";\n'],
    ['export const x = 1;', 'export const x = 1;\n'],
    ['export function f() {}', 'export function f() {}\n'],
    ['export default function() {}', 'export default function() {}\n'],
    ['export default (function() {});', 'export default (function() {});\n'],
    ['export default class {}', 'export default class {}\n'],
    ['export default {};', 'export default {};\n'],
    ['export default a + b;', 'export default a + b;\n'],
  ]);
});

test('JSX', () => {
  assertPrints([
    ['x = <a title=\'say "hi"\' />;', 'x = <a title=\'say "hi"\' />;\n'],
    ['x = <a title="it\'s" />;', 'x = <a title="it\'s" />;\n'],
    ['x = <div>{/* note */}</div>;', 'x = <div>{/* note */}</div>;\n'],
    ['x = <a.b.c />;', 'x = <a.b.c />;\n'],
    ['x = <ns:tag ns:attr="1" />;', 'x = <ns:tag ns:attr="1" />;\n'],
    ['x = <this.x />;', 'x = <this.x />;\n'],
    ['x = <></>;', 'x = <></>;\n'],
    ['x = <a {...p} />;', 'x = <a {...p} />;\n'],
    ['x = <a b={c} d>{e}text{...f}</a>;', 'x = <a b={c} d>{e}text{...f}</a>;\n'],
    ['x = <div>\n    text\n  <b />\n</div>;', 'x = <div>\n    text\n  <b />\n</div>;\n'],
    ['x = <a b=<c /> />;', 'x = <a b=<c /> />;\n'],
  ], 'a.jsx');
});

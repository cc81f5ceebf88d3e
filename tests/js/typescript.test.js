'use strict';
// TypeScript and TSX through the whole job: types and declarations print back exactly, `graphql`
// templates are rewritten with TypeScript artifact paths, comments stay at their members, and
// source maps point at the same names in both texts.
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformSync } = require('../../index.js');

const BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

// Absolute [generatedLine, generatedColumn, sourceLine, sourceColumn, name?] segments.
function decodeMappings(mappings) {
  const out = [];
  let sourceLine = 0, sourceColumn = 0, name = 0;
  mappings.split(';').forEach((line, generatedLine) => {
    let generatedColumn = 0;
    if (line === '') return;
    for (const segment of line.split(',')) {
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
      const s = [generatedLine, generatedColumn, sourceLine, sourceColumn];
      if (values.length === 5) { name += values[4]; s.push(name); }
      out.push(s);
    }
  });
  return out;
}

function assertPrints(rows) {
  for (const [file, source, expected] of rows) {
    const r = transformSync(file, source);
    assert.deepEqual(r.errors.map((e) => e.message), [], `${file}: ${source}`);
    assert.equal(r.code, expected, `${file}: ${source}`);
  }
}

test('types print back with the parentheses they need', () => {
  const same = (s) => ['a.ts', s, s + '\n'];
  assertPrints([
    same('type F = (() => void)[];'),
    same('type M = { -readonly [K in T]+?: X };'),
    same('type R = { readonly [K in keyof T as `get${K & string}`]?: T[K] };'),
    same('type U = A | (B | C) | (() => void);'),
    same('type X = A & (B | C) & (new () => D);'),
    same('type P = (A & B) | C;'),
    ['a.ts', 'type L = | A | B;', 'type L = A | B;\n'],
    same('type K = (keyof T)[K] | A[][] | T["k"][];'),
    same('type C = T extends (infer U extends string)[] ? U : never;'),
    same('type N = A extends (B extends C ? D : E) ? F : G;'),
    same('type Q = typeof import("m").A.B<T> | typeof x.y<T> | import("m", { with: { a: "b" } });'),
    same('type T = [a?: string, ...rest: T[]] | [A?, ...B] | [(A | B)?];'),
    same('type O = keyof (A | B) | unique symbol | readonly string[];'),
    same('type G = abstract new () => T;'),
    same('type H = new <T>(x: T) => T;'),
    same('type Pr = (x: unknown) => x is string;'),
    same('type Literals = 0x10 | 1_000 | -1 | 10n | "s" | true | `t`;'),
    ['a.ts', "type S = 's' | 0x10n;", 'type S = "s" | 16n;\n'],
    ['a.ts', 'let v: 0x10 = 0x10;', 'let v: 0x10 = 16;\n'],
    ['a.ts', 'type E = {};', 'type E = {};\n'],
    ['a.ts', 'type Obj = { a: string, b?(): void; readonly [k: string]: any; new (): Obj; <T>(x: T): T }',
      'type Obj = {\n\ta: string;\n\tb?(): void;\n\treadonly [k: string]: any;\n\tnew (): Obj;\n\t<T>(x: T): T;\n};\n'],
  ]);
});

test('type parameter lists', () => {
  assertPrints([
    ['a.ts', 'function f<T, U>(a: T): U {}', 'function f<\n\tT,\n\tU\n>(a: T): U {}\n'],
    ['a.ts', 'function f<T>(a: T): T { return a; }', 'function f<T>(a: T): T {\n\treturn a;\n}\n'],
    ['a.tsx', 'function f<T>(a: T): T { return a; }', 'function f<T,>(a: T): T {\n\treturn a;\n}\n'],
    ['a.tsx', 'const f = <T,>(x: T) => x;', 'const f = <T,>(x: T) => x;\n'],
    ['a.ts', 'const f = <T,>(x: T) => x;', 'const f = <T>(x: T) => x;\n'],
    ['a.ts', 'class C<const in out T extends object = {}> {}', 'class C<const in out T extends object = {}> {}\n'],
    ['a.ts', 'namespace N { type P<A, B = A> = [A, B]; }', 'namespace N {\n\ttype P<\n\t\tA,\n\t\tB = A\n\t> = [A, B];\n}\n'],
  ]);
});

// After an expression, `<...>` is a type argument list only when the token after `>` allows it;
// otherwise `<` and `>` are comparisons. The printed code reads back the same way.
test('type arguments after expressions, by the token that follows', () => {
  const rows = [
    ['f<T>(x);', 'f<T>(x);\n'],
    ['f<T>`x`;', 'f<T>`x`;\n'],
    ['a < b > c;', 'a < b > c;\n'],
    ['a<b>=c;', 'a < b >= c;\n'],
    ['x<T>>y;', 'x < T >> y;\n'],
    ['f<T> in o;', 'f<T> in o;\n'],
    ['f<T>\ng;', 'f<T>;\ng;\n'],
  ];
  assertPrints(rows.map(([source, expected]) => ['a.ts', source, expected]));
  for (const [, expected] of rows) assertPrints([['a.ts', expected, expected]]);
});

test('declarations', () => {
  const same = (s) => ['a.ts', s, s + '\n'];
  assertPrints([
    same('namespace A.B.C {}'),
    same('declare module "m";'),
    ['a.ts', "declare module 'm' { export const x: number; }", 'declare module "m" {\n\texport const x: number;\n}\n'],
    ['a.ts', 'enum E { A = 1, B }', 'enum E {\n\tA = 1,\n\tB\n}\n'],
    ['a.ts', "declare const enum F { 'a b' = 'x', ['c'], D = 0x10 }",
      'declare const enum F {\n\t"a b" = "x",\n\t["c"],\n\tD = 16\n}\n'],
    same('import fs = require("fs");'),
    same('import type T = require("t");'),
    same('import A = B.C.D;'),
    same('export import x = y;'),
    // `intrinsic` alone is the keyword type; a reference of that name keeps its parentheses.
    same('type J = intrinsic;'),
    same('type I = (intrinsic[]);'),
    same('type I = (intrinsic)[];'),
    same('declare global {}'),
    ['a.ts', 'module M { export let x }', 'module M {\n\texport let x;\n}\n'],
    ['a.ts', 'interface I extends A<T>, B.C { a: T; m?(x: number): void; get g(): T; set s(v) }',
      'interface I extends A<T>, B.C {\n\ta: T;\n\tm?(x: number): void;\n\tget g(): T;\n\tset s(v);\n}\n'],
    same('interface Empty {}'),
    ['a.ts', 'export default interface D { x: 1 }', 'export default interface D {\n\tx: 1;\n}\n'],
    same('export type { A, B as C } from "m";'),
    same('import type { T } from "m";'),
    same('import { type A, b as c } from "m";'),
    same('export type * from "m";'),
    same('export = x;'),
    // A sequence keeps its parentheses where its second part would read as something else.
    same('export = (a, b);'),
    ['a.ts', 'enum S { A = (1, 2), B = c = 1 }', 'enum S {\n\tA = (1, 2),\n\tB = c = 1\n}\n'],
    same('export as namespace X;'),
    same('declare function f(a: string): void;'),
    same('declare let x: number, y: string;'),
  ]);
});

test('class members', () => {
  const same = (s) => ['a.ts', s, s + '\n'];
  assertPrints([
    same('class A extends B<T> implements C, D.E<F> {}'),
    ['a.ts', 'abstract class A { private static override readonly x: T; declare y?: number; abstract z: string; ' +
      'protected abstract m(): void; static [k: string]: any; }',
    'abstract class A {\n\tprivate static override readonly x: T;\n\tdeclare y?: number;\n\tabstract z: string;\n' +
      '\tprotected abstract m(): void;\n\tstatic [k: string]: any;\n}\n'],
    ['a.ts', 'class P { constructor(private readonly a: T, public override b?: U) {} }',
      'class P {\n\tconstructor(private readonly a: T, public override b?: U) {}\n}\n'],
    ['a.ts', 'class O { f(): void; f(x?: number): void {} }', 'class O {\n\tf(): void;\n\tf(x?: number): void {}\n}\n'],
    ['a.ts', 'function g(this: Window, e: Event) {}', 'function g(this: Window, e: Event) {}\n'],
    ['a.ts', 'class D { x!: number; accessor y: string = ""; }', 'class D {\n\tx!: number;\n\taccessor y: string = "";\n}\n'],
  ]);
});

test('TypeScript expressions keep the parentheses they need and no more', () => {
  const same = (s) => ['a.ts', s, s + '\n'];
  assertPrints([
    same('(a as any)!.b;'),
    same('(<T>x).y;'),
    same('new (f<T>)();'),
    same('(a satisfies B) = c;'),
    ['a.ts', '((a as B)) = c;', '(a as B) = c;\n'],
    ['a.ts', 'x = (y as T);', 'x = y as T;\n'],
    ['a.ts', 'f<T>;', 'f<T>;\n'],
    ['a.ts', 'a < (<T>b);', 'a < <T>b;\n'],
    same('(a satisfies B) | c;'),
    same('(<T>a) ** 2;'),
    same('x = a!;'),
    same('x = a?.b!.c;'),
    // Where the type after `as` or the type arguments would take in the operator that follows.
    same('(a as B) < c;'),
    same('(a as B) <= c;'),
    same('(a as B[]) | c;'),
    same('(a as B) & c;'),
    same('(a satisfies B) < c;'),
    ['a.ts', '(a as B) > c;', 'a as B > c;\n'],
    ['a.ts', 'c | (a as B);', 'c | a as B;\n'],
    same('(f<T>) + 1;'),
    same('(f<T>) - 1;'),
    same('(f<T>) < g;'),
    same('(f<T>) >>> 1;'),
    same('(f<A>)<B>;'),
    ['a.ts', '(f<T>) * 1;', 'f<T> * 1;\n'],
    ['a.ts', '(f<T>) === g;', 'f<T> === g;\n'],
  ]);
});

test('comments at TypeScript members and declarations', () => {
  assertPrints([
    ['a.ts', 'namespace N {\n  // before the alias\n  type A = B;\n  /* block */ interface I {}\n}\n',
      'namespace N {\n\t// before the alias\n\ttype A = B;\n\t/* block */ interface I {}\n}\n'],
    ['a.ts', 'interface I {\n  // first\n  a: string;\n  /** second */\n  b(): void;\n}\n',
      'interface I {\n\t// first\n\ta: string;\n\t/** second */\n\tb(): void;\n}\n'],
    ['a.ts', 'type T = {\n  // member\n  a: 1;\n};\n', 'type T = {\n\t// member\n\ta: 1;\n};\n'],
    ['a.ts', 'enum E {\n  // one\n  A,\n  B, // trailing comments are not printed\n}\n', 'enum E {\n\t// one\n\tA,\n\tB\n}\n'],
    ['a.ts', '// a\ndeclare module "m" {}\n', '// a\ndeclare module "m" {}\n'],
  ]);
});

test('graphql templates in TypeScript and TSX files', () => {
  const tsGen = (name) => `./__generated__/${name}.graphql.ts`;
  const typed = 'import type { Query } from "./types";\n' +
    'const q: Query = graphql`query AppQuery { viewer { id } }`;\n' +
    'export const f = graphql`fragment App_user on User { id }` as GraphQLTaggedNode;\n';
  const component = 'import { useFragment } from "react-relay";\n' +
    'export function Name<T,>(props: { user: T }) {\n' +
    '  const data = useFragment(graphql`fragment Name_user on User { name }`, props.user);\n' +
    '  return <b>{data.name as string}</b>;\n' +
    '}\n';
  // [file, source, options, expected code]
  const rows = [
    ['src/App.ts', typed, { language: 'typescript' },
      `import _AppQuery from "${tsGen('AppQuery')}";\n` +
      `import _App_user from "${tsGen('App_user')}";\n` +
      'import type { Query } from "./types";\n' +
      'const q: Query = _AppQuery;\n' +
      'export const f = _App_user as GraphQLTaggedNode;\n'],
    ['src/App.ts', typed, { language: 'typescript', eagerEsModules: false },
      'import type { Query } from "./types";\n' +
      `const q: Query = require("${tsGen('AppQuery')}");\n` +
      `export const f = require("${tsGen('App_user')}") as GraphQLTaggedNode;\n`],
    ['src/App.ts', typed, { eagerEsModules: false },
      'import type { Query } from "./types";\n' +
      'const q: Query = require("./__generated__/AppQuery.graphql.js");\n' +
      'export const f = require("./__generated__/App_user.graphql.js") as GraphQLTaggedNode;\n'],
    ['src/components/Name.tsx', component, { language: 'typescript', artifactDirectory: 'src/__generated__' },
      'import _Name_user from "../__generated__/Name_user.graphql.ts";\n' +
      'import { useFragment } from "react-relay";\n' +
      'export function Name<T,>(props: {\n\tuser: T;\n}) {\n' +
      '\tconst data = useFragment(_Name_user, props.user);\n' +
      '\treturn <b>{data.name as string}</b>;\n' +
      '}\n'],
    ['src/components/Name.tsx', component, { language: 'typescript', eagerEsModules: false },
      'import { useFragment } from "react-relay";\n' +
      'export function Name<T,>(props: {\n\tuser: T;\n}) {\n' +
      `\tconst data = useFragment(require("./__generated__/Name_user.graphql.ts"), props.user);\n` +
      '\treturn <b>{data.name as string}</b>;\n' +
      '}\n'],
    ['src/Store.ts', 'namespace Store {\n  export class Q {\n    static node: Node = graphql`query StoreQuery { a }`;\n  }\n}\n',
      { language: 'typescript' },
      `import _StoreQuery from "${tsGen('StoreQuery')}";\n` +
      'namespace Store {\n\texport class Q {\n\t\tstatic node: Node = _StoreQuery;\n\t}\n}\n'],
  ];
  for (const [file, source, options, code] of rows) {
    const r = transformSync(file, source, options);
    assert.deepEqual(r.errors.map((e) => e.message), [], file);
    assert.equal(r.code, code, `${file} ${JSON.stringify(options)}`);
    // The output is TypeScript again and a fixed point of the printer.
    const again = transformSync(file, r.code, options);
    assert.deepEqual(again.errors, [], file);
    assert.equal(again.code, r.code, file);
  }
});

test('source maps over TypeScript', () => {
  // type A = { a: B };  the name A, the brace, the key, the reference and the closing brace.
  const r = transformSync('a.ts', 'type A = { a: B };', { sourcemap: true });
  assert.equal(r.code, 'type A = {\n\ta: B;\n};\n');
  assert.deepEqual(decodeMappings(r.map.mappings), [[0, 5, 0, 5], [0, 9, 0, 9], [1, 1, 0, 11], [1, 4, 0, 14], [2, 0, 0, 16]]);

  const rows = [
    ['a.ts', 'interface I<T> extends J<T> { m(x: T): void; readonly [k: string]: T }\n'],
    ['a.ts', 'enum E { A = 1, "b" = A << 1 }\nnamespace N.M { export declare const x: E; }\n'],
    ['a.ts', 'let v = <T>(a as unknown satisfies B)!;\nclass C<T> implements I<T> { private x?: T = y!; }\n'],
    ['a.tsx', 'const f = <T,>(p: { é: T }) => <div title="😀">{p.é}</div>;\r\ntype Ü = `x${number}`;\r\n'],
  ];
  for (const [file, source] of rows) {
    const m = transformSync(file, source, { sourcemap: true });
    assert.deepEqual(m.errors, [], source);
    const src = source.split(/\r\n|[\n\r\u2028\u2029]/);
    const out = m.code.split('\n');
    let previous = [-1, -1];
    const segments = decodeMappings(m.map.mappings);
    assert.ok(segments.length > 0, source);
    for (const [gl, gc, sl, sc, name] of segments) {
      const where = `${JSON.stringify(source)} at ${gl}:${gc} -> ${sl}:${sc}`;
      assert.ok(gl > previous[0] || (gl === previous[0] && gc >= previous[1]), `${where}: in order`);
      previous = [gl, gc];
      assert.equal(name, undefined, where);
      const generated = out[gl].slice(gc);
      const original = src[sl].slice(sc);
      assert.ok(generated.length > 0 && original.length > 0, where);
      // A mapped identifier names the same identifier in the source.
      const word = (s) => (/^[\p{ID_Start}$_][\p{ID_Continue}$\u200c\u200d]*/u.exec(s) || [''])[0];
      if (word(generated) !== '') assert.equal(word(original), word(generated), `${where}: ${generated} / ${original}`);
    }
  }
});

'use strict';
// The whole job end to end: `graphql` templates in, artifact imports or requires out, and the
// errors of every stage that can stop the road.
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformSync } = require('../../index.js');

const appSource = 'const q = graphql`query AppQuery { viewer { id } }`;\n';
const unnamedMessage =
  '`graphql` tagged template must contain a named GraphQL query, mutation, subscription, or fragment';
const imp = (binding, path) => `import ${binding} from "${path}";\n`;
const gen = (name, ext = 'js') => `./__generated__/${name}.graphql.${ext}`;

test('the driver road: one row per way through it', () => {
  // [file, source, options, expected code, expected error messages]
  const rows = [
    ['src/App.js', appSource, undefined,
      imp('_AppQuery', gen('AppQuery')) + 'const q = _AppQuery;\n', []],
    ['src/App.js', appSource, { eagerEsModules: true },
      imp('_AppQuery', gen('AppQuery')) + 'const q = _AppQuery;\n', []],
    ['src/App.js', appSource, { eagerEsModules: false },
      `const q = require("${gen('AppQuery')}");\n`, []],
    ['src/App.js', appSource, { language: 'typescript' },
      imp('_AppQuery', gen('AppQuery', 'ts')) + 'const q = _AppQuery;\n', []],
    ['src/App.js', appSource, { language: 'flow' },
      imp('_AppQuery', gen('AppQuery')) + 'const q = _AppQuery;\n', []],
    ['src/App.js', appSource, { language: 'javascript' },
      imp('_AppQuery', gen('AppQuery')) + 'const q = _AppQuery;\n', []],
    ['src/App.ts', appSource, { eagerEsModules: false, language: 'typescript' },
      `const q = require("${gen('AppQuery', 'ts')}");\n`, []],
    ['a.js', 'x;\n', undefined, 'x;\n', []],                    // nothing to rewrite
    ['a.js', '', undefined, '', []],
    ['a.js', 'let a; let a;', undefined, '', ['Identifier `a` has already been declared']],
    ['a.js', 'let a; { let a; } var b; var b;', undefined, 'let a;\n{\n\tlet a;\n}\nvar b;\nvar b;\n', []],
    ['a.js', 'const q = graphql`{ viewer { id } }`;\n', undefined, '', [unnamedMessage]],
    ['a.js', 'x = graphql`{ a }`;\ny = graphql`query Y { b }`;\nz = graphql`{ c }`;\n', undefined, '',
      [unnamedMessage, unnamedMessage]],
    ['a.js', 'x', { language: 'TypeScript' }, '', ['Invalid `language` option: `TypeScript`.']],
  ];
  for (const [file, source, options, code, messages] of rows) {
    const r = transformSync(file, source, options);
    const what = `${file} ${JSON.stringify(source)} ${JSON.stringify(options)}`;
    assert.equal(r.code, code, what);
    assert.deepEqual(r.errors.map((e) => e.message), messages, what);
    for (const e of r.errors) assert.equal(e.severity, 'Error', what);
  }
});

test('a syntax error stops the road: empty code, no map, every parse error', () => {
  const rows = ['let = ;', 'a(', 'x = graphql`query A { x }`; let = ;', '}'];
  for (const source of rows) {
    for (const options of [undefined, { sourcemap: true }]) {
      const r = transformSync('a.js', source, options);
      assert.deepEqual(Object.keys(r), ['code', 'errors'], source);
      assert.equal(r.code, '', source);
      assert.ok(r.errors.length >= 1, source);
      for (const e of r.errors) assert.ok(e.codeframe.startsWith('\n  '), source);
    }
  }
});

test('a template without a name: the error over the whole template and its code frame', () => {
  const r = transformSync('src/App.js', 'const q = graphql`{ viewer { id } }`;\n', { sourcemap: true });
  assert.deepEqual(r, {
    code: '',
    errors: [{
      severity: 'Error',
      message: unnamedMessage,
      labels: [{ message: null, start: 10, end: 36 }],
      helpMessage: null,
      codeframe:
        '\n  x `graphql` tagged template must contain a named GraphQL query, mutation,\n' +
        '  | subscription, or fragment\n' +
        '   ,-[src/App.js:1:11]\n' +
        ' 1 | const q = graphql`{ viewer { id } }`;\n' +
        `   :           ${'^'.repeat(26)}\n` +
        '   `----\n',
    }],
  });
});

test('code frames', () => {
  const header = '\n  x `graphql` tagged template must contain a named GraphQL query, mutation,\n' +
    '  | subscription, or fragment\n';
  const redeclared = '\n  x Identifier `a` has already been declared\n';
  // [file, source, the code frames]
  const rows = [
    ['a.js', 'x = graphql`\n{ a }\n`;\n',
      [`${header}   ,-[a.js:1:5]\n 1 | ,-> x = graphql\`\n 2 | |   { a }\n 3 | \`-> \`;\n   \`----\n`]],
    ['a.js', 'let = ;', ['\n  x Unexpected token\n   ,-[a.js:1:7]\n 1 | let = ;\n   :       ^\n   `----\n']],
    ['a.js', '\tlet a;\n\tlet a;', [`${redeclared}   ,-[a.js:1:6]\n 1 |     let a;\n   :         |\n` +
      '   :         `-- `a` has already been declared here\n 2 |     let a;\n   :         |\n' +
      '   :         `-- It can not be redeclared here\n   `----\n']],
    ['a.js', '"😀"; let a; let a;', [`${redeclared}   ,-[a.js:1:13]\n 1 | "😀"; let a; let a;\n` +
      `   :           |      |\n   :           |      \`-- It can not be redeclared here\n` +
      '   :           `-- `a` has already been declared here\n   `----\n']],
    ['a.js', `${'\n'.repeat(9)}let a; let a;`, [`${redeclared}    ,-[a.js:10:5]\n  9 | \n 10 | let a; let a;\n` +
      '    :     |      |\n    :     |      `-- It can not be redeclared here\n' +
      '    :     `-- `a` has already been declared here\n    `----\n']],
    ['a.js', 'x = graphql`{ a }`;\ny = graphql`{ b }`;\n', [
      `${header}   ,-[a.js:1:5]\n 1 | x = graphql\`{ a }\`;\n   :     ${'^'.repeat(14)}\n 2 | y = graphql\`{ b }\`;\n   \`----\n`,
      `${header}   ,-[a.js:2:5]\n 1 | x = graphql\`{ a }\`;\n 2 | y = graphql\`{ b }\`;\n   :     ${'^'.repeat(14)}\n   \`----\n`]],
    ['a.js', 'let a = 1 let b = 2', ['\n  x Expected a semicolon or an implicit semicolon after a statement, but found\n' +
      '  | none\n   ,-[a.js:1:10]\n 1 | let a = 1 let b = 2\n   :          ^\n   `----\n' +
      '  help: Try inserting a semicolon here\n']],
    ['a.d.ts', 'foo();\n', ['\n  x TS(1036): Statements are not allowed in ambient contexts.\n   ,-[a.d.ts:1:1]\n' +
      ' 1 | foo();\n   : ^^^^^^\n   `----\n']],
    ['a.js', 'f(a;', ['\n  x Expected `,` or `)` but found `;`\n   ,-[a.js:1:4]\n 1 | f(a;\n   :  | |\n' +
      '   :  | `-- `,` or `)` expected\n   :  `-- Opened here\n   `----\n']],
    // The location is the primary label's, not the first one's.
    ['a.js', 'f(a\n;', ['\n  x Expected `,` or `)` but found `;`\n   ,-[a.js:2:1]\n 1 | f(a\n   :  |\n' +
      '   :  `-- Opened here\n 2 | ;\n   : |\n   : `-- `,` or `)` expected\n   `----\n']],
    // Columns are display widths: wide characters take two, a combining mark none.
    ['a.js', '"中文"; let a; let a;', [`${redeclared}   ,-[a.js:1:15]\n 1 | "中文"; let a; let a;\n` +
      `   :${' '.repeat(13)}|      |\n   :${' '.repeat(13)}|      \`-- It can not be redeclared here\n` +
      `   :${' '.repeat(13)}\`-- \`a\` has already been declared here\n   \`----\n`]],
    ['a.js', '"e\u0301"; let a; let a;', [`${redeclared}   ,-[a.js:1:12]\n 1 | "e\u0301"; let a; let a;\n` +
      `   :${' '.repeat(10)}|      |\n   :${' '.repeat(10)}|      \`-- It can not be redeclared here\n` +
      `   :${' '.repeat(10)}\`-- \`a\` has already been declared here\n   \`----\n`]],
    // Three labelled markers in one block; the five-line help wraps each line at 76 columns.
    ['a.js', '<<<<<<< HEAD\nx;\n=======\ny;\n>>>>>>> b\n', ['\n  x Encountered diff marker\n   ,-[a.js:1:1]\n' +
      ' 1 | <<<<<<< HEAD\n   : ^^^|^^^\n   :    `-- between this marker and `=======` is the code that we\'re merging into\n' +
      ' 2 | x;\n 3 | =======\n   : ^^^|^^^\n   :    `-- between this marker and `>>>>>>>` is the incoming code\n' +
      ' 4 | y;\n 5 | >>>>>>> b\n   : ^^^|^^^\n   :    `-- this marker concludes the conflict region\n   `----\n' +
      '  help: Conflict markers indicate that a merge was started but could not be\n' +
      '        completed due to merge conflicts.\n' +
      '        To resolve a conflict, keep only the code you want and then delete\n' +
      '        the lines containing conflict markers.\n' +
      '        If you\'re having merge conflicts after pulling new code, the top\n' +
      '        section is the code you already had and the bottom section is the\n' +
      '        remote code.\n' +
      '        If you\'re in the middle of a rebase, the top section is the code\n' +
      '        being rebased onto and the bottom section is the code coming from\n' +
      '        the current commit being rebased.\n' +
      '        If you have nested conflicts, resolve the outermost conflict first.\n']],
    // A tab at column 2 widens to the next multiple of 4: two spaces.
    ['a.js', '"a\t"; let a; let a;', [`${redeclared}   ,-[a.js:1:11]\n 1 | "a  "; let a; let a;\n` +
      `   :${' '.repeat(12)}|      |\n   :${' '.repeat(12)}|      \`-- It can not be redeclared here\n` +
      `   :${' '.repeat(12)}\`-- \`a\` has already been declared here\n   \`----\n`]],
    // Labels far apart are drawn in two blocks, each with its own number width.
    ['a.js', `x;\nx;\nlet a;\n${'x;\n'.repeat(36)}let a;\nx;\nx;\n`, [`${redeclared}   ,-[a.js:3:5]\n` +
      ' 2 | x;\n 3 | let a;\n   :     |\n   :     `-- `a` has already been declared here\n 4 | x;\n   `----\n' +
      '    ,-[a.js:40:5]\n 39 | x;\n 40 | let a;\n    :     |\n    :     `-- It can not be redeclared here\n' +
      ' 41 | x;\n    `----\n']],
  ];
  for (const [file, source, frames] of rows) {
    const r = transformSync(file, source);
    assert.equal(r.code, '', source);
    assert.deepEqual(r.errors.map((e) => e.codeframe), frames, JSON.stringify(source));
  }
});

test('which declarations collide', () => {
  // [source, number of redeclaration errors]
  const rows = [
    ['let x; let x;', 1],
    ['var x; var x;', 0],
    ['function f(){} function f(){}', 0],
    ['var a; let a;', 1],
    ['let a; var a;', 1],
    ['class A {} class A {}', 1],
    ['import a from "a"; import a from "b";', 1],
    ['import a from "a"; let a;', 0],   // an import and a later let: an early error, which the road leaves off
    ['function f(a, a) {}', 0],
    ['"use strict"; function f(a, a) {}', 1],
    ['function f(a = 1, a) {}', 1],
    ['x = (a, a) => 1;', 1],
    ['{ var x; } let x;', 1],
    ['{ var x; let x; }', 1],
    ['(function f(){ var f; });', 0],
    ['try {} catch (e) { var e; }', 0],
    ['try {} catch ([e]) { let e; }', 1],
    ['let a; { let a; }', 0],
    ['const a = 1; function a() {}', 1],
    ['let [a, a] = x;', 1],
    ['let { a, b: a } = x;', 1],
    ['switch (x) { case 1: let a; case 2: let a; }', 1],
    ['for (let a;;) { let a; }', 0],
    ['let a, a;', 1],
    ['let a; let a; let a;', 2],
  ];
  for (const [source, count] of rows) {
    const r = transformSync('a.js', source);
    assert.equal(r.errors.length, count, source);
    assert.equal(r.code === '', count > 0, source);
    for (const e of r.errors) assert.match(e.message, /^Identifier `\w+` has already been declared$/, source);
  }
});

test('a redeclaration: its two labels and its code frame', () => {
  const rows = [
    ['a.js', 'let a; let a;', 4, 11,
      '\n  x Identifier `a` has already been declared\n   ,-[a.js:1:5]\n 1 | let a; let a;\n' +
      '   :     |      |\n   :     |      `-- It can not be redeclared here\n' +
      '   :     `-- `a` has already been declared here\n   `----\n'],
    ['a.js', 'let a = 1;\nlet a = 2;\n', 4, 15,
      '\n  x Identifier `a` has already been declared\n   ,-[a.js:1:5]\n 1 | let a = 1;\n' +
      '   :     |\n   :     `-- `a` has already been declared here\n 2 | let a = 2;\n' +
      '   :     |\n   :     `-- It can not be redeclared here\n   `----\n'],
  ];
  for (const [file, source, first, second, codeframe] of rows) {
    const r = transformSync(file, source, { sourcemap: true });
    assert.deepEqual(r, {
      code: '',
      errors: [{
        severity: 'Error',
        message: 'Identifier `a` has already been declared',
        labels: [
          { message: '`a` has already been declared here', start: first, end: first + 1 },
          { message: 'It can not be redeclared here', start: second, end: second + 1 },
        ],
        helpMessage: null,
        codeframe,
      }],
    }, source);
  }
});

test('artifact paths', () => {
  // [file, artifactDirectory, language, path]
  const rows = [
    ['src/A.js', undefined, undefined, './__generated__/FooQuery.graphql.js'],
    ['src/A.js', undefined, 'typescript', './__generated__/FooQuery.graphql.ts'],
    ['src/A.js', undefined, 'flow', './__generated__/FooQuery.graphql.js'],
    ['src/components/A.js', 'src/__generated__', undefined, '../__generated__/FooQuery.graphql.js'],
    ['src/A.js', 'src', undefined, './FooQuery.graphql.js'],
    ['src/A.js', 'src/gen', undefined, './gen/FooQuery.graphql.js'],
    ['src/A.js', 'src/gen', 'typescript', './gen/FooQuery.graphql.ts'],
    ['A.js', '.hidden', undefined, '.hidden/FooQuery.graphql.js'],
    ['A.js', 'g', undefined, './g/FooQuery.graphql.js'],
    ['A.js', '', undefined, './FooQuery.graphql.js'],
    ['C:/app/src/A.js', 'c:/app/gen', undefined, '../gen/FooQuery.graphql.js'],
    ['C:/app/src/A.js', 'C:\\app\\src\\gen', undefined, './gen/FooQuery.graphql.js'],
    ['C:\\app\\src\\A.js', 'gen', undefined, './gen/FooQuery.graphql.js'],
    ['C:/app/A.js', 'gen', undefined, '../../gen/FooQuery.graphql.js'],
    ['/app/src/A.js', 'c:/app', undefined, '../../c:/app/FooQuery.graphql.js'],
    ['/app/src/A.js', '/app/gen', undefined, '../gen/FooQuery.graphql.js'],
    ['/app/src/A.js', 'app/gen', undefined, '../gen/FooQuery.graphql.js'],  // a leading '/' leaves no trace
    ['src/A.js', 'SRC/gen', undefined, '../SRC/gen/FooQuery.graphql.js'],  // compared byte for byte
    ['A.js', 'a/./b/../c', undefined, './a/c/FooQuery.graphql.js'],
    ['A.js', '../x', undefined, '../x/FooQuery.graphql.js'],
    ['A.js', '../../x/..', undefined, '../../FooQuery.graphql.js'],
    ['src/./a/../A.js', 'src/gen//x/', undefined, './gen/x/FooQuery.graphql.js'],
    ['src/A.js', 'src/gen\\x', undefined, './gen/x/FooQuery.graphql.js'],
  ];
  const source = 'x = graphql`query FooQuery { a }`;\n';
  for (const [file, artifactDirectory, language, path] of rows) {
    const what = `${file} + ${artifactDirectory} (${language})`;
    const required = transformSync(file, source, { artifactDirectory, language, eagerEsModules: false });
    assert.deepEqual(required, { code: `x = require("${path}");\n`, errors: [] }, what);
    const imported = transformSync(file, source, { artifactDirectory, language });
    assert.deepEqual(imported, { code: `${imp('_FooQuery', path)}x = _FooQuery;\n`, errors: [] }, what);
  }
});

test('operation names', () => {
  // [template text (between the backquotes), the name found, or null for none]
  const rows = [
    ['query FooQuery { a }', 'FooQuery'],
    ['mutation M { a }', 'M'],
    ['subscription S { a }', 'S'],
    ['fragment F on User { id }', 'F'],
    ['  # query Hidden\n fragment Foo on User { id }', 'Foo'],
    ['{ subscription status }', 'status'],
    ['{ a subscription b }', 'b'],
    ['query{ x }', null],
    ['query ($a: Int) { x }', null],
    ['query { x }', null],
    ['{ viewer { id } }', null],
    ['', null],
    ['query', null],
    ['query   ', null],
    ['queryX Foo { a }', null],
    ['Query Foo { a }', null],
    ['xquery Foo { a }', null],
    ['query 1abc { a }', '1abc'],
    ['query\n#c\nFoo { a }', 'Foo'],
    ['query#c\nFoo { a }', 'Foo'],
    ['query #c', null],
    ['query\tA_b9 { a }', 'A_b9'],
    ['query é Foo { a }', null],
    ['é query Foo { a }', 'Foo'],
    ['# query A\n', null],
    ['query ${x}Foo { a }', null],     // a keyword never pairs with a word of the next quasi
    ['query${x} Foo { a }', null],
    ['${x} query Foo { a }', 'Foo'],
    ['query A ${x} query B', 'A'],
    ['{ a } ${x} query B { a }', 'B'],   // the scan goes on in the next quasi
    ['query Ñame { a }', null],           // words are ASCII: the byte after the gap starts none
    ['query aÑ { a }', 'a'],
    ['query Foo$Bar { a }', 'Foo'],
    ['query\r\nFoo { a }', 'Foo'],
    ['query\fFoo { a }', 'Foo'],
    ['query\vFoo { a }', null],          // VT is not a gap byte
    ['query \\u0041 { a }', null],       // the raw text counts, not the cooked one
    ['query # c\n  # d\n Foo { a }', 'Foo'],
    ['fragment\tF on T { a }', 'F'],
  ];
  for (const [text, name] of rows) {
    const source = `x = graphql\`${text}\`;\n`;
    const r = transformSync('a.js', source, { eagerEsModules: false });
    if (name === null) {
      assert.equal(r.code, '', text);
      assert.deepEqual(r.errors.map((e) => [e.message, e.labels]),
        [[unnamedMessage, [{ message: null, start: 4, end: Buffer.byteLength(source) - 2 }]]], text);
    } else {
      assert.deepEqual(r, { code: `x = require("${gen(name)}");\n`, errors: [] }, text);
    }
  }
});

test('binding names are unique in the file', () => {
  const q = (name) => `graphql\`query ${name} { x }\``;
  // [declarations and reads before the templates (as printed), wanted names, expected bindings]
  const rows = [
    ['', ['FooQuery', 'FooQuery', 'FooQuery2'], ['_FooQuery', '_FooQuery2', '_FooQuery3']],
    ['let _FooQuery;\n', ['FooQuery'], ['_FooQuery2']],
    ['let _FooQuery1;\n', ['FooQuery'], ['_FooQuery']],
    ['let _FooQuery01;\n', ['FooQuery'], ['_FooQuery']],
    ['let _FooQuery12345678901;\n', ['FooQuery'], ['_FooQuery']],
    ['let _FooQuery4294967295;\n', ['FooQuery'], ['__FooQuery2']],
    ['let _FooQuery4294967296;\n', ['FooQuery'], ['_FooQuery']],
    ['let __FooQuery5;\n', ['FooQuery'], ['__FooQuery6']],
    ['let __FooQuery5, _FooQuery9;\n', ['FooQuery'], ['__FooQuery6']],
    ['let _FooQuery9, __FooQuery;\n', ['FooQuery'], ['__FooQuery2']],
    ['let FooQuery;\n', ['FooQuery'], ['_FooQuery']],
    ['_FooQuery;\n', ['FooQuery'], ['_FooQuery2']],                  // a global read registers
    ['_FooQuery7 = 1;\n', ['FooQuery'], ['_FooQuery8']],             // so does a global write
    ['function f(_FooQuery3) {}\n', ['FooQuery', 'FooQuery'], ['_FooQuery4', '_FooQuery5']],
    ['', ['_FooQuery', '__FooQuery9'], ['_FooQuery', '_FooQuery2']],
    ['', ['123'], ['_']],
    ['let _;\n', ['123'], ['_2']],
    ['let _5;\n', ['9'], ['_6']],
    ['', ['A', 'B', 'A'], ['_A', '_B', '_A2']],
    ['function f() {\n\tlet _FooQuery;\n}\n', ['FooQuery'], ['_FooQuery2']],    // symbols of every scope
    ['class C {\n\t#_FooQuery;\n}\n', ['FooQuery'], ['_FooQuery']],            // private names are no symbols
    ['x._FooQuery;\n', ['FooQuery'], ['_FooQuery']],                           // nor are property names
    ['_FooQuery:;\n', ['FooQuery'], ['_FooQuery']],                            // nor labels
    ['x = { _FooQuery: 1 };\n', ['FooQuery'], ['_FooQuery']],
  ];
  for (const [prefix, wanted, bindings] of rows) {
    const body = wanted.map((name, i) => `v${i} = ${q(name)};\n`).join('');
    const r = transformSync('a.js', prefix + body);
    const imports = wanted.map((name, i) => imp(bindings[i], gen(name))).join('');
    const uses = wanted.map((_, i) => `v${i} = ${bindings[i]};\n`).join('');
    assert.deepEqual(r, { code: imports + prefix + uses, errors: [] }, `${prefix} ${wanted}`);
  }
});

test('templates are found in every expression slot', () => {
  const t = 'graphql`query A { x }`';
  const a = imp('_A', gen('A'));
  const a2 = imp('_A2', gen('A'));
  // [file, source, expected code]
  const rows = [
    ['a.js', `@dec(${t}) class C {}\n`, `${a}@dec(_A) class C {}\n`],
    ['a.js', `class C { q = ${t}; }\n`, `${a}class C {\n\tq = _A;\n}\n`],
    ['a.js', `class C { static q = ${t}; }\n`, `${a}class C {\n\tstatic q = _A;\n}\n`],
    ['a.js', `function f(q = ${t}) {}\n`, `${a}function f(q = _A) {}\n`],
    ['a.js', `f = (q = ${t}) => q;\n`, `${a}f = (q = _A) => q;\n`],
    ['a.js', `x = { [${t}]: 1 };\n`, `${a}x = { [_A]: 1 };\n`],
    ['a.js', `class C { [${t}]() {} }\n`, `${a}class C {\n\t[_A]() {}\n}\n`],
    ['a.jsx', `x = <C q={${t}} />;\n`, `${a}x = <C q={_A} />;\n`],
    ['a.jsx', `x = <C>{${t}}</C>;\n`, `${a}x = <C>{_A}</C>;\n`],
    ['a.js', `x = f(${t});\n`, `${a}x = f(_A);\n`],
    ['a.js', `x = [${t}];\n`, `${a}x = [_A];\n`],
    ['a.js', `f = () => ${t};\n`, `${a}f = () => _A;\n`],
    ['a.js', `for (let i = ${t}; ;) break;\n`, `${a}for (let i = _A;;) break;\n`],
    ['a.js', `export default ${t};\n`, `${a}export default _A;\n`],
    ['a.js', `if (a) { b(${t}); }\n`, `${a}if (a) {\n\tb(_A);\n}\n`],
    ['a.js', `x = \`\${${t}}\`;\n`, `${a}x = \`\${_A}\`;\n`],
    ['a.js', `x = tag\`\${${t}}\`;\n`, `${a}x = tag\`\${_A}\`;\n`],
    ['a.js', `x = new C(${t});`, `${a}x = new C(_A);\n`],
    ['a.js', `x = a ? ${t} : b;`, `${a}x = a ? _A : b;\n`],
    ['a.js', `x = a || ${t};`, `${a}x = a || _A;\n`],
    ['a.js', `x = a?.(${t});`, `${a}x = a?.(_A);\n`],
    ['a.js', `x = f(...${t});`, `${a}x = f(..._A);\n`],
    ['a.js', `x = { ...${t} };`, `${a}x = { ..._A };\n`],
    ['a.js', `x = { a: ${t} };`, `${a}x = { a: _A };\n`],
    ['a.js', `x = { get [${t}]() {} };`, `${a}x = { get [_A]() {} };\n`],
    ['a.js', `async function f() { await ${t}; }`, `${a}async function f() {\n\tawait _A;\n}\n`],
    ['a.js', `function* f() { yield ${t}; }`, `${a}function* f() {\n\tyield _A;\n}\n`],
    ['a.js', `throw ${t};`, `${a}throw _A;\n`],
    ['a.js', `class A extends f(${t}) {}`, `${a}class A extends f(_A) {}\n`],
    ['a.jsx', `x = <C {...${t}} />;`, `${a}x = <C {..._A} />;\n`],
    ['a.jsx', `x = <C>{...${t}}</C>;`, `${a}x = <C>{..._A}</C>;\n`],
    ['a.js', `x = (a, ${t});`, `${a}x = (a, _A);\n`],
    ['a.js', `x = a[${t}];`, `${a}x = a[_A];\n`],
    ['a.js', `x = ${t}.b;`, `${a}x = _A.b;\n`],
    ['a.js', `x = ${t}\`y\`;`, `${a}x = _A\`y\`;\n`],
    ['a.js', `for (const x of ${t}) ;`, `${a}for (const x of _A);\n`],
    ['a.js', `for (const x in ${t}) ;`, `${a}for (const x in _A);\n`],
    ['a.js', `while (${t}) ;`, `${a}while (_A);\n`],
    ['a.js', `do ; while (${t});`, `${a}do;\nwhile (_A);\n`],
    ['a.js', `if (${t}) ;`, `${a}if (_A);\n`],
    ['a.js', `export const q = ${t};`, `${a}export const q = _A;\n`],
    ['a.js', `export default function f(q = ${t}) {}`, `${a}export default function f(q = _A) {}\n`],
    ['a.js', `let { a = ${t} } = b;`, `${a}let { a = _A } = b;\n`],
    ['a.js', `let [c = ${t}] = b;`, `${a}let [c = _A] = b;\n`],
    ['a.js', `({ a = ${t} } = b);`, `${a}({a = _A} = b);\n`],
    ['a.js', `x = typeof ${t};`, `${a}x = typeof _A;\n`],
    ['a.js', `x = -${t};`, `${a}x = -_A;\n`],
    ['a.js', `l: ${t};`, `${a}l: _A;\n`],
    ['a.js', `x = import(${t});`, `${a}x = import(_A);\n`],
    ['a.js', `x = new (${t})();`, `${a}x = new _A();\n`],
    ['a.js', `x = ${t}?.b;`, `${a}x = _A?.b;\n`],
    ['a.js', `x = a?.[${t}];`, `${a}x = a?.[_A];\n`],
    ['a.js', `x = ${t} in ${t};`, `${a}${a2}x = _A in _A2;\n`],
    ['a.js', `with (${t}) ;`, `${a}with(_A);\n`],
    ['a.js', `export default class extends ${t} {}`, `${a}export default class extends _A {}\n`],
    ['a.js', `switch (${t}) { case ${t}: }`, `${a}${a2}switch (_A) {\n\tcase _A2:\n}\n`],
    ['a.js', `x = class { [${t}] = 1; static { y = ${t}; } };`,
      `${a}${a2}x = class {\n\t[_A] = 1;\n\tstatic {\n\t\ty = _A2;\n\t}\n};\n`],
    ['a.js', `@dec class C { @m(${t}) x; @n(${t}) y() {} }`,
      `${a}${a2}@dec class C {\n\t@m(_A) x;\n\t@n(_A2) y() {}\n}\n`],
  ];
  for (const [file, source, code] of rows) {
    assert.deepEqual(transformSync(file, source), { code, errors: [] }, source);
  }
});

test('templates nested in a template substitution', () => {
  const inner = 'graphql`fragment Inner on X { y }`';
  const innerUnnamed = 'graphql`{ y }`';
  // The error spans run from the tag to the closing backquote.
  const span = (source, text, from = 0) => [source.indexOf(text, from), source.indexOf(text, from) + text.length];
  // [source, expected code, expected error spans]
  const rows = [
    // The outer template is replaced whole: the inner one vanishes with it.
    [`a = graphql\`query Outer { \${${inner}} }\`;\n`, `${imp('_Outer', gen('Outer'))}a = _Outer;\n`, () => []],
    [`a = graphql\`query Outer { \${${innerUnnamed}} }\`;\n`, `${imp('_Outer', gen('Outer'))}a = _Outer;\n`, () => []],
    // An unnamed outer template stays, so the walk goes on into it: an unnamed inner one is reported too.
    [`a = graphql\`{ \${${inner}} }\`;\n`, '', (s) => [span(s, `graphql\`{ \${${inner}} }\``)]],
    [`a = graphql\`{ \${${innerUnnamed}} }\`;\n`, '',
      (s) => [span(s, `graphql\`{ \${${innerUnnamed}} }\``), span(s, innerUnnamed, 5)]],
  ];
  for (const [source, code, spans] of rows) {
    const r = transformSync('a.js', source);
    assert.equal(r.code, code, source);
    assert.deepEqual(r.errors.map((e) => [e.message, e.labels]),
      spans(source).map(([start, end]) => [unnamedMessage, [{ message: null, start, end }]]), source);
  }
});

test('only a bare graphql identifier tag is rewritten', () => {
  const rows = [
    ['x = (graphql)`query A { x }`;\n', 'x = graphql`query A { x }`;\n'],
    ['x = y.graphql`query A { x }`;\n', 'x = y.graphql`query A { x }`;\n'],
    ['x = graphql.y`query A { x }`;\n', 'x = graphql.y`query A { x }`;\n'],
    ['x = Graphql`query A { x }`;\n', 'x = Graphql`query A { x }`;\n'],
    ['x = graphql(`query A { x }`);\n', 'x = graphql(`query A { x }`);\n'],
    ['x = `query A { x }`;\n', 'x = `query A { x }`;\n'],
    ['x = graphqlx`{ x }`;\n', 'x = graphqlx`{ x }`;\n'],
    // A local binding named graphql does not matter: the name alone decides.
    ['let graphql;\nx = graphql`query A { x }`;\n', `${imp('_A', gen('A'))}let graphql;\nx = _A;\n`],
  ];
  for (const [source, code] of rows) {
    assert.deepEqual(transformSync('a.js', source), { code, errors: [] }, source);
  }
});

test('imports go before the first statement, after the hashbang and directives', () => {
  const t = 'graphql`query A { x }`';
  const a = imp('_A', gen('A'));
  const b = imp('_B', gen('B'));
  const rows = [
    [`'use strict';\nx = ${t};\n`, `"use strict";\n${a}x = _A;\n`],
    [`#!/usr/bin/env node\nx = ${t};\n`, `#!/usr/bin/env node\n${a}x = _A;\n`],
    [`import y from "y";\nx = ${t};\n`, `${a}import y from "y";\nx = _A;\n`],
    [`function f() { return graphql\`query B { y }\`; }\nx = ${t};\n`,
      `${b}${a}function f() {\n\treturn _B;\n}\nx = _A;\n`],
    [`x = [graphql\`query B { y }\`, ${t}, graphql\`query B { y }\`];\n`,
      `${b}${a}${imp('_B2', gen('B'))}x = [\n\t_B,\n\t_A,\n\t_B2\n];\n`],
  ];
  for (const [source, code] of rows) {
    assert.deepEqual(transformSync('a.js', source), { code, errors: [] }, source);
  }
});

test('large and deep inputs', () => {
  const n = 2000;
  const many = Array.from({ length: n }, (_, i) => `v${i} = graphql\`query Q { a }\`;\n`).join('');
  const names = Array.from({ length: n }, (_, i) => (i === 0 ? '_Q' : `_Q${i + 1}`));
  const deepArray = `x = ${'['.repeat(10000)}${']'.repeat(10000)};`;
  const chain = `x = ${Array(100000).fill('a').join(' + ')};`;
  const deepParens = `x = ${'('.repeat(20000)}a${')'.repeat(20000)};`;
  // [source, expected code]
  const rows = [
    [many, names.map((b) => imp(b, gen('Q'))).join('') + names.map((b, i) => `v${i} = ${b};\n`).join('')],
    [deepArray, `${deepArray}\n`],
    [chain, `${chain}\n`],
    [deepParens, 'x = a;\n'],
  ];
  for (const [source, code] of rows) {
    assert.deepEqual(transformSync('a.js', source), { code, errors: [] }, source.slice(0, 40));
  }
  // Nesting beyond what the parser takes is an error, never a crash.
  const tooDeep = transformSync('a.js', `x = ${'('.repeat(200000)}a${')'.repeat(200000)};`);
  assert.equal(tooDeep.code, '');
  assert.ok(tooDeep.errors.length >= 1);
});

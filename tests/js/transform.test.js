'use strict';
// The whole job end to end: source in, rewritten code, errors and maps out.
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformSync, transform } = require('../../index.js');

const appSource = 'const q = graphql`query AppQuery { viewer { id } }`;\n';

test('a named template becomes a default import', () => {
  const r = transformSync('src/App.js', appSource);
  assert.deepEqual(r, {
    code: 'import _AppQuery from "./__generated__/AppQuery.graphql.js";\nconst q = _AppQuery;\n',
    errors: [],
  });
});

test('eagerEsModules false gives a require call', () => {
  const r = transformSync('src/App.js', appSource, { eagerEsModules: false });
  assert.equal(r.code, 'const q = require("./__generated__/AppQuery.graphql.js");\n');
  assert.deepEqual(r.errors, []);
});

test('the language option picks the artifact extension', () => {
  const rows = [
    [{ language: 'typescript' }, '.graphql.ts'],
    [{ language: 'javascript' }, '.graphql.js'],
    [{ language: 'flow' }, '.graphql.js'],
    [{}, '.graphql.js'],
  ];
  for (const [options, ext] of rows) {
    const r = transformSync('src/App.js', appSource, options);
    assert.equal(r.code, `import _AppQuery from "./__generated__/AppQuery${ext}";\nconst q = _AppQuery;\n`);
  }
});

test('a template without a name is reported over the whole template', () => {
  const source = 'const q = graphql`{ viewer { id } }`;\n';
  const r = transformSync('src/App.js', source);
  assert.equal(r.code, '');
  assert.equal(r.errors.length, 1);
  const e = r.errors[0];
  assert.equal(e.message,
    '`graphql` tagged template must contain a named GraphQL query, mutation, subscription, or fragment');
  assert.deepEqual(e.labels, [{ message: null, start: 10, end: 36 }]);
  assert.equal(e.helpMessage, null);
});

test('a redeclaration stops before the rewrite', () => {
  const r = transformSync('a.js', 'let a; let a;');
  assert.equal(r.code, '');
  assert.equal(r.errors.length, 1);
  assert.equal(r.errors[0].message, 'Identifier `a` has already been declared');
  assert.deepEqual(r.errors[0].labels, [
    { message: '`a` has already been declared here', start: 4, end: 5 },
    { message: 'It can not be redeclared here', start: 11, end: 12 },
  ]);
});

test('the redeclaration code frame', () => {
  const r = transformSync('a.js', 'let a = 1;\nlet a = 2;\n');
  assert.equal(r.errors[0].codeframe,
    '\n  x Identifier `a` has already been declared\n   ,-[a.js:1:5]\n 1 | let a = 1;\n' +
    '   :     |\n   :     `-- `a` has already been declared here\n 2 | let a = 2;\n' +
    '   :     |\n   :     `-- It can not be redeclared here\n   `----\n');
});

test('artifact directories', () => {
  const rows = [
    ['src/components/A.js', 'src/__generated__', '../__generated__/AppQuery.graphql.js'],
    ['src/A.js', 'src', './AppQuery.graphql.js'],
    ['src/A.js', 'src/gen', './gen/AppQuery.graphql.js'],
    ['A.js', '.hidden', '.hidden/AppQuery.graphql.js'],
    ['C:/app/src/A.js', 'c:/app/gen', '../gen/AppQuery.graphql.js'],
    ['src/A.js', '', '../AppQuery.graphql.js'],
  ];
  for (const [file, artifactDirectory, path] of rows) {
    const r = transformSync(file, appSource, { artifactDirectory, eagerEsModules: false });
    assert.equal(r.code, `const q = require("${path}");\n`, `${file} + ${artifactDirectory}`);
  }
});

test('unique binding names', () => {
  const source = 'a = graphql`query FooQuery { x }`;\nb = graphql`query FooQuery { x }`;\n' +
    'c = graphql`query FooQuery2 { x }`;\n';
  assert.equal(transformSync('a.js', source).code,
    'import _FooQuery from "./__generated__/FooQuery.graphql.js";\n' +
    'import _FooQuery2 from "./__generated__/FooQuery.graphql.js";\n' +
    'import _FooQuery3 from "./__generated__/FooQuery2.graphql.js";\n' +
    'a = _FooQuery;\nb = _FooQuery2;\nc = _FooQuery3;\n');
  assert.equal(transformSync('a.js', 'let _FooQuery;\nx = graphql`query FooQuery { x }`;\n').code,
    'import _FooQuery2 from "./__generated__/FooQuery.graphql.js";\nlet _FooQuery;\nx = _FooQuery2;\n');
  assert.equal(transformSync('a.js', 'x = _FooQuery + graphql`query FooQuery { x }`;\n').code,
    'import _FooQuery2 from "./__generated__/FooQuery.graphql.js";\nx = _FooQuery + _FooQuery2;\n');
});

test('only a bare graphql identifier tag matches', () => {
  for (const source of ['x = (graphql)`query A { x }`;\n', 'x = y.graphql`query A { x }`;\n']) {
    const r = transformSync('a.js', source);
    assert.deepEqual(r.errors, []);
    assert.ok(!r.code.includes('import'), r.code);
  }
});

test('transform equals transformSync', async () => {
  const rows = [
    ['src/App.js', appSource, undefined],
    ['src/App.js', appSource, { sourcemap: true }],
    ['a.js', 'let = ;', undefined],
    ['a.js', 'let a; let a;', undefined],
    ['a.js', 'x', { language: 'rust' }],
    ['a.js', 'graphql`{ x }`', undefined],
  ];
  for (const [file, source, options] of rows) {
    assert.deepEqual(await transform(file, source, options), transformSync(file, source, options));
  }
  const many = Array.from({ length: 32 }, (_, i) => [`f${i}.js`, `x${i} = graphql\`query Q${i} { a }\`;\n`]);
  const results = await Promise.all(many.map(([f, s]) => transform(f, s)));
  results.forEach((r, i) => assert.deepEqual(r, transformSync(...many[i])));
});

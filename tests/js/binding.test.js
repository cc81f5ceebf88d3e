'use strict';
// The JavaScript surface of the addon: exports, argument and option handling, source types,
// result shapes, and the asynchronous entry against the synchronous one.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const addon = require('../../index.js');

const { transformSync, transform, TransformTask, Severity } = addon;

// Every own property is an ordinary data property, listed in this order.
function assertDataKeys(obj, keys, what) {
  assert.deepEqual(Object.keys(obj), keys, what);
  assert.deepEqual(Object.getOwnPropertyNames(obj), keys, what);
  for (const key of keys) {
    const d = Object.getOwnPropertyDescriptor(obj, key);
    assert.ok('value' in d, `${what}.${key} is a data property`);
    assert.ok(d.writable && d.enumerable && d.configurable, `${what}.${key} attributes`);
  }
}

test('exports', () => {
  assert.deepEqual(Object.keys(addon), ['transform', 'transformSync', 'TransformTask', 'Severity']);
  assert.equal(typeof transform, 'function');
  assert.equal(typeof transformSync, 'function');
  assert.equal(typeof TransformTask, 'function');
  assert.equal(transform.name, 'transform');
  assert.equal(transformSync.name, 'transformSync');
  assert.equal(TransformTask.name, 'TransformTask');
});

test('the package root loads the addon, and index.d.ts declares exactly its exports', () => {
  const root = path.join(__dirname, '..', '..');
  assert.equal(require(root), addon);
  const pkg = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));
  assert.equal(pkg.main, 'index.js');
  assert.equal(pkg.types, 'index.d.ts');
  const dts = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8');
  const declared = [...dts.matchAll(/^export declare (?:function|class|const) (\w+)/gm)].map((m) => m[1]);
  assert.deepEqual(declared.sort(), Object.keys(addon).sort());
});

test('Severity has three read-only, non-enumerable properties', () => {
  assert.deepEqual(Object.keys(Severity), []);
  assert.deepEqual(Object.getOwnPropertyNames(Severity), ['Error', 'Warning', 'Advice']);
  for (const name of ['Error', 'Warning', 'Advice']) {
    assert.deepEqual(Object.getOwnPropertyDescriptor(Severity, name), {
      value: name, writable: false, enumerable: false, configurable: false,
    });
    assert.throws(() => { Severity[name] = 'changed'; }, TypeError);  // strict mode: read-only
    assert.throws(() => { delete Severity[name]; }, TypeError);       // not configurable
    assert.equal(Severity[name], name);
  }
});

test('TransformTask has no constructor and no properties', () => {
  assert.throws(() => new TransformTask(), { message: 'Class contains no `constructor`, can not new it!' });
  assert.deepEqual(Object.getOwnPropertyNames(TransformTask.prototype), ['constructor']);
});

test('non-string file name or source throws before anything runs', () => {
  const rows = [[1, 'x'], ['a.js', 2], [undefined, 'x'], ['a.js'], [null, 'x'], [], [{}, 'x'], ['a.js', Symbol('s')]];
  for (const args of rows) {
    const what = String(args.map(String));
    assert.throws(() => transformSync(...args), { code: 'StringExpected' }, what);
    // The asynchronous entry throws synchronously too: no promise is created.
    assert.throws(() => transform(...args), { code: 'StringExpected' }, what);
  }
});

test('a bad option names its key and keeps the conversion status', () => {
  const rows = [
    [{ lang: 1 }, 'lang', 'StringExpected'],
    [{ lang: null }, 'lang', 'StringExpected'],
    [{ sourceType: true }, 'sourceType', 'StringExpected'],
    [{ sourceType: null }, 'sourceType', 'StringExpected'],
    [{ sourcemap: 'yes' }, 'sourcemap', 'BooleanExpected'],
    [{ sourcemap: null }, 'sourcemap', 'BooleanExpected'],
    [{ sourcemap: 1 }, 'sourcemap', 'BooleanExpected'],
    [{ artifactDirectory: 3 }, 'artifactDirectory', 'StringExpected'],
    [{ artifactDirectory: null }, 'artifactDirectory', 'StringExpected'],
    [{ language: {} }, 'language', 'StringExpected'],
    [{ eagerEsModules: 0 }, 'eagerEsModules', 'BooleanExpected'],
    [{ eagerEsModules: 'false' }, 'eagerEsModules', 'BooleanExpected'],
    [{ lang: 1, language: 2 }, 'lang', 'StringExpected'],
    [{ sourcemap: 1, eagerEsModules: 1 }, 'sourcemap', 'BooleanExpected'],
    [{ language: 1, sourceType: 2 }, 'sourceType', 'StringExpected'],
  ];
  for (const [options, key, code] of rows) {
    for (const entry of [transformSync, transform]) {
      assert.throws(() => entry('a.js', 'x;', options), (e) => {
        assert.ok(e instanceof Error);
        assert.ok(e.message.endsWith(` on TransformOptions.${key}`), e.message);
        assert.equal(e.code, code);
        return true;
      }, `${entry.name} ${JSON.stringify(options)}`);
    }
  }
});

test('options are read key by key in order, and stop at the first bad key', async () => {
  const order = ['lang', 'sourceType', 'sourcemap', 'artifactDirectory', 'language', 'eagerEsModules'];
  const rows = [
    // [the key whose value is bad (or null for none), the keys read]
    [null, order],
    ['lang', ['lang']],
    ['sourcemap', ['lang', 'sourceType', 'sourcemap']],
    ['eagerEsModules', order],
  ];
  for (const entry of [transformSync, transform]) {
    for (const [badKey, expected] of rows) {
      const seen = [];
      const proxy = new Proxy({}, { get(_, key) { seen.push(key); return key === badKey ? 5 : undefined; } });
      if (badKey === null) {
        const result = entry('a.js', 'x;', proxy);
        assert.deepEqual(seen, expected, `${entry.name}: read before it returns`);
        await result;
      } else {
        assert.throws(() => entry('a.js', 'x;', proxy), { message: new RegExp(`on TransformOptions.${badKey}$`) });
      }
      assert.deepEqual(seen, expected, `${entry.name} ${badKey}`);
    }
  }
});

test('absent options, and options whose keys are all absent, behave alike', () => {
  const rows = [
    ['src/App.js', 'const q = graphql`query AppQuery { viewer { id } }`;\n'],
    ['a.js', 'let = ;'],
  ];
  for (const [file, source] of rows) {
    const expected = transformSync(file, source);
    for (const options of [undefined, null, {}, { lang: undefined, sourcemap: undefined, language: undefined },
      { lang: undefined, sourceType: undefined, sourcemap: undefined, artifactDirectory: undefined,
        language: undefined, eagerEsModules: undefined }, { unknownKey: 1 }]) {
      assert.deepEqual(transformSync(file, source, options), expected, JSON.stringify(options));
    }
  }
});

test('options are read with property gets: a non-object value reads as all keys absent', () => {
  const expected = transformSync('a.jsx', 'x = <a />;\n');
  for (const options of [5, 'str', true, false, 0, [], Symbol('s'), 0n]) {
    assert.deepEqual(transformSync('a.jsx', 'x = <a />;\n', options), expected, String(typeof options));
  }
  // A function is read like any object: its lang key counts.
  const fn = Object.assign(() => {}, { lang: 'js' });
  assert.equal(transformSync('a.jsx', 'x = <a />;\n', fn).code, '');
});

test('texts cross the boundary as UTF-8', () => {
  // [file, source, expected code]
  const rows = [
    ['a.js', 'x = "\ud800";', 'x = "\uFFFD";\n'],   // a lone surrogate arrives replaced
    ['a.js', 'x = "é😀";', 'x = "é😀";\n'],
    ['ü/é.js', 'x;', 'x;\n'],
    ['a.js', 'x = "a\0b"; y;', 'x = "a\\0b";\ny;\n'],   // a NUL inside the text does not end it
    ['a.js', 'x = "\0" + "\x001";', 'x = "\\0" + "\\x001";\n'],
  ];
  for (const [file, source, code] of rows) {
    const r = transformSync(file, source, { sourcemap: true });
    assert.equal(r.code, code, JSON.stringify(source));
    assert.deepEqual(r.map.sources, [file]);
    assert.deepEqual(r.map.sourcesContent, [source.toWellFormed()]);
  }
  assert.match(transformSync('ü/é.js', 'let a; let a;').errors[0].codeframe, /,-\[ü\/é\.js:1:5\]/);
});

test('texts of every width arrive whole through both entries', async () => {
  const n = 20000;
  // [what, repeated unit of a string literal, its printed form, UTF-8 bytes of one unit]
  const rows = [
    ['ASCII', 'a', 'a', 1],
    ['two-byte', '\u00e9', '\u00e9', 2],
    ['three-byte', '\u4e2d', '\u4e2d', 3],   // three bytes a UTF-16 unit: the buffer is filled
    ['lone surrogates', '\uD800', '\uFFFD', 3],
    ['pairs', '\uD83D\uDE00', '\uD83D\uDE00', 4],
    ['mixed', 'a\u4e2d\uDC00\u00e9\uD83D\uDE00', 'a\u4e2d\uFFFD\u00e9\uD83D\uDE00', 13],
  ];
  for (const [what, unit, printed, bytes] of rows) {
    const source = `x = "${unit.repeat(n)}";`;
    const code = `x = "${printed.repeat(n)}";\n`;
    const sync = transformSync('\u00fc.js', source, { sourcemap: true });
    assert.equal(sync.code, code, what);
    assert.deepEqual(sync.map.sources, ['\u00fc.js'], what);
    assert.deepEqual(sync.map.sourcesContent, [`x = "${printed.repeat(n)}";`], what);
    assert.deepEqual(await transform('\u00fc.js', source, { sourcemap: true }), sync, what);
    // The offset of the stray semicolon counts the bytes of the converted text.
    const end = 1 + bytes * n + 3;
    const bad = transformSync('a.js', `"${unit.repeat(n)}" +;`);
    assert.deepEqual(bad.errors[0].labels, [{ message: null, start: end, end: end + 1 }], what);
  }
  // ASCII code from a source that is not: the template's text goes, the map keeps the source.
  const source = 'const q = graphql`query AppQuery { \u00e9t\u00e9 }`;\n';
  for (const r of [transformSync('a.js', source, { sourcemap: true, eagerEsModules: false }),
    await transform('a.js', source, { sourcemap: true, eagerEsModules: false })]) {
    assert.equal(r.code, 'const q = require("./__generated__/AppQuery.graphql.js");\n');
    assert.deepEqual(r.map.sourcesContent, [source]);
  }
  // Empty texts.
  assert.deepEqual(transformSync('', ''), { code: '', errors: [] });
  assert.deepEqual(await transform('', ''), { code: '', errors: [] });
});

test('the source type follows lang, the file name and sourceType', () => {
  const jsx = 'x = <div />;\n';
  const ambient = 'foo();\n';
  const topReturn = 'return;\n';
  const ambientError = 'Statements are not allowed in ambient contexts.';
  // [file, options, source, expected code ('' = stops with an error), expected first message or null]
  const rows = [
    ['a.jsx', undefined, jsx, jsx, null],
    ['a.tsx', undefined, jsx, jsx, null],
    ['a.js', undefined, jsx, '', undefined],
    ['a.ts', undefined, jsx, '', undefined],
    ['a.js', { lang: 'jsx' }, jsx, jsx, null],
    ['a.js', { lang: 'tsx' }, jsx, jsx, null],
    ['a.jsx', { lang: 'js' }, jsx, '', undefined],
    ['a.jsx', { lang: 'JS' }, jsx, jsx, null],      // case-sensitive: ignored, the file name decides
    ['a.JSX', undefined, jsx, '', undefined],         // the extension is compared exactly
    ['a', undefined, jsx, '', undefined],             // no extension: a JavaScript module
    ['a.ts', undefined, ambient, ambient, null],
    ['a.d.ts', undefined, ambient, '', ambientError],
    ['dir.d.x/a.ts', undefined, ambient, ambient, null],  // only the last component counts
    ['a.d.mts', undefined, ambient, '', ambientError],
    ['a.d.cts', undefined, ambient, '', ambientError],
    ['.d.mts', undefined, ambient, ambient, null],    // needs a character before ".d"
    ['a.js', { lang: 'dts' }, ambient, '', ambientError],
    ['a.d.ts', { lang: 'ts' }, ambient, ambient, null],
    ['a.d.ts', { lang: 'TS' }, ambient, '', ambientError],
    ['a.js', undefined, topReturn, '', undefined],
    ['a.cjs', undefined, topReturn, topReturn, null],
    ['a.cts', undefined, topReturn, topReturn, null],
    ['a.mjs', { sourceType: 'commonjs' }, topReturn, topReturn, null],
    ['a.cjs', { sourceType: 'module' }, topReturn, '', undefined],
    ['a.cjs', { sourceType: 'Module' }, topReturn, topReturn, null],  // unknown: nothing changes
    ['a.js', { sourceType: 'script' }, 'import x from "m";\n', '', undefined],
    ['a.cjs', { sourceType: 'unambiguous' }, 'import x from "m";\n', 'import x from "m";\n', null],
    ['a.js', undefined, 'import x from "m";\n', 'import x from "m";\n', null],
    ['a.js', undefined, '<!-- c\nx;\n', '<!-- c\nx;\n', null],
    ['a.js', undefined, 'import x from "m";\n<!-- c\n', '', 'HTML comments are not allowed in modules'],
    ['a.mjs', undefined, '<!-- c\nx;\n', '', 'HTML comments are not allowed in modules'],
    ['a.js', { sourceType: 'script' }, 'x = await;\n', 'x = await;\n', null],
    ['a.js', { sourceType: 'module' }, 'await x;\n', 'await x;\n', null],
  ];
  assertSourceTypeRows(rows);
});

test('TypeScript syntax follows lang and the file name', () => {
  const typed = 'let x: number = 1;\n';
  assertSourceTypeRows([
    ['a.ts', undefined, typed, typed, null],
    ['a.mts', undefined, typed, typed, null],
    ['a.cts', undefined, typed, typed, null],
    ['a.js', undefined, typed, '', undefined],
    ['a.js', { lang: 'ts' }, typed, typed, null],
  ]);
});

function assertSourceTypeRows(rows) {
  for (const [file, options, source, code, message] of rows) {
    const what = `${file} ${JSON.stringify(options)} ${JSON.stringify(source)}`;
    const r = transformSync(file, source, options);
    assert.equal(r.code, code, what);
    if (message === null) assert.deepEqual(r.errors, [], what);
    else {
      assert.ok(r.errors.length > 0, what);
      if (message !== undefined) assert.equal(r.errors[0].message, message, what);
    }
  }
}

test('key orders and attributes of every result object', () => {
  const src = 'const q = graphql`query AppQuery { viewer { id } }`;\n';
  // [file, source, options, result keys, error count]
  const rows = [
    ['src/App.js', src, undefined, ['code', 'errors'], 0],
    ['src/App.js', src, { sourcemap: false }, ['code', 'errors'], 0],
    ['src/App.js', src, { sourcemap: true }, ['code', 'errors', 'map'], 0],
    ['a.js', 'let a; let a;', { sourcemap: true }, ['code', 'errors'], 1],
    ['a.js', 'let = ;', { sourcemap: true }, ['code', 'errors'], 1],
    ['a.js', 'x', { language: 'rust', sourcemap: true }, ['code', 'errors'], 1],
    ['a.js', 'graphql`{ x }`', { sourcemap: true }, ['code', 'errors'], 1],
  ];
  for (const [file, source, options, keys, errorCount] of rows) {
    const what = `${file} ${source}`;
    const r = transformSync(file, source, options);
    assertDataKeys(r, keys, `${what}: result`);
    assert.ok(Array.isArray(r.errors));
    assert.ok(r.errors.length >= errorCount, what);
    for (const e of r.errors) {
      assertDataKeys(e, ['severity', 'message', 'labels', 'helpMessage', 'codeframe'], `${what}: error`);
      assert.ok(['Error', 'Warning', 'Advice'].includes(e.severity));
      assert.equal(typeof e.message, 'string');
      assert.ok(e.helpMessage === null || typeof e.helpMessage === 'string');
      assert.equal(typeof e.codeframe, 'string');
      assert.ok(Array.isArray(e.labels));
      for (const l of e.labels) {
        assertDataKeys(l, ['message', 'start', 'end'], `${what}: label`);
        assert.ok(l.message === null || typeof l.message === 'string');
        assert.ok(Number.isInteger(l.start) && Number.isInteger(l.end) && l.start <= l.end);
      }
    }
    if (r.map) {
      assertDataKeys(r.map, ['mappings', 'names', 'sources', 'version', 'sourcesContent'], `${what}: map`);
      assert.equal(typeof r.map.mappings, 'string');
      assert.ok(Array.isArray(r.map.names));
      assert.deepEqual(r.map.sources, [file]);
      assert.equal(r.map.version, 3);
      assert.deepEqual(r.map.sourcesContent, [source]);
    }
  }
});

test('the invalid-language error', () => {
  const rows = ['rust', 'TypeScript', 'JavaScript', 'Flow', '', ' flow'];
  for (const language of rows) {
    for (const source of ['let x = 1;\n', 'let = ;']) {  // nothing is parsed
      const r = transformSync('a.js', source, { language, sourcemap: true });
      assertDataKeys(r, ['code', 'errors'], language);
      assert.equal(r.code, '');
      assert.deepEqual(r.errors, [{
        severity: 'Error',
        message: `Invalid \`language\` option: \`${language}\`.`,
        labels: [],
        helpMessage: null,
        codeframe: `\n  x Invalid \`language\` option: \`${language}\`.\n`,
      }], language);
    }
  }
});

test('the code-frame header wraps long messages', () => {
  const x = (n) => 'x'.repeat(n);
  const opening = '\n  x Invalid `language` option:';
  // [language, code frame]: the message is "Invalid `language` option: `{}`." (30 bytes and the slot)
  const rows = [
    [x(44), `\n  x Invalid \`language\` option: \`${x(44)}\`.\n`],     // 74 bytes: one line
    // 75 bytes in one long last word: the optimal fit overflows one column (2500) rather than
    // leave a gap of 48 on the first line (48 * 48 = 2304, plus 1000 for the extra line).
    [x(45), `\n  x Invalid \`language\` option: \`${x(45)}\`.\n`],
    [x(46), `${opening}\n  | \`${x(46)}\`.\n`],                           // overflowing two columns costs more
    // 75 bytes of short words: a last line of one short word would cost 25 more than a gap of 5.
    [`${'y '.repeat(22)}y`, `${opening} \`${'y '.repeat(20)}y\n  | y y\`.\n`],
    ['a\nb', `${opening} \`a\n  | b\`.\n`],                                // a line feed always wraps
    [x(100), `${opening}\n  | \`${x(73)}\n  | ${x(27)}\`.\n`],             // a word wider than a line is broken
  ];
  for (const [language, codeframe] of rows) {
    const [e] = transformSync('a.js', 'x', { language }).errors;
    assert.equal(e.codeframe, codeframe, language);
  }
});

test('label offsets are UTF-8 byte offsets', () => {
  // [source, name, first declaration start, second declaration start]
  const rows = [
    ['let a; let a;', 'a', 4, 11],
    ['"é"; let a; let a;', 'a', 10, 17],         // é is two bytes, one UTF-16 unit
    ['"😀"; let a; let a;', 'a', 12, 19],        // four bytes, two UTF-16 units
    ['let é; let é;', 'é', 4, 12],
  ];
  for (const [source, name, first, second] of rows) {
    const r = transformSync('a.js', source);
    assert.equal(r.code, '');
    assert.equal(r.errors.length, 1, source);
    assert.deepEqual(r.errors[0].labels, [
      { message: `\`${name}\` has already been declared here`, start: first, end: first + Buffer.byteLength(name) },
      { message: 'It can not be redeclared here', start: second, end: second + Buffer.byteLength(name) },
    ], source);
  }
});

const asyncRows = [
  ['src/App.js', 'const q = graphql`query AppQuery { viewer { id } }`;\n', undefined],
  ['src/App.js', 'const q = graphql`query AppQuery { viewer { id } }`;\n', { sourcemap: true }],
  ['src/App.js', 'const q = graphql`query AppQuery { viewer { id } }`;\n', { eagerEsModules: false, language: 'typescript' }],
  ['a.js', 'let = ;', undefined],
  ['a.js', 'let = ;', { sourcemap: true }],
  ['a.js', 'let a; let a;', undefined],
  ['a.js', 'x', { language: 'rust' }],
  ['a.js', 'graphql`{ x }`', undefined],
  ['a.jsx', 'x = <div>{/* c */}</div>;\n', { sourcemap: true }],
  ['a.js', '', { sourcemap: true }],
];

test('transform resolves with what transformSync returns', async () => {
  for (const [file, source, options] of asyncRows) {
    const promise = transform(file, source, options);
    assert.ok(promise instanceof Promise);
    assert.deepEqual(await promise, transformSync(file, source, options), `${file} ${source}`);
  }
});

test('32 concurrent transform calls each equal their synchronous twin', async () => {
  const calls = Array.from({ length: 32 }, (_, i) => {
    const row = asyncRows[i % asyncRows.length];
    const source = i % 3 === 0 ? `x${i} = graphql\`query Q${i} { a }\`;\n` : row[1];
    return [`f${i}.js`, source, i % 2 === 0 ? { sourcemap: true } : row[2]];
  });
  const results = await Promise.all(calls.map((args) => transform(...args)));
  results.forEach((r, i) => assert.deepEqual(r, transformSync(...calls[i]), String(i)));
});

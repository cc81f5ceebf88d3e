'use strict';
// The JavaScript surface of the addon: exports, argument and option handling, result shapes.
const test = require('node:test');
const assert = require('node:assert/strict');
const addon = require('../../index.js');

const { transformSync, transform, TransformTask, Severity } = addon;

test('exports', () => {
  assert.deepEqual(Object.keys(addon), ['transform', 'transformSync', 'TransformTask', 'Severity']);
  assert.equal(typeof transform, 'function');
  assert.equal(typeof transformSync, 'function');
  assert.equal(typeof TransformTask, 'function');
});

test('Severity has three read-only, non-enumerable properties', () => {
  assert.deepEqual(Object.keys(Severity), []);
  assert.deepEqual(Object.getOwnPropertyNames(Severity), ['Error', 'Warning', 'Advice']);
  for (const name of ['Error', 'Warning', 'Advice']) {
    assert.deepEqual(Object.getOwnPropertyDescriptor(Severity, name), {
      value: name, writable: false, enumerable: false, configurable: false,
    });
  }
  assert.throws(() => { Severity.Error = 'changed'; }, TypeError);  // strict mode: read-only
  assert.equal(Severity.Error, 'Error');
});

test('TransformTask cannot be constructed', () => {
  assert.throws(() => new TransformTask(), { message: 'Class contains no `constructor`, can not new it!' });
});

test('non-string file name or source throws StringExpected', () => {
  for (const args of [[1, 'x'], ['a.js', 2], [undefined, 'x'], ['a.js'], [null, 'x']]) {
    assert.throws(() => transformSync(...args), { code: 'StringExpected' }, JSON.stringify(args));
    // The asynchronous entry throws synchronously too: no promise is created.
    assert.throws(() => transform(...args), { code: 'StringExpected' }, JSON.stringify(args));
  }
});

test('a bad option names its key and keeps the conversion status', () => {
  const rows = [
    [{ lang: 1 }, 'lang', 'StringExpected'],
    [{ lang: null }, 'lang', 'StringExpected'],
    [{ sourceType: true }, 'sourceType', 'StringExpected'],
    [{ sourcemap: 'yes' }, 'sourcemap', 'BooleanExpected'],
    [{ sourcemap: null }, 'sourcemap', 'BooleanExpected'],
    [{ artifactDirectory: 3 }, 'artifactDirectory', 'StringExpected'],
    [{ language: {} }, 'language', 'StringExpected'],
    [{ eagerEsModules: 0 }, 'eagerEsModules', 'BooleanExpected'],
    [{ lang: 1, language: 2 }, 'lang', 'StringExpected'],
    [{ sourcemap: 1, eagerEsModules: 1 }, 'sourcemap', 'BooleanExpected'],
  ];
  for (const [options, key, code] of rows) {
    assert.throws(() => transformSync('a.js', 'x;', options), (e) => {
      assert.ok(e instanceof Error);
      assert.ok(e.message.endsWith(` on TransformOptions.${key}`), e.message);
      assert.equal(e.code, code);
      return true;
    }, JSON.stringify(options));
  }
});

test('options are read key by key in order, and stop at the first bad key', () => {
  const seen = [];
  const proxy = new Proxy({}, { get(_, key) { seen.push(key); return undefined; } });
  transformSync('a.js', 'x;', proxy);
  assert.deepEqual(seen, ['lang', 'sourceType', 'sourcemap', 'artifactDirectory', 'language', 'eagerEsModules']);

  const seenBad = [];
  const bad = new Proxy({}, { get(_, key) { seenBad.push(key); return key === 'lang' ? 5 : undefined; } });
  assert.throws(() => transformSync('a.js', 'x;', bad), { code: 'StringExpected' });
  assert.deepEqual(seenBad, ['lang']);
});

test('undefined, null, {} and all-undefined options give the same result', () => {
  const source = 'x;\n';
  const expected = transformSync('a.js', source);
  for (const options of [undefined, null, {}, { lang: undefined, sourcemap: undefined, language: undefined }]) {
    assert.deepEqual(transformSync('a.js', source, options), expected);
  }
});

test('the invalid-language error has no labels and a code frame', () => {
  const r = transformSync('a.js', 'let x = 1;\n', { language: 'rust', sourcemap: true });
  assert.deepEqual(Object.keys(r), ['code', 'errors']);
  assert.equal(r.code, '');
  assert.equal(r.errors.length, 1);
  const e = r.errors[0];
  assert.deepEqual(Object.keys(e), ['severity', 'message', 'labels', 'helpMessage', 'codeframe']);
  assert.equal(e.severity, 'Error');
  assert.equal(e.message, 'Invalid `language` option: `rust`.');
  assert.deepEqual(e.labels, []);
  assert.equal(e.helpMessage, null);
  assert.equal(e.codeframe, '\n  x Invalid `language` option: `rust`.\n');
  for (const key of Object.keys(e)) {
    const d = Object.getOwnPropertyDescriptor(e, key);
    assert.ok(d.writable && d.enumerable && d.configurable, key);
  }
  assert.equal(transformSync('a.js', 'x', { language: 'TypeScript' }).errors[0].message,
    'Invalid `language` option: `TypeScript`.');
});

test('transform resolves with what transformSync returns', async () => {
  const r = await transform('a.js', 'x', { language: 'rust' });
  assert.deepEqual(r, transformSync('a.js', 'x', { language: 'rust' }));
});

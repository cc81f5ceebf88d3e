'use strict';
// Source maps end to end: the map object, its base64 VLQ mappings decoded back, and the
// positions they name (lines by every terminator, columns in UTF-16 units).
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformSync } = require('../../index.js');

const BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

// Decodes a version 3 mappings text into absolute segments.
function decodeMappings(mappings) {
  const segments = [];
  let source = 0, sourceLine = 0, sourceColumn = 0, name = 0;
  mappings.split(';').forEach((line, generatedLine) => {
    let generatedColumn = 0;
    if (line === '') return;
    for (const segment of line.split(',')) {
      const values = [];
      let value = 0, shift = 0;
      for (const ch of segment) {
        const digit = BASE64.indexOf(ch);
        assert.ok(digit >= 0, `bad base64 character ${ch} in ${mappings}`);
        value += (digit & 31) * 2 ** shift;
        if (digit & 32) { shift += 5; continue; }
        values.push(value % 2 === 1 ? -(value - 1) / 2 : value / 2);
        value = 0; shift = 0;
      }
      assert.equal(shift, 0, `unfinished VLQ in ${mappings}`);
      assert.ok([1, 4, 5].includes(values.length), `segment ${segment}`);
      generatedColumn += values[0];
      const s = { generatedLine, generatedColumn };
      if (values.length >= 4) {
        source += values[1]; sourceLine += values[2]; sourceColumn += values[3];
        Object.assign(s, { source, sourceLine, sourceColumn });
      }
      if (values.length === 5) { name += values[4]; s.name = name; }
      segments.push(s);
    }
  });
  return segments;
}

// Source lines end at LF, CR, CR LF, U+2028 and U+2029; the printer writes LF only.
const sourceLines = (text) => text.split(/\r\n|[\n\r\u2028\u2029]/);
const outputLines = (text) => text.split('\n');

test('the VLQ decoder of this test', () => {
  const rows = [
    ['AAAA', [[0, 0, 0, 0, 0]]],
    ['AAAA,IAAI;AACR', [[0, 0, 0, 0, 0], [0, 4, 0, 0, 4], [1, 0, 0, 1, -4]]],
    ['gBAAgB', [[0, 16, 0, 0, 16]]],
    [';;D', [[2, -1]]],
    ['AAAAA,CAAEC', [[0, 0, 0, 0, 0, 0], [0, 1, 0, 0, 2, 1]]],
  ];
  for (const [text, expected] of rows) {
    const got = decodeMappings(text).map((s) => [s.generatedLine, s.generatedColumn, s.source, s.sourceLine,
      s.sourceColumn, s.name].filter((v) => v !== undefined));
    assert.deepEqual(got, expected, text);
  }
});

test('exact mappings', () => {
  const plain = 'AAAA,IAAI,IAAI;AACR,IAAI,IAAI';
  // [file, source, options, code, mappings, names]
  const rows = [
    ['a.js', 'let a = 1;\nlet b = a;\n', {}, 'let a = 1;\nlet b = a;\n', plain, []],
    ['a.js', 'let a = 1;\r\nlet b = a;\r\n', {}, 'let a = 1;\nlet b = a;\n', plain, []],
    ['a.js', 'let a = 1;\rlet b = a;\r', {}, 'let a = 1;\nlet b = a;\n', plain, []],
    ['a.js', 'let a = 1;\u2028let b = a;\u2029', {}, 'let a = 1;\nlet b = a;\n', plain, []],
    // é is two UTF-8 bytes and one UTF-16 unit: the columns are those of the ASCII text.
    ['a.js', 'let é = 1;\nlet b = é;\n', {}, 'let é = 1;\nlet b = é;\n', plain, []],
    // 𝑥 (U+1D465) is four bytes and two UTF-16 units.
    ['a.js', 'let 𝑥 = 1;\nlet b = 𝑥;\n', {}, 'let 𝑥 = 1;\nlet b = 𝑥;\n', 'AAAA,IAAI,KAAK;AACT,IAAI,IAAI', []],
    ['a.js', 'let   a=1;', {}, 'let a = 1;\n', 'AAAA,IAAM,IAAE', []],
    ['a.js', '\n\nlet a;', {}, 'let a;\n', 'AAEA,IAAI', []],
    ['a.js', '', {}, '', '', []],
    // The identifier that replaces a template carries the template's text as its name.
    ['a.js', 'x = graphql`query A { x }`;\n', {},
      'import _A from "./__generated__/A.graphql.js";\nx = _A;\n', ';AAAA,IAAIA', ['graphql`query A { x }`']],
  ];
  for (const [file, source, options, code, mappings, names] of rows) {
    const r = transformSync(file, source, { ...options, sourcemap: true });
    assert.deepEqual(r, {
      code,
      errors: [],
      map: { mappings, names, sources: [file], version: 3, sourcesContent: [source] },
    }, JSON.stringify(source));
  }
});

test('decoded mappings of single constructs', () => {
  const tA = 'graphql`query A { x }`';
  const tB = 'graphql`query B { y }`';
  // [file, source, options, [generated line, generated column, source line, source column, name index?]..., names]
  const rows = [
    ['a.js', 'f(a);', {}, [[0, 0, 0, 0], [0, 2, 0, 2], [0, 3, 0, 3]], []],
    // After a call printed as a member object: an end mapping at the call's end, then the property.
    ['a.js', 'f(a).b;', {}, [[0, 0, 0, 0], [0, 2, 0, 2], [0, 3, 0, 3], [0, 4, 0, 4], [0, 5, 0, 5]], []],
    ['a.js', 'x = [1, 2];', {}, [[0, 0, 0, 0], [0, 4, 0, 4], [0, 5, 0, 5], [0, 8, 0, 8], [0, 9, 0, 9]], []],
    ['a.js', 'x = {};', {}, [[0, 0, 0, 0], [0, 4, 0, 4], [0, 5, 0, 5]], []],
    ['a.js', 'function f() {}', {}, [[0, 0, 0, 0], [0, 9, 0, 9], [0, 13, 0, 13], [0, 14, 0, 14]], []],
    ['a.js', 'function f(){\r\nreturn;}', {},
      [[0, 0, 0, 0], [0, 9, 0, 9], [0, 13, 0, 12], [1, 1, 1, 0], [2, 0, 1, 7]], []],
    ['a.js', `x = ${tA};`, { eagerEsModules: false }, [[0, 0, 0, 0], [0, 42, 0, 25]], []],
    // An identifier printed differently from its source text carries that text as its name.
    ['a.js', 'let \\u0061 = 1;', {}, [[0, 0, 0, 0], [0, 4, 0, 4, 0], [0, 8, 0, 13]], ['\\u0061']],
    ['a.js', 'let \\u0061 = 1; \\u0061;', {}, [[0, 0, 0, 0], [0, 4, 0, 4, 0], [0, 8, 0, 13], [1, 0, 0, 16, 0]],
      ['\\u0061']],
    ['a.js', 'let a = 1; a;', {}, [[0, 0, 0, 0], [0, 4, 0, 4], [0, 8, 0, 8], [1, 0, 0, 11]], []],
    // Line breaks inside printed text move the generated line; CR LF, CR and U+2028 end source lines.
    ['a.js', 'x = `a\nb` + y;', {}, [[0, 0, 0, 0], [0, 4, 0, 4], [1, 5, 1, 5]], []],
    ['a.js', 'x = `a\r\nb` + y;', {}, [[0, 0, 0, 0], [0, 4, 0, 4], [1, 5, 1, 5]], []],
    ['a.js', 'x = `a\rb` + y;', {}, [[0, 0, 0, 0], [0, 4, 0, 4], [1, 5, 1, 5]], []],
    ['a.js', 'x = "a\\\r\nb" + y;', {}, [[0, 0, 0, 0], [0, 4, 0, 4], [0, 11, 1, 5]], []],
    ['a.js', '/* a\r\n b */ x;', {}, [[1, 5, 1, 6]], []],
    ['a.js', 'x = a\u2028+ y;', {}, [[0, 0, 0, 0], [0, 4, 0, 4], [0, 8, 1, 2]], []],
    ['a.js', `x = ${tA}; y = ${tB};`, {}, [[2, 0, 0, 0], [2, 4, 0, 4, 0], [3, 0, 0, 28], [3, 4, 0, 32, 1]], [tA, tB]],
  ];
  for (const [file, source, options, expected, names] of rows) {
    const r = transformSync(file, source, { ...options, sourcemap: true });
    assert.deepEqual(r.errors, [], source);
    const got = decodeMappings(r.map.mappings).map((s) => [s.generatedLine, s.generatedColumn, s.sourceLine,
      s.sourceColumn, s.name].filter((v) => v !== undefined));
    assert.deepEqual(got, expected, `${source} -> ${r.map.mappings}`);
    assert.deepEqual(r.map.names, names, source);
  }
});

test('every mapping points at the same token in the source and the output', () => {
  const rows = [
    ['a.js', 'let a = 1;\nlet b = a;\n'],
    ['a.js', 'x   =   "😀"+y;\r\nfunction  f ( a ){return a}\r\n'],
    ['a.js', 'if(a){b()}else{c(d[0],e.f)}\n'],
    ['a.js', 'const o={a:1,"b":[1,2,3],c(){}};\u2028const é={};'],
    ['a.js', 'class A extends B{m(){return this.x}static y=2}\r'],
    ['a.jsx', 'x=<div a="1" b={c}>{d}</div>;\n'],
    ['a.js', 'for(const x of y)z(x);while(a)b--;\n'],
  ];
  for (const [file, source] of rows) {
    const r = transformSync(file, source, { sourcemap: true });
    assert.deepEqual(r.errors, [], source);
    const src = sourceLines(source);
    const out = outputLines(r.code);
    const segments = decodeMappings(r.map.mappings);
    assert.ok(segments.length > 0, source);
    let previous = [-1, -1];
    for (const s of segments) {
      const where = `${JSON.stringify(source)} at ${JSON.stringify(s)}`;
      assert.ok(s.generatedLine > previous[0] || (s.generatedLine === previous[0] && s.generatedColumn >= previous[1]),
        `${where}: generated positions never go back`);
      previous = [s.generatedLine, s.generatedColumn];
      assert.equal(s.source, 0, where);
      assert.equal(s.name, undefined, where);
      const generated = out[s.generatedLine].slice(s.generatedColumn);
      const original = src[s.sourceLine].slice(s.sourceColumn);
      assert.ok(generated.length > 0 && original.length > 0, where);
      assert.equal(generated.codePointAt(0), original.codePointAt(0), `${where}: ${generated} / ${original}`);
    }
  }
});

test('no map when the road stops or the option is off', () => {
  const rows = [
    ['a.js', 'let = ;', { sourcemap: true }],
    ['a.js', 'let a; let a;', { sourcemap: true }],
    ['a.js', 'graphql`{ x }`', { sourcemap: true }],
    ['a.js', 'x', { sourcemap: true, language: 'rust' }],
    ['a.js', 'x;', { sourcemap: false }],
    ['a.js', 'x;', {}],
  ];
  for (const [file, source, options] of rows) {
    assert.ok(!('map' in transformSync(file, source, options)), `${source} ${JSON.stringify(options)}`);
  }
});

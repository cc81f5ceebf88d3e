'use strict';
// The whole pipeline under stress: deep nesting on any thread, very long and odd inputs, memory
// over many calls, and many asynchronous calls in flight at once.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { Worker } = require('node:worker_threads');
const { transformSync, transform } = require('../../index.js');

const indexPath = path.join(__dirname, '..', '..', 'index.js');
const helper = (name) => path.join(__dirname, 'helpers', name);

// Equality of long strings without handing megabytes to assert's diff.
function sameText(actual, expected, what) {
  if (actual === expected) return;
  let i = 0;
  const n = Math.min(actual.length, expected.length);
  while (i < n && actual.charCodeAt(i) === expected.charCodeAt(i)) i++;
  assert.fail(`${what}: lengths ${actual.length} / ${expected.length}, first difference at ${i}: ` +
    `${JSON.stringify(actual.slice(Math.max(0, i - 40), i + 40))} / ` +
    `${JSON.stringify(expected.slice(Math.max(0, i - 40), i + 40))}`);
}

// Lines of nested bodies printed one tab deeper per level: `open` at depths 0..n-2, `inner` at
// depth n-1, then the closing braces back out.
function indentedNest(n, open, inner) {
  const lines = [];
  for (let i = 0; i < n - 1; i++) lines.push('\t'.repeat(i) + open);
  lines.push('\t'.repeat(n - 1) + inner);
  for (let i = n - 2; i >= 0; i--) lines.push('\t'.repeat(i) + '}');
  return lines.join('\n') + '\n';
}

// [kind, lang, unit that opens one level, source of n levels, printed code of n levels,
//  levels just below the limit (0 where the output grows with the square of the depth)]
const nestings = [
  ['arrays', 'js', '[', (n) => `x = ${'['.repeat(n)}0${']'.repeat(n)};`,
    (n) => `x = ${'['.repeat(n)}0${']'.repeat(n)};\n`, 60000],
  ['redundant parentheses', 'js', '(', (n) => `x = ${'('.repeat(n)}0${')'.repeat(n)};`,
    () => 'x = 0;\n', 60000],
  // Two levels of the parser's count each: the product and its parentheses.
  ['needed parentheses', 'js', 'a * (', (n) => `x = ${'a * ('.repeat(n)}b + c${')'.repeat(n)};`,
    (n) => `x = ${'a * ('.repeat(n)}b + c${')'.repeat(n)};\n`, 30000],
  ['blocks', 'js', '{', (n) => '{'.repeat(n) + '}'.repeat(n),
    (n) => indentedNest(n, '{', '{}'), 0],
  ['function declarations', 'js', 'function f() {', (n) => 'function f() {'.repeat(n) + '}'.repeat(n),
    (n) => indentedNest(n, 'function f() {', 'function f() {}'), 0],
  ['arrow functions', 'js', 'a => ', (n) => 'a => '.repeat(n) + '0;',
    (n) => '(a) => '.repeat(n) + '0;\n', 60000],
  ['JSX elements', 'jsx', '<a>', (n) => `x = ${'<a>'.repeat(n)}${'</a>'.repeat(n)};`,
    (n) => `x = ${'<a>'.repeat(n)}${'</a>'.repeat(n)};\n`, 60000],
  ['right-nested assignments', 'js', 'a = ', (n) => 'a = '.repeat(n) + '0;',
    (n) => 'a = '.repeat(n) + '0;\n', 60000],
  ['template substitutions', 'js', '`${', (n) => `x = ${'`${'.repeat(n)}0${'}`'.repeat(n)};`,
    (n) => `x = ${'`${'.repeat(n)}0${'}`'.repeat(n)};\n`, 60000],
];

const tooDeep = 70000;  // past the parser's limit of 65,536 for every kind above

function checkPrinted(r, expected, what) {
  assert.deepEqual(r.errors, [], what);
  sameText(r.code, expected, what);
}

// One fatal error, labelled on a token of the nesting itself, no shallower than 10,000 levels.
function checkTooDeep(r, source, unit, what) {
  assert.equal(r.code, '', what);
  assert.equal(r.errors.length, 1, what);
  const [e] = r.errors;
  assert.equal(e.severity, 'Error', what);
  assert.equal(e.message, 'Maximum nesting depth exceeded', what);
  assert.equal(e.labels.length, 1, what);
  const { start, end } = e.labels[0];
  const text = source.slice(start, end);
  assert.ok(text.length > 0 && unit.includes(text), `${what}: label on ${JSON.stringify(text)}`);
  assert.ok(start >= 10000 * unit.length && end <= source.length, `${what}: label at ${start}`);
  assert.ok(e.codeframe.includes('Maximum nesting depth exceeded'), what);
}

test('10,000 levels of every kind of nesting print back, sync and async', async () => {
  for (const [kind, lang, , source, printed] of nestings) {
    const text = source(10000);
    const expected = printed(10000);
    checkPrinted(transformSync('deep.js', text, { lang }), expected, `${kind} sync`);
    checkPrinted(await transform('deep.js', text, { lang }), expected, `${kind} async`);
  }
});

test('nesting just below the limit prints back', async () => {
  for (const [kind, lang, , source, printed, near] of nestings) {
    if (near === 0) continue;
    const text = source(near);
    const expected = printed(near);
    checkPrinted(transformSync('deep.js', text, { lang }), expected, `${kind} sync`);
    checkPrinted(await transform('deep.js', text, { lang }), expected, `${kind} async`);
  }
});

test('nesting past the limit gives the one fatal error, sync and async', async () => {
  for (const [kind, lang, unit, source] of nestings) {
    const text = source(tooDeep);
    checkTooDeep(transformSync('deep.js', text, { lang }), text, unit, `${kind} sync`);
    checkTooDeep(await transform('deep.js', text, { lang }), text, unit, `${kind} async`);
  }
  // A map request changes nothing on a stopped road.
  const text = nestings[0][3](tooDeep);
  checkTooDeep(transformSync('deep.js', text, { sourcemap: true }), text, '[', 'with a map');
});

test('deep nesting on a worker thread with a 1 MB stack limit', async () => {
  // The worker checks what it can and sends back the code lengths and error messages.
  const workerSource = `
    const { parentPort, workerData } = require('node:worker_threads');
    const { transformSync, transform } = require(workerData.index);
    (async () => {
      const out = [];
      for (const [text, lang] of workerData.rows) {
        for (const r of [transformSync('deep.js', text, { lang }), await transform('deep.js', text, { lang })]) {
          out.push([r.code, r.errors.map((e) => e.message)]);
        }
      }
      parentPort.postMessage(out);
    })();
  `;
  const arrays = nestings[0];
  const assignments = nestings[7];
  const jsx = nestings[6];
  const rows = [
    [arrays[3](arrays[5]), 'js', arrays[4](arrays[5]), []],
    [assignments[3](assignments[5]), 'js', assignments[4](assignments[5]), []],
    [jsx[3](10000), 'jsx', jsx[4](10000), []],
    [arrays[3](tooDeep), 'js', '', ['Maximum nesting depth exceeded']],
  ];
  const worker = new Worker(workerSource, {
    eval: true,
    workerData: { index: indexPath, rows: rows.map(([text, lang]) => [text, lang]) },
    resourceLimits: { stackSizeMb: 1 },
  });
  const exited = new Promise((resolve) => worker.once('exit', resolve));
  const out = await new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  assert.equal(await exited, 0);
  assert.equal(out.length, rows.length * 2);
  rows.forEach(([, , code, messages], i) => {
    for (const [j, how] of [[2 * i, 'sync'], [2 * i + 1, 'async']]) {
      sameText(out[j][0], code, `worker row ${i} ${how}`);
      assert.deepEqual(out[j][1], messages, `worker row ${i} ${how}`);
    }
  });
});

test('a 50 MB generated source transforms whole', () => {
  // Each unit is in the printer's own form, so only its template changes: `Qi` strips to the
  // base `Q`, whose names run _Q, _Q2, _Q3, ...
  const body = (i, q) =>
    `function f${i}(a, b) {\n` +
    `\tconst q = ${q};\n` +
    '\tif (a > b) {\n' +
    '\t\treturn [a + b * 2, "s\\n\\"t\\""] + [`t${a}u`, (c) => c ?? a];\n' +
    '\t}\n' +
    '\tfor (let i = 0; i < 10; i++) b += i;\n' +
    '\twhile (b-- > 0) if (b % 3 === 0) continue;\n' +
    '\telse a = a ? a.x?.[b] : !a;\n' +
    '\treturn /re[g]+/g.test(String(a)) ? -a : void 0;\n' +
    '}\n';
  const local = (i) => (i === 0 ? '_Q' : `_Q${i + 1}`);
  const unitLength = body(0, 'graphql`query Q0 { viewer { id } }`').length;
  const count = Math.ceil(50e6 / unitLength);
  const ids = Array.from({ length: count }, (_, i) => i);
  let source = ids.map((i) => body(i, `graphql\`query Q${i} { viewer { id } }\``)).join('');
  assert.ok(source.length >= 50e6);
  let r = transformSync('src/big.js', source);
  source = null;
  assert.deepEqual(r.errors, []);
  let expected =
    ids.map((i) => `import ${local(i)} from "./__generated__/Q${i}.graphql.js";\n`).join('') +
    ids.map((i) => body(i, local(i))).join('');
  assert.equal(r.code.length, expected.length, `code lengths; ${JSON.stringify(r.code.slice(-300))}`);
  const importsEnd = expected.indexOf('function f0(');
  for (const at of [0, importsEnd - 60, importsEnd, expected.length >> 1, expected.length - 200]) {
    assert.equal(r.code.slice(at, at + 200), expected.slice(at, at + 200), `slice at ${at}`);
  }
  sameText(r.code, expected, '50 MB');
  r = null;
  expected = null;
});

test('long lines, comment-only and empty files', () => {
  // Odd numbers, which have no shorter exponent form.
  const numbers = Array.from({ length: 150000 }, (_, i) => 2 * i + 1).join(', ');
  const string = 'abc'.repeat(350000);
  const comments = Array.from({ length: 50000 }, (_, i) => `// comment ${i}\n`).join('');
  // [what, source, printed code]
  const rows = [
    // Three or more elements print one per line.
    ['1 MB array on one line', `x = [${numbers}];`, `x = [\n\t${numbers.replaceAll(', ', ',\n\t')}\n];\n`],
    ['1 MB string on one line', `x = '${string}';`, `x = "${string}";\n`],
    ['line comments', '// a\n// b\n', '// a\n// b\n'],
    ['block comments', '/* a */ /* b */\n/** c */\n', '/* a */ /* b */\n/** c */\n'],
    ['multi-line block comment', '/*\n  a\n\t b\n */\n// x\n', '/*\na\nb\n*/\n// x\n'],
    ['1 MB of comments', comments, comments],
    ['empty', '', ''],
    ['white space only', ' \n\n\t\r\n', ''],
  ];
  for (const [what, source, code] of rows) {
    const r = transformSync('a.js', source);
    assert.deepEqual(r.errors, [], what);
    sameText(r.code, code, what);
  }
  assert.deepEqual(transformSync('a.js', '', { sourcemap: true }), {
    code: '',
    errors: [],
    map: { mappings: '', names: [], sources: ['a.js'], version: 3, sourcesContent: [''] },
  });
});

test('a syntax error at the end of a 1 MB line is reported at its byte offset', () => {
  const source = `x = "${'a'.repeat(1 << 20)}" +;`;
  const r = transformSync('min.js', source);
  assert.equal(r.code, '');
  assert.deepEqual(r.errors.map((e) => [e.message, e.labels]),
    [['Unexpected token', [{ message: null, start: source.length - 1, end: source.length }]]]);
  assert.ok(r.errors[0].codeframe.includes(`[min.js:1:${source.length}]`));
});

test('lone surrogates arrive as U+FFFD', () => {
  // [source, printed code]
  const rows = [
    ['x = "\uD800";', 'x = "\uFFFD";\n'],
    ["x = 'a\uDC00b';", 'x = "a\uFFFDb";\n'],
    ['x = "\uDBFF\uDBFF";', 'x = "\uFFFD\uFFFD";\n'],
    ['x = "\uDC00\uD800";', 'x = "\uFFFD\uFFFD";\n'],
    ['x = "\uD83D\uDE00\uD83D";', 'x = "\uD83D\uDE00\uFFFD";\n'],   // a pair stays a pair
    ['x = `\uD800${a}\uDFFF`;', 'x = `\uFFFD${a}\uFFFD`;\n'],
    ['// \uD800\nx;', '// \uFFFD\nx;\n'],
  ];
  for (const [source, code] of rows) {
    const r = transformSync('a.js', source);
    assert.deepEqual(r.errors, [], JSON.stringify(source));
    assert.equal(r.code, code, JSON.stringify(source));
  }
  // Labels count UTF-8 bytes of the converted text: U+FFFD is three.
  const r = transformSync('a.js', 'x = "\uD800";\n)');
  assert.deepEqual(r.errors.map((e) => e.labels), [[{ message: null, start: 11, end: 12 }]]);
});

test('10,000 consecutive calls keep the resident set flat', () => {
  // Under the address sanitizer, freed blocks wait in its quarantine, which would read as growth.
  const asan = [process.env.ASAN_OPTIONS, 'quarantine_size_mb=0'].filter(Boolean).join(':');
  const child = spawnSync(process.execPath, ['--expose-gc', helper('memory-child.js'), '10000', '1000'],
    { encoding: 'utf8', env: { ...process.env, ASAN_OPTIONS: asan } });
  assert.equal(child.status, 0, child.stderr);
  const { growth, checksum } = JSON.parse(child.stdout);
  assert.ok(checksum > 0);
  // One leaked arena chunk per call would be over 140 MB here.
  assert.ok(growth < 20 * 1024 * 1024, `resident set grew by ${growth} bytes`);
});

test('a call far deeper or larger than usual gives its memory back', () => {
  // In a child: small calls, then deep nesting (tens of megabytes of stack) and a large source
  // (tens of megabytes of arena), then small calls again; the resident set ends near its start.
  const child = spawnSync(process.execPath, ['--expose-gc', '-e', `
    const { transformSync } = require(${JSON.stringify(indexPath)});
    const small = () => { for (let i = 0; i < 200; i++) transformSync('a.js', 'let a = [1, 2, 3].map((x) => x + 1);'); };
    small();
    global.gc();
    const before = process.memoryUsage().rss;
    const deep = 'x = ' + '['.repeat(60000) + '0' + ']'.repeat(60000) + ';';
    const large = 'function f(a, b) { return a.b(c, [d, e], { f: g }) + h; }\\n'.repeat(40000);
    for (const text of [deep, large]) if (transformSync('a.js', text).errors.length) throw new Error('failed');
    small();
    global.gc();
    process.stdout.write(String(process.memoryUsage().rss - before));
  `], { encoding: 'utf8', env: { ...process.env, ASAN_OPTIONS: [process.env.ASAN_OPTIONS, 'quarantine_size_mb=0'].filter(Boolean).join(':') } });
  assert.equal(child.status, 0, child.stderr);
  const growth = Number(child.stdout);
  // Kept, these would be over 150 MB under the address sanitizer (larger frames, and its shadow
  // of them) and over 30 MB without it; the sanitizer's own allocator keeps freed blocks too.
  const sanitized = /libasan/.test(process.env.LD_PRELOAD || '');
  const limit = (sanitized ? 112 : 24) * 1024 * 1024;
  assert.ok(growth < limit, `resident set grew by ${growth} bytes`);
});

test('large results are released once collected, and stay whole while held', () => {
  // In a child: large results (the host takes such texts over rather than copying them) of each
  // text form (ASCII, Latin-1, wider), with maps, from both entries; some are held across
  // collections and many calls and must read back unchanged, the rest are dropped. Were the texts
  // of dropped results kept, this would be about 250 MB.
  const child = spawnSync(process.execPath, ['--expose-gc', '-e', `
    const { transformSync, transform } = require(${JSON.stringify(indexPath)});
    const crypto = require('node:crypto');
    const digest = (r) => crypto.createHash('sha256').update(JSON.stringify(r)).digest('hex');
    const sources = ['a', '\\u00e9', '\\u4e2d'].map((unit, i) =>
      'const s' + i + ' = "' + unit.repeat(2000) + '";\\n' + 'x = [1, 2, 3].map((y) => y + 1);\\n'.repeat(6000));
    const run = async (round) => {
      const out = [];
      for (const source of sources) {
        out.push(transformSync('a.js', source, { sourcemap: round % 2 === 0 }));
        out.push(await transform('a.js', source, { sourcemap: round % 2 === 1 }));
      }
      return out;
    };
    (async () => {
      const held = await run(0);
      const digests = held.map(digest);
      for (let i = 0; i < 3; i++) await run(i);
      global.gc();
      const before = process.memoryUsage().rss;
      for (let i = 0; i < 20; i++) {
        await run(i);
        if (i % 4 === 3) global.gc();
      }
      global.gc();
      await new Promise((resolve) => setImmediate(resolve));
      global.gc();
      const growth = process.memoryUsage().rss - before;
      if (held.map(digest).some((d, i) => d !== digests[i])) throw new Error('a held result changed');
      process.stdout.write(String(growth));
    })().catch((e) => { console.error(e); process.exit(1); });
  `], { encoding: 'utf8', env: { ...process.env, ASAN_OPTIONS: [process.env.ASAN_OPTIONS, 'quarantine_size_mb=0'].filter(Boolean).join(':') } });
  assert.equal(child.status, 0, child.stderr);
  const growth = Number(child.stdout);
  assert.ok(growth < 48 * 1024 * 1024, `resident set grew by ${growth} bytes`);
});

test('64 transform calls in flight equal their synchronous twins, on 1 and 8 pool threads', () => {
  for (const threads of ['1', '8']) {
    const child = spawnSync(process.execPath, [helper('concurrency-child.js')],
      { encoding: 'utf8', env: { ...process.env, UV_THREADPOOL_SIZE: threads } });
    assert.equal(child.status, 0, `UV_THREADPOOL_SIZE=${threads}: ${child.stderr}`);
    assert.deepEqual(JSON.parse(child.stdout), { calls: 64, withMap: 16, withErrors: 32 }, threads);
  }
});

test('left-nested chains too deep for the later stages stop with the nesting error', () => {
  // In a child: were the native stack to overflow, only the child would end.
  const child = spawnSync(process.execPath, ['-e', `
    const { transformSync } = require(${JSON.stringify(indexPath)});
    const rows = [
      ['x = f' + '()'.repeat(6e6) + ';', false],
      ['x = a' + '.b'.repeat(5e5) + ';', false],
      ['x = 1' + ' + 1'.repeat(5e5) + ';', false],
      ['x = a' + '[0]'.repeat(3e5) + ';', true],
      ['x = f' + '()'.repeat(3e5) + ';', true],
    ];
    for (const [text, prints] of rows) {
      const r = transformSync('chain.js', text);
      const messages = r.errors.map((e) => e.message).join();
      const sound = prints ? r.code === text + '\\n' && messages === ''
        : r.code === '' && messages === 'Maximum nesting depth exceeded';
      if (!sound) { console.error(text.slice(0, 12), text.length, messages); process.exit(1); }
    }
  `], { encoding: 'utf8' });
  assert.equal(child.signal, null, `child ended by ${child.signal}`);
  assert.equal(child.status, 0, child.stderr.slice(0, 500));
});

'use strict';
// examples/transform.js runs the job on one file through the public exports.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const script = path.join(__dirname, '..', '..', 'examples', 'transform.js');

test('examples/transform.js', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zeq-example-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const good = path.join(dir, 'App.js');
  const bad = path.join(dir, 'Bad.js');
  fs.writeFileSync(good, 'const q = graphql`query AppQuery { viewer { id } }`;\n');
  fs.writeFileSync(bad, 'let a; let a;');
  const frame = '\n  x Identifier `a` has already been declared\n   ,-[' + bad + ':1:5]\n 1 | let a; let a;\n' +
    '   :     |      |\n   :     |      `-- It can not be redeclared here\n' +
    '   :     `-- `a` has already been declared here\n   `----\n';
  const map = {
    mappings: ';AAAA,MAAM,IAAIA', names: ['graphql`query AppQuery { viewer { id } }`'], sources: [good],
    version: 3, sourcesContent: ['const q = graphql`query AppQuery { viewer { id } }`;\n'],
  };
  const inline = `//# sourceMappingURL=data:application/json;charset=utf-8;base64,${
    Buffer.from(JSON.stringify(map)).toString('base64')}\n`;
  // [arguments, exit status, standard output, standard error]
  const rows = [
    [[good], 0, 'import _AppQuery from "./__generated__/AppQuery.graphql.js";\nconst q = _AppQuery;\n', ''],
    [[good, '--require'], 0, 'const q = require("./__generated__/AppQuery.graphql.js");\n', ''],
    [[good, '--require', '--language', 'typescript'], 0,
      'const q = require("./__generated__/AppQuery.graphql.ts");\n', ''],
    [['--require', '--artifact-directory', path.join(dir, 'gen'), good], 0,
      'const q = require("./gen/AppQuery.graphql.js");\n', ''],
    [[good, '--sourcemap'], 0,
      `import _AppQuery from "./__generated__/AppQuery.graphql.js";\nconst q = _AppQuery;\n${inline}`, ''],
    [[good, '--language', 'rust'], 1, '', '\n  x Invalid `language` option: `rust`.\n'],
    [[bad], 1, '', frame],
    [[], 2, '', /^usage: /],
    [[good, '--language'], 2, '', /^usage: /],
    [[good, '--bogus'], 2, '', /^usage: /],
    [[path.join(dir, 'missing.js')], 2, '', /missing\.js/],
  ];
  for (const [args, status, stdout, stderr] of rows) {
    const r = spawnSync(process.execPath, [script, ...args], { encoding: 'utf8' });
    const what = args.join(' ');
    r.stderr = r.stderr.replace(/^==\d+==WARNING: ASan .*\n/gm, '');  // under a sanitizer build
    assert.equal(r.status, status, `${what}: ${r.stderr}`);
    assert.equal(r.stdout, stdout, what);
    if (stderr instanceof RegExp) assert.match(r.stderr, stderr, what);
    else assert.equal(r.stderr, stderr, what);
  }
});

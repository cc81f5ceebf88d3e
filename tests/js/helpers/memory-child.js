'use strict';
// Child of the memory test: many consecutive transformSync calls, then the resident-set growth
// between the end of a warm-up and the end of the run, in bytes, on standard output.
//   node --expose-gc memory-child.js CALLS WARMUP
const { transformSync } = require('../../../index.js');

const calls = Number(process.argv[2]);
const warmup = Number(process.argv[3]);
const source =
  'import React from "react";\n' +
  'export function App({ id }) {\n' +
  '\tconst query = graphql`query AppQuery($id: ID!) { node(id: $id) { id ...App_item } }`;\n' +
  '\tconst items = [1, 2, 3].map((x) => x * 2);\n' +
  '\treturn <div title="app">{items.join(", ")}</div>;\n' +
  '}\n';
// Every road a call can take: printed with and without a map, stopped by the parser, by
// semantic analysis and by the rewrite.
const rows = [
  ['App.jsx', source, undefined],
  ['App.jsx', source, { sourcemap: true }],
  ['App.jsx', source, { eagerEsModules: false }],
  ['bad.js', 'let = ;', undefined],
  ['dup.js', 'let a; let a;', undefined],
  ['unnamed.js', 'x = graphql`{ a }`;', undefined],
];
const collect = () => { if (global.gc) global.gc(); };

let checksum = 0;
for (let i = 0; i < calls; i++) {
  if (i === warmup) {
    collect();
    var before = process.memoryUsage().rss;
  }
  const [file, text, options] = rows[i % rows.length];
  const r = transformSync(file, text, options);
  checksum += r.code.length + r.errors.length;
}
collect();
const after = process.memoryUsage().rss;
process.stdout.write(JSON.stringify({ growth: after - before, checksum }) + '\n');

'use strict';
// Child of the concurrency test: every row through `transform` at once, each result deep-equal
// to its transformSync twin. Exits non-zero on the first difference.
const assert = require('node:assert/strict');
const { transformSync, transform } = require('../../../index.js');

function rows() {
  const out = [];
  for (let i = 0; i < 16; i++) {
    out.push([`src/Q${i}.js`, `const q${i} = graphql\`query Q${i}Query { viewer { id } }\`;\nexport default q${i};\n`, undefined]);
    out.push([`src/M${i}.jsx`, `const a = ${i};\nconst e = <A n={a}>{graphql\`fragment M${i}_f on U { id }\`}</A>;\n`, { sourcemap: true }]);
    out.push([`src/E${i}.js`, `let x${i} = ;\nfunction (`, i % 2 ? { sourcemap: true } : undefined]);
    out.push([`src/R${i}.js`, i % 2 ? `let a; let a; // ${i}\n` : `x = graphql\`{ a${i} }\`;\n` + '['.repeat(2000 * i) + ']'.repeat(2000 * i) + ';\n',
      { eagerEsModules: false }]);
  }
  return out;
}

(async () => {
  const table = rows();
  const twins = table.map(([file, text, options]) => transformSync(file, text, options));
  const results = await Promise.all(table.map(([file, text, options]) => transform(file, text, options)));
  assert.equal(results.length, twins.length);
  for (let i = 0; i < table.length; i++) assert.deepEqual(results[i], twins[i], table[i][0]);
  const withMap = results.filter((r) => r.map).length;
  const withErrors = results.filter((r) => r.errors.length > 0).length;
  process.stdout.write(JSON.stringify({ calls: results.length, withMap, withErrors }) + '\n');
})().catch((e) => { console.error(e); process.exit(1); });

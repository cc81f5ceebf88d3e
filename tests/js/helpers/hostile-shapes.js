'use strict';
// Sources of n repeated units that once made one call cost far more than its size: errors whose
// code frames grow with the square of the file, errors far from the start of a large file, one
// error with very many labels, and many `graphql` templates over a few operation names. Shared by
// the tests and the benchmark.

const shapes = [
  // Every export after the first is a duplicate of the last one; the frames of the later ones
  // show every line between their two labels.
  { name: 'duplicated exports', source: (n) => 'let a;\n' + 'export { a };\n'.repeat(n) },
  // n - 1 redeclarations of the first `a`.
  { name: 'redeclarations', source: (n) => 'let a;\n'.repeat(n) },
  // n escaped keywords, each an error that does not stop the parse.
  { name: 'escaped keywords', source: (n) => '\\u0069f (a) {}\n'.repeat(n) },
  // One error with a label on each of the n default exports, on n lines or all on one line.
  { name: 'default exports', source: (n) => 'export default 1;\n'.repeat(n) },
  { name: 'default exports, one line', source: (n) => 'export default 1; '.repeat(n) },
  // n templates over 50 operation names, each name taken n / 50 times.
  {
    name: 'graphql templates',
    source: (n) => Array.from({ length: n }, (_, i) => `graphql\`query Q${i % 50}Query { id }\`;\n`).join(''),
  },
];

module.exports = { shapes };

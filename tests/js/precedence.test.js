'use strict';
// Parentheses come from precedence alone: random operator trees, written fully parenthesized
// (and with extra parentheses here and there), print to text that reads back as the same tree.
// The reader below knows just this small expression grammar, so that the test can check it.
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformSync } = require('../../index.js');

const BINARY = [
  ['??', 6], ['||', 7], ['&&', 8], ['|', 9], ['^', 10], ['&', 11],
  ['==', 12], ['!=', 12], ['===', 12], ['!==', 12],
  ['<', 13], ['>', 13], ['<=', 13], ['>=', 13], ['in', 13], ['instanceof', 13],
  ['<<', 14], ['>>', 14], ['>>>', 14], ['+', 15], ['-', 15], ['*', 16], ['/', 16], ['%', 16], ['**', 17],
];
const PRECEDENCE = new Map(BINARY);
const UNARY = ['!', '~', '-', '+', 'typeof', 'void'];
const LEAVES = ['a', 'b', 'c', '1', '2'];

// A seeded generator keeps the trees the same from run to run.
function random(seed) {
  let s = seed >>> 0;
  return (n) => { s = (Math.imul(s, 1103515245) + 12345) >>> 0; return (s >>> 8) % n; };
}

function generate(pick, depth) {
  const k = depth === 0 ? 0 : pick(14);
  if (k < 2) return { leaf: LEAVES[pick(LEAVES.length)] };
  if (k < 4) return { unary: UNARY[pick(UNARY.length)], arg: generate(pick, depth - 1) };
  if (k < 5) return { test: generate(pick, depth - 1), yes: generate(pick, depth - 1), no: generate(pick, depth - 1) };
  if (k < 6) return { assign: pick(2) === 0 ? '=' : '+=', target: 'abc'[pick(3)], value: generate(pick, depth - 1) };
  if (k < 7) return { sequence: [generate(pick, depth - 1), generate(pick, depth - 1)] };
  if (k < 8) return { member: generate(pick, depth - 1) };
  if (k < 9) return { call: generate(pick, depth - 1) };
  return { op: BINARY[pick(BINARY.length)][0], left: generate(pick, depth - 1), right: generate(pick, depth - 1) };
}

// Every compound operand in parentheses, some of them twice.
function write(node, pick) {
  const wrap = (text) => (pick(4) === 0 ? `((${text}))` : `(${text})`);
  if (node.leaf) return node.leaf;
  if (node.unary) return `${node.unary} ${wrap(write(node.arg, pick))}`;
  if (node.test) return `${wrap(write(node.test, pick))} ? ${wrap(write(node.yes, pick))} : ${wrap(write(node.no, pick))}`;
  if (node.assign) return `${node.target} ${node.assign} ${wrap(write(node.value, pick))}`;
  if (node.sequence) return node.sequence.map((e) => wrap(write(e, pick))).join(', ');
  if (node.member) return `${wrap(write(node.member, pick))}.p`;
  if (node.call) return `${wrap(write(node.call, pick))}()`;
  return `${wrap(write(node.left, pick))} ${node.op} ${wrap(write(node.right, pick))}`;
}

function tokenize(text) {
  const tokens = [];
  const re = /\s*(>>>|===|!==|\*\*|\?\?|\|\||&&|\+=|<<|>>|<=|>=|==|!=|[a-z]+|[0-9]+\.?|[-+*/%<>&|^!~?:(),.=])/y;
  let m;
  while (re.lastIndex < text.length && (m = re.exec(text))) tokens.push(m[1]);
  assert.equal(re.lastIndex, text.length, `unreadable text: ${text}`);
  return tokens;
}

// Reads the grammar back; throws where JavaScript would not accept the text.
function read(text) {
  const t = tokenize(text);
  let i = 0;
  const peek = () => t[i];
  const take = (tok) => { assert.equal(t[i], tok, `expected ${tok} at ${i} in ${text}`); i++; };
  function sequence() {
    const first = assignment();
    if (peek() !== ',') return first;
    const items = [first];
    while (peek() === ',') { i++; items.push(assignment()); }
    return { sequence: items };
  }
  function assignment() {
    if (/^[a-z]+$/.test(peek()) && !PRECEDENCE.has(peek()) && !UNARY.includes(peek()) && ['=', '+='].includes(t[i + 1])) {
      const target = t[i];
      const op = t[i + 1];
      i += 2;
      return { assign: op, target, value: assignment() };
    }
    return conditional();
  }
  function conditional() {
    const test = nullishOrLogical();
    if (peek() !== '?') return test;
    i++;
    const yes = assignment();
    take(':');
    const no = assignment();
    return { test, yes, no };
  }
  function nullishOrLogical() {
    const left = binary(7);
    if (peek() !== '??') return left;
    assert.ok(!left.op || left.paren || !['||', '&&'].includes(left.op), `?? mixed with || or && in ${text}`);
    let node = left;
    while (peek() === '??') {
      i++;
      const right = binary(9);
      node = { op: '??', left: node, right };
    }
    return node;
  }
  function binary(min) {
    let left = unary();
    for (;;) {
      const op = peek();
      const p = PRECEDENCE.get(op);
      if (p === undefined || op === '??' || p < min) return left;
      i++;
      if (op === '**') {
        assert.ok(!left.unary || left.paren, `unary base of ** in ${text}`);
        left = { op, left, right: binary(17) };   // right-associative
      } else {
        left = { op, left, right: binary(p + 1) };
      }
    }
  }
  function unary() {
    const op = peek();
    if (UNARY.includes(op)) { i++; return { unary: op, arg: unary() }; }
    let node = primary();
    for (;;) {
      if (peek() === '.') { i++; take('p'); node = { member: node }; continue; }
      if (peek() === '(') { i++; take(')'); node = { call: node }; continue; }
      return node;
    }
  }
  function primary() {
    const op = peek();
    if (op === '(') {
      i++;
      const inner = sequence();
      take(')');
      return { ...inner, paren: true };
    }
    assert.ok(/^[a-z0-9]+$/.test(op) && !PRECEDENCE.has(op) && !UNARY.includes(op),
      `expected an operand at ${i} in ${text}`);
    i++;
    return { leaf: op };
  }
  const tree = sequence();
  assert.equal(i, t.length, `trailing tokens in ${text}`);
  return tree;
}

// The tree without its parentheses marks. `||`, `&&`, `??` and `,` are associative, and a right
// operand of the same operator prints without parentheses (a || (b || c) as a || b || c), so
// their chains are compared regrouped to the left.
function shape(node) {
  if (node.leaf) return node.leaf;
  if (node.unary) return [node.unary, shape(node.arg)];
  if (node.test) return ['?:', shape(node.test), shape(node.yes), shape(node.no)];
  if (node.assign) return [node.assign, node.target, shape(node.value)];
  if (node.sequence) {  // a sequence inside a sequence prints without parentheses: compare them flat
    return [','].concat(...node.sequence.map((e) => { const x = shape(e); return Array.isArray(x) && x[0] === ',' ? x.slice(1) : [x]; }));
  }
  if (node.member) return ['.p', shape(node.member)];
  if (node.call) return ['()', shape(node.call)];
  const left = shape(node.left), right = shape(node.right);
  if (['||', '&&', '??'].includes(node.op) && Array.isArray(right) && right[0] === node.op && right.length === 3) {
    return shape({ op: node.op, left: { op: node.op, left: node.left, right: node.right.left }, right: node.right.right });
  }
  return [node.op, left, right];
}

test('the reader of this test', () => {
  const rows = [
    ['a + b * c', ['+', 'a', ['*', 'b', 'c']]],
    ['a ** b ** c', ['**', 'a', ['**', 'b', 'c']]],
    ['(a ?? b) || c', ['||', ['??', 'a', 'b'], 'c']],
    ['a ? b : c ? a : b', ['?:', 'a', 'b', ['?:', 'c', 'a', 'b']]],
    ['- -a', ['-', ['-', 'a']]],
    ['typeof a in b', ['in', ['typeof', 'a'], 'b']],
    ['a = b += c ? a : b', ['=', 'a', ['+=', 'b', ['?:', 'c', 'a', 'b']]]],
    ['(a, b).p()', ['()', ['.p', [',', 'a', 'b']]]],
    ['1 .p', ['.p', '1']],
    ['-a.p()', ['-', ['()', ['.p', 'a']]]],
  ];
  for (const [text, expected] of rows) assert.deepEqual(shape(read(text)), expected, text);
  for (const bad of ['-a ** b', 'a ?? b || c', 'a || b ?? c', 'a +', '(a', '1.p', 'a + b = c']) {
    assert.throws(() => read(bad), bad);
  }
});

test('random operator trees print to text that reads back as the same tree', () => {
  const pick = random(20261221);
  for (let n = 0; n < 3000; n++) {
    const tree = generate(pick, 1 + (n % 5));
    const source = `x = ${write(tree, pick)};`;
    const r = transformSync('a.js', source);
    assert.deepEqual(r.errors, [], source);
    assert.ok(r.code.startsWith('x = ') && r.code.endsWith(';\n'), r.code);
    const printed = r.code.slice(4, -2);
    assert.deepEqual(shape(read(printed)), shape(tree), `${source}\n  printed ${printed}`);
    assert.equal(transformSync('a.js', r.code).code, r.code, source);
  }
});

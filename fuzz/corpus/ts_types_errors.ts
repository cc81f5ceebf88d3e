d@
Blet a: readonly string;
let b: [a?: string, b: number, ...c?: T, d: ...E, f: G?];
let c: { [k: string, j: number]: T; [k: boolean]: U; [k: 'a']: V; [k?: string,]: W; static [s: string]: X };
let d: { set x(a?): T; set y(); get z(a); get w(this: T) };
function g<in T, public U, string>() {}
let e: import(x, { foo: { ...a, [k]: 1 } });
let f: `a${A B}`;
let h: A<>;
let i: A extends B ? C D;

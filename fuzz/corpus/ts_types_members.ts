d@
Blet m: {
  a: string; b?: number, readonly c: T
  [k: string]: unknown; readonly [i: number]: T;
  (): void; <T>(x: T): T; new (): C; new <U>(u: U): C<U>;
  m?<T>(this: W, x: T): x is T;
  get x(): T; set x(v: T); get(): T; set: U; new: V;
  [Symbol.iterator](): Iterator<T>;
};
class K { static readonly [k: string]: unknown; [k: number]: string }
function f<const T extends readonly unknown[]>(x: T): T { return x; }
class C<in T, out U, in out V> {}

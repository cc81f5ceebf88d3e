d@
Blet a: A.B.C<D, E.F<G>> | keyof T & unique symbol | readonly string[][] | T[K]['x'];
let b: (a: string, b?: number, ...c: T[]) => void;
let c: abstract new <T extends object = {}>(this: T) => asserts this is T;
let d: T extends [infer H extends string, ...infer R] ? H : T extends (infer U extends V ? 1 : 0) ? U : never;
let e: `a${A}b${B | `c${C}`}d` | -1 | 10n | 'x' | true | null | undefined | void;
let f: { readonly [K in keyof T as `get${K & string}`]-?: () => T[K] };
let g: [a: string, b?: number, ...rest: boolean[]] | [string?, ...number[]];
let h: typeof import('m', { with: { 'resolution-mode': 'import' } }).A.B<C> | typeof x.y<Z>;
let i: ?string | string? | !T | T! | Array<?> | ((x: any) => x is string);
let j: | A | B;
let k: & A & B;

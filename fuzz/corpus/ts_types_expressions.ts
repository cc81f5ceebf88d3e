d@
Bf<T>(x); f<T>`x`; a < b > c; a<b>=c; x<T>>y; f<T> in o; f?.<T>(); new C<T>();
g<T>
h;
const y = <T>(x: T): x is T => true;
const z = <Array<number>>w;
let v = a as unknown as (b: B) => C satisfies D;

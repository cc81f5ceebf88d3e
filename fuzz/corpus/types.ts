d@
Binterface Point<T extends number = number> { readonly x: T; y?: T; [key: string]: unknown }
type Union = "a" | "b" | `prefix-${string}`;
enum Color { Red = 1, Green = Red << 1, Blue = "blue".length }
declare module "mod" { export function f(x: number): void; }
namespace NS { export const v = 1 as const; }
abstract class Shape<T> implements Point<T> { abstract area(): number; constructor(private readonly r: T) { super(); } }
function assert(v: unknown): asserts v is string {}
let n = <number>(x as any)!;
type Cond<T> = T extends (infer U)[] ? U : never;
export type { Point };

f@
@export declare function f(a: string): number;
declare const x: { a: 1 };
export interface I { m(): void }
declare global { interface Window { zz: number } }

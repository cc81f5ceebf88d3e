`@	@import React, { useState as use } from "react";
import * as ns from './ns.js';
export const answer = 42n, hex = 0xFF_FF, f = 1.5e-3;
export default class Box extends Base {
  #secret = 1;
  static count = 0;
  constructor(a, ...rest) { super(a); this.items = [...rest, { a, [a]: 2, get b() { return 3; } }]; }
  async *gen() { for await (const x of this.items) yield x ?? this.#secret; }
}
label: for (let i = 0; i < 10; i++) { if (i % 2) continue label; else break; }
const re = /a[b-z]+\/(?<g>x)/giu, t = `a${`b${c}`}d`;
export { use as useIt, ns };

cP
@/*! License: keep me */
/** JSDoc block
 * @param {number} a
 */
function f(a /* inline */, b) { // trailing line
  return /* #__PURE__ */ g(a) /* after */;
}
<!-- html open comment in a script
--> html close comment
const lazy = import(/* webpackChunkName: "chunk" */ "./chunk.js");
/* istanbul ignore next */ var v = 1;
// @flow

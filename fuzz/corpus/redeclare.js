`H
@let x = 1;
let x = 2;
function f(a) { var a; const b = 1; var b; }
class C {} class C {}

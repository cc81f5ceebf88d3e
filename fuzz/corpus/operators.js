`@
@x = a + b || c, a - b ?? d, a * b && c, a / b || c % d, a ** b || c;
y = a << b || c >> d && e >>> f, a < b || c <= d, a > b && c >= d;
z = a == b || c != d, a === b && c !== d, a in b || c instanceof d;
w = a & b || c | d && e ^ f, (a || b) ?? c, a ?? (b && c), !a || -b && ~c;
v = a || b && c || d, (a && b) || (c ?? d), a ||= b, a &&= b, a ??= b;
u = typeof a + void b || delete c.d, ++a + b-- || c, a = b ? c || d : e && f;

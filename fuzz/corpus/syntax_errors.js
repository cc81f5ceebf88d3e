`@
@let a = "unterminated;
function (x { return x + ; }
const = 5;
class { }
`tmpl ${ a

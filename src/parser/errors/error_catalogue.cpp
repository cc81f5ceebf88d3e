/*
 * Holds one constant row of texts per parse error kind and the small routines that read and fill
 * those texts. A row starts as a message and is extended by chained with_ calls, then
 * parse_error_entry finds it by using the kind's number as the array index, so row order must
 * follow the numbering of ParseErrorKind exactly. Filling a template is a separate step:
 * substitute_placeholders puts argument texts into the `{}` marks, and count_placeholders tells
 * how many marks a template has. Kind 181 lists no TypeScript code in its row, because
 * reserved_type_name_code picks it from the named thing. Nothing here changes after compilation.
 */
#include "parser/errors/error_catalogue.h"

#include "base/fatal.h"

namespace zeq {

namespace {

// Starts a table row. Being constexpr, it lets the whole table be a compile-time constant, so no
// start-up code has to run before the first lookup. The result is chained: the row of kind 10 is
// msg with two texts followed by with_label with one, and each step returns a changed copy of the
// row before it. The order of the chained calls matters only for with_label, where the first call
// fills labels[0] and the second labels[1].
constexpr ParseErrorEntry msg(const char* text, uint8_t arity = 0) {
  // The member initializers supply what a row leaves unsaid: no labels, null help, null code and
  // the Plain shape. A row such as kind 4, with only a message, relies on these defaults, so
  // changing one in the struct changes the rows that don't set it.
  ParseErrorEntry s;
  // Only the pointer is stored, so the text must outlive the table. The rows pass string literals,
  // which live as long as the program; a pointer into a temporary string would dangle.
  s.message = text;
  // The number is written by hand and is not compared with the text here, so edit both together.
  // Kind 12 has three marks in its message and passes 3, while its first label has two and carries
  // its own 2. A text whose `{}` is meant literally keeps the default of 0, as the help of kind
  // 216 does when it shows an empty function body.
  s.arity = arity;
  // The row has room for two labels. A third with_label would write past labels[1], which a
  // constant expression rejects, so such a row would not compile. Kind 52 passes nullptr to
  // with_label twice on purpose: that makes label_count 2, giving two labels without text, whereas
  // a row with no with_label call stands for a single one on the first span.
  return s;
}

// The seven adjacent literals join into one string, and only the four `\n` escapes break it,
// giving five lines. Where a sentence runs over two literals, the space before the closing quote
// is needed; without it the text would read "thebottom section". The string contains no `{}` mark
// and kind 8 gives it no argument count. That row also has the DiffMarker shape, so whether this
// help applies depends on the markers found.
constexpr const char* kDiffMarkerHelp =
    "Conflict markers indicate that a merge was started but could not be completed due to merge conflicts.\n"
    "To resolve a conflict, keep only the code you want and then delete the lines containing conflict markers.\n"
    "If you're having merge conflicts after pulling new code, the top section is the code you already had and the "
    "bottom section is the remote code.\n"
    "If you're in the middle of a rebase, the top section is the code being rebased onto and the bottom section is "
    "the code coming from the current commit being rebased.\n"
    "If you have nested conflicts, resolve the outermost conflict first.";

// clang-format off
constexpr ParseErrorEntry kCatalogue[kParseErrorKindCount] = {
    /* 0 */ msg("Identifier `{}` has already been declared", 1).with_label("`{}` has already been declared here", 1).with_label("It can not be redeclared here"),
    /* 1 */ msg("Source length exceeds 4 GiB limit").with_shape(ErrorShape::NoLabel),
    /* 2 */ msg("File appears to be binary.").with_code("1490").with_shape(ErrorShape::NoLabel),
    /* 3 */ msg("Flow is not supported"),
    /* 4 */ msg("Unexpected token"),
    /* 5 */ msg("'abstract' modifier can only appear on a class, method, or property declaration.").with_code("1242"),
    /* 6 */ msg("Private identifier '#{}' is not allowed in property names", 1),
    /* 7 */ msg("HTML comments are not allowed in modules"),
    /* 8 */ msg("Encountered diff marker").with_help(kDiffMarkerHelp).with_shape(ErrorShape::DiffMarker),
    /* 9 */ msg("Unexpected JSX expression").with_help("JSX syntax is disabled and should be enabled via the parser options"),
    /* 10 */ msg("Expected `{}` but found `{}`", 2).with_label("`{}` expected", 1),
    /* 11 */ msg("Expected `{}` but found `{}`", 2).with_label("`{}` expected", 1, true).with_label("Opened here"),
    /* 12 */ msg("Expected `{}` or `{}` but found `{}`", 3).with_label("`{}` or `{}` expected", 2, true).with_label("Opened here"),
    /* 13 */ msg("Expected `:` but found `{}`", 1).with_label("`:` expected", 0, true).with_label("Conditional starts here"),
    /* 14 */ msg("{} may not have a trailing comma.", 1).with_help("Remove the trailing comma here"),
    /* 15 */ msg("Invalid escape sequence"),
    /* 16 */ msg("Invalid Unicode escape sequence"),
    /* 17 */ msg("Invalid Character `{}`", 1),
    /* 18 */ msg("Invalid characters after number"),
    /* 19 */ msg("Unterminated multiline comment"),
    /* 20 */ msg("Unterminated string"),
    /* 21 */ msg("Unexpected flag {} in regular expression literal", 1).with_help("The allowed flags are `gimsuydv`"),
    /* 22 */ msg("Flag {} is mentioned twice in regular expression literal", 1).with_help("Remove the duplicated flag here"),
    /* 23 */ msg("Unexpected end of file"),
    /* 24 */ msg("Unexpected token. Did you mean `{'{}'}` or `&{};`?", 2),
    /* 25 */ msg("Unterminated regular expression"),
    /* 26 */ msg("Invalid Number {}", 1),
    /* 27 */ msg("Keywords cannot contain escape characters"),
    /* 28 */ msg("Expected a semicolon or an implicit semicolon after a statement, but found none").with_help("Try inserting a semicolon here"),
    /* 29 */ msg("Line terminator not permitted before arrow").with_help("Remove the line break before here"),
    /* 30 */ msg("Missing initializer in destructuring declaration").with_help("Add an initializer (e.g. ` = undefined`) here"),
    /* 31 */ msg("Missing initializer in const declaration").with_help("Add an initializer (e.g. ` = undefined`) here"),
    /* 32 */ msg("Lexical declaration cannot appear in a single-statement context").with_help("Wrap this declaration in a block statement"),
    /* 33 */ msg("An export assignment cannot be used in a namespace.").with_code("1063"),
    /* 34 */ msg("Import declarations in a namespace cannot reference a module.").with_code("1147"),
    /* 35 */ msg("Export declarations are not permitted in a namespace.").with_code("1194"),
    /* 36 */ msg("A default export can only be used in an ECMAScript-style module.").with_code("1319"),
    /* 37 */ msg("Global module exports may only appear at top level.").with_code("1316"),
    /* 38 */ msg("Statements are not allowed in ambient contexts.").with_code("1036"),
    /* 39 */ msg("A 'declare' modifier cannot be used in an already ambient context.").with_code("1038"),
    /* 40 */ msg("Only ambient modules can use quoted names.").with_code("1035"),
    /* 41 */ msg("Declaration cannot appear in a single-statement context").with_help("Wrap this declaration in a block statement"),
    /* 42 */ msg("'const' modifier can only appear on a type parameter of a function, method or class").with_code("1277"),
    /* 43 */ msg("Async functions can only be declared at the top level or inside a block"),
    /* 44 */ msg("Generators can only be declared at the top level or inside a block"),
    /* 45 */ msg("`await` is only allowed within async functions and at the top levels of modules").with_help("Either remove this `await` or add the `async` keyword to the enclosing function"),
    /* 46 */ msg("`for await` loops are only allowed within async functions and at the top levels of modules").with_help("Either remove this `await` or add the `async` keyword to the enclosing function"),
    /* 47 */ msg("A 'yield' expression is only allowed in a generator body.").with_help("Either remove this `yield` or change the enclosing function to a generator function (`function*`)"),
    /* 48 */ msg("Invalid class declaration").with_help("Classes can only be declared at top level or inside a block"),
    /* 49 */ msg("'extends' clause already seen").with_code("1172"),
    /* 50 */ msg("'extends' clause must precede 'implements' clause").with_label("'implements' clause found here").with_label("'extends' clause found here").with_help("Move the 'extends' clause before the 'implements' clause").with_code("1173"),
    /* 51 */ msg("Classes can only extend a single class.").with_help("Remove the extra base class or use interfaces for multiple inheritance").with_code("1174"),
    /* 52 */ msg("'implements' clause already seen").with_label(nullptr).with_label(nullptr).with_help("Merge the two 'implements' clauses into one by a ','").with_code("1175"),
    /* 53 */ msg("A class member cannot have the 'const' keyword.").with_help("Did you mean `readonly`?").with_code("1248"),
    /* 54 */ msg("A required element cannot follow an optional element.").with_label("Required element here").with_label("Optional element seen here").with_code("1257"),
    /* 55 */ msg("A type-only import can specify a default import or named bindings, but not both.").with_code("1363"),
    /* 56 */ msg("A rest element must be last in a destructuring pattern"),
    /* 57 */ msg("A rest parameter must be last in a parameter list"),
    /* 58 */ msg("Spread must be last element"),
    /* 59 */ msg("Invalid rest element target in destructuring pattern").with_help("Expected an identifier, like `...rest`."),
    /* 60 */ msg("A rest parameter cannot be optional").with_help("Remove this `?`. The default value is an empty array").with_code("1047"),
    /* 61 */ msg("Cannot assign to this expression"),
    /* 62 */ msg("Invalid left-hand side in assignment"),
    /* 63 */ msg("The left-hand side of an assignment expression must be a variable or a property access."),
    /* 64 */ msg("Optional chaining cannot appear in the callee of new expressions"),
    /* 65 */ msg("Invalid optional chain from new expression."),
    /* 66 */ msg("Expression must be enclosed in parentheses to be used as a decorator."),
    /* 67 */ msg("The left-hand side of a `for...of` statement may not be `async`").with_help("Did you mean to use a for await...of statement?"),
    /* 68 */ msg("The left-hand side of a `for...of` statement may not start with `let`"),
    /* 69 */ msg("await can only be used in conjunction with `for...of` statements").with_help("Did you mean to use a for...of statement?"),
    /* 70 */ msg("Cannot use new with dynamic import").with_help("Wrap this with parenthesis"),
    /* 71 */ msg("'new super()' is not allowed"),
    /* 72 */ msg("Classes can't have an element named '#constructor'"),
    /* 73 */ msg("Classes may not have a static property named 'prototype'"),
    /* 74 */ msg("Constructor can't have get/set modifier"),
    /* 75 */ msg("Constructor can't be an async method"),
    /* 76 */ msg("An 'accessor' property cannot be declared optional.").with_help("Remove this `?`").with_code("1276"),
    /* 77 */ msg("Classes may not have a field named 'constructor'"),
    /* 78 */ msg("A property cannot be both optional and definite.").with_help("Remove either the `?` or the `!`"),
    /* 79 */ msg("A definite assignment assertion '!' is not permitted in this context.").with_code("1255"),
    /* 80 */ msg("Cannot use `{}` as an identifier in an async context", 1),
    /* 81 */ msg("Cannot use `{}` as an identifier in a generator context", 1).with_help("Wrap this in parentheses if you want to use a `{}` expression here", 1).with_shape(ErrorShape::HelpWhenFlag),
    /* 82 */ msg("Identifier expected."),
    /* 83 */ msg("Identifier expected. '{}' is a reserved word that cannot be used here.", 1),
    /* 84 */ msg("Constructor can't be a generator"),
    /* 85 */ msg("'declare' modifier cannot appear on a constructor declaration.").with_code("1031"),
    /* 86 */ msg("Type annotation cannot appear on a constructor declaration.").with_code("1093"),
    /* 87 */ msg("Classes can't have a field named 'constructor'"),
    /* 88 */ msg("An export name cannot include a unicode lone surrogate"),
    /* 89 */ msg("A string literal cannot be used as an exported binding without `from`").with_help("Did you mean `export { {} as {} } from 'some-module'`?", 2),
    /* 90 */ msg("A reserved word cannot be used as an exported binding without `from`").with_help("Did you mean `export { {} as {} } from 'some-module'`?", 2),
    /* 91 */ msg("Bad escape sequence in untagged template literal"),
    /* 92 */ msg("Empty parenthesized expression"),
    /* 93 */ msg("Illegal newline after {}", 1).with_label("{} starts here", 1).with_label("A newline is not expected here"),
    /* 94 */ msg("Tagged template expressions are not permitted in an optional chain"),
    /* 95 */ msg("A constructor cannot have a `this` parameter.").with_code("2681"),
    /* 96 */ msg("Type parameters cannot appear on a constructor declaration").with_help("Instead, add type parameters to the class itself").with_code("1092"),
    /* 97 */ msg("An arrow function cannot have a `this` parameter.").with_help("Arrow function does not bind `this` and inherits `this` from the outer scope").with_code("2730"),
    /* 98 */ msg("Type parameter list cannot be empty.").with_code("1098"),
    /* 99 */ msg("Type argument list cannot be empty.").with_code("1099"),
    /* 100 */ msg("An instantiation expression cannot be followed by a property access.").with_code("1477"),
    /* 101 */ msg("String literal expected.").with_code("1141"),
    /* 102 */ msg("'super' can only be used with function calls or in property accesses").with_help("Replace with `super()` or `super.prop` or `super[prop]`"),
    /* 103 */ msg("Private fields cannot be accessed on super"),
    /* 104 */ msg("Expected function name").with_help("Function name is required in function declaration or named export"),
    /* 105 */ msg("Missing catch or finally clause").with_help("Either unwrap this try block or add catch / finally clause"),
    /* 106 */ msg("V8 runtime calls cannot have spread elements as arguments"),
    /* 107 */ msg("A 'set' accessor cannot have a return type annotation.").with_code("1095"),
    /* 108 */ msg("An accessor cannot have type parameters.").with_code("1094"),
    /* 109 */ msg("A 'return' statement can only be used within a function body.").with_code("1108"),
    /* 110 */ msg("A 'return' statement cannot be used inside a class static block.").with_code("18041"),
    /* 111 */ msg("Using declarations may not have binding patterns."),
    /* 112 */ msg("The left-hand side of a for...in statement cannot be an await using declaration.").with_help("Did you mean to use a for...of statement?"),
    /* 113 */ msg("The left-hand side of a for...in statement cannot be an using declaration.").with_help("Did you mean to use a for...of statement?"),
    /* 114 */ msg("Only a single declaration is allowed in a `for...{}` statement", 1).with_shape(ErrorShape::ForInOrOf),
    /* 115 */ msg("for-in loop variable declaration may not have an initializer"),
    /* 116 */ msg("Using declarations must have an initializer.").with_help("Add an initializer (e.g. ` = undefined`) here"),
    /* 117 */ msg("Using declarations cannot be exported directly.").with_help("Remove the `export` here and add `export { {} }` as a separate statement to export the declaration", 1),
    /* 118 */ msg("'using' declaration cannot appear in the bare case statement.").with_help("Wrap this declaration in a block statement"),
    /* 119 */ msg("'await using' declaration cannot appear in the bare case statement.").with_help("Wrap this declaration in a block statement"),
    /* 120 */ msg("'using' declarations are not allowed in ambient contexts.").with_code("1545"),
    /* 121 */ msg("'await using' declarations are not allowed in ambient contexts.").with_code("1546"),
    /* 122 */ msg("Expected corresponding JSX closing tag for '{}'.", 1).with_label("Expected `</{}>`", 1, true).with_label("Opened here"),
    /* 123 */ msg("Expected corresponding closing tag for JSX fragment.").with_label("Expected `</>`", 0, true).with_label("Opened here"),
    /* 124 */ msg("Adjacent JSX elements must be wrapped in an enclosing tag.").with_help("Did you want a JSX fragment `<>...</>`?"),
    /* 125 */ msg("Invalid assignment in object literal").with_help("Did you mean to use a ':'? An '=' can only follow a property name when the containing object literal is part of a destructuring pattern."),
    /* 126 */ msg("The only valid property accesses on import are `import.meta`, `import.source()`, and `import.defer()`"),
    /* 127 */ msg("The only valid meta property for new is new.target"),
    /* 128 */ msg("Unexpected new.target expression").with_help("new.target is only allowed in constructors, functions, and class field initializers"),
    /* 129 */ msg("A 'default' clause cannot appear more than once in a 'switch' statement.").with_label("First 'default' clause is here.").with_label("Another 'default' clause cannot appear here.").with_code("1113"),
    /* 130 */ msg("Unexpected import.meta expression").with_help("import.meta is only allowed in module code"),
    /* 131 */ msg("Unexpected right-hand side of private-in expression"),
    /* 132 */ msg("Unexpected private identifier"),
    /* 133 */ msg("Dynamic imports can only accept a module specifier and an optional set of attributes as arguments"),
    /* 134 */ msg("Argument of dynamic import cannot be a spread element.").with_code("1325"),
    /* 135 */ msg("A rest element cannot have a property name.").with_code("2566"),
    /* 136 */ msg("A rest element cannot have an initializer."),
    /* 137 */ msg("A rest parameter cannot have an initializer."),
    /* 138 */ msg("'{}' declaration can only be used at the top level of a module", 1),
    /* 139 */ msg("Cannot use {} outside a module", 1),
    /* 140 */ msg("import() requires a specifier."),
    /* 141 */ msg("A 'declare' modifier cannot be used with an import declaration.").with_code("1079"),
    /* 142 */ msg("'{}' modifier cannot be used here.", 1).with_shape(ErrorShape::ModifierHelp),
    /* 143 */ msg("'accessor' modifier can only appear on a property declaration.").with_code("1275").with_shape(ErrorShape::ModifierHelp),
    /* 144 */ msg("'{}' modifier can only appear on a property declaration or index signature.", 1).with_code("1024").with_shape(ErrorShape::ModifierHelp),
    /* 145 */ msg("Accessibility modifier already seen.").with_help("Remove the duplicate modifier.").with_code("1028"),
    /* 146 */ msg("'{}' modifier must precede '{}' modifier.", 2).with_code("1029"),
    /* 147 */ msg("'{}' modifier cannot be used with '{}' modifier.", 2).with_code("1243"),
    /* 148 */ msg("'{}' modifier cannot be used in an ambient context.", 1).with_code("1040"),
    /* 149 */ msg("'{}' modifier already seen.", 1).with_help("Remove the duplicate modifier.").with_code("1030"),
    /* 150 */ msg("'{}' modifier cannot appear on class elements of this kind.", 1).with_code("1031").with_shape(ErrorShape::ModifierHelp),
    /* 151 */ msg("'{}' modifier cannot appear on a type member.", 1).with_code("1070").with_shape(ErrorShape::ModifierHelp),
    /* 152 */ msg("'{}' modifier cannot be used on a type parameter.", 1).with_code("1273").with_shape(ErrorShape::ModifierHelp),
    /* 153 */ msg("A parameter cannot have a question mark and an initializer.").with_code("1015"),
    /* 154 */ msg("'{}' modifier can only appear on a type parameter of a class, interface or type alias.", 1).with_code("1274"),
    /* 155 */ msg("'{}' modifier cannot appear on a parameter.", 1).with_code("1090").with_shape(ErrorShape::ModifierHelp),
    /* 156 */ msg("A parameter property may not be declared using a binding pattern.").with_code("1187"),
    /* 157 */ msg("'constructor' cannot be used as a parameter property name.").with_code("2398"),
    /* 158 */ msg("'{}' modifier cannot appear on an index signature.", 1).with_code("1071").with_shape(ErrorShape::ModifierHelp),
    /* 159 */ msg("'accessor' modifier cannot be used with '{}' modifier.", 1).with_code("1243").with_shape(ErrorShape::ModifierHelpWithoutAccessor),
    /* 160 */ msg("'readonly' type modifier is only permitted on array and tuple literal types.").with_code("1354"),
    /* 161 */ msg("An accessibility modifier cannot be used with a private identifier.").with_help("Private identifiers are enforced at runtime, while accessibility modifiers only affect type checking, so using both is redundant.").with_code("18010"),
    /* 162 */ msg("The 'type' modifier cannot be used on a named import when 'import type' is used on its import statement.").with_help("Remove this 'type' modifier").with_code("2206"),
    /* 163 */ msg("The 'type' modifier cannot be used on a named export when 'export type' is used on its export statement.").with_help("Remove this 'type' modifier").with_code("2207"),
    /* 164 */ msg("Computed property names are not allowed in enums.").with_code("1164"),
    /* 165 */ msg("An enum member cannot have a numeric name.").with_code("2452"),
    /* 166 */ msg("An index signature must have exactly one parameter.").with_code("1096"),
    /* 167 */ msg("An index signature parameter type must be 'string', 'number', 'symbol', or a template literal type.").with_code("1268"),
    /* 168 */ msg("An index signature parameter type cannot be a literal type or generic type. Consider using a mapped object type instead.").with_code("1337"),
    /* 169 */ msg("Logical expressions and coalesce expressions cannot be mixed").with_help("Wrap either expression by parentheses"),
    /* 170 */ msg("A unary expression with the '{}' operator cannot be used as the left operand of an exponentiation expression", 1).with_help("Wrap the unary expression in parentheses to make the precedence explicit"),
    /* 171 */ msg("A type assertion cannot be used as the left operand of an exponentiation expression").with_help("Wrap the type assertion in parentheses to make the precedence explicit"),
    /* 172 */ msg("'import ... =' can only be used in TypeScript files.").with_help("TypeScript transforms 'import ... =' to 'const ... ='").with_code("8002"),
    /* 173 */ msg("An index signature parameter cannot have a question mark.").with_code("1019"),
    /* 174 */ msg("An index signature must have a type annotation.").with_code("1021"),
    /* 175 */ msg("Method '{}' cannot have an implementation because it is marked abstract.", 1).with_code("1245"),
    /* 176 */ msg("Property '{}' cannot have an initializer because it is marked abstract.", 1).with_code("1267"),
    /* 177 */ msg("'abstract' modifier cannot be used with a private identifier.").with_code("18019"),
    /* 178 */ msg("A required parameter cannot follow an optional parameter.").with_code("1016"),
    /* 179 */ msg("JSX expressions may not use the comma operator").with_help("Did you mean to write an array?").with_code("18007"),
    /* 180 */ msg("An import alias cannot use 'import type'").with_code("1392"),
    /* 181 */ msg("{} name cannot be '{}'", 2).with_shape(ErrorShape::CodeByName),
    /* 182 */ msg("Accessor '{}' cannot have an implementation because it is marked abstract.", 1).with_code("1318"),
    /* 183 */ msg("Unexpected export."),
    /* 184 */ msg("Decorators may not appear after 'export' or 'export default' if they also appear before 'export'."),
    /* 185 */ msg("Decorators are not valid here."),
    /* 186 */ msg("A decorator can only decorate a method implementation, not an overload.").with_help("Move this after all the overloads").with_code("1249"),
    /* 187 */ msg("Type arguments can only be used in TypeScript files.").with_code("8011"),
    /* 188 */ msg("Type assertion expressions can only be used in TypeScript files.").with_code("8016"),
    /* 189 */ msg("Type satisfaction expressions can only be used in TypeScript files.").with_code("8037"),
    /* 190 */ msg("A tuple member cannot be both optional and rest.").with_code("5085"),
    /* 191 */ msg("A labeled tuple element is declared as optional with a question mark after the name and before the colon, rather than after the type.").with_code("5086"),
    /* 192 */ msg("A labeled tuple element is declared as rest with a '...' before the name, rather than before the type.").with_code("5087"),
    /* 193 */ msg("The '{}' modifier can only be used in TypeScript files.", 1).with_code("8009"),
    /* 194 */ msg("Parameter modifiers can only be used in TypeScript files.").with_code("8012").with_shape(ErrorShape::ModifierHelp),
    /* 195 */ msg("'implements' clauses can only be used in TypeScript files.").with_code("8005"),
    /* 196 */ msg("An implementation cannot be declared in ambient contexts.").with_code("1183"),
    /* 197 */ msg("Generators are not allowed in an ambient context.").with_code("1221"),
    /* 198 */ msg("An overload signature cannot be declared as a generator.").with_code("1222"),
    /* 199 */ msg("Initializers are not allowed in ambient contexts.").with_code("1039"),
    /* 200 */ msg("Interface declaration cannot have 'implements' clause.").with_code("1176"),
    /* 201 */ msg("An interface can only extend an identifier/qualified-name with optional type arguments.").with_code("2499"),
    /* 202 */ msg("'extends' list cannot be empty.").with_code("1097"),
    /* 203 */ msg("Trailing comma not allowed.").with_code("1009"),
    /* 204 */ msg("The 'u' and 'v' regular expression flags cannot be enabled at the same time").with_help("v flag enables additional syntax over u flag").with_code("1502"),
    /* 205 */ msg("A 'set' accessor must have exactly one parameter.").with_help("Remove parameters except the first one here").with_help_alt("Add a parameter here").with_code("1049").with_shape(ErrorShape::HelpByFlag),
    /* 206 */ msg("A 'set' accessor cannot have rest parameter."),
    /* 207 */ msg("A 'set' accessor cannot have an initializer."),
    /* 208 */ msg("A 'get' accessor must not have any formal parameters.").with_help("Remove these parameters here"),
    /* 209 */ msg("A 'set' accessor cannot have an optional parameter.").with_code("1051"),
    /* 210 */ msg("'get' and 'set' accessors cannot declare 'this' parameters.").with_code("2784"),
    /* 211 */ msg("Declarations with initializers cannot also have definite assignment assertions.").with_code("1263"),
    /* 212 */ msg("Declarations with definite assignment assertions must also have type annotations.").with_code("1264"),
    /* 213 */ msg("Only '=' operator can be used for specifying default value.").with_help("Replace this operator with `=`."),
    /* 214 */ msg("Invalid rest element target in destructuring assignment").with_help("Expected an identifier or member expression, like `...rest` or `...obj.prop`."),
    /* 215 */ msg("Modifiers cannot appear here.").with_code("1184"),
    /* 216 */ msg("Expected function body").with_help("Add a function body (`{}`)."),
    /* 217 */ msg("Expected switch clause").with_label("`case` or `default` clause expected here").with_help("If this is intended to be the condition for the switch statement, add `case` before it."),
    /* 218 */ msg("Optional declaration is not allowed here").with_help("Remove the `?`"),
    /* 219 */ msg("Identifier expected after '?.'").with_help("Add an identifier after '?.'"),
    /* 220 */ msg("Identifiers in JSX cannot contain hyphens").with_help("Remove the hyphen from the identifier"),
    /* 221 */ msg("JSX attributes must only be assigned a non-empty 'expression'.").with_code("17000"),
    /* 222 */ msg("Only string literals are allowed as module attribute values.").with_help("Wrap this with quotes"),
    /* 223 */ msg("Default imports are not allowed in a deferred import.").with_code("18058"),
    /* 224 */ msg("Named imports are not allowed in a deferred import.").with_code("18059"),
    /* 225 */ msg("Only a single default import is allowed in a source phase import."),
    /* 226 */ msg("Expected 'with' in import type options"),
    /* 227 */ msg("Import attributes keys must be identifier or string literal."),
    /* 228 */ msg("Spread elements are not allowed in import type options."),
    /* 229 */ msg("This syntax is reserved in files with the .mts or .cts extension. Use an `as` expression instead.").with_code("7059"),
    /* 230 */ msg("This syntax is reserved in files with the .mts or .cts extension. Add a trailing comma or explicit constraint.").with_code("7060"),
    /* 231 */ msg("").with_shape(ErrorShape::Prebuilt),
};
// clang-format on

}  // namespace

// Returns a reference into the constant table, so nothing is copied and the result stays valid for
// the whole run. Look at the row's shape before using its texts: kind 231 has an empty message
// because its record brings a ready diagnostic, and kind 205 has two helps of which the record's
// flag selects one.
const ParseErrorEntry& parse_error_entry(ParseErrorKind kind) {
  // The cast gives an unsigned index, so a single upper bound is enough. The check covers the
  // range only, not whether the row was written: if the kind count grew without a new row, the
  // array would be padded with a default one, with an empty message and the Plain shape, and the
  // lookup would still pass. The opposite mistake, more rows than kinds, fails to compile.
  ZEQ_ASSERT(uint8_t(kind) < kParseErrorKindCount, "not a parse error kind");
  // The index is the kind's raw number, so kind 23 yields "Unexpected end of file". The numbers in
  // the comments beside the rows are not checked by anything; inserting a row in the middle moves
  // the later ones up by one, and the enumerators have to move with them.
  return kCatalogue[uint8_t(kind)];
}

// Counts marks by the same test that substitute_placeholders uses, an opening brace directly
// followed by a closing one, so the two must change together. The result describes the text alone
// and may differ from the count a row declares: the help of kind 216 contains one mark but
// declares no arguments. An empty text gives 0.
uint32_t count_placeholders(std::string_view text) {
  uint32_t n = 0;
  // Comparing i + 1 with the size keeps the look-ahead at text[i + 1] in range and also handles an
  // empty text. Writing the bound as size() - 1 would wrap around to a huge value there, since the
  // size is unsigned.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    // Both characters must be adjacent, so braces that belong to quoted code are not counted. In
    // the help of kind 117, `export { {} }`, the first brace is followed by a space and is
    // skipped, the inner pair counts, and the result is 1.
    if (text[i] == '{' && text[i + 1] == '}') {
      ++n;
      // Together with the loop's own increment this moves two characters on, past the closing
      // brace. That brace could not start another mark, so the count would be the same without the
      // skip; it just mirrors how substitution consumes a mark.
      ++i;
    }
  }
  return n;
}

// Works in one pass from left to right and appends, so whatever `out` already holds is kept and a
// caller can build a longer text piece by piece. With the arguments `)` and `]`, "Expected `{}`
// but found `{}`" becomes "Expected `)` but found `]`". Arguments beyond the number of marks are
// ignored. Neither `text` nor an argument may view the contents of `out`, because growing the
// string can move its storage and leave the view dangling.
void substitute_placeholders(std::string& out, std::string_view text, const ArenaStr* args, uint32_t arg_count) {
  // Index of the argument for the next mark. It moves only when a mark is replaced, so it also
  // equals the number of replacements made so far.
  uint32_t next = 0;
  size_t i = 0;
  // Each pass consumes one or two characters, so the loop ends for any input, and an empty text
  // appends nothing.
  while (i < text.size()) {
    // The order of the tests matters: the size check must come before text[i + 1] is read, or a
    // text ending in an opening brace would be read past its end. The last test keeps surplus
    // marks literal, which is how "Add a function body (`{}`)." keeps its braces when no arguments
    // are given. It also means `args` is not touched when arg_count is 0. For kind 24 with `>` and
    // `gt`, the outer braces fail the adjacency test and the result offers `{'>'}` or `&gt;`.
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}' && next < arg_count) {
      // The argument goes straight to the output and is not scanned again. A source token that
      // itself contains `{}` therefore appears as written and cannot take the place of a later
      // argument.
      out.append(args[next].view());
      ++next;
      // Steps over both braces. Moving by one would leave the closing brace to be copied after the
      // argument, turning `)` into `)}` in the message.
      i += 2;
      continue;
    }
    // Copies a single byte, which covers ordinary text, lone braces and marks left without an
    // argument. For such a mark the opening brace is copied here and the closing one on the next
    // pass. Multi-byte UTF-8 characters come through intact, because their bytes never equal an
    // ASCII brace.
    out.push_back(text[i]);
    ++i;
  }
}

// Chooses the code for the message "{} name cannot be '{}'", whose row has the CodeByName shape.
// `what` is the text that fills the first mark, so the strings tested below are also words shown
// to the user: rewording one where the error is raised, without changing it here, would silently
// select the fallback code. The result points to a literal and must not be freed.
const char* reserved_type_name_code(std::string_view what) {
  // The comparison is exact, including case and inner spaces: "Enum" matches but "enum" does not.
  // The tested strings differ from each other, so their order has no effect.
  if (what == "Enum") return "2431";
  if (what == "Interface") return "2427";
  if (what == "Type alias") return "2457";
  if (what == "Type parameter") return "2368";
  // Fallback for any text not matched above, including an empty one. "Class", for example, ends up
  // here. A new kind of named thing needs its own test before this line, or it will be reported
  // with this code.
  return "2414";
}

}  // namespace zeq

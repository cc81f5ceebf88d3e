/*
 * Checks the exact text the code printer emits for classes, patterns, imports, exports and JSX,
 * comparing whole strings so that one changed space or semicolon fails a test. A test builds a
 * syntax tree by hand in its TreeBuilder's arena, wraps it in a program and passes it to print,
 * which sets up a printer, applies the options and returns the generated code. The nodes live in
 * that arena, so the builder must outlive the printing. The last two tests bypass print, because
 * they attach a symbol table or a private name table to the printer before generate consumes it.
 */
#include <gtest/gtest.h>

#include <string>

#include "codegen/printer.h"
#include "codegen/tree_builder.h"

namespace zeq {
namespace {

using test::TreeBuilder;

// Makes a new printer for each call, so no output or option carries over from an earlier print.
// Options have to be applied before generate, which takes the printer by move. The program comes
// in by const reference, which lets a test print one tree under several option sets.
std::string print(const Program& program, PrintOptions options = {}) {
  CodePrinter p = new_code_printer();
  apply_options(p, std::move(options));
  return generate(std::move(p), program).code;
}

// Allocates a class node and returns a mutable pointer, so a test can still set fields such as
// super_class before printing. The form is stored in the node only; the caller must also wrap the
// pointer in the matching Statement or Expression kind.
Class* make_class(TreeBuilder& t, std::string_view id, std::initializer_list<ClassElement> members,
                  ClassForm form = ClassForm::ClassDeclaration) {
  Class c{.decorators = ArenaVec<Decorator>(t.arena), .implements = ArenaVec<TSClassImplements>(t.arena),
          .body = new_node(t.arena, ClassBody{.body = t.list(members)}), .form = form};
  // An empty id leaves c.id unset, which is how the tree expresses an anonymous class.
  if (!id.empty()) c.id = t.binding_id(id);
  return new_node(t.arena, c);
}

TEST(PrinterClasses, Forms) {
  TreeBuilder t;
  Class* a = make_class(t, "A", {});
  a->super_class = t.ident("B");
  EXPECT_EQ(print(t.program({Statement(Statement::ClassDeclaration, a)})), "class A extends B {}\n");
  // To the right of an assignment the class keyword does not begin the statement, so no
  // parentheses are needed.
  Class* anon = make_class(t, "", {}, ClassForm::ClassExpression);
  EXPECT_EQ(print(t.program({t.expr_stmt(t.assign(t.ident("x"), Expression(Expression::ClassExpression, anon)))})),
            "x = class {};\n");
  // Here the class expression is the first thing in the statement. Without parentheses a parser
  // would read it as a class declaration, which needs a name.
  Class* at_start = make_class(t, "", {}, ClassForm::ClassExpression);
  EXPECT_EQ(print(t.program({t.expr_stmt(Expression(Expression::ClassExpression, at_start))})), "(class {});\n");
}

TEST(PrinterClasses, Members) {
  TreeBuilder t;
  // static async *[k]?() {}
  Function* f = t.function("", {}, {}, FunctionForm::FunctionExpression);
  // The async and generator marks belong to the function node, while static, computed and optional
  // belong to the method definition. The printer has to merge both to get the order static, async,
  // star, key, question mark.
  f->async = true;
  f->generator = true;
  // A computed key is an ordinary identifier expression, whereas the fixed keys below are built
  // from id_name nodes.
  MethodDefinition* m = new_node(
      t.arena, MethodDefinition{.form = MethodDefinitionForm::MethodDefinition, .kind = MethodKind::Method,
                                .computed = true, .static_ = true, .decorators = ArenaVec<Decorator>(t.arena),
                                .key = PropertyKey(t.ident("k")), .value = f, .optional = true});
  PropertyDefinition* prop = new_node(
      t.arena, PropertyDefinition{.decorators = ArenaVec<Decorator>(t.arena),
                                  .key = PropertyKey::from(new_node(t.arena, t.id_name("x"))), .value = t.num(1)});
  // The stored name has no hash sign; the printer adds it, so y comes out as #y. With no value
  // set, nothing follows the name but the semicolon.
  PropertyDefinition* priv = new_node(
      t.arena, PropertyDefinition{.decorators = ArenaVec<Decorator>(t.arena),
                                  .key = PropertyKey::from(new_node(t.arena, PrivateIdentifier{.name = t.name("y")}))});
  Function* getter = t.function("", {}, {t.ret(t.num(1))}, FunctionForm::FunctionExpression);
  MethodDefinition* get = new_node(
      t.arena, MethodDefinition{.kind = MethodKind::Get, .decorators = ArenaVec<Decorator>(t.arena),
                                .key = PropertyKey::from(new_node(t.arena, t.id_name("z"))), .value = getter});
  // The list order is the print order. The getter comes last on purpose for the compact check:
  // both fields have a member after them and so keep their semicolons.
  Class* c = make_class(t, "A", {ClassElement::from(m), ClassElement::from(prop), ClassElement::from(priv),
                                 ClassElement::from(get)});
  EXPECT_EQ(print(t.program({Statement(Statement::ClassDeclaration, c)})),
            "class A {\n\tstatic async *[k]?() {}\n\tx = 1;\n\t#y;\n\tget z() {\n\t\treturn 1;\n\t}\n}\n");
  PrintOptions o;
  o.compact_output = true;
  // Compact output keeps a space only where two words would run together, as in static async and
  // get z. The star needs none after async, and the return loses its semicolon because a closing
  // brace follows.
  EXPECT_EQ(print(t.program({Statement(Statement::ClassDeclaration, c)}), o),
            "class A{static async*[k]?(){}x=1;#y;get z(){return 1}}");
}

// Covers destructuring in declarations, where the targets are new bindings. Expected strings here
// have spaces inside the object braces, unlike those for assignment patterns in the next test.
TEST(PrinterPatterns, BindingPatterns) {
  TreeBuilder t;
  // const { a: a, b: c, ...r } = o;
  ArenaVec<BindingProperty> props(t.arena);
  // No shorthand flag is set. Key a with binding a prints as a alone, while key b with binding c
  // needs the full b: c.
  props.push(BindingProperty{.key = PropertyKey::from(new_node(t.arena, t.id_name("a"))), .value = t.binding("a")});
  props.push(BindingProperty{.key = PropertyKey::from(new_node(t.arena, t.id_name("b"))), .value = t.binding("c")});
  // A default wraps the binding in an AssignmentPattern, so the comparison with the key has to
  // look at its left side. Key d and left d give d = 1 rather than d: d = 1.
  AssignmentPattern* dflt = new_node(t.arena, AssignmentPattern{.left = t.binding("d"), .right = t.num(1)});
  props.push(BindingProperty{.key = PropertyKey::from(new_node(t.arena, t.id_name("d"))),
                             .value = BindingPattern::from(dflt)});
  // The rest element sits in its own field rather than in the property list, so it comes out last,
  // as the language demands.
  BindingRestElement* rest = new_node(t.arena, BindingRestElement{.argument = t.binding("r")});
  ObjectPattern* op = new_node(t.arena, ObjectPattern{.properties = props, .rest = rest});
  ArenaVec<VariableDeclarator> d(t.arena);
  d.push(VariableDeclarator{.id = BindingPattern::from(op), .init = t.ident("o")});
  Statement decl = new_slot<Statement>(t.arena, VariableDeclaration{.kind = VariableKind::Const, .declarations = d});
  EXPECT_EQ(print(t.program({decl})), "const { a, b: c, d = 1, ...r } = o;\n");

  // let [ ...r] = x;  let [a, , b] = x;  let [a, ,] = x;
  auto array_decl = [&](std::initializer_list<BindingPattern> elements, bool with_rest) {
    // A default-constructed BindingPattern in the elements stands for a hole.
    ArrayPattern* ap = new_node(t.arena, ArrayPattern{.elements = t.list(elements)});
    if (with_rest) ap->rest = new_node(t.arena, BindingRestElement{.argument = t.binding("r")});
    ArenaVec<VariableDeclarator> v(t.arena);
    v.push(VariableDeclarator{.id = BindingPattern::from(ap), .init = t.ident("x")});
    return new_slot<Statement>(t.arena, VariableDeclaration{.kind = VariableKind::Let, .declarations = v});
  };
  // With no elements before it, the rest of a binding array is printed with a space after the
  // bracket. The assignment form in the next test has no such space.
  EXPECT_EQ(print(t.program({array_decl({}, true)})), "let [ ...r] = x;\n");
  EXPECT_EQ(print(t.program({array_decl({t.binding("a"), BindingPattern(), t.binding("b")}, false)})),
            "let [a, , b] = x;\n");
  // JavaScript ignores one trailing comma, so [a, ] would have a single element. A hole at the end
  // therefore needs a second comma: the first closes a, the second closes the hole.
  EXPECT_EQ(print(t.program({array_decl({t.binding("a"), BindingPattern()}, false)})), "let [a, ,] = x;\n");
  EXPECT_EQ(print(t.program({array_decl({t.binding("a")}, true)})), "let [a, ...r] = x;\n");
}

// Covers destructuring into existing targets. An object pattern that begins a statement must be
// wrapped in parentheses, since its brace would otherwise open a block; an array pattern needs
// none.
TEST(PrinterPatterns, AssignmentPatterns) {
  TreeBuilder t;
  // ({a, b: c, ...d} = x);
  ArenaVec<AssignmentProperty> props(t.arena);
  // Unlike binding properties, the short and the keyed form are separate node types here, so the
  // tree states which one is meant.
  props.push(new_slot<AssignmentProperty>(t.arena, ShorthandAssignmentProperty{.binding = t.ident_ref("a")}));
  // The converted target is dereferenced without a test, so the expression handed in must be one
  // that can be assigned to, such as an identifier.
  props.push(new_slot<AssignmentProperty>(
      t.arena, KeyedAssignmentProperty{.name = PropertyKey::from(new_node(t.arena, t.id_name("b"))),
                                       .binding = AssignmentElement(*simple_target_from_expression(t.ident("c")))}));
  AssignmentRestElement* rest =
      new_node(t.arena, AssignmentRestElement{.target = AssignmentTarget(*simple_target_from_expression(t.ident("d")))});
  ObjectAssignmentPattern* oap = new_node(t.arena, ObjectAssignmentPattern{.properties = props, .rest = rest});
  Expression e = t.assign_target(AssignmentTarget::from(oap), t.ident("x"));
  EXPECT_EQ(print(t.program({t.expr_stmt(e)})), "({a, b: c, ...d} = x);\n");
  // [...r] = x;  [,] = x;
  ArrayAssignmentPattern* only_rest = new_node(
      t.arena, ArrayAssignmentPattern{.elements = ArenaVec<AssignmentElement>(t.arena),
                                      .rest = new_node(t.arena, AssignmentRestElement{.target = AssignmentTarget(
                                                                    *simple_target_from_expression(t.ident("r")))})});
  EXPECT_EQ(print(t.program({t.expr_stmt(t.assign_target(AssignmentTarget::from(only_rest), t.ident("x")))})),
            "[...r] = x;\n");
  // One empty element is a hole and needs its comma: [,] has length one, while [] would have
  // length zero.
  ArrayAssignmentPattern* hole = new_node(t.arena, ArrayAssignmentPattern{.elements = t.list({AssignmentElement()})});
  EXPECT_EQ(print(t.program({t.expr_stmt(t.assign_target(AssignmentTarget::from(hole), t.ident("x")))})),
            "[,] = x;\n");
}

TEST(PrinterModules, Imports) {
  TreeBuilder t;
  // The flag has_list separates a missing specifier list from an empty one. The first is a plain
  // import "m", the second prints as import {} from "m".
  auto import_decl = [&](std::initializer_list<ImportClauseItem> items, bool has_list) {
    ImportDeclaration d{.source = t.string_lit("m")};
    if (has_list) d.specifiers = t.list(items);
    return Statement::from(new_node(t.arena, d));
  };
  ImportClauseItem def = new_slot<ImportClauseItem>(t.arena, ImportDefaultSpecifier{.local = t.binding_id("a")});
  ImportClauseItem bc = new_slot<ImportClauseItem>(
      t.arena, ImportSpecifier{.imported = ModuleExportName::of(t.id_name("b")), .local = t.binding_id("c")});
  // The type mark is set on this one specifier, so the word type appears inside the braces and the
  // rest of the import stays a value import. Equal imported and local names are written once,
  // without as.
  ImportClauseItem d = new_slot<ImportClauseItem>(
      t.arena, ImportSpecifier{.import_kind = ValueOrType::Type, .imported = ModuleExportName::of(t.id_name("d")),
                               .local = t.binding_id("d")});
  // The default specifier goes before the braces and the named ones are gathered inside them,
  // though all three share one list.
  EXPECT_EQ(print(t.program({import_decl({def, bc, d}, true)})), "import a, { b as c, type d } from \"m\";\n");
  ImportClauseItem ns = new_slot<ImportClauseItem>(t.arena, ImportNamespaceSpecifier{.local = t.binding_id("ns")});
  EXPECT_EQ(print(t.program({import_decl({ns}, true)})), "import * as ns from \"m\";\n");
  EXPECT_EQ(print(t.program({import_decl({}, false)})), "import \"m\";\n");
  EXPECT_EQ(print(t.program({import_decl({}, true)})), "import {} from \"m\";\n");
  // A string name whose text equals the local name means the same as the plain identifier, so the
  // quotes and the as part are both dropped.
  ImportClauseItem str = new_slot<ImportClauseItem>(
      t.arena, ImportSpecifier{.imported = ModuleExportName::of(t.string_lit("a")), .local = t.binding_id("a")});
  EXPECT_EQ(print(t.program({import_decl({str}, true)})), "import { a } from \"m\";\n");
  // The default import the rewrite adds.
  EXPECT_EQ(print(t.program({import_decl({def}, true)})), "import a from \"m\";\n");
}

TEST(PrinterModules, Exports) {
  TreeBuilder t;
  auto specifier = [&](ModuleExportName local, ModuleExportName exported) {
    return ExportSpecifier{.local = local, .exported = exported};
  };
  auto list_decl = [&](std::initializer_list<ExportSpecifier> specs) {
    return new_slot<Statement>(t.arena, ExportListDeclaration{.specifiers = t.list(specs)});
  };
  // Local and exported names are compared by text even though they are different node types, an
  // identifier reference and an identifier name.
  EXPECT_EQ(print(t.program({list_decl({specifier(ModuleExportName::of(t.ident_ref("a")),
                                             ModuleExportName::of(t.id_name("a")))})})),
            "export { a };\n");
  EXPECT_EQ(print(t.program({list_decl({specifier(ModuleExportName::of(t.ident_ref("a")),
                                             ModuleExportName::of(t.string_lit("b")))})})),
            "export { a as \"b\" };\n");
  // An empty list still prints, because export {} is what makes a file a module.
  EXPECT_EQ(print(t.program({list_decl({})})), "export {};\n");
  // export default function() {}
  Function* f = t.function("", {}, {});
  // A default export may be a function declaration without a name. It ends at its brace, so no
  // semicolon follows.
  Statement def = new_slot<Statement>(
      t.arena, ExportDefaultDeclaration{.declaration = ExportDefaultValue(ExportDefaultValue::FunctionDeclaration, f)});
  EXPECT_EQ(print(t.program({def})), "export default function() {}\n");
  // export default (function() {});
  Statement def_expr = new_slot<Statement>(
      t.arena, ExportDefaultDeclaration{.declaration = ExportDefaultValue(t.function_expr("", {}))});
  EXPECT_EQ(print(t.program({def_expr})), "export default (function() {});\n");
  Statement def_num = new_slot<Statement>(t.arena, ExportDefaultDeclaration{.declaration = ExportDefaultValue(t.num(1))});
  EXPECT_EQ(print(t.program({def_num})), "export default 1;\n");
  // export * from "m";  export * as ns from "m";
  Statement all = new_slot<Statement>(t.arena, ExportAllDeclaration{.source = t.string_lit("m")});
  EXPECT_EQ(print(t.program({all})), "export * from \"m\";\n");
  Statement all_as = new_slot<Statement>(
      t.arena, ExportAllDeclaration{.exported = ModuleExportName::of(t.id_name("ns")), .source = t.string_lit("m")});
  EXPECT_EQ(print(t.program({all_as})), "export * as ns from \"m\";\n");
  PrintOptions o;
  o.compact_output = true;
  // Neither the star nor the quote can merge with a word, so compact output drops the spaces
  // around both.
  EXPECT_EQ(print(t.program({all}), o), "export*from\"m\";");
  // export const a = 1;
  ArenaVec<VariableDeclarator> d(t.arena);
  d.push(VariableDeclarator{.id = t.binding("a"), .init = t.num(1)});
  VariableDeclaration* v = new_node(t.arena, VariableDeclaration{.kind = VariableKind::Const, .declarations = d});
  // The wrapper adds only the export keyword; the wrapped variable declaration brings its own
  // semicolon.
  Statement ex = new_slot<Statement>(t.arena, ExportedDeclaration{.declaration = Declaration::from(v)});
  EXPECT_EQ(print(t.program({ex})), "export const a = 1;\n");
}

// Covers elements, attributes, text, fragments and namespaced names. Each tree is printed as an
// expression statement, hence the semicolon at the end of the expected strings.
TEST(PrinterJsx, Elements) {
  TreeBuilder t;
  auto jsx_id = [&](std::string_view n) { return JSXIdentifier{.name = arena_copy_str(t.arena, n)}; };
  // Whether the tag closes itself is told by closing_element: left unset, the opening tag ends in
  // a slash. Otherwise both tags share one name node.
  auto element = [&](JSXElementName name, std::initializer_list<JSXAttributeOrSpread> attrs,
                     std::initializer_list<JSXChild> children, bool self_closing) {
    JSXOpeningElement* open = new_node(t.arena, JSXOpeningElement{.name = name, .attributes = t.list(attrs)});
    JSXElement e{.opening_element = open, .children = t.list(children)};
    if (!self_closing) e.closing_element = new_node(t.arena, JSXClosingElement{.name = name});
    return new_node(t.arena, e);
  };
  // JSX attribute strings have no backslash escapes, so the printer must pick a quote that the
  // value does not contain. A value with double quotes gets single ones, and it's gets double
  // ones.
  auto attr = [&](std::string_view n, std::string_view v) {
    JSXAttributeName name = JSXAttributeName::from(new_node(t.arena, jsx_id(n)));
    JSXAttributeValue value = JSXAttributeValue::from(new_node(t.arena, t.string_lit(v)));
    return JSXAttributeOrSpread::from(new_node(t.arena, JSXAttribute{.name = name, .value = value}));
  };
  JSXElementName a = JSXElementName::from(new_node(t.arena, jsx_id("a")));
  auto print_expr = [&](Expression e) { return print(t.program({t.expr_stmt(e)})); };
  EXPECT_EQ(print_expr(Expression::from(element(a, {attr("title", "say \"hi\"")}, {}, true))),
            "<a title='say \"hi\"' />;\n");
  EXPECT_EQ(print_expr(Expression::from(element(a, {attr("title", "it's")}, {}, true))), "<a title=\"it's\" />;\n");
  JSXAttributeOrSpread spread =
      JSXAttributeOrSpread::from(new_node(t.arena, JSXSpreadAttribute{.argument = t.ident("p")}));
  EXPECT_EQ(print_expr(Expression::from(element(a, {spread}, {}, true))), "<a {...p} />;\n");
  // Line breaks inside JSX text are content, so the value is written as it stands, with no
  // indentation added.
  JSXChild text = JSXChild::from(new_node(t.arena, JSXText{.value = ArenaStr("\n  hi\n")}));
  JSXElementName div = JSXElementName::from(new_node(t.arena, jsx_id("div")));
  EXPECT_EQ(print_expr(Expression::from(element(div, {}, {text}, false))), "<div>\n  hi\n</div>;\n");
  JSXFragment* frag = new_node(t.arena, JSXFragment{.children = ArenaVec<JSXChild>(t.arena)});
  EXPECT_EQ(print_expr(Expression::from(frag)), "<></>;\n");
  // <ns:tag ns:attr="1" />
  JSXNamespacedName* nsname = new_node(t.arena, JSXNamespacedName{.namespace_ = jsx_id("ns"), .name = jsx_id("tag")});
  JSXNamespacedName* nsattr = new_node(t.arena, JSXNamespacedName{.namespace_ = jsx_id("ns"), .name = jsx_id("attr")});
  JSXAttributeOrSpread nsa = JSXAttributeOrSpread::from(new_node(
      t.arena, JSXAttribute{.name = JSXAttributeName::from(nsattr),
                            .value = JSXAttributeValue::from(new_node(t.arena, t.string_lit("1")))}));
  EXPECT_EQ(print_expr(Expression::from(element(JSXElementName::from(nsname), {nsa}, {}, true))),
            "<ns:tag ns:attr=\"1\" />;\n");
}

}  // namespace
}  // namespace zeq

#include "semantic/scoping.h"

namespace zeq {
namespace {

// When the printer has a symbol table, names come from the symbols and not from the tree. A
// binding leads to its name through symbol_id, a use through reference_id and the symbol recorded
// for that reference.
TEST(PrinterScoping, SymbolNamesReplaceTreeNames) {
  TreeBuilder t;
  Scoping scoping;
  // The order matters: the symbol needs the scope's id, and the reference needs the ids of both.
  ScopeId scope = add_scope(scoping, ScopeId::none(), NodeId::from_index(0), ScopeFlags::Top);
  SymbolId symbol = create_symbol(scoping, {}, make_name("renamed"), SymbolFlags::BlockScopedVariable, scope,
                                  NodeId::from_index(0));
  ReferenceId reference = create_reference(scoping, NodeId::from_index(0), scope, symbol, ReferenceFlags::Read);
  // let a = 1; x = { a };
  Statement decl = t.var(VariableKind::Let, "a", t.num(1));
  decl.as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id = symbol;
  Expression use = t.ident("a");
  use.as<IdentifierReference>()->reference_id = reference;
  ObjectLiteralElement prop = t.prop("a", use);
  // Marked as shorthand although the value gets renamed. Printing just renamed would change the
  // property's name, so the printer must fall back to a: renamed.
  prop.as<Property>()->shorthand = true;
  Statement obj = t.expr_stmt(t.assign(t.ident("x"), t.object({prop})));
  CodePrinter p = new_code_printer();
  // The printer holds a bare pointer, so the table must live until generate returns.
  p.scoping = &scoping;
  // The identifier x was given no reference id, so it keeps its name from the tree.
  EXPECT_EQ(generate(std::move(p), t.program({decl, obj})).code, "let renamed = 1;\nx = { a: renamed };\n");
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

// A private name table replaces the names of private members while printing, and a name it lacks
// stays as written.
TEST(PrinterPrivateNames, TableReplacesNamesOfTheInnermostClass) {
  TreeBuilder t;
  auto private_field = [&](std::string_view n) {
    return ClassElement::from(new_node(
        t.arena, PropertyDefinition{.decorators = ArenaVec<Decorator>(t.arena),
                                    .key = PropertyKey::from(new_node(t.arena, PrivateIdentifier{.name = t.name(n)}))}));
  };
  Class c{.decorators = ArenaVec<Decorator>(t.arena), .id = t.binding_id("A"),
          .implements = ArenaVec<TSClassImplements>(t.arena),
          .body = new_node(t.arena, ClassBody{.body = t.list({private_field("x"), private_field("y")})})};
  PrivateNameTable table;
  // One map is pushed for the one class in the program. Keys and values carry no hash sign: x maps
  // to a, so #x prints as #a, while y has no entry and stays #y.
  table.emplace_back(PrivateNameMap{{"x", "a"}});
  CodePrinter p = new_code_printer();
  p.private_names = &table;
  EXPECT_EQ(generate(std::move(p), t.program({Statement(Statement::ClassDeclaration, new_node(t.arena, c))})).code,
            "class A {\n\t#a;\n\t#y;\n}\n");
}

}  // namespace
}  // namespace zeq

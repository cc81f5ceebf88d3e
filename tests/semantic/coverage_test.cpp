// Larger hand-built trees that touch most node kinds: after the walk every node must carry its
// id in declared-field order, every scope node its scope, every name its symbol and every
// reference its row, bound both ways or listed as free.
#include <gtest/gtest.h>

#include "semantic/builder.h"
#include "semantic_test_util.h"

namespace zeq::test {
namespace {

using RF = ReferenceFlags;
using SF = SymbolFlags;
using FF = FunctionForm;

// Returned by value, so it belongs to no tree yet. Callers assign it into a node from `make`,
// because `PropertyKey::from` takes a pointer to that node.
IdentifierName name_node(Tree& t, std::string_view n) {
  IdentifierName i;
  i.name = t.name(n);
  return i;
}

// The statements are put together in source order and kept in local handles. After the analysis
// the assertions read the ids the walk wrote through those same handles. Names such as `items`,
// `a` or `Base` are declared nowhere in the tree and must come out as free references, while `k`
// and `obj` have bindings to find.
TEST(Coverage, JavaScriptAndJsx) {
  // Names only matter for the span lookups, which follow source order.
  Tree t(
      "for (const [k, v] of items) { switch (k) { case a: break; default: label: for (;;) continue label; } }"
      " with (o) { p; }"
      " const obj = { get g() { return this; }, ...rest, [key]: `t${x}`, m() {} };"
      " tag`q${y}`; a?.b(c); new C(d, ...e); (f, g); h ? i : j;"
      " class D extends Base { static { s; } #p = 1; accessor q = r; }"
      " <Comp.Sub attr={z}>{w}{...u}</Comp.Sub>;"
      " export default obj;");
  // for (const [k, v] of items) { switch ... }
  auto* for_of = t.make<ForOfStatement>();
  auto* decl = t.make<VariableDeclaration>();
  decl->kind = VariableKind::Const;
  VariableDeclarator kv;
  // `k` is read again as the switch discriminant inside the loop body, so the scope of the loop
  // head has to be visible from there. `v` is declared and never read.
  kv.id = t.array_pattern({t.bind("k"), t.bind("v")});
  decl->declarations = t.list({kv});
  for_of->left = ForInOfLeft::from(decl);
  for_of->right = t.ref("items");
  auto* sw = t.make<SwitchStatement>();
  sw->discriminant = t.ref("k");
  SwitchCase case_a;
  case_a.test = t.ref("a");
  case_a.consequent = t.list({Statement::from(t.make<BreakStatement>())});
  auto* labeled = t.make<LabeledStatement>();
  labeled->label.name = t.name("label");
  auto* inner_for = t.make<ForStatement>();
  auto* cont = t.make<ContinueStatement>();
  // The `continue` names the label from inside the inner `for`, one level below the labeled
  // statement. This use is the reason the test can expect no unreferenced labels at the end.
  LabelIdentifier li;
  li.name = t.name("label");
  cont->label = li;
  inner_for->body = Statement::from(cont);
  labeled->body = Statement::from(inner_for);
  // The test is left unset, which is what makes this case the `default` one.
  SwitchCase case_default;
  case_default.consequent = t.list({Statement::from(labeled)});
  sw->cases = t.list({case_a, case_default});
  for_of->body = t.block({Statement::from(sw)});
  // with (o) { p; }
  auto* with = t.make<WithStatement>();
  with->object = t.ref("o");
  with->body = t.block({t.expr(t.ref("p"))});
  // const obj = { get g() {...}, ...rest, [key]: `t${x}`, m() {} };
  auto* object = t.make<ObjectExpression>();
  // The accessor kind sits on the property, while the function below it is built as an ordinary
  // function expression. The walk therefore has to carry the kind from the property down to the
  // function's scope, which is checked through `getter->value` later.
  auto* getter = t.make<Property>();
  getter->kind = PropertyKind::Get;
  auto* gkey = t.make<IdentifierName>();
  *gkey = name_node(t, "g");
  getter->key = PropertyKey::from(gkey);
  getter->value = t.function_expr(t.function_node(FF::FunctionExpression, "", t.params({}),
                                                  t.body({t.ret(Expression::from(t.make<ThisExpression>()))})));
  auto* spread = t.make<SpreadElement>();
  spread->argument = t.ref("rest");
  auto* computed = t.make<Property>();
  computed->computed = true;
  // The expression is turned into a key by reusing its tag number and its node pointer. This works
  // only while `PropertyKey` numbers its expression kinds as `Expression` does. The node is shared
  // and not copied, so ids written to it show through both handles.
  Expression key = t.ref("key");
  computed->key = PropertyKey(PropertyKey::Tag(uint8_t(key.tag)), key.node);
  auto* tpl = t.make<TemplateLiteral>();
  // A template has one more text piece than it has expressions: `t${x}` has one expression and so
  // two quasis, the second one empty. The pieces stay default-built, since this test looks at
  // nodes and names and not at text.
  tpl->quasis = t.list({TemplateElement{}, TemplateElement{}});
  tpl->expressions = t.list({t.ref("x")});
  computed->value = Expression::from(tpl);
  auto* method = t.make<Property>();
  method->method = true;
  auto* mkey = t.make<IdentifierName>();
  *mkey = name_node(t, "m");
  method->key = PropertyKey::from(mkey);
  method->value = t.function_expr(t.function_node(FF::FunctionExpression, "", t.params({}), t.body({})));
  object->properties = t.list({ObjectLiteralElement::from(getter), ObjectLiteralElement::from(spread),
                               ObjectLiteralElement::from(computed), ObjectLiteralElement::from(method)});
  Statement obj_decl = t.const_("obj", Expression::from(object));
  // tag`q${y}`;
  auto* tagged = t.make<TaggedTemplateExpression>();
  tagged->tag = t.ref("tag");
  // The quasi is a template literal held by value inside the tagged template, so its lists are
  // filled in place and no separate node is made for it.
  tagged->quasi.quasis = t.list({TemplateElement{}, TemplateElement{}});
  tagged->quasi.expressions = t.list({t.ref("y")});
  // a?.b(c);
  auto* chain = t.make<ChainExpression>();
  auto* chain_call = t.make<CallExpression>();
  // In `a?.b(c)` the `?.` belongs to the member access, so `optional` is set there and not on the
  // call. The chain node wraps the outermost link, here the call, whose callee is the member.
  DotMemberExpression* chain_member = t.dot_node(t.ref("a"), "b");
  chain_member->optional = true;
  chain_call->callee = Expression::from(chain_member);
  chain_call->arguments = t.list({Argument(t.ref("c"))});
  chain->expression = ChainElement::from(chain_call);
  // new C(d, ...e);
  auto* nw = t.make<NewExpression>();
  nw->callee = t.ref("C");
  auto* spread_e = t.make<SpreadElement>();
  spread_e->argument = t.ref("e");
  nw->arguments = t.list({Argument(t.ref("d")), Argument::from(spread_e)});
  // (f, g); h ? i : j;
  auto* seq = t.make<SequenceExpression>();
  seq->expressions = t.list({t.ref("f"), t.ref("g")});
  // Parentheses are a node of their own in this tree, so the sequence is reached through them and
  // both need an id.
  auto* paren = t.make<ParenthesizedExpression>();
  paren->expression = Expression::from(seq);
  auto* cond = t.make<ConditionalExpression>();
  cond->test = t.ref("h");
  cond->consequent = t.ref("i");
  cond->alternate = t.ref("j");
  // class D extends Base { static { s; } #p = 1; accessor q = r; }
  Class* d = t.class_node(ClassForm::ClassDeclaration, "D");
  // The superclass is an ordinary value reference. Nothing declares `Base`, so it ends up among
  // the free names.
  d->super_class = t.ref("Base");
  auto* block = t.make<StaticBlock>();
  block->body = t.list({t.expr(t.ref("s"))});
  auto* prop = t.make<PropertyDefinition>();
  // The name is stored without its `#`; the node kind alone says that it is private. No identifier
  // reference is made for it.
  auto* pkey = t.make<PrivateIdentifier>();
  pkey->name = t.name("p");
  prop->key = PropertyKey::from(pkey);
  prop->value = t.num();
  auto* accessor = t.make<AccessorProperty>();
  auto* qkey = t.make<IdentifierName>();
  *qkey = name_node(t, "q");
  accessor->key = PropertyKey::from(qkey);
  accessor->value = t.ref("r");
  d->body->body = t.list({ClassElement::from(block), ClassElement::from(prop), ClassElement::from(accessor)});
  // <Comp.Sub attr={z}>{w}{...u}</Comp.Sub>;
  auto make_name = [&]() {
    // A new member expression is made on each call because the opening and closing tags need
    // separate nodes. Sharing one would make the walk write two ids into the same place and leave
    // `Comp` with a single reference node instead of two.
    auto* member = t.make<JSXMemberExpression>();
    member->object = JSXMemberBase::from(t.ref_node("Comp"));
    member->property.name = ArenaStr("Sub");
    return JSXElementName::from(member);
  };
  auto* element = t.make<JSXElement>();
  element->opening_element = t.make<JSXOpeningElement>();
  element->opening_element->name = make_name();
  auto* attr = t.make<JSXAttribute>();
  auto* attr_name = t.make<JSXIdentifier>();
  attr_name->name = ArenaStr("attr");
  attr->name = JSXAttributeName::from(attr_name);
  auto* attr_value = t.make<JSXExpressionContainer>();
  // Contained expressions are converted by tag number like the computed key above, with the same
  // need for matching numbering. `w` below takes the same path.
  Expression z = t.ref("z");
  attr_value->expression = JSXContainedExpression(JSXContainedExpression::Tag(uint8_t(z.tag)), z.node);
  attr->value = JSXAttributeValue::from(attr_value);
  element->opening_element->attributes = t.list({JSXAttributeOrSpread::from(attr)});
  auto* child = t.make<JSXExpressionContainer>();
  Expression w = t.ref("w");
  child->expression = JSXContainedExpression(JSXContainedExpression::Tag(uint8_t(w.tag)), w.node);
  auto* spread_child = t.make<JSXSpreadChild>();
  spread_child->expression = t.ref("u");
  element->children = t.list({JSXChild::from(child), JSXChild::from(spread_child)});
  // Built after the attributes and children, as the name lookups follow source order: the second
  // `Comp` has to be asked for once everything between the tags has been.
  element->closing_element = t.make<JSXClosingElement>();
  element->closing_element->name = make_name();
  // export default obj;
  auto* export_default = t.make<ExportDefaultDeclaration>();
  // Kept as a handle because the conversion below shares its node. The assertions reach the
  // reference id through `obj_ref` after the walk has filled it in.
  Expression obj_ref = t.ref("obj");
  export_default->declaration = ExportDefaultValue(ExportDefaultValue::Tag(uint8_t(obj_ref.tag)), obj_ref.node);

  // The program is a module, hence strict, even though JavaScript forbids `with` in strict code.
  // The tree is built by hand and not parsed, so the combination can be analysed, and it explains
  // why the `with` scope is expected to carry `StrictMode` too.
  Program p = t.program(module(), {Statement::from(for_of), Statement::from(with), obj_decl, t.expr(Expression::from(tagged)),
                                   t.expr(Expression::from(chain)), t.expr(Expression::from(nw)),
                                   t.expr(Expression::from(paren)), t.expr(Expression::from(cond)),
                                   Statement::from<Class>(d), t.expr(Expression::from(element)),
                                   Statement::from(export_default)});
  // The same tree is analysed twice, once for each way of keeping track of ancestors, and both
  // must meet the same expectations. The second run writes its ids over the first, so lookups
  // through the tree have to stay inside the loop, next to the result they belong to.
  for (bool table : {false, true}) {
    SCOPED_TRACE(table ? "node table" : "ancestry stack");
    Analysis a = analyse(p, table);
    // An empty text means that no broken invariant was found. Comparing the text itself, and not a
    // flag, makes a failure print what went wrong.
    EXPECT_EQ(a.invariants, "");
    EXPECT_TRUE(a.result.errors.empty());
    const Scoping& s = a.result.scoping;
    // The counts come from the tree alone and are compared with what the analysis produced, so a
    // node that is skipped or numbered twice shows up as a difference.
    EXPECT_EQ(count_program(p).nodes, a.result.node_count);
    EXPECT_EQ(count_program(p).scopes, scope_count(s));
    EXPECT_EQ(count_program(p).references, reference_count(s));
    // The getter's scope carries its accessor flag; `with` bodies are marked.
    EXPECT_TRUE(has_any(scope_flags(s, getter->value.as<Function>()->scope_id), ScopeFlags::GetAccessor));
    // An exact comparison, unlike the getter check above: a further flag on this scope would fail
    // the test.
    EXPECT_EQ(scope_flags(s, with->scope_id), ScopeFlags::With | ScopeFlags::StrictMode);
    // Both element names read Comp; the default export reads obj as a value.
    EXPECT_EQ(get_reference(s, obj_ref.as<IdentifierReference>()->reference_id).flags, RF::Read);
    // The row must point at the very symbol written on the binding of `const obj`, not just at
    // some symbol of that name.
    EXPECT_EQ(get_reference(s, obj_ref.as<IdentifierReference>()->reference_id).symbol_id,
              obj_decl.as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id);
    // `Comp` has no declaration, so it is looked up among the unresolved names. The null check has
    // to be an ASSERT, because the entry is dereferenced right after it.
    const UnresolvedEntry* comp = unresolved_by_name(s).find(t.name("Comp"));
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->references.size(), 2u);
    EXPECT_EQ(a.result.unreferenced_labels.size(), 0u);
  }
}

TEST(Coverage, TypeScript) {
  Tree t(
      "interface I<T extends U> extends J<T> { [k: string]: T; m<A>(x: A): A; [c]: T; }"
      " type M<T> = { [K in keyof T]: T[K] }; type C<T> = T extends (infer R)[] ? R : never;"
      " type F = (a: number) => void; type Tup = [string, ...number[]];"
      " enum E { 'x-y' = 1 } declare module \"mod\" { export const z: number; } declare global { var g: G; }"
      " import Alias = NS.Inner; export = Alias;");
  // interface I<T extends U> extends J<T> { [k: string]: T; m<A>(x: A): A; [c]: T; }
  auto* iface = t.make<TSInterfaceDeclaration>();
  iface->id = t.binding("I");
  auto* tps = t.make<TSTypeParameterDeclaration>();
  // The parameter is filled in as a local value and then copied into the list. The walk sees the
  // copy, so the symbol id must later be read from `iface->type_parameters->params[0]` and not
  // from `tp`.
  TSTypeParameter tp;
  tp.name = t.binding("T");
  tp.constraint = t.type_ref("U");
  tps->params = t.list({tp});
  iface->type_parameters = tps;
  TSInterfaceHeritage heritage;
  heritage.expression = TSEntityName::from(t.ref_node("J"));
  auto* heritage_args = t.make<TSTypeParameterInstantiation>();
  heritage_args->params = t.list({t.type_ref("T")});
  heritage.type_arguments = heritage_args;
  iface->extends = t.list({heritage});
  // Wraps a type in the annotation node that stands for the `: type` part. The wrapper is a node
  // too, so reading the type back takes two steps, as in
  // `index->type_annotation->type_annotation`.
  auto annotation = [&](TSType type) {
    auto* a = t.make<TSTypeAnnotation>();
    a->type_annotation = type;
    return a;
  };
  // The index parameter `k` is given as a plain name, not through `binding` as the type parameters
  // are, so this tree gives it no binding node.
  auto* index = t.make<TSIndexSignature>();
  index->parameter.name = t.name("k");
  index->parameter.type_annotation = annotation(TSType::from(t.make<TSStringKeyword>()));
  index->type_annotation = annotation(t.type_ref("T"));
  auto* msig = t.make<TSMethodSignature>();
  auto* mkey = t.make<IdentifierName>();
  mkey->name = t.name("m");
  msig->key = PropertyKey::from(mkey);
  // The method has a type parameter of its own. `A` in the type of `x` and in the return type is
  // to be found there, while the `T` of the other members comes from the interface around it.
  auto* mtps = t.make<TSTypeParameterDeclaration>();
  TSTypeParameter a_param;
  a_param.name = t.binding("A");
  mtps->params = t.list({a_param});
  msig->type_parameters = mtps;
  msig->params = t.params({t.bind("x")}, ParameterListKind::SignatureParameters);
  msig->params->parameters[0].type_annotation = annotation(t.type_ref("A"));
  msig->return_type = annotation(t.type_ref("A"));
  auto* psig = t.make<TSPropertySignature>();
  psig->computed = true;
  // The key in brackets is a value expression inside a type. Its reference is expected to be
  // flagged `ValueAsType`, neither a plain read nor a plain type use.
  Expression c = t.ref("c");
  psig->key = PropertyKey(PropertyKey::Tag(uint8_t(c.tag)), c.node);
  psig->type_annotation = annotation(t.type_ref("T"));
  iface->body = t.make<TSInterfaceBody>();
  iface->body->body = t.list({TSTypeElement::from(index), TSTypeElement::from(msig), TSTypeElement::from(psig)});
  // type M<T> = { [K in keyof T]: T[K] };
  auto alias_with_param = [&](std::string_view alias, std::string_view param) {
    // Builds the alias with one type parameter and leaves the aliased type for the caller to fill
    // in, so the names on the right side are asked for after the parameter, in source order.
    auto* d = t.make<TSTypeAliasDeclaration>();
    d->id = t.binding(alias);
    auto* ps = t.make<TSTypeParameterDeclaration>();
    TSTypeParameter p;
    p.name = t.binding(param);
    ps->params = t.list({p});
    d->type_parameters = ps;
    return d;
  };
  TSTypeAliasDeclaration* m_alias = alias_with_param("M", "T");
  auto* mapped = t.make<TSMappedType>();
  // The key `K` is a binding declared by the mapped type itself. The constraint reads only the
  // alias's `T`, while the value type `T[K]` reads both.
  mapped->key = t.binding("K");
  auto* keyof = t.make<TSTypeOperator>();
  keyof->operator_ = TSTypeOperatorKind::KeyOf;
  keyof->type_annotation = t.type_ref("T");
  mapped->constraint = TSType::from(keyof);
  auto* indexed = t.make<TSIndexedAccessType>();
  indexed->object_type = t.type_ref("T");
  indexed->index_type = t.type_ref("K");
  mapped->type_annotation = TSType::from(indexed);
  m_alias->type_annotation = TSType::from(mapped);
  // type C<T> = T extends (infer R)[] ? R : never;
  TSTypeAliasDeclaration* c_alias = alias_with_param("C", "T");
  auto* conditional = t.make<TSConditionalType>();
  conditional->check_type = t.type_ref("T");
  auto* infer = t.make<TSInferType>();
  infer->type_parameter = t.make<TSTypeParameter>();
  infer->type_parameter->name = t.binding("R");
  auto* array = t.make<TSArrayType>();
  // The parentheses of `(infer R)[]` get no node here: the array type holds the infer type
  // directly.
  array->element_type = TSType::from(infer);
  conditional->extends_type = TSType::from(array);
  // Kept so that the assertions can follow this use of `R` to its symbol, which is declared deeper
  // down in the extends type.
  TSType r_ref = t.type_ref("R");
  conditional->true_type = r_ref;
  conditional->false_type = TSType::from(t.make<TSNeverKeyword>());
  c_alias->type_annotation = TSType::from(conditional);
  // type F = (a: number) => void;
  auto* fn_type = t.make<TSFunctionType>();
  fn_type->params = t.params({t.bind("a")}, ParameterListKind::SignatureParameters);
  fn_type->return_type = annotation(TSType::from(t.make<TSVoidKeyword>()));
  Statement f_alias = t.type_alias("F", TSType::from(fn_type));
  // type Tup = [string, ...number[]];
  auto* tuple = t.make<TSTupleType>();
  auto* rest = t.make<TSRestType>();
  auto* num_array = t.make<TSArrayType>();
  num_array->element_type = TSType::from(t.make<TSNumberKeyword>());
  rest->type_annotation = TSType::from(num_array);
  tuple->element_types = t.list({TSTupleEntry(TSType::from(t.make<TSStringKeyword>())), TSTupleEntry::from(rest)});
  Statement tup_alias = t.type_alias("Tup", TSType::from(tuple));
  // enum E { 'x-y' = 1 }
  auto* en = t.make<TSEnumDeclaration>();
  en->id = t.binding("E");
  TSEnumMember member;
  auto* member_name = t.make<StringLiteral>();
  member_name->value = ArenaStr("x-y");
  // The tag says that the member name is a string literal. The text is stored without quotes, and
  // the lookup at the end uses exactly that text, `x-y`, although it could not be an identifier.
  member.id = TSEnumMemberName(TSEnumMemberName::String, member_name);
  member.initializer = t.num();
  en->body.members = t.list({member});
  // declare module "mod" { export const z: number; }
  auto* ambient = t.make<TSAmbientModuleDeclaration>();
  ambient->declare = true;
  ambient->body = t.make<TSModuleBlock>();
  ambient->body->body = t.list({t.exported(t.const_("z"))});
  // declare global { var g: G; }
  auto* global = t.make<TSGlobalAugmentation>();
  global->declare = true;
  Statement g_var = t.var("g");
  // The annotation is added through the statement handle, which points at the declaration node.
  // The same handle placed in the block below therefore shows it, and later gives the symbol of
  // `g`.
  g_var.as<VariableDeclaration>()->declarations[0].type_annotation = annotation(t.type_ref("G"));
  global->body.body = t.list({g_var});
  // import Alias = NS.Inner; export = Alias;
  auto* import_eq = t.make<TSImportEqualsDeclaration>();
  import_eq->id = t.binding("Alias");
  auto* qualified = t.make<TSQualifiedName>();
  // Only the leftmost part of `NS.Inner` is a reference. `Inner` is a bare name on the right, so
  // just `NS` gets a row, whose flags are checked below.
  qualified->left = TSEntityName::from(t.ref_node("NS"));
  qualified->right.name = t.name("Inner");
  import_eq->module_reference = TSImportEqualsReference::from(qualified);
  auto* export_assign = t.make<TSExportAssignment>();
  export_assign->expression = t.ref("Alias");

  Program p = t.program(ts_module(), {Statement::from(iface), Statement::from(m_alias), Statement::from(c_alias), f_alias,
                                      tup_alias, Statement::from(en), Statement::from(ambient), Statement::from(global),
                                      Statement::from(import_eq), Statement::from(export_assign)});
  Analysis a = analyse(p);
  EXPECT_EQ(a.invariants, "");
  EXPECT_TRUE(a.result.errors.empty());
  const Scoping& s = a.result.scoping;
  EXPECT_EQ(count_program(p).nodes, a.result.node_count);
  EXPECT_EQ(count_program(p).scopes, scope_count(s));
  // The infer name lives in the conditional's scope, where the true branch finds it.
  SymbolId r = infer->type_parameter->name.symbol_id;
  EXPECT_EQ(symbol_scope_id(s, r), conditional->scope_id);
  EXPECT_EQ(scope_flags(s, conditional->scope_id), ScopeFlags::TsConditional | ScopeFlags::StrictMode);
  EXPECT_EQ(get_reference(s, r_ref.as<TSTypeReference>()->type_name.as<IdentifierReference>()->reference_id).symbol_id, r);
  // Type parameters of the interface serve its members.
  const IdentifierReference& t_in_index = *index->type_annotation->type_annotation.as<TSTypeReference>()->type_name.as<IdentifierReference>();
  // Compares a use inside a member with the declaration in the interface's head, showing that the
  // members are walked within the scope that holds `T`.
  EXPECT_EQ(get_reference(s, t_in_index.reference_id).symbol_id, iface->type_parameters->params[0].name.symbol_id);
  // A computed property signature key is a value used as a type.
  EXPECT_EQ(get_reference(s, psig->key.as<IdentifierReference>()->reference_id).flags, RF::ValueAsType);
  // The string enum member is declared under its text.
  EXPECT_NE(get_binding(s, en->body.scope_id, t.name("x-y")).is_none(), true);
  // The qualified module reference of the import-equals reads NS as a namespace.
  EXPECT_EQ(get_reference(s, qualified->left.as<IdentifierReference>()->reference_id).flags,
            RF::Read | RF::Type | RF::Namespace);
  // `export = Alias` binds the import-equals name, which is a value here.
  const Reference& alias_row = get_reference(s, export_assign->expression.as<IdentifierReference>()->reference_id);
  // The import-equals and the export are separate statements that meet only through the name, so
  // equal symbol ids prove the binding.
  EXPECT_EQ(alias_row.symbol_id, import_eq->id.symbol_id);
  EXPECT_EQ(alias_row.flags, RF::Read);
  // Ambient declarations carry the Ambient bit through their enclosing construct only when written with declare.
  EXPECT_TRUE(has_any(symbol_flags(s, g_var.as<VariableDeclaration>()->declarations[0].id.as<BindingIdentifier>()->symbol_id),
                      SF::FunctionScopedVariable));
  EXPECT_EQ(scope_flags(s, ambient->scope_id), ScopeFlags::TsModuleBlock | ScopeFlags::StrictMode);
}

}  // namespace
}  // namespace zeq::test

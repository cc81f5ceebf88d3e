// Small syntax trees built by hand for the semantic tests. Names take their spans from the
// source text: each name is looked up as the next whole-word occurrence after the previous one,
// so trees are built in source order.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "allocator/arena.h"
#include "ast/ast.h"
#include "ast/visit.h"

namespace zeq::test {

inline bool ident_byte(char c) {
  // Every byte from 0x80 up counts as part of a name, so a multi-byte UTF-8 character is never
  // taken for a word boundary. The cast matters because char may be signed, and such bytes would
  // then compare as negative.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         (static_cast<unsigned char>(c) >= 0x80);
}

// The builders only allocate and link nodes; names get their spans in one pass when program() is
// called. The order in which C++ evaluates nested builder calls therefore doesn't matter, only the
// order of names in the finished tree. Nodes and lists live in the arena, so the Tree must outlive
// whatever was built from it.
struct Tree {
  Arena arena;
  std::string source;
  // End of the last word matched. Each match moves it forward, and assign_spans puts it back to 0.
  size_t cursor = 0;

  explicit Tree(std::string src) : source(std::move(src)) {}

  // Finds the next occurrence of word that isn't part of a longer name. With the source `let ab;
  // a` and the cursor at 0, "a" is first found at 4, rejected because `b` follows, and then
  // accepted at 8, giving the span 8 to 9.
  Span next(std::string_view word) {
    size_t at = cursor;
    for (;;) {
      at = source.find(word, at);
      if (at == std::string::npos) {
        // A missing word marks the test as failed but lets it go on. The cursor stays where it
        // was, so one bad name doesn't stop later ones from being found.
        ADD_FAILURE() << "no occurrence of `" << word << "` after " << cursor << " in: " << source;
        return Span{0, 0};
      }
      bool before_ok = at == 0 || !ident_byte(source[at - 1]);
      bool after_ok = at + word.size() >= source.size() || !ident_byte(source[at + word.size()]);
      if (before_ok && after_ok) break;
      // Steps one byte rather than the whole word, so an occurrence overlapping the rejected one
      // isn't skipped.
      ++at;
    }
    cursor = at + word.size();
    return Span{uint32_t(at), uint32_t(at + word.size())};
  }

  template <typename T>
  T* make() {
    return arena_new<T>(arena);
  }

  template <typename T>
  ArenaVec<T> list(std::initializer_list<T> items) {
    // The items of an initializer list last only for the calling expression, so they are copied
    // into an arena list that lives as long as the tree.
    ArenaVec<T> v(arena);
    for (const T& i : items) v.push(i);
    return v;
  }

  HashedName name(std::string_view text) { return HashedName::make(ArenaStr(text)); }

  // ---------------------------------------------------------------- identifiers
  BindingIdentifier binding(std::string_view text) {
    BindingIdentifier b;
    b.name = name(text);
    return b;
  }
  // For the places that hold an identifier by pointer, such as a pattern. Nodes that embed their
  // name, such as functions and classes, take the value from binding() instead.
  BindingIdentifier* binding_box(std::string_view text) {
    auto* b = make<BindingIdentifier>();
    *b = binding(text);
    return b;
  }
  BindingPattern bind(std::string_view text) { return BindingPattern::from(binding_box(text)); }
  // Returns the bare node because the same kind of reference is wrapped in three ways: as an
  // expression by ref(), as an assignment target by target(), and as a type name by type_ref().
  IdentifierReference* ref_node(std::string_view text) {
    auto* r = make<IdentifierReference>();
    r->name = name(text);
    return r;
  }
  Expression ref(std::string_view text) { return Expression::from(ref_node(text)); }
  // Carries no value. Literals aren't names, so they also consume nothing from the source text
  // when spans are assigned.
  Expression num() { return Expression::from(make<NumericLiteral>()); }
  Expression str(std::string_view value) {
    auto* s = make<StringLiteral>();
    s->value = ArenaStr(value);
    return Expression::from(s);
  }

  // ---------------------------------------------------------------- patterns
  BindingPattern array_pattern(std::initializer_list<BindingPattern> elements) {
    auto* a = make<ArrayPattern>();
    a->elements = list(elements);
    return BindingPattern::from(a);
  }
  // In a declaration or a nested pattern this node stays in the tree. Passed straight to params()
  // it is taken apart again.
  BindingPattern with_default(BindingPattern left, Expression right) {
    auto* a = make<AssignmentPattern>();
    a->left = left;
    a->right = right;
    return BindingPattern::from(a);
  }

  // ---------------------------------------------------------------- statements
  Statement var(VariableKind kind, std::initializer_list<std::pair<BindingPattern, Expression>> declarators) {
    auto* d = make<VariableDeclaration>();
    d->kind = kind;
    d->declarations = ArenaVec<VariableDeclarator>(arena);
    for (auto& [id, init] : declarators) {
      VariableDeclarator v;
      v.id = id;
      v.init = init;
      d->declarations.push(v);
    }
    return Statement::from(d);
  }
  // A default-made Expression stands for a missing initializer, so let("x") builds `let x` and
  // let("x", num()) builds one with a value.
  Statement let(std::string_view n, Expression init = Expression()) { return var(VariableKind::Let, {{bind(n), init}}); }
  Statement var(std::string_view n, Expression init = Expression()) { return var(VariableKind::Var, {{bind(n), init}}); }
  Statement const_(std::string_view n, Expression init = Expression()) {
    return var(VariableKind::Const, {{bind(n), init}});
  }
  Statement expr(Expression e) {
    auto* s = make<ExpressionStatement>();
    s->expression = e;
    return Statement::from(s);
  }
  // Returns the node rather than a Statement because try_catch takes its two blocks as
  // BlockStatement pointers. block() wraps it for use as a statement.
  BlockStatement* block_node(std::initializer_list<Statement> body) {
    auto* b = make<BlockStatement>();
    b->body = list(body);
    return b;
  }
  Statement block(std::initializer_list<Statement> body) { return Statement::from(block_node(body)); }
  Statement if_(Expression test, Statement consequent) {
    auto* s = make<IfStatement>();
    s->test = test;
    s->consequent = consequent;
    return Statement::from(s);
  }
  Statement try_catch(BlockStatement* block, std::optional<BindingPattern> param, BlockStatement* body) {
    auto* t = make<TryStatement>();
    t->block = block;
    auto* c = make<CatchClause>();
    // Without a parameter the clause is `catch { }`. A handler is always attached, and no finally
    // block is set.
    if (param) {
      CatchParameter p;
      p.pattern = *param;
      c->param = p;
    }
    c->body = body;
    t->handler = c;
    return Statement::from(t);
  }
  Statement ret(Expression e = Expression()) {
    auto* r = make<ReturnStatement>();
    r->argument = e;
    return Statement::from(r);
  }

  // ---------------------------------------------------------------- functions
  FormalParameters* params(std::initializer_list<BindingPattern> patterns,
                           ParameterListKind kind = ParameterListKind::FunctionParameters) {
    // The list is built by value, one FormalParameter per pattern. The kind given here isn't
    // final: method() overwrites it.
    auto* p = make<FormalParameters>();
    p->kind = kind;
    p->parameters = ArenaVec<FormalParameter>(arena);
    for (BindingPattern b : patterns) {
      FormalParameter f;
      if (b.tag == BindingPattern::AssignmentPattern) {
        // A parameter default sits on the parameter, not in the pattern.
        f.pattern = b.as<AssignmentPattern>()->left;
        f.initializer = b.as<AssignmentPattern>()->right;
      } else {
        f.pattern = b;
      }
      p->parameters.push(f);
    }
    return p;
  }
  FunctionBody* body(std::initializer_list<Statement> statements, std::initializer_list<std::string_view> directives = {}) {
    auto* b = make<FunctionBody>();
    b->directives = ArenaVec<Directive>(arena);
    for (std::string_view d : directives) {
      Directive dir;
      // Only the text is set. Directives are not names, so the text need not occur in the source
      // at the cursor.
      dir.directive = ArenaStr(d);
      b->directives.push(dir);
    }
    b->statements = list(statements);
    return b;
  }
  // `name` may be empty for an anonymous function; the parameters and body come after it.
  Function* function_node(FunctionForm form, std::string_view fn_name, FormalParameters* ps, FunctionBody* b) {
    auto* f = make<Function>();
    f->form = form;
    // With an empty name the id stays unset, so span assignment has no name to look for.
    if (!fn_name.empty()) f->id = binding(fn_name);
    f->params = ps;
    f->body = b;
    return f;
  }
  Statement function_decl(Function* f) { return Statement::from<Function>(f); }
  Expression function_expr(Function* f) { return Expression::from<Function>(f); }
  Expression arrow(FormalParameters* ps, FunctionBody* b) {
    auto* a = make<ArrowFunctionExpression>();
    a->params = ps;
    a->body = ConciseBody::from(b);
    return Expression::from(a);
  }
  Expression arrow_expr(FormalParameters* ps, Expression e) {
    auto* a = make<ArrowFunctionExpression>();
    a->params = ps;
    // Carries the expression's tag number and node pointer straight over into the body union. This
    // needs both unions to give the same number to the same kind of node; if the numberings drift
    // apart, the body would be read as another type.
    a->body = ConciseBody(ConciseBody::Tag(uint8_t(e.tag)), e.node);
    return Expression::from(a);
  }
  Class* class_node(ClassForm form, std::string_view class_name) {
    auto* c = make<Class>();
    c->form = form;
    if (!class_name.empty()) c->id = binding(class_name);
    // The class starts with an empty body and nothing to extend. A caller that wants members
    // pushes the results of method() itself.
    c->body = make<ClassBody>();
    return c;
  }
  // A plain method `key(params) { body }`.
  ClassElement method(std::string_view key, MethodKind kind, FormalParameters* ps, FunctionBody* b) {
    auto* m = make<MethodDefinition>();
    m->kind = kind;
    auto* k = make<IdentifierName>();
    k->name = name(key);
    m->key = PropertyKey::from(k);
    // Changes the caller's parameter list in place, since params() marks it as plain function
    // parameters by default. One list should therefore not be shared between a method and a
    // function.
    ps->kind = ParameterListKind::MethodParameters;
    // The function itself is anonymous: the method's name lives in the key alone. Naming both
    // would ask the source for the word twice.
    m->value = function_node(FunctionForm::FunctionExpression, "", ps, b);
    return ClassElement::from(m);
  }

  // ---------------------------------------------------------------- expressions
  Expression assign(AssignmentOperator op, AssignmentTarget target, Expression value) {
    auto* a = make<AssignmentExpression>();
    a->operator_ = op;
    a->left = target;
    a->right = value;
    return Expression::from(a);
  }
  AssignmentTarget target(std::string_view n) { return AssignmentTarget::from(ref_node(n)); }
  Expression call(Expression callee, std::initializer_list<Expression> args = {}, bool optional = false) {
    auto* c = make<CallExpression>();
    c->callee = callee;
    c->optional = optional;
    c->arguments = ArenaVec<Argument>(arena);
    for (Expression e : args) c->arguments.push(Argument(e));
    return Expression::from(c);
  }
  // Returns the bare node, as bracket_node does, so the caller can wrap it either as a value or as
  // something to assign to.
  DotMemberExpression* dot_node(Expression object, std::string_view property) {
    auto* m = make<DotMemberExpression>();
    m->object = object;
    m->property.name = name(property);
    return m;
  }
  BracketMemberExpression* bracket_node(Expression object, Expression property) {
    auto* m = make<BracketMemberExpression>();
    m->object = object;
    m->expression = property;
    return m;
  }
  Expression update(Expression argument) {
    auto* u = make<UpdateExpression>();
    u->operator_ = UpdateOperator::Increment;
    // The argument must be something that can be assigned to, such as ref("x"). The conversion
    // result is dereferenced directly, so a plain literal like num() must not be passed.
    u->argument = *simple_target_from_expression(argument);
    return Expression::from(u);
  }
  Expression unary(UnaryOperator op, Expression argument) {
    auto* u = make<UnaryExpression>();
    u->operator_ = op;
    u->argument = argument;
    return Expression::from(u);
  }

  // ---------------------------------------------------------------- modules
  Statement import_named(std::initializer_list<std::string_view> names, bool type_only = false) {
    auto* d = make<ImportDeclaration>();
    d->import_kind = type_only ? ValueOrType::Type : ValueOrType::Value;
    ArenaVec<ImportClauseItem> items(arena);
    for (std::string_view n : names) {
      auto* s = make<ImportSpecifier>();
      IdentifierName imported;
      imported.name = name(n);
      // Both names come from the same word, as in `{ x }`; there is no way here to build `{ x as y
      // }`. Span assignment relies on this and gives the two a single occurrence.
      s->imported = ModuleExportName::of(imported);
      s->local.name = name(n);
      items.push(ImportClauseItem::from(s));
    }
    d->specifiers = items;
    return Statement::from(d);
  }
  Statement export_list(std::initializer_list<std::string_view> names) {
    auto* d = make<ExportListDeclaration>();
    d->specifiers = ArenaVec<ExportSpecifier>(arena);
    for (std::string_view n : names) {
      ExportSpecifier s;
      IdentifierReference local;
      local.name = name(n);
      // The local side is an identifier reference, because exporting a name in a list is a use of
      // it that has to resolve. The exported side is only a name.
      s.local = ModuleExportName::of(local);
      IdentifierName exported;
      exported.name = local.name;
      s.exported = ModuleExportName::of(exported);
      d->specifiers.push(s);
    }
    return Statement::from(d);
  }

  // ---------------------------------------------------------------- TypeScript
  TSType type_ref(std::string_view n) {
    auto* r = make<TSTypeReference>();
    r->type_name = TSEntityName::from(ref_node(n));
    return TSType::from(r);
  }
  // A type with no names in it, so an alias built on it brings in no reference and needs no extra
  // word in the source.
  TSType literal_type() {
    auto* l = make<TSLiteralType>();
    l->literal = TSLiteralTypeValue::from(make<NumericLiteral>());
    return TSType::from(l);
  }
  Statement type_alias(std::string_view n, TSType type) {
    auto* t = make<TSTypeAliasDeclaration>();
    t->id = binding(n);
    t->type_annotation = type;
    return Statement::from(t);
  }
  Statement interface(std::string_view n) {
    auto* i = make<TSInterfaceDeclaration>();
    i->id = binding(n);
    i->body = make<TSInterfaceBody>();
    return Statement::from(i);
  }
  Statement enum_decl(std::string_view n, std::initializer_list<std::string_view> members, bool is_const = false) {
    auto* e = make<TSEnumDeclaration>();
    e->const_ = is_const;
    e->id = binding(n);
    e->body.members = ArenaVec<TSEnumMember>(arena);
    for (std::string_view m : members) {
      TSEnumMember member;
      auto* id = make<IdentifierName>();
      id->name = name(m);
      // Members are plain names without an initializer, so each takes one word of the source,
      // after the enum's own name.
      member.id = TSEnumMemberName::from(id);
      e->body.members.push(member);
    }
    return Statement::from(e);
  }
  // Gives the node itself, so a test can keep or change it before wrapping it. namespace_() is the
  // shortcut that wraps at once.
  TSNamespaceDeclaration* namespace_node(std::string_view n, std::initializer_list<Statement> body) {
    auto* ns = make<TSNamespaceDeclaration>();
    ns->id = binding(n);
    auto* block = make<TSModuleBlock>();
    block->body = list(body);
    ns->body = TSNamespaceBody::from(block);
    return ns;
  }
  Statement namespace_(std::string_view n, std::initializer_list<Statement> body) {
    return Statement::from(namespace_node(n, body));
  }
  Statement exported(Statement declaration) {
    auto* e = make<ExportedDeclaration>();
    // Relabels the statement as a declaration by its tag number, which works only while both
    // unions number shared kinds alike. The argument must really be a declaration, such as let()
    // or function_decl(); expr() or block() has no place here.
    e->declaration = Declaration(Declaration::Tag(uint8_t(declaration.tag)), declaration.node);
    return Statement::from(e);
  }

  // ---------------------------------------------------------------- program
  Program program(SourceType type, std::initializer_list<Statement> body, std::initializer_list<std::string_view> directives = {}) {
    Program p;
    p.source_text = ArenaStr(source);
    p.source_type = type;
    p.comments = ArenaVec<Comment>(arena);
    p.directives = ArenaVec<Directive>(arena);
    for (std::string_view d : directives) {
      Directive dir;
      dir.directive = ArenaStr(d);
      p.directives.push(dir);
    }
    p.body = list(body);
    // Has to come last, once the body is attached, because it walks the finished tree. A name
    // added or replaced afterwards gets no span from this pass.
    assign_spans(p);
    return p;
  }

  // Gives every name its span, in declared field order (source order for these trees).
  struct SpanAssigner {
    Tree& t;
    template <typename T>
    void visit_node(T& node) {
      // The kind is known at compile time, so each instantiation keeps only the branch that fits
      // its node type. Without that, the code would not compile for types lacking fields such as
      // imported or local.
      constexpr NodeKind kind = node_kind_of<T>;
      if constexpr (kind == NodeKind::ImportSpecifier || kind == NodeKind::ExportSpecifier) {
        // `{ x }`: the two names are one word of the source.
        if constexpr (kind == NodeKind::ImportSpecifier) {
          // Looks the word up once and copies the span to the local name. Visiting both would
          // search twice: in `import { x } from "m"; x`, the local name would take the later `x`,
          // and the real use of x would then find nothing.
          visit_union(node.imported, *this);
          node.local.span = node.imported.span();
        } else {
          // Here the local reference does the lookup and the exported name takes over its span.
          visit_union(node.local, *this);
          set_union_span(node.exported, node.local.span());
        }
      } else {
        if constexpr (kind == NodeKind::BindingIdentifier || kind == NodeKind::IdentifierReference ||
                      kind == NodeKind::IdentifierName || kind == NodeKind::LabelIdentifier ||
                      kind == NodeKind::PrivateIdentifier)
          node.span = t.next(node.name.view());
        // Calls back into visit_node for each child, and the order of those calls pairs names with
        // occurrences: the second `a` visited gets the second `a` after it in the text. Nodes that
        // aren't names keep the span they were made with.
        visit_children(node, *this);
      }
    }
    void set_union_span(ModuleExportName& n, Span s) {
      // The tag says which member of the union is in use, so the span must be written to that one.
      switch (n.tag) {
        case ModuleExportName::IdentifierName: n.identifier_name.span = s; break;
        case ModuleExportName::IdentifierReference: n.identifier_reference.span = s; break;
        default: n.string_literal.span = s; break;
      }
    }
  };
  void assign_spans(Program& p) {
    // Starts again from the top of the source, whatever earlier lookups did to the cursor.
    cursor = 0;
    SpanAssigner a{*this};
    a.visit_node(p);
  }
};

// Script code is sloppy unless it opts in, so a test that wants strict mode here passes "use
// strict" as a directive. The two module types below are strict from the start.
inline SourceType script() { return SourceType{SourceLanguage::JavaScript, ModuleKind::Script, SyntaxVariant::Standard, FileExtension::Js}; }
inline SourceType module() { return SourceType{SourceLanguage::JavaScript, ModuleKind::Module, SyntaxVariant::Standard, FileExtension::Mjs}; }
inline SourceType ts_module() { return SourceType{SourceLanguage::TypeScript, ModuleKind::Module, SyntaxVariant::Standard, FileExtension::Ts}; }

}  // namespace zeq::test

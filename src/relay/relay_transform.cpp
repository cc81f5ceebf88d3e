#include "relay/relay_transform.h"

#include "traverse/walker.h"

namespace zeq {

namespace {

constexpr std::string_view kUnnamedTemplate =
    "`graphql` tagged template must contain a named GraphQL query, mutation, subscription, or fragment";

bool is_graphql_tag(const TaggedTemplateExpression& t) {
  if (t.tag.tag != Expression::IdentifierReference) return false;
  return t.tag.as<IdentifierReference>()->name.view() == "graphql";
}

}  // namespace

RelayTransform new_relay_transform(RelayOptions options, std::string_view file_name) {
  RelayTransform t;
  if (options.artifact_directory)
    t.relative_artifact_directory = relative_artifact_directory(file_name, *options.artifact_directory);
  t.options = std::move(options);
  return t;
}

std::optional<ArenaStr> find_operation_name(const TemplateLiteral& quasi) {
  for (const TemplateElement& element : quasi.quasis) {
    if (std::optional<std::string_view> name = find_operation_name_in_quasi(element.raw.view())) return ArenaStr(*name);
  }
  return std::nullopt;
}

void RelayTransform::enter_expression(Expression& slot, WalkContext& ctx) {
  if (slot.tag != Expression::TaggedTemplateExpression) return;
  TaggedTemplateExpression& tagged = *slot.as<TaggedTemplateExpression>();
  if (!is_graphql_tag(tagged)) return;

  std::optional<ArenaStr> name = find_operation_name(tagged.quasi);
  if (!name) {
    errors.push_back(set_span_label(new_error(kUnnamedTemplate), tagged.span));
    return;
  }
  Arena& arena = *ctx.arena;
  ArenaStr path = arena_copy_str(arena, artifact_path(relative_artifact_directory, options.language, name->view()));

  if (options.eager_es_modules) {
    HashedName binding = generate_unique_name(ctx, name->view());
    ScopeId root = ScopeId::from_index(0);
    SymbolId symbol = create_symbol(ctx.scoping, Span{0, 0}, binding, SymbolFlags::Import, root, NodeId::from_index(0));
    add_binding(ctx.scoping, root, binding, symbol);
    ReferenceId reference = add_reference(ctx, symbol, ReferenceFlags::Read);
    auto* ident = arena_new<IdentifierReference>(arena);
    ident->span = tagged.span;
    ident->reference_id = reference;
    ident->name = binding;
    imports.push_back(RelayImport{binding, symbol, path});
    slot = Expression::from(ident);
    return;
  }

  HashedName require_name = HashedName::make(ArenaStr("require"));
  ReferenceId reference = add_unresolved_reference(ctx, require_name, ReferenceFlags::Read);
  auto* callee = arena_new<IdentifierReference>(arena);
  callee->reference_id = reference;
  callee->name = require_name;
  auto* literal = arena_new<StringLiteral>(arena);
  literal->value = path;
  auto* call = arena_new<CallExpression>(arena);
  call->span = tagged.span;
  call->callee = Expression::from(callee);
  call->arguments = ArenaVec<Argument>::with_capacity(arena, 1);
  call->arguments.push(Argument::from(literal));
  slot = Expression::from(call);
}

void RelayTransform::exit_program(Program& program, WalkContext& ctx) {
  if (imports.empty()) return;
  Arena& arena = *ctx.arena;
  ArenaVec<Statement> body = ArenaVec<Statement>::with_capacity(arena, uint32_t(imports.size() + program.body.size()));
  for (const RelayImport& import : imports) {
    auto* specifier = arena_new<ImportDefaultSpecifier>(arena);
    specifier->local.symbol_id = import.symbol;
    specifier->local.name = import.binding;
    auto* declaration = arena_new<ImportDeclaration>(arena);
    declaration->import_kind = ValueOrType::Value;
    declaration->specifiers.emplace(arena);
    declaration->specifiers->push(ImportClauseItem::from(specifier));
    declaration->source.value = import.path;
    body.push(Statement::from(declaration));
  }
  for (const Statement& s : program.body) body.push(s);
  program.body = body;
  imports.clear();
}

std::pair<Scoping, std::vector<ZeqDiagnostic>> traverse_program(RelayTransform& transform, Arena& arena,
                                                                Program& program, Scoping scoping) {
  WalkContext ctx;
  init_walk_context(ctx, std::move(scoping), arena);
  walk_program(transform, program, ctx);
  Scoping back = take_scoping_back(ctx);
  return {std::move(back), std::move(transform.errors)};
}

}  // namespace zeq

#include "relay/relay_transform.h"

#include <cstring>

#include "traverse/walker.h"

namespace zeq {

namespace {

// From this many plain tags on, the rewrite's tables are sized for them in advance.
constexpr uint32_t kReservedTemplates = 64;

constexpr std::string_view kUnnamedTemplate =
    "`graphql` tagged template must contain a named GraphQL query, mutation, subscription, or fragment";

bool is_graphql_tag(const TaggedTemplateExpression& t) {
  if (t.tag.tag != Expression::IdentifierReference) return false;
  return t.tag.as<IdentifierReference>()->name.view() == "graphql";
}

bool is_one_of(char c, std::string_view letters) { return letters.find(c) != std::string_view::npos; }

bool is_word_letter(uint32_t cp) { return cp < 0x80 && is_one_of(char(cp), "graphql"); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits of a `\u` escape from `p` (just past the 'u'): four hex digits, or hex digits in
// braces up to 0x10FFFF. Returns the end of the escape, or null when it does not scan.
const char* scan_unicode_escape(const char* p, const char* end, uint32_t* value) {
  uint32_t v = 0;
  if (p < end && *p == '{') {
    ++p;
    const char* digits = p;
    for (; p < end && hex_value(*p) >= 0; ++p) {
      v = v * 16 + uint32_t(hex_value(*p));
      if (v > 0x10FFFF) return nullptr;
    }
    if (p == digits || p == end || *p != '}') return nullptr;
    *value = v;
    return p + 1;
  }
  for (int i = 0; i < 4; ++i, ++p) {
    if (p == end || hex_value(*p) < 0) return nullptr;
    v = v * 16 + uint32_t(hex_value(*p));
  }
  *value = v;
  return p;
}

}  // namespace

bool source_may_name_graphql(std::string_view source) {
  const char* p = source.data();
  const char* end = p + source.size();
  // The plain spelling, found by its 'q', which is rare in code.
  if (source.size() >= 7) {
    const char* q = p + 5;
    const char* last = end - 1;
    while (q < last) {
      q = static_cast<const char*>(std::memchr(q, 'q', size_t(last - q)));
      if (q == nullptr) break;
      if (q[1] == 'l' && std::memcmp(q - 5, "graph", 5) == 0) return true;
      ++q;
    }
  }
  // Escapes. One that decodes to a letter of the word may spell it. Any other escape, and a
  // backslash not followed by 'u', either ends the name (its character is no letter of the word)
  // or is refused and drops out of it, so it only matters between two letters of the word (or
  // before a further backslash). An escape that does not scan is taken to matter.
  const char* b = p;
  while (b < end) {
    b = static_cast<const char*>(std::memchr(b, '\\', size_t(end - b)));
    if (b == nullptr) break;
    const char* run_end = b;
    while (run_end < end && *run_end == '\\') ++run_end;
    if (run_end == end) break;
    const char* after = run_end;
    if (*run_end == 'u') {
      uint32_t value = 0;
      after = scan_unicode_escape(run_end + 1, end, &value);
      if (after == nullptr || is_word_letter(value)) return true;
      if (after == end) break;
    }
    if (b > p && is_one_of(b[-1], "graphq") && (is_one_of(*after, "raphql") || *after == '\\')) return true;
    b = after == run_end ? run_end + 1 : after;
  }
  return false;
}

bool rewrite_walks(std::string_view source_text) {
  return source_text.empty() || source_may_name_graphql(source_text);
}

uint32_t count_plain_graphql_tags(std::string_view source) {
  uint32_t n = 0;
  for (size_t at = source.find("graphql`"); at != std::string_view::npos; at = source.find("graphql`", at + 8)) ++n;
  return n;
}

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

void RelayTransform::enter_tagged_template(Expression& slot, WalkContext& ctx) {
  TaggedTemplateExpression& tagged = *slot.as<TaggedTemplateExpression>();
  if (!is_graphql_tag(tagged)) return;

  std::optional<ArenaStr> name = find_operation_name(tagged.quasi);
  if (!name) {
    errors.push_back(set_span_label(new_error(kUnnamedTemplate), tagged.span));
    return;
  }
  Arena& arena = *ctx.arena;
  auto [known, made] = artifact_paths.try_emplace(name->view(), ArenaStr());
  if (made) known->second = arena_copy_str(arena, artifact_path(relative_artifact_directory, options.language, name->view()));
  const ArenaStr path = known->second;

  if (options.eager_es_modules) {
    HashedName binding = generate_unique_name(ctx, name->view());
    ScopeId root = ScopeId::from_index(0);
    // The root scope binds the name when the imports are made (nothing reads the root's map
    // before then), in the same order.
    SymbolId symbol = create_symbol(ctx.scoping, Span{0, 0}, binding, SymbolFlags::Import, root, NodeId::from_index(0));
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
  // The names go in one after the other as they were made, into a map sized once for all of
  // them: filled in one go, a large map stays in cache, which it does not when each insertion
  // comes between the visits of the walk.
  Scoping& scoping = ctx.scoping;
  const ScopeId root = ScopeId::from_index(0);
  // The symbol's copy of the name lives in the scoping arena, as the binding's must.
  bind_symbols_in_order(scoping, root, uint32_t(imports.size()), [&](uint32_t i) { return imports[i].symbol; });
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
  // Only a match changes anything (the hooks do nothing else, and the context is discarded).
  std::string_view source = program.source_text.view();
  if (!rewrite_walks(source)) return {std::move(scoping), std::move(transform.errors)};
  WalkContext ctx;
  init_walk_context(ctx, std::move(scoping), arena);
  // A file of many templates would otherwise grow every table it adds to by doubling, leaving
  // each old copy in the arena; the tags spelled plainly give an estimate to make room for at
  // once. A few templates are cheaper to grow for.
  if (uint32_t expected = count_plain_graphql_tags(source); expected >= kReservedTemplates) {
    reserve_scoping(ctx.scoping, transform.options.eager_es_modules ? expected : 0, expected, 0);
    if (transform.options.eager_es_modules) transform.imports.reserve(expected);
  }
  walk_program(transform, program, ctx);
  Scoping back = take_scoping_back(ctx);
  return {std::move(back), std::move(transform.errors)};
}

}  // namespace zeq

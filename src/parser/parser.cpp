#include "parser/parser.h"

#include <cstring>

#include "parser/cursor.h"
#include "parser/errors/parse_error_diagnostic.h"
#include "parser/js/grammar.h"
#include "parser/parser_state.h"

namespace zeq {

using EK = ParseErrorKind;

Parser::Parser(Arena& a, std::string_view text, SourceType type, ParseOptions opts)
    : arena(a), source(text), lexer{}, source_type(type), options(opts) {
  is_ts = type.is_typescript();
  lexer_setup(*this);
}

void ScratchStack::grow(size_t units) {
  size_t wanted = capacity * 2 > size + units ? capacity * 2 : size + units;
  if (wanted < 64) wanted = 64;
  RawSlot* larger = new RawSlot[wanted];
  if (size) std::memcpy(static_cast<void*>(larger), data, size * sizeof(RawSlot));
  delete[] data;
  data = larger;
  capacity = wanted;
}

namespace {

ContextFlags initial_context(const SourceType& type, const ParseOptions& options) {
  ContextFlags ctx = kCtxIn;
  if (type.is_module()) ctx |= kCtxAwait;
  if (type.is_typescript_definition()) ctx |= kCtxAmbient;
  if (type.is_commonjs()) {
    ctx |= kCtxReturn | kCtxNewTarget;
  } else if (options.allow_top_level_return) {
    ctx |= kCtxReturn;
  }
  return ctx;
}

// One complete parse of `text` with the given source type into `result`.
void run_parse(Arena& arena, std::string_view text, SourceType type, ParseOptions options, bool too_long,
               StackBudget stack, ParseResult& result, bool* needs_module_reparse) {
  Parser p(arena, text, type, options);
  p.stack = stack;
  p.ctx = initial_context(type, options);

  Program& program = result.program;
  program = Program{};
  init_node(program, Span{0, 0});
  program.source_text = ArenaStr(text);
  program.source_type = type;
  program.hashbang.reset();

  // Hashbang: "#!" to the end of the first line.
  if (text.size() > 1 && text[0] == '#' && text[1] == '!') {
    lex_hashbang(p);
    Span span = cur_span(p);
    Hashbang h{};
    init_node(h, span);
    h.value = ArenaStr(text.substr(2, span.end - 2));
    program.hashbang = h;
  }
  lex_first_token(p);

  p.set_ctx(kCtxTopLevel, true);
  StatementList list = parse_statement_list(p, false, true);
  program.directives = list.directives;
  program.body = list.statements;

  // The fatal error, if any, and the program emptied.
  bool fatal = !p.fatal.empty();
  if (fatal) {
    p.errors.truncate(p.fatal.errors_len);
    if (lex_error_count(p) != 0 && at(p, K::Eof)) {
      release_parse_error(p.fatal.record);
    } else {
      p.errors.push(p.fatal.record);
    }
    p.fatal = FatalErrorSlot{};
    program.span = Span{0, 0};
    program.hashbang.reset();
    program.directives = ArenaVec<Directive>(arena);
    program.body = ArenaVec<Statement>(arena);
    result.panicked = true;
  } else {
    program.span = Span{0, uint32_t(text.size())};
  }

  // Shorthand initializers that never became part of a pattern, in source order.
  for (auto& [start, cover] : p.cover_initialized_names) {
    push_error_kind(p, EK::CoverInitializedName, cover.span);
  }
  p.cover_initialized_names.clear();

  if (too_long) {
    lex_clear_errors(p);
    p.errors.clear();
    push_error(p, parse_error(EK::SourceTooLong, Span{0, 0}));
    result.panicked = true;
  }

  {
    uint32_t count = 0;
    const void* comments = lex_comments(p, &count);
    program.comments = ArenaVec<Comment>::with_capacity(arena, count);
    program.comments.len = count;
    if (count) std::memcpy(program.comments.data(), comments, size_t(count) * sizeof(Comment));
  }

  bool flow = false;
  if ((lex_error_count(p) != 0 || !p.errors.empty()) && type.language == SourceLanguage::JavaScript &&
      !program.comments.empty()) {
    Span c = program.comments[0].span();
    std::string_view comment_text = text.substr(c.start, c.end - c.start);
    if (comment_text.find("@flow") != std::string_view::npos) {
      flow = true;
      p.errors.clear();
      lex_clear_errors(p);
      result.errors.clear();
      result.errors.push_back(set_span_label(new_error("Flow is not supported"), c));
      result.flow_pragma_seen = true;
    }
  }

  ModuleRecordResult record = finish_module_record_texts(std::move(p.module_record), type.language);
  bool module_syntax = record.record.has_module_syntax;

  if (!flow) {
    ParseErrorList lexer_errors;
    lex_take_errors(p, lexer_errors, false);
    convert_parse_errors(lexer_errors, result.errors);
    convert_parse_errors(p.errors, result.errors);
    for (ParseErrorText& t : record.errors) result.errors.push_back(error_text_to_diagnostic(std::move(t)));
  }
  result.module_record = std::move(record.record);
  result.irregular_whitespaces = lex_irregular_whitespaces(p);

  if (type.is_unambiguous()) {
    if (module_syntax) {
      program.source_type.module_kind = ModuleKind::Module;
      bool had_deferred_lexer_errors = lex_deferred_error_count(p) != 0;
      ParseErrorList deferred;
      lex_take_errors(p, deferred, true);
      convert_parse_errors(deferred, result.errors);
      if (needs_module_reparse) *needs_module_reparse = p.needs_module_reparse || had_deferred_lexer_errors;
    } else {
      program.source_type.module_kind = ModuleKind::Script;
      convert_parse_errors(p.deferred_errors, result.errors);
    }
  }
  (void)fatal;
}

}  // namespace

ParseResult parse_program(Arena& arena, std::string_view source_text, SourceType source_type, ParseOptions options) {
  ParseResult result;
  // The grammar starts on the caller's stack and moves to a private one only if it nests deep.
  StackBudget stack = stack_budget_from_here();
  bool too_long = source_text.size() >= (size_t(1) << 31);
  std::string_view text = too_long ? std::string_view("\0", 1) : source_text;
  // The tree takes a few bytes per source byte: an arena sized for that from the start leaves
  // little free room in its last chunk.
  arena.expect(3 * text.size());
  bool reparse = false;
  run_parse(arena, text, source_type, options, too_long, stack, result, &reparse);
  if (reparse) {
    // A top-level statement read `await` as an identifier (or an HTML-like comment was let
    // through) before module syntax turned up: the source is a module, so parse it as one.
    SourceType as_module = source_type;
    as_module.module_kind = ModuleKind::Module;
    ParseResult again;
    run_parse(arena, text, as_module, options, too_long, stack, again, nullptr);
    result = std::move(again);
  }
  return result;
}

}  // namespace zeq

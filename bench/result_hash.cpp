// Output fingerprints, to show that a change meant only for speed changes no result: for every
// JavaScript, JSX and TypeScript file under the folders named on the command line, one line with a
// hash of
//
//   - the raw token stream: every token the lexer reads in a plain left-to-right loop (with
//     regular expressions and template continuations re-read the way the grammar would ask), its
//     decoded text and numeric value, the lexer's errors and comments;
//   - the parse result: the comment list with its attachment, the irregular whitespace, the errors;
//   - the transform result with a source map (code, mappings, names, errors with code frames),
//     under the file's own name and, for a .js file, under its .jsx name as well (the raw token
//     stream of a TypeScript file is read as if it were JavaScript);
//   - the same for prefixes of the file cut at `--cuts N` evenly spaced points and at each of the
//     last `--tail N` bytes, so that every scanner also meets the end of the input mid-token.
//
// then a last line "total <hash>". Run it before and after a change and compare the outputs.
//
//   bench_result_hash [--cuts N] [--tail N] [--total-only] DIR...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "allocator/arena.h"
#include "binding/transform.h"
#include "corpus.h"
#include "parser/lexer/lexer.h"
#include "parser/parser.h"
#include "span/span.h"
#include "token_loop.h"

namespace {

using namespace zeq;

struct Hash {
  uint64_t h = 0xcbf29ce484222325ull;
  void bytes(const void* data, size_t n) {
    auto p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
  void text(std::string_view s) {
    word(s.size());
    bytes(s.data(), s.size());
  }
  void word(uint64_t v) { bytes(&v, sizeof v); }
};

void hash_lexer_errors(Hash& h, const LexErrorList& list) {
  h.word(list.size());
  for (const ParseErrorRecord& r : list) {
    h.word(uint64_t(r.kind));
    for (const Span& s : r.spans) h.word(uint64_t(s.start) << 32 | s.end);
    for (const ArenaStr& t : r.texts) h.text(t);
  }
}

void hash_comment(Hash& h, const Comment& c) {
  h.word(uint64_t(c.start) << 32 | c.end);
  h.word(c.attached_to);
  h.word(uint64_t(c.kind) | uint64_t(c.position) << 8 | uint64_t(c.line_breaks) << 16 |
         uint64_t(c.annotation) << 24);
}

void hash_tokens(Hash& h, std::string_view text) {
  Arena arena;
  Lexer lexer;
  SourceType st;
  st.module_kind = ModuleKind::Module;
  lexer_init(lexer, arena, text, st);
  uint32_t errors_before = 0;  // a number's value is taken only when reading it gave no error
  bench::for_each_token(lexer, [&](const Token& t, const RegExpToken* r) {
    if (r) {
      h.text(r->pattern);
      h.text(r->flags_text);
      h.word(r->flags);
    }
    h.bytes(&t, sizeof t);
    if (t.kind == TokenKind::Ident || t.kind == TokenKind::PrivateIdentifier || t.kind == TokenKind::Str ||
        (t.escaped && is_keyword_kind(t.kind)))
      h.text(token_string_value(lexer, t));
    if (t.escaped && (t.kind == TokenKind::NoSubstitutionTemplate || kind_in(t.kind, TokenKind::TemplateHead,
                                                                               TokenKind::TemplateTail))) {
      const TemplateCooked* c = template_cooked(lexer, t.start);
      h.word(c ? 1 + c->valid : 0);
      if (c) h.text(c->text);
    }
    if (is_number_kind(t.kind) && lexer.errors.size() == errors_before) {
      std::string_view digits = text.substr(t.start, t.end - t.start);
      double v = 0;
      bool integer = t.kind == TokenKind::Decimal || kind_in(t.kind, TokenKind::Binary, TokenKind::Hex);
      if (integer) v = number_value(digits, t.kind, t.has_separator);
      else h.word(float_value(digits, t.has_separator, &v));
      h.bytes(&v, sizeof v);
    }
    errors_before = lexer.errors.size();
  });
  hash_lexer_errors(h, lexer.errors);
  hash_lexer_errors(h, lexer.deferred_errors);
  h.word(lexer.trivia.comments.size());
  for (const Comment& c : lexer.trivia.comments) hash_comment(h, c);
  h.word(lexer.trivia.irregular_whitespaces.size());
  for (const Span& s : lexer.trivia.irregular_whitespaces) h.word(uint64_t(s.start) << 32 | s.end);
}

void hash_parse(Hash& h, std::string_view name, std::string_view text) {
  Arena arena;
  ParseResult r = parse_program(arena, text, source_type_from_path(name), ParseOptions{});
  h.word(r.program.comments.size());
  for (const Comment& c : r.program.comments) hash_comment(h, c);
  h.word(r.irregular_whitespaces.size());
  for (const Span& s : r.irregular_whitespaces) h.word(uint64_t(s.start) << 32 | s.end);
  h.word(r.program.body.size());
  h.word(uint64_t(r.panicked) | uint64_t(r.flow_pragma_seen) << 1);
  // The errors' texts and labels are hashed through the transform's error records.
  h.word(r.errors.size());
}

void hash_transform(Hash& h, std::string_view name, std::string_view text) {
  TransformOptions options;
  options.sourcemap = kOptTrue;
  TransformResult r = transform_file(name, text, options);
  h.text(r.code);
  h.word(r.errors.size());
  for (const TransformError& e : r.errors) {
    h.text(e.message);
    h.word(e.severity);
    h.word(e.labels.size());
    for (const ErrorLabel& l : e.labels) {
      h.word(uint64_t(l.start) << 32 | l.end);
      h.text(l.message.value_or("<none>"));
    }
    h.text(e.help_message.value_or("<none>"));
    h.text(e.codeframe.value_or("<none>"));
  }
  h.word(r.map.has_value());
  if (r.map) {
    h.text(r.map->mappings);
    h.word(r.map->names.size());
    for (const std::string& n : r.map->names) h.text(n);
  }
}

void hash_one(Hash& h, const std::string& name, std::string_view text) {
  hash_tokens(h, text);
  hash_parse(h, name, text);
  hash_transform(h, name, text);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".js") == 0) hash_transform(h, name + "x", text);
}

// Cuts only at character boundaries: the input is always valid UTF-8.
bool char_boundary(std::string_view text, size_t n) { return n == text.size() || (uint8_t(text[n]) & 0xC0) != 0x80; }

}  // namespace

int main(int argc, char** argv) {
  size_t cuts = 0;
  size_t tail = 0;
  bool total_only = false;
  std::vector<const char*> dirs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cuts") == 0 && i + 1 < argc) cuts = size_t(std::atol(argv[++i]));
    else if (std::strcmp(argv[i], "--tail") == 0 && i + 1 < argc) tail = size_t(std::atol(argv[++i]));
    else if (std::strcmp(argv[i], "--total-only") == 0) total_only = true;
    else dirs.push_back(argv[i]);
  }
  if (dirs.empty()) {
    std::fprintf(stderr, "usage: %s [--cuts N] [--tail N] [--total-only] DIR...\n", argv[0]);
    return 2;
  }
  Hash total;
  size_t files = 0;
  for (const char* dir : dirs) {
    for (const bench::CorpusFile& f : bench::read_corpus(dir, size_t(1) << 40, true, true)) {
      Hash h;
      hash_one(h, f.name, f.text);
      std::string_view text = f.text;
      for (size_t k = 1; k <= cuts; ++k) {
        size_t n = text.size() * k / (cuts + 1);
        if (char_boundary(text, n)) hash_one(h, f.name, text.substr(0, n));
      }
      for (size_t k = 1; k <= tail && k < text.size(); ++k) {
        if (char_boundary(text, text.size() - k)) hash_one(h, f.name, text.substr(0, text.size() - k));
      }
      if (!total_only) std::printf("%016llx %s/%s\n", static_cast<unsigned long long>(h.h), dir, f.name.c_str());
      total.word(h.h);
      ++files;
    }
  }
  std::printf("total %016llx over %zu files\n", static_cast<unsigned long long>(total.h), files);
  return 0;
}

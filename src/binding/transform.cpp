/*
 * Takes one source file through parsing, semantic analysis, an optional rewrite and printing, then
 * turns diagnostics and source map into plain records. transform_file settles the options first,
 * runs a Road on a large stack and reads its fields back afterwards. The tree lives in an arena
 * local to that run, so only owned text, map and diagnostics leave it. A stage that returns early
 * leaves `stopped` set, and the result then carries errors without code.
 */
#include "binding/transform.h"

#include <utility>
#include <vector>

#include "allocator/arena.h"
#include "codegen/printer.h"
#include "diagnostics/diagnostic.h"
#include "diagnostics/handlers/graphical/code_frame.h"
#include "parser/parser.h"
#include "parser/stack_runner.h"
#include "relay/relay_transform.h"
#include "semantic/builder.h"
#include "sourcemap/source_map.h"

namespace zeq {

namespace {

// A missing option means JavaScript; an unknown text gives nullopt, which transform_file reports
// as an error. The match is case-sensitive, so "TypeScript" is refused.
std::optional<RelayLanguage> relay_language(const std::optional<std::string>& language) {
  if (!language || *language == "javascript") return RelayLanguage::JavaScript;
  if (*language == "typescript") return RelayLanguage::TypeScript;
  if (*language == "flow") return RelayLanguage::Flow;
  return std::nullopt;
}

void append_all(std::vector<ZeqDiagnostic>& to, std::vector<ZeqDiagnostic>&& from) {
  to.reserve(to.size() + from.size());
  for (ZeqDiagnostic& d : from) to.push_back(std::move(d));
  from.clear();
}

// Sources nest as deep as the parser accepts; every later stage recurses over the tree, so the
// whole road runs on a stack sized for that.
struct Road {
  // Both views borrow the caller's text, which has to stay alive until run has returned.
  std::string_view file_name;
  std::string_view source_text;
  SourceType source_type;
  RelayOptions relay;
  bool sourcemap = false;
  std::vector<ZeqDiagnostic> diagnostics;
  std::string code;
  std::optional<SourceMap> map;
  bool stopped = true;  // cleared once the program has been printed

  void run() {
    // Owns the tree, which is gone when run returns; whatever the caller needs is moved into
    // fields before that.
    Arena arena;
    ParseOptions parse_options;
    parse_options.validate_regexp_patterns = 0;
    parse_options.allow_top_level_return = 0;
    parse_options.keep_parentheses = 1;
    parse_options.allow_v8_runtime_calls = 0;
    parse_options.hash_identifier_names = 1;
    ParseResult parsed = parse_program(arena, source_text, source_type, parse_options);
    diagnostics = std::move(parsed.errors);
    // Warnings do not stop the run; they stay in the list and are returned next to the printed
    // code.
    if (has_error_diagnostic(diagnostics)) return;

    Program& program = parsed.program;
    // Most sources cannot name the rewrite's tag: the rewrite would skip them, and nothing else
    // reads how references resolve. The source is searched once for both.
    const bool rewrites = rewrite_walks(source_text);
    SemanticBuilder builder = new_semantic_builder();
    builder.resolve_references = rewrites;
    SemanticResult semantic = build_semantic(std::move(builder), program);
    // Unlike the parse and rewrite stages, this one stops on any diagnostic, whatever its
    // severity.
    if (!semantic.errors.empty()) {
      append_all(diagnostics, std::move(semantic.errors));
      return;
    }
    Scoping scoping = take_scoping(std::move(semantic));

    if (rewrites) {
      RelayTransform rewrite = new_relay_transform(std::move(relay), file_name);
      auto [back, rewrite_errors] = traverse_program(rewrite, arena, program, std::move(scoping));
      bool rewrite_failed = has_error_diagnostic(rewrite_errors);
      append_all(diagnostics, std::move(rewrite_errors));
      if (rewrite_failed) return;
    }

    PrintOptions print;
    if (sourcemap) print.map_source_path = std::string(file_name);
    print.license_comments = LicenseCommentMode::InPlace;
    print.keep_plain_comments = true;
    print.keep_jsdoc_comments = true;
    print.keep_annotation_comments = true;
    print.indent_width = 1;
    print.start_indent_level = 0;
    print.prefer_single_quote = false;
    print.compact_output = false;
    print.escape_non_ascii = false;
    print.indent_char = '\t';
    CodePrinter printer = new_code_printer();
    apply_options(printer, std::move(print));
    PrintResult printed = generate(std::move(printer), program);
    code = std::move(printed.code);
    map = std::move(printed.map);
    // Reached only after printing, so each early return above leaves the flag true.
    stopped = false;
  }
};

}  // namespace

JsSourceMap source_map_to_js(const SourceMap& map) {
  SourceMapJson json = encode_source_map(map);
  JsSourceMap out;
  out.mappings = std::move(json.mappings);
  out.names = std::move(json.names);
  out.sources = std::move(json.sources);
  out.file = std::move(json.file);
  out.source_root = std::move(json.source_root);
  if (json.sources_content) {
    std::vector<std::string> contents;
    contents.reserve(json.sources_content->size());
    // A source without content becomes an empty string instead of being dropped, so that the
    // entries keep lining up with `sources` by index.
    for (std::optional<std::string>& c : *json.sources_content) contents.push_back(c ? std::move(*c) : std::string());
    out.sources_content = std::move(contents);
  }
  out.ignore_list = std::move(json.ignore_list);
  out.version = 3;
  return out;
}

// Takes the diagnostic by value: `d` refers into it and the code frame is rendered from its
// address, so it has to live to the end of the call.
TransformError diagnostic_to_error(ZeqDiagnostic diagnostic, const SharedSource& source, FrameSeries& frames) {
  const ZeqDiagnosticInner& d = *diagnostic.inner;
  TransformError e;
  e.labels.reserve(d.labels.size());
  for (const LabeledSpan& l : d.labels) e.labels.push_back(ErrorLabel{l.label, l.span.start, l.span.end});
  e.message = std::string(d.message.view());
  if (d.help) e.help_message = std::string(d.help->view());
  // Turns the internal order round: an internal 2 becomes 0 (Error), 1 stays 1 (Warning) and 0
  // becomes 2 (Advice).
  e.severity = uint8_t(2 - uint8_t(d.severity));
  e.codeframe = render_code_frame(RenderableDiagnostic{&diagnostic, source.get()}, frames);
  return e;
}

size_t frame_budget(size_t source_size) {
  constexpr size_t kFloor = size_t(16) << 20;
  // The switch is at 4 MiB: a source of exactly that size gets 16 MiB either way, and one of 5 MiB
  // gets 20 MiB.
  return source_size > kFloor / 4 ? source_size * 4 : kFloor;
}

std::vector<TransformError> diagnostics_to_errors(std::vector<ZeqDiagnostic> diagnostics, std::string_view file_name,
                                                  std::string_view source_text) {
  std::vector<TransformError> errors;
  // Returning here spares a run without diagnostics the copy of the source text.
  if (diagnostics.empty()) return errors;
  SharedSource source = make_diagnostic_source(std::string(source_text), std::string(file_name));
  FrameSeries frames(*source, frame_budget(source_text.size()));
  errors.reserve(diagnostics.size());
  // `frames` is shared by the whole loop, so the budget adds up across errors and earlier ones are
  // served first.
  for (ZeqDiagnostic& d : diagnostics) errors.push_back(diagnostic_to_error(std::move(d), source, frames));
  return errors;
}

TransformResult transform_file(std::string_view file_name, std::string_view source_text,
                               std::optional<TransformOptions> options) {
  TransformOptions o = options ? std::move(*options) : TransformOptions{};
  TransformResult result;

  SourceType source_type = source_type_from_options(file_name, o.lang, o.source_type);
  std::optional<RelayLanguage> language = relay_language(o.language);
  // A bad option ends the call before anything is parsed: the result has this one error, empty
  // code and no map.
  if (!language) {
    std::vector<ZeqDiagnostic> one;
    one.push_back(new_error_owned("Invalid `language` option: `" + *o.language + "`."));
    result.errors = diagnostics_to_errors(std::move(one), file_name, source_text);
    return result;
  }

  Road road;
  road.file_name = file_name;
  road.source_text = source_text;
  road.source_type = source_type;
  road.relay.artifact_directory = std::move(o.artifact_directory);
  // The two flags treat an absent option differently: this one is on unless it was set to false,
  // while `sourcemap` below is off unless it was set to true.
  road.relay.eager_es_modules = o.eager_es_modules != kOptFalse;
  road.relay.language = *language;
  road.sourcemap = o.sourcemap == kOptTrue;
  run_on_large_stack([&] { road.run(); });

  // Code and map are copied over only for a finished run, but diagnostics are converted in both
  // cases.
  if (!road.stopped) {
    result.code = std::move(road.code);
    if (road.map) result.map = source_map_to_js(*road.map);
  }
  result.errors = diagnostics_to_errors(std::move(road.diagnostics), file_name, source_text);
  return result;
}

}  // namespace zeq

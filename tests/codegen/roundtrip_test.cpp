// Round trip over the ECMAScript parser test corpus (npm package test262-parser-tests, used as
// data): every file of pass/ and pass-explicit/ that parses cleanly is printed; the printed text
// must parse without an error into the same tree, and printing it again must give the same text.
// Trees are compared without spans, ids, parenthesis nodes, raw texts, number notations and
// shorthand flags, with nested sequences and same-operator logical chains flattened, the braces
// the printer adds around an `if` consequent that ends in an `if` without `else` looked through,
// and (for compact output) strings printed as templates and keyed assignment properties printed
// in shorthand form taken as the same. The corpus folder comes from ZEQ_TEST262_PARSER_TESTS or the package installed under
// the source tree's node_modules; without either the test is skipped.
// ZEQ_ROUNDTRIP_ONLY names one file, ZEQ_ROUNDTRIP_DUMP prints where two trees part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/printer.h"
#include "parser/parser.h"

namespace zeq {
namespace {

namespace fs = std::filesystem;

// A flat description of a tree: node kinds, data fields and list lengths in visit order.
struct Fingerprint {
  std::string out;

  void tag(std::string_view t) {
    out.append(t);
    out.push_back('(');
  }
  void end() { out.push_back(')'); }
  void text(std::string_view s) {
    out.append(std::to_string(s.size()));
    out.push_back(':');
    out.append(s);
    out.push_back(' ');
  }
  void num(uint64_t v) {
    out.append(std::to_string(v));
    out.push_back(' ');
  }
};

// Fields that printing may change without changing the program.
constexpr bool ignored_field(std::string_view name) {
  return name == "raw" || name == "notation" || name == "shorthand" || name == "parenthesized" ||
         name == "comments" || name == "source_text" || name == "source_type" || name == "this_span" ||
         name == "global_span" || name == "parsed_pattern";
}

#define NODE_BEGIN(Name, kind) void fp(Fingerprint& f, const Name& n);
#include "ast/nodes.def"
#define UNION_BEGIN(Name) void fp(Fingerprint& f, const Name& u);
#include "ast/nodes.def"

inline void data(Fingerprint& f, bool v) { f.num(v); }
inline void data(Fingerprint& f, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  f.num(bits);
}
inline void data(Fingerprint& f, const HashedName& v) { f.text(v.view()); }
inline void data(Fingerprint& f, ArenaStr v) { f.text(v.view()); }
inline void data(Fingerprint& f, RegExpFlags v) { f.num(v.bits); }
template <typename T>
  requires std::is_enum_v<T>
inline void data(Fingerprint& f, T v) {
  f.num(uint64_t(v));
}
template <typename T>
inline void data(Fingerprint& f, const std::optional<T>& v) {
  if (v) data(f, *v);
  else f.out.append("- ");
}
template <typename T>
  requires(!std::is_enum_v<T>)
inline void data(Fingerprint&, const T&) {}  // spans, comments, source types, pattern trees

template <SlotEnum E>
void slot(Fingerprint& f, E s) {
  if (s.is_absent()) {
    f.out.append("_ ");
    return;
  }
  dispatch(s, [&](const auto& node) {
    using N = std::remove_cvref_t<decltype(node)>;
    if constexpr (std::is_same_v<N, ParenthesizedExpression>) {
      slot(f, node.expression);  // parentheses are not part of the program
    } else {
      fp(f, node);
    }
  });
}
template <SlotEnum E>
void slot_list(Fingerprint& f, const ArenaVec<E>& v) {
  f.num(v.size());
  for (E s : v) slot(f, s);
}
template <typename T>
void node_list(Fingerprint& f, const ArenaVec<T>& v) {
  f.num(v.size());
  for (const T& n : v) fp(f, n);
}

// A sequence inside a sequence prints as one flat list of expressions.
void sequence_elements(Fingerprint& f, const SequenceExpression& s, uint32_t& count) {
  for (Expression e : s.expressions) {
    Expression inner = e;
    while (inner.tag == Expression::ParenthesizedExpression) inner = inner.as<ParenthesizedExpression>()->expression;
    if (inner.tag == Expression::SequenceExpression) {
      sequence_elements(f, *inner.as<SequenceExpression>(), count);
    } else {
      slot(f, e);
      ++count;
    }
  }
}
void fp_sequence(Fingerprint& f, const SequenceExpression& s) {
  Fingerprint inner;
  uint32_t count = 0;
  sequence_elements(inner, s, count);
  f.tag("SequenceExpression");
  f.num(count);
  f.out.append(inner.out);
  f.end();
}

// A chain of one logical operator is associative: `a || (b || c)` prints as `a || b || c`.
void logical_operands(Fingerprint& f, Expression e, LogicalOperator op, uint32_t& count) {
  Expression inner = e;
  while (inner.tag == Expression::ParenthesizedExpression) inner = inner.as<ParenthesizedExpression>()->expression;
  if (inner.tag == Expression::LogicalExpression && inner.as<LogicalExpression>()->operator_ == op) {
    logical_operands(f, inner.as<LogicalExpression>()->left, op, count);
    logical_operands(f, inner.as<LogicalExpression>()->right, op, count);
    return;
  }
  slot(f, e);
  ++count;
}
void fp_logical(Fingerprint& f, const LogicalExpression& l) {
  Fingerprint inner;
  uint32_t count = 0;
  logical_operands(inner, l.left, l.operator_, count);
  logical_operands(inner, l.right, l.operator_, count);
  f.tag("LogicalExpression");
  f.num(uint64_t(l.operator_));
  f.num(count);
  f.out.append(inner.out);
  f.end();
}

// An `if` consequent that ends in an `if` without `else` prints inside braces of its own.
bool ends_in_if_without_else(Statement s) {
  while (true) {
    switch (s.tag) {
      case Statement::IfStatement:
        if (s.as<IfStatement>()->alternate.is_absent()) return true;
        s = s.as<IfStatement>()->alternate;
        break;
      case Statement::ForStatement: s = s.as<ForStatement>()->body; break;
      case Statement::ForInStatement: s = s.as<ForInStatement>()->body; break;
      case Statement::ForOfStatement: s = s.as<ForOfStatement>()->body; break;
      case Statement::WhileStatement: s = s.as<WhileStatement>()->body; break;
      case Statement::WithStatement: s = s.as<WithStatement>()->body; break;
      case Statement::LabeledStatement: s = s.as<LabeledStatement>()->body; break;
      default: return false;
    }
  }
}
void fp_if(Fingerprint& f, const IfStatement& i) {
  f.tag("IfStatement");
  slot(f, i.test);
  Statement cons = i.consequent;
  if (cons.tag == Statement::BlockStatement && cons.as<BlockStatement>()->body.size() == 1 &&
      ends_in_if_without_else(cons.as<BlockStatement>()->body[0]))
    cons = cons.as<BlockStatement>()->body[0];
  slot(f, cons);
  slot(f, i.alternate);
  f.end();
}

// Compact output may print a string as a template literal without substitutions.
void fp_string(Fingerprint& f, std::string_view value) {
  f.tag("String");
  f.text(value);
  f.end();
}

// `{a: a = 1} = x` may print as `{a = 1} = x`: a keyed property whose value is the reference
// of its own name reads as the shorthand form.
bool fp_keyed_as_shorthand(Fingerprint& f, const KeyedAssignmentProperty& k) {
  if (k.computed || k.name.tag != PropertyKey::IdentifierName) return false;
  std::string_view key = k.name.as<IdentifierName>()->name.view();
  AssignmentElement b = k.binding;
  const IdentifierReference* ref = nullptr;
  Expression init;
  if (b.tag == AssignmentElement::IdentifierReference) {
    ref = b.as<IdentifierReference>();
  } else if (b.tag == AssignmentElement::AssignmentTargetWithInitializer) {
    const auto* w = b.as<AssignmentTargetWithInitializer>();
    if (w->binding.tag != AssignmentTarget::IdentifierReference) return false;
    ref = w->binding.as<IdentifierReference>();
    init = w->init;
  } else {
    return false;
  }
  if (ref->name.view() != key) return false;
  fp(f, ShorthandAssignmentProperty{.binding = *ref, .init = init});
  return true;
}

#define NODE_BEGIN(Name, kind)                   \
  [[maybe_unused]] void fp(Fingerprint& f, const Name& n) { \
    if constexpr (std::is_same_v<Name, KeyedAssignmentProperty>) { \
      if (fp_keyed_as_shorthand(f, reinterpret_cast<const KeyedAssignmentProperty&>(n))) return; \
    } \
    if constexpr (std::is_same_v<Name, StringLiteral>) { \
      fp_string(f, reinterpret_cast<const StringLiteral&>(n).value); \
      return; \
    } \
    if constexpr (std::is_same_v<Name, TemplateLiteral>) { \
      const auto& tl = reinterpret_cast<const TemplateLiteral&>(n); \
      if (tl.expressions.size() == 0 && tl.quasis.size() == 1 && tl.quasis[0].cooked) { \
        fp_string(f, *tl.quasis[0].cooked); \
        return; \
      } \
    } \
    if constexpr (std::is_same_v<Name, IfStatement>) { \
      fp_if(f, reinterpret_cast<const IfStatement&>(n)); \
      return; \
    } \
    if constexpr (std::is_same_v<Name, LogicalExpression>) { \
      fp_logical(f, reinterpret_cast<const LogicalExpression&>(n)); \
      return; \
    } \
    if constexpr (std::is_same_v<Name, SequenceExpression>) { \
      fp_sequence(f, reinterpret_cast<const SequenceExpression&>(n)); \
      return; \
    } \
    f.tag(#Name);                                \
    (void)n;
#define NODE_END(Name) \
  f.end();             \
  }
#define DATA(Type, field) \
  if (!ignored_field(#field)) data(f, n.field);
#define OPT_DATA(Type, field) \
  if (!ignored_field(#field)) data(f, n.field);
#define OPT_ENUM(Type, field) data(f, n.field);
#define INLINE(Type, field) fp(f, n.field);
#define OPT_INLINE(Type, field) \
  if (n.field) fp(f, *n.field); \
  else f.out.append("_ ");
#define BOX(Type, field) fp(f, *n.field);
#define OPT_BOX(Type, field)   \
  if (n.field) fp(f, *n.field); \
  else f.out.append("_ ");
#define SLOT(Enum, field) slot(f, n.field);
#define OPT_SLOT(Enum, field) slot(f, n.field);
#define LIST(Type, field) node_list(f, n.field);
#define SLOT_LIST(Enum, field) slot_list(f, n.field);
#define HOLEY_SLOT_LIST(Enum, field) slot_list(f, n.field);
#define OPT_SLOT_LIST(Enum, field) \
  if (n.field) slot_list(f, *n.field); \
  else f.out.append("_ ");
#define UNION(Type, field) fp(f, n.field);
#define OPT_UNION(Type, field)  \
  if (n.field) fp(f, *n.field); \
  else f.out.append("_ ");
#include "ast/nodes.def"

#define UNION_BEGIN(Name)                     \
  void fp(Fingerprint& f, const Name& u) {    \
    switch (uint8_t(u.tag)) {
#define UNION_MEMBER(Name, Variant, Type, member, tag_value) \
  case tag_value:                                            \
    fp(f, u.member);                                         \
    break;
#define UNION_END(Name) \
  default:              \
    break;              \
    }                   \
    }
#include "ast/nodes.def"

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

SourceType js_type(bool module) {
  SourceType type{};
  type.language = SourceLanguage::JavaScript;
  type.module_kind = module ? ModuleKind::Module : ModuleKind::Script;
  type.variant = SyntaxVariant::Standard;
  type.extension = FileExtension::Js;
  return type;
}

std::string print_program(const Program& program, bool compact) {
  CodePrinter printer = new_code_printer();
  PrintOptions options;
  options.compact_output = compact;
  apply_options(printer, options);
  return generate(std::move(printer), program).code;
}

enum class Result { Skipped, Same, ReparseFailed, TreeDiffers, TextDiffers };

Result round_trip(const std::string& source, bool module, std::string* printed_out, bool compact = false) {
  Arena arena;
  ParseResult first = parse_program(arena, source, js_type(module), ParseOptions{});
  if (!first.errors.empty()) return Result::Skipped;
  std::string printed = print_program(first.program, compact);
  *printed_out = printed;
  Arena arena2;
  ParseResult second = parse_program(arena2, printed, js_type(module), ParseOptions{});
  if (!second.errors.empty()) return Result::ReparseFailed;
  Fingerprint a, b;
  fp(a, first.program);
  fp(b, second.program);
  if (a.out != b.out) {
    if (std::getenv("ZEQ_ROUNDTRIP_DUMP")) {
      size_t i = 0;
      while (i < a.out.size() && i < b.out.size() && a.out[i] == b.out[i]) ++i;
      size_t from = i > 300 ? i - 300 : 0;
      std::cout << "A " << a.out.substr(from, 500) << "\nB " << b.out.substr(from, 500) << "\n";
    }
    return Result::TreeDiffers;
  }
  if (print_program(second.program, compact) != printed) return Result::TextDiffers;
  return Result::Same;
}

// Files whose printed tree differs for a reason the printing rules give: the value +Infinity
// prints as `Infinity`, which reads back as the global identifier (`2e308`, `yield 2e308`, and
// `{2e308: 1}` printed with the computed key `[Infinity]`).
const std::set<std::string> kExplained = {
    "pass/06f7278423cef571.js",          "pass/3ee117e37bd3bcea.js",
    "pass/7e50a0527f791c52.js",          "pass/807dfc91f4ed4394.js",
    "pass-explicit/3ee117e37bd3bcea.js", "pass-explicit/7e50a0527f791c52.js",
    "pass-explicit/807dfc91f4ed4394.js",
};

// The corpus: ZEQ_TEST262_PARSER_TESTS, else the package installed beside the sources.
std::string corpus_root() {
  if (const char* root = std::getenv("ZEQ_TEST262_PARSER_TESTS");
      root && *root && fs::is_directory(fs::path(root) / "pass"))
    return root;
  if (const char* src = std::getenv("ZEQ_SOURCE_DIR"); src && *src) {
    fs::path p = fs::path(src) / "node_modules" / "test262-parser-tests";
    if (fs::is_directory(p / "pass")) return p.string();
  }
  return {};
}

void run_corpus(bool compact) {
  std::string root = corpus_root();
  if (root.empty()) GTEST_SKIP() << "no parser test corpus: ZEQ_TEST262_PARSER_TESTS names no folder";
  std::vector<fs::path> files;
  const char* only = std::getenv("ZEQ_ROUNDTRIP_ONLY");
  for (const char* folder : {"pass", "pass-explicit"})
    for (const auto& entry : fs::directory_iterator(fs::path(root) / folder))
      if (entry.path().extension() == ".js" && (!only || entry.path().filename() == only))
        files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  uint32_t same = 0, skipped = 0, explained = 0;
  std::vector<std::string> failures;
  for (const fs::path& file : files) {
    std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
    bool module = name.find(".module.js") != std::string::npos;
    std::string printed;
    Result r = round_trip(read_file(file), module, &printed, compact);
    switch (r) {
      case Result::Skipped: ++skipped; break;
      case Result::Same: ++same; break;
      default:
        if (kExplained.count(name)) {
          ++explained;
        } else {
          const char* what = r == Result::ReparseFailed ? "reparse" : r == Result::TreeDiffers ? "tree" : "text";
          failures.push_back(name + " (" + what + ")");
        }
    }
  }
  std::cout << (compact ? "compact " : "") << "round trip: " << same << " of " << files.size() << " same, "
            << skipped << " not parsed, " << explained << " explained\n";
  for (size_t i = 0; i < failures.size() && i < 300; ++i) std::cout << "  " << failures[i] << "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " files fail the round trip";
}

TEST(RoundTrip, Test262ParserTestsPass) { run_corpus(false); }
TEST(RoundTrip, Test262ParserTestsPassCompact) { run_corpus(true); }

// Real-world JavaScript as data: every .js/.cjs/.mjs file under ZEQ_ROUNDTRIP_CORPUS (up to
// ZEQ_ROUNDTRIP_LIMIT_MB megabytes, default 8) that parses cleanly must round-trip, printed
// normally and compact.
TEST(RoundTrip, RealWorldCorpus) {
  const char* root = std::getenv("ZEQ_ROUNDTRIP_CORPUS");
  if (!root || !*root || !fs::is_directory(root)) GTEST_SKIP() << "ZEQ_ROUNDTRIP_CORPUS is not a folder";
  size_t limit = 8u << 20;
  if (const char* mb = std::getenv("ZEQ_ROUNDTRIP_LIMIT_MB")) limit = size_t(std::atoi(mb)) << 20;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext == ".js" || ext == ".cjs" || ext == ".mjs") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  size_t bytes = 0;
  uint32_t same = 0, skipped = 0, total = 0;
  std::vector<std::string> failures;
  for (const fs::path& file : files) {
    if (bytes >= limit) break;
    std::string source = read_file(file);
    bytes += source.size();
    ++total;
    for (bool compact : {false, true}) {
      std::string printed;
      Result r = round_trip(source, file.extension() == ".mjs", &printed, compact);
      if (r == Result::Skipped) {
        skipped += !compact;
      } else if (r == Result::Same) {
        same += !compact;
      } else {
        const char* what = r == Result::ReparseFailed ? "reparse" : r == Result::TreeDiffers ? "tree" : "text";
        failures.push_back(file.string() + " (" + what + (compact ? ", compact" : "") + ")");
      }
    }
  }
  std::cout << "round trip: " << same << " of " << total << " files same (" << (bytes >> 10) << " KiB), " << skipped
            << " not parsed\n";
  for (size_t i = 0; i < failures.size() && i < 100; ++i) std::cout << "  " << failures[i] << "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " files fail the round trip";
}

}  // namespace
}  // namespace zeq

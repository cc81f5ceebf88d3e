// Printer throughput, in output bytes per second: over a synthetic program built in an arena
// (declarations with calls, strings, numbers and arrays, branches with operator chains and object
// literals, functions), and over real JavaScript: every .js file under the directory named by
// ZEQ_BENCH_CORPUS (up to ZEQ_BENCH_LIMIT_MB megabytes, default 8), parsed once, printed each
// iteration, without and with a source map. Each file is parsed with the source type of its
// name, as the driver does. The TypeScript runs print the .ts/.tsx/.mts/.cts files (definition
// files among them) under the folders of ZEQ_BENCH_TS_CORPUS, separated by ':'; by default the
// sources of rxjs, the definitions of @types/node and the library files of typescript in the
// source tree's node_modules. Files that do not parse cleanly are left out of both corpora.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "allocator/arena.h"
#include "ast/ast.h"
#include "ast/builders.h"
#include "codegen/printer.h"
#include "diagnostics/diagnostic.h"
#include "parser/parser.h"
#include "sourcemap/source_map.h"
#include "span/span.h"
#include "corpus.h"

namespace {

using namespace zeq;

// Times the printer by handing finished syntax trees to generate() and adding up the size of the
// code it returns; trees are built or parsed before the timed loops start. Builder makes one tree
// by hand, putting nodes in the arena it refers to. The other trees come from two corpora, each
// parsed on first use and kept in a function-local static, so benchmarks over the same corpus
// share one parse. Nodes live in arenas, so an arena must outlive the Program made from it. The
// corpus benchmarks differ only in what they pass to print_corpus.
struct Builder {
  Arena& arena;

  // Copies the text into the arena first, so the name does not depend on the caller's string
  // staying alive.
  HashedName name(std::string_view s) { return make_name(arena_copy_str(arena, s)); }
  Expression ident(std::string_view s) { return Expression::from(new_identifier_reference(arena, {}, name(s))); }
  Expression num(double v) { return new_slot<Expression>(arena, NumericLiteral{.value = v}); }
  Expression str(std::string_view v) {
    return new_slot<Expression>(arena, StringLiteral{.value = arena_copy_str(arena, v)});
  }
  Expression bin(BinaryOperator op, Expression l, Expression r) {
    return new_slot<Expression>(arena, BinaryExpression{.operator_ = op, .left = l, .right = r});
  }
  Expression logical(LogicalOperator op, Expression l, Expression r) {
    return new_slot<Expression>(arena, LogicalExpression{.operator_ = op, .left = l, .right = r});
  }
  Expression member(Expression o, std::string_view p) {
    return Expression::from(new_named_member_expression(arena, {}, o, IdentifierName{.name = name(p)}, false));
  }
  // The vector is filled before the node is made from it, so the node starts with its whole
  // argument list; array() and object() do the same.
  Expression call(Expression callee, std::initializer_list<Expression> args) {
    ArenaVec<Argument> v(arena);
    for (Expression e : args) v.push(Argument(e));
    return new_slot<Expression>(arena, CallExpression{.callee = callee, .arguments = v});
  }
  Expression array(std::initializer_list<Expression> items) {
    ArenaVec<ArrayLiteralElement> v(arena);
    for (Expression e : items) v.push(ArrayLiteralElement(e));
    return new_slot<Expression>(arena, ArrayExpression{.elements = v});
  }
  Expression object(std::initializer_list<std::pair<std::string_view, Expression>> props) {
    ArenaVec<ObjectLiteralElement> v(arena);
    for (auto& [k, e] : props)
      v.push(ObjectLiteralElement::from(
          new_init_property(arena, {}, PropertyKey::from(new_node(arena, IdentifierName{.name = name(k)})), e, false)));
    return new_slot<Expression>(arena, ObjectExpression{.properties = v});
  }
  template <typename... S>
  ArenaVec<Statement> list(S... s) {
    // The fold pushes the statements in argument order; with no arguments it pushes nothing and
    // the result is an empty list.
    ArenaVec<Statement> v(arena);
    (v.push(s), ...);
    return v;
  }
  Statement expr_stmt(Expression e) { return new_slot<Statement>(arena, ExpressionStatement{.expression = e}); }
  Statement block(ArenaVec<Statement> body) { return new_slot<Statement>(arena, BlockStatement{.body = body}); }
  Statement decl(std::string_view id, Expression init) {
    ArenaVec<VariableDeclarator> d(arena);
    d.push(VariableDeclarator{.id = BindingPattern::from(new_binding_identifier(arena, {}, name(id))), .init = init});
    return new_slot<Statement>(arena, VariableDeclaration{.kind = VariableKind::Const, .declarations = d});
  }
};

// Each round appends three statements: a const declaration, an if with both branches, and a
// function. Names repeat from round to round; the tree goes to the printer without a parse or
// semantic pass.
Program make_program(Arena& arena, int repeats) {
  Builder b{arena};
  ArenaVec<Statement> body(arena);
  for (int i = 0; i < repeats; ++i) {
    // Prints as a call such as module.load(options.path, "some string value", 123.5, [1, 2, 3]).
    // The third argument is the one part that changes between rounds: 123.5 in round 0, 142.5 in
    // round 19.
    body.push(b.decl("value", b.call(b.member(b.ident("module"), "load"),
                                     {b.member(b.ident("options"), "path"), b.str("some string value"),
                                      b.num(123.5 + i), b.array({b.num(1), b.num(2), b.num(3)})})));
    // Stands for count > 10 && enabled || mode === "fast". Grouping exists only in the shape of
    // the tree, so the printer has to weigh operator precedence at each operand.
    Expression test = b.logical(LogicalOperator::Or,
                                b.logical(LogicalOperator::And, b.bin(BinaryOperator::GreaterThan, b.ident("count"),
                                                                      b.num(10)),
                                          b.ident("enabled")),
                                b.bin(BinaryOperator::StrictEquality, b.ident("mode"), b.str("fast")));
    Statement then = b.block(b.list(b.expr_stmt(b.call(b.member(b.ident("target"), "update"),
                                                       {b.object({{"alpha", b.num(1)}, {"beta", b.ident("beta")}})}))));
    Statement other = b.block(b.list(b.expr_stmt(b.bin(BinaryOperator::Addition, b.ident("total"),
                                                      b.bin(BinaryOperator::Multiplication, b.ident("rate"),
                                                            b.num(0.25))))));
    body.push(new_slot<Statement>(arena, IfStatement{.test = test, .consequent = then, .alternate = other}));
    ArenaVec<FormalParameter> params(arena);
    params.push(FormalParameter{.pattern = BindingPattern::from(new_binding_identifier(arena, {}, b.name("input")))});
    FunctionBody* fb = new_node(arena, FunctionBody{.directives = ArenaVec<Directive>(arena),
                                                    .statements = b.list(new_slot<Statement>(
                                                        arena, ReturnStatement{.argument = b.call(
                                                                                   b.ident("transform"),
                                                                                   {b.ident("input"), b.str("key")})}))});
    Function* f = new_node(arena, Function{.id = BindingIdentifier{.name = b.name("handler")},
                                           .params = new_node(arena, FormalParameters{.parameters = params}),
                                           .body = fb,
                                           .form = FunctionForm::FunctionDeclaration});
    // The function node already exists, so the statement is made from a tag and a pointer to it;
    // the tag has to match the kind of node pointed at.
    body.push(Statement(Statement::FunctionDeclaration, f));
  }
  // The program is returned by value, but its lists are tied to the caller's arena, which must
  // stay alive while the program is in use.
  Program p;
  p.comments = ArenaVec<Comment>(arena);
  p.directives = ArenaVec<Directive>(arena);
  p.body = body;
  return p;
}

void BM_PrintProgram(benchmark::State& state) {
  // Declared before the program, so it is destroyed after it.
  Arena arena;
  Program program = make_program(arena, int(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    // generate() takes the printer by move, so each iteration needs a new one, and making it is
    // part of the measured time.
    CodePrinter printer = new_code_printer();
    PrintResult result = generate(std::move(printer), program);
    bytes += result.code.size();
    benchmark::DoNotOptimize(result.code.data());
  }
  // The sum already covers all iterations, so it is not multiplied by the iteration count.
  state.SetBytesProcessed(int64_t(bytes));
  // Counts the free room in the arena's current chunk too, so it can exceed what the nodes take
  // up.
  state.counters["tree_bytes"] = double(arena.allocated_bytes());
}
// 20 rounds give 60 top-level statements, 2000 give 6000.
BENCHMARK(BM_PrintProgram)->Arg(20)->Arg(2000);

// The three vectors run in parallel: entry i of each belongs to the same file. Texts and arenas
// sit behind pointers so that their addresses hold when a vector grows or the Corpus moves.
// Programs are declared last and so are destroyed first.
struct Corpus {
  std::vector<std::unique_ptr<std::string>> texts;
  std::vector<std::unique_ptr<Arena>> arenas;
  std::vector<Program> programs;
};

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus out;
    const char* dir = std::getenv("ZEQ_BENCH_CORPUS");
    if (!dir) return out;
    size_t limit = 8u << 20;
    // atoi gives 0 for text that is not a number, and a limit of 0 leaves the corpus empty.
    if (const char* mb = std::getenv("ZEQ_BENCH_LIMIT_MB")) limit = size_t(std::atoi(mb)) << 20;
    std::vector<std::filesystem::path> files;
    // This form of the iterator throws when the folder cannot be opened, unlike the error_code
    // form in read_corpus_files.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".js") files.push_back(e.path());
    // Directory order is unspecified; sorting makes the limit pick the same files on each run over
    // the same folder.
    std::sort(files.begin(), files.end());
    size_t bytes = 0;
    for (const auto& f : files) {
      // Checked before a file is read, so the file that crosses the limit is kept whole: with 7 MB
      // held and a limit of 8, a 3 MB file brings the total to 10 and the next one stops the loop.
      if (bytes >= limit) break;
      std::ifstream in(f, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      auto text = std::make_unique<std::string>(ss.str());
      // The source type the driver gives the file; a .js file holding JSX is read as .jsx.
      auto arena = std::make_unique<Arena>();
      ParseResult r = parse_program(*arena, *text, source_type_from_path(f.string()), ParseOptions{});
      if (!r.errors.empty()) {
        // The retry starts with a new arena, so nodes from the failed attempt do not stay in the
        // corpus or its memory.
        arena = std::make_unique<Arena>();
        r = parse_program(*arena, *text, source_type_from_path(f.string() + "x"), ParseOptions{});
      }
      if (!r.errors.empty()) continue;
      // Only files that are kept count towards the limit.
      bytes += text->size();
      out.programs.push_back(r.program);
      out.texts.push_back(std::move(text));
      out.arenas.push_back(std::move(arena));
    }
    return out;
  }();
  return c;
}

// Empty pieces are dropped, so "a::b" gives a and b. A variable that is set but empty gives no
// folders at all, not the defaults.
std::vector<std::string> typescript_folders() {
  std::vector<std::string> out;
  if (const char* list = std::getenv("ZEQ_BENCH_TS_CORPUS")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string_view folder = rest.substr(0, colon);
      if (!folder.empty()) out.emplace_back(folder);
      // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing off and
      // the last folder would repeat forever.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    return out;
  }
  std::string modules = std::string(ZEQ_BENCH_SOURCE_DIR) + "/node_modules/";
  return {modules + "rxjs/src", modules + "@types/node", modules + "typescript/lib"};
}

const Corpus& typescript_corpus() {
  static const Corpus c = [] {
    Corpus out;
    for (const std::string& folder : typescript_folders()) {
      // The limit applies to each folder separately, so the three default folders may hold up to
      // 192 MB together. A folder that cannot be opened adds no files.
      for (bench::CorpusFile& f : bench::read_corpus_files(folder.c_str(), bench::corpus_limit(64),
                                                           bench::is_typescript_extension)) {
        auto text = std::make_unique<std::string>(std::move(f.text));
        auto arena = std::make_unique<Arena>();
        ParseResult r = parse_program(*arena, *text, source_type_from_path(f.name), ParseOptions{});
        // Looser than corpus(), which drops a file for any diagnostic; here only those
        // has_error_diagnostic reports count.
        if (has_error_diagnostic(r.errors)) continue;
        out.programs.push_back(r.program);
        out.texts.push_back(std::move(text));
        out.arenas.push_back(std::move(arena));
      }
    }
    return out;
  }();
  return c;
}

// Prints every program of the corpus per iteration; with `with_map`, a source map is recorded and
// encoded as well.
void print_corpus(benchmark::State& state, const Corpus& c, bool with_map) {
  if (c.programs.empty()) {
    state.SkipWithError("the corpus holds no parsable file (ZEQ_BENCH_CORPUS, ZEQ_BENCH_TS_CORPUS)");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    for (const Program& program : c.programs) {
      CodePrinter printer = new_code_printer();
      if (with_map) {
        PrintOptions options;
        // Set only on the road that later dereferences result.map. Every file gets the same name,
        // TypeScript ones included.
        options.map_source_path = "input.js";
        apply_options(printer, std::move(options));
      }
      PrintResult result = generate(std::move(printer), program);
      if (with_map) {
        // Encoding happens inside the timed loop, so the gap between the runs with and without a
        // map covers both recording and encoding it.
        SourceMapJson json = encode_source_map(*result.map);
        benchmark::DoNotOptimize(json.mappings.data());
      }
      // Map bytes are left out, so throughput is measured in printed code with or without a map.
      bytes += result.code.size();
      benchmark::DoNotOptimize(result.code.data());
    }
  }
  state.SetBytesProcessed(int64_t(bytes));
  state.counters["files"] = double(c.programs.size());
}

// corpus() is evaluated before print_corpus starts its loop, so reading and parsing the files stay
// out of the measured time.
void BM_PrintCorpus(benchmark::State& state) { print_corpus(state, corpus(), false); }
BENCHMARK(BM_PrintCorpus)->Unit(benchmark::kMillisecond);

void BM_PrintCorpusWithMap(benchmark::State& state) { print_corpus(state, corpus(), true); }
BENCHMARK(BM_PrintCorpusWithMap)->Unit(benchmark::kMillisecond);

void BM_PrintTypeScript(benchmark::State& state) { print_corpus(state, typescript_corpus(), false); }
BENCHMARK(BM_PrintTypeScript)->Unit(benchmark::kMillisecond);

void BM_PrintTypeScriptWithMap(benchmark::State& state) { print_corpus(state, typescript_corpus(), true); }
BENCHMARK(BM_PrintTypeScriptWithMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

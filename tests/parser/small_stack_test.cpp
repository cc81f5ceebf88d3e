/*
 * Parses deeply nested sources on a thread whose stack is deliberately small. A test builds its
 * source with nested, run_on_small_thread parses it on a new thread and waits, and the ThreadCall
 * it returns carries the outcome back as plain values. Nesting of 10000 levels has to succeed, and
 * 100000 levels has to end in the nesting error instead of overflowing the stack.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "parser/cursor.h"
#include "tree_dump.h"

namespace zeq::test {
namespace {

// The grammar starts on the caller's stack and moves to a private one when it nests deep, so a
// thread whose whole stack is a few times the in-place budget still parses any nesting.
struct ThreadCall {
  std::string source;
  SourceType type = js_source(ModuleKind::Module, true);
  size_t errors = 0;
  // Starts as true so that a result which was never filled in does not look like a success.
  bool panicked = true;
  std::string first_error;
};

void* parse_on_thread(void* arg) {
  auto* call = static_cast<ThreadCall*>(arg);
  // Created and destroyed on this thread, so tearing the result down also has to fit the small
  // stack.
  Parsed p;
  parse_into(p, call->source, call->type, false);
  call->errors = p.errors.size();
  call->panicked = p.result.panicked;
  // Copies the text out, because p is gone once the thread ends.
  if (!p.errors.empty()) call->first_error = p.errors[0];
  return nullptr;
}

ThreadCall run_on_small_thread(std::string source, SourceType type = js_source(ModuleKind::Module, true)) {
  ThreadCall call;
  call.source = std::move(source);
  call.type = type;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Four in-place budgets plus 128 KiB.
  pthread_attr_setstacksize(&attr, 4 * kInPlaceStackBytes + (size_t(128) << 10));
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attr, parse_on_thread, &call), 0);
  // The thread works on the local call, so it must finish before call is read or returned.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return call;
}

// Repeats open and close around middle: `[`, `0`, `]` at depth 2 gives `[[0]]`. An empty close
// suits prefix forms such as `!`.
std::string nested(const char* open, const char* middle, const char* close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += middle;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

struct Case {
  const char* open;
  const char* middle;
  const char* close;
  const char* suffix = "";
};

TEST(SmallStack, DeepSourcesParseOnAThreadWithASmallStack) {
  const Case cases[] = {
      {"[", "0", "]"}, {"(", "0", ")"}, {"{", "", "}"}, {"function f(){", "", "}"}, {"<a>", "", "</a>"},
      {"a = ", "0", ""}, {"!", "a", ""}, {"a ** ", "b", ""}, {"new ", "a", ""}, {"`${", "0", "}`"},
      {"[", "a", "]", " = b;"},  // the pattern is converted after the parse returns
  };
  for (const Case& c : cases) {
    ThreadCall call = run_on_small_thread(nested(c.open, c.middle, c.close, 10000) + c.suffix);
    EXPECT_EQ(call.errors, 0u) << c.open << ": " << call.first_error;
    EXPECT_FALSE(call.panicked) << c.open;
  }
}

TEST(SmallStack, DeepTypesParseOnAThreadWithASmallStack) {
  SourceType ts = js_source(ModuleKind::Module);
  ts.language = SourceLanguage::TypeScript;
  ts.extension = FileExtension::Ts;
  const Case cases[] = {
      {"[", "a", "]"}, {"A<", "b", ">"}, {"(", "a", ")"}, {"{ a: ", "b", " }"}, {"keyof ", "a", ""},
      {"!", "a", ""}, {"() => ", "a", ""}, {"`${", "a", "}`"}, {"a extends b ? c : ", "d", ""},
      {"{ [k in ", "a", "] }"},
  };
  for (const Case& c : cases) {
    ThreadCall call = run_on_small_thread("let x: " + nested(c.open, c.middle, c.close, 10000) + ";", ts);
    EXPECT_EQ(call.errors, 0u) << c.open << ": " << call.first_error;
    EXPECT_FALSE(call.panicked) << c.open;
  }
  // Ten times the depth that succeeds above, which takes it past the limit.
  ThreadCall deep = run_on_small_thread("let x: " + nested("[", "a", "]", 100000) + ";", ts);
  EXPECT_EQ(deep.first_error, "Maximum nesting depth exceeded");
}

TEST(SmallStack, TooDeepStillEndsInTheNestingError) {
  ThreadCall call = run_on_small_thread(nested("(", "0", ")", 100000));
  // Exactly one error, so unwinding from the limit must not add a report per open level.
  ASSERT_EQ(call.errors, 1u);
  EXPECT_EQ(call.first_error, "Maximum nesting depth exceeded");
  EXPECT_TRUE(call.panicked);
}

// Checks the outcome alone, not which stack the parse used.
TEST(SmallStack, ShallowSourcesStayInPlace) {
  ThreadCall call = run_on_small_thread("function f(a, b) { return a ? [b, {c: (d + 1) * 2}] : g(() => h); }");
  EXPECT_EQ(call.errors, 0u) << call.first_error;
  EXPECT_FALSE(call.panicked);
}

}  // namespace
}  // namespace zeq::test

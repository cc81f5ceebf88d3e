// Values of TypeScript enum members, folded as each enum body is left: numbers with
// auto-increment, operators with JavaScript's results, strings and templates, and references to
// members of the same enum, another body of it, or another enum.
#include <cmath>
#include <limits>

#include "checker_test_util.h"
#include "semantic/enum_evaluation.h"

namespace zeq::test {
namespace {

// Owns one analysed source through `c`. The tests name a member by its statement index and its
// text, because a merged enum has several bodies and each has its own scope. Pointers and
// references handed out by the methods reach into `c`, so they must not outlive this struct.
struct Enums {
  std::unique_ptr<Checked> c;

  const Scoping& scoping() const { return c->semantic.scoping; }

  // The index counts top-level statements from 0, and the statement must be an enum, either plain
  // or behind `export`.
  const TSEnumDeclaration& declaration(uint32_t statement) const {
    Statement s = c->parse.program.body[statement];
    // An exported enum sits one level deeper, as the declaration inside the export statement;
    // `export enum X { Q }` takes this path.
    if (s.tag == Statement::ExportedDeclaration) {
      Declaration d = s.as<ExportedDeclaration>()->declaration;
      return *d.as<TSEnumDeclaration>();
    }
    return *s.as<TSEnumDeclaration>();
  }

  // The recorded value of a member of the enum declared by the given statement.
  const EnumMemberValue* value(uint32_t statement, std::string_view member) const {
    ArenaStr text(member.data(), uint32_t(member.size()));
    // The lookup is given the scope of this one body, so for `enum E { A = 1 } enum E { B = A + 1
    // }` the member B is asked for with statement 1, not 0.
    SymbolId symbol = get_binding(scoping(), declaration(statement).body.scope_id, HashedName::make(text));
    // A name that is not declared fails the test here. That keeps a misspelled member apart from a
    // declared member without a value, since both end as a null pointer.
    EXPECT_TRUE(symbol.is_some()) << member;
    if (symbol.is_none()) return nullptr;
    return scoping().enum_member_values.find(symbol);
  }
};

// Analyses the source as a TypeScript module with enum evaluation on and the checks off. A
// diagnostic from the parser or the semantic pass fails the test without stopping it, so the
// result is returned in either case.
Enums evaluated(std::string_view source) {
  CheckSettings settings;
  settings.checks = false;
  settings.enums = true;
  Enums e{analyse_checked(source, ts_module(), settings)};
  for (const ZeqDiagnostic& d : e.c->parse.errors) ADD_FAILURE() << source << ": " << describe(d);
  for (const ZeqDiagnostic& d : e.c->semantic.errors) ADD_FAILURE() << source << ": " << describe(d);
  return e;
}

// [member, expected number]; NaN compares as NaN, and zero keeps its sign.
struct Number {
  const char* member;
  double value;
};

// The ASSERT macros return from this helper only: a missing value or a wrong kind skips the rest
// of the list, and the calling test goes on.
void expect_numbers(const Enums& e, uint32_t statement, std::initializer_list<Number> expected) {
  for (const Number& n : expected) {
    SCOPED_TRACE(n.member);
    const EnumMemberValue* v = e.value(statement, n.member);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->kind, EnumMemberValueKind::Number);
    // NaN is unequal to itself, so an equality check could not succeed for it.
    if (std::isnan(n.value)) {
      EXPECT_TRUE(std::isnan(v->number)) << v->number;
    } else {
      EXPECT_EQ(v->number, n.value);
      // 0 and -0 compare equal, so only the sign bit can tell a folded `-0` from `0`.
      EXPECT_EQ(std::signbit(v->number), std::signbit(n.value));
    }
  }
}

void expect_string(const Enums& e, uint32_t statement, const char* member, std::string_view expected) {
  SCOPED_TRACE(member);
  const EnumMemberValue* v = e.value(statement, member);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->kind, EnumMemberValueKind::String);
  EXPECT_EQ(v->string.view(), expected);
}

// The member itself must still be declared, because `value` fails the test for an unknown name;
// what has to be absent is its recorded value.
void expect_none(const Enums& e, uint32_t statement, const char* member) {
  SCOPED_TRACE(member);
  EXPECT_EQ(e.value(statement, member), nullptr);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(EnumValues, AutoIncrement) {
  Enums e = evaluated("enum E { A, B, C = 10, D }");
  expect_numbers(e, 0, {{"A", 0}, {"B", 1}, {"C", 10}, {"D", 11}});
  Enums f = evaluated("enum E { A = \"x\", B, C = 2.5, D }");
  expect_string(f, 0, "A", "x");
  expect_none(f, 0, "B");  // nothing follows a string
  // An explicit number restarts the counting after the string, and the step is 1 even from a
  // fraction: 2.5 is followed by 3.5.
  expect_numbers(f, 0, {{"C", 2.5}, {"D", 3.5}});
}

TEST(EnumValues, Operators) {
  Enums e = evaluated("enum E { A = 1 << 3, B = A | 1, C = ~0, D = 2 ** 10, E = 7 % 4, F = -1 >>> 0 }");
  // B reads the value just folded for A, 8 | 1 = 9. F is above the signed 32-bit range because
  // `>>>` gives an unsigned result.
  expect_numbers(e, 0, {{"A", 8}, {"B", 9}, {"C", -1}, {"D", 1024}, {"E", 3}, {"F", 4294967295.0}});
  // 32-bit operations wrap modulo 2^32 and take shift counts modulo 32; NaN and the infinities
  // become 0 there.
  Enums w = evaluated(
      "enum W { A = 1 << 33, B = -8 >> 1, C = 2 ** 31 | 0, D = 4294967296 | 0, E = NaN | 0, F = Infinity | 1, "
      "G = -1 >>> 32, H = 1 << 31, I = 0xFFFFFFFF ^ 1, J = -7 % 4, K = 5.5 & 3 }");
  // A shifts by 33 mod 32 = 1, which gives 2, and G shifts by 0, which leaves -1 read as unsigned.
  // In I, 0xFFFFFFFF becomes -1 as a signed 32-bit number, and -1 ^ 1 is -2. J keeps the sign of
  // the dividend, and K drops the fraction first: 5 & 3 = 1.
  expect_numbers(w, 0,
                 {{"A", 2}, {"B", -4}, {"C", -2147483648.0}, {"D", 0}, {"E", 0}, {"F", 1}, {"G", 4294967295.0},
                  {"H", -2147483648.0}, {"I", -2}, {"J", -3}, {"K", 1}});
  Enums f = evaluated("enum F { A = 1 / 0, B = -1 / 0, C = 0 / 0, D = -0, E = 7 - 2 * 3, F = (1 + 2) * 3 }");
  expect_numbers(f, 0, {{"A", kInf}, {"B", -kInf}, {"C", kNaN}, {"D", -0.0}, {"E", 1}, {"F", 9}});
}

TEST(EnumValues, NaNAndInfinityOperands) {
  // `Infinity` and `NaN` are plain identifiers in JavaScript, not literals, so folding has to
  // recognise them by name.
  Enums e = evaluated("enum E { A = Infinity, B = NaN, C = -Infinity, D = NaN + 1, E = Infinity - Infinity, F = 2 ** -Infinity }");
  expect_numbers(e, 0, {{"A", kInf}, {"B", kNaN}, {"C", -kInf}, {"D", kNaN}, {"E", kNaN}, {"F", 0}});
  // Exponentiation gives NaN where C's pow gives 1: a NaN exponent, and ±1 to an infinite power.
  Enums p = evaluated("enum P { A = 1 ** NaN, B = (-1) ** Infinity, C = 1 ** -Infinity, D = NaN ** 0, E = 4 ** 0.5 }");
  expect_numbers(p, 0, {{"A", kNaN}, {"B", kNaN}, {"C", kNaN}, {"D", 1}, {"E", 2}});
  // A declaration of the name wins over the global values.
  Enums s = evaluated("enum S { NaN = 5, A = NaN }");
  expect_numbers(s, 0, {{"A", 5}});
}

TEST(EnumValues, StringsAndTemplates) {
  Enums e = evaluated(
      "enum E { A = \"a\" + 1, B = 1 + \"b\", C = `a${1 + 1}`, D = `${A}-${0.5}-${1e21}`, E = \"x\" + -0, "
      "F = `t`, G = \"p\" + \"q\", \"h i\" = \"s\" }");
  expect_string(e, 0, "A", "a1");
  expect_string(e, 0, "B", "1b");
  expect_string(e, 0, "C", "a2");
  // A is replaced by its folded string "a1", and numbers print as in JavaScript, which switches to
  // exponent form at 1e21.
  expect_string(e, 0, "D", "a1-0.5-1e+21");
  // JavaScript converts -0 to "0", so the sign is lost in the concatenation.
  expect_string(e, 0, "E", "x0");
  expect_string(e, 0, "F", "t");
  expect_string(e, 0, "G", "pq");
  expect_string(e, 0, "h i", "s");
  // Arithmetic other than + does not take strings.
  Enums f = evaluated("enum F { A = \"a\" * 2, B = \"4\" - 1 }");
  // These members get no value at all, although JavaScript itself would give NaN and 3.
  expect_none(f, 0, "A");
  expect_none(f, 0, "B");
}

TEST(EnumValues, UnaryOperatorsConvertStrings) {
  // -, + and ~ read a string member as JavaScript's ToNumber does.
  Enums e = evaluated(
      "enum E { S = \"5\", A = -S, B = +S, C = ~S, D = -\"x\", E = +\"\", F = + \" 0x10 \", G = -\"1e3\", "
      "H = +\"Infinity\", I = ~\"\", J = +\"0b101\", K = +\"-0x1\", L = +\".5\", M = +\"1_0\" }");
  expect_string(e, 0, "S", "5");
  expect_numbers(e, 0,
                 {{"A", -5}, {"B", 5}, {"C", -6}, {"D", kNaN}, {"E", 0}, {"F", 16}, {"G", -1000}, {"H", kInf}, {"I", -1},
                  {"J", 5}, {"K", kNaN}, {"L", 0.5}, {"M", kNaN}});
}

TEST(EnumValues, References) {
  Enums e = evaluated("enum E { A = 3, B = E.A + 1 } enum F { X = E.A * 2, Y = E[\"B\"], Z = Math.PI, W = F.X }");
  expect_numbers(e, 0, {{"A", 3}, {"B", 4}});
  // Y reaches B through a string index, and W reaches X through the name of the enum it stands in.
  expect_numbers(e, 1, {{"X", 6}, {"Y", 4}, {"W", 6}});
  expect_none(e, 1, "Z");
  // A later body sees the members of the earlier ones; a forward reference sees nothing yet.
  Enums m = evaluated("enum E { A = 1 } enum E { B = A + 1, C = D, D = 4 }");
  expect_numbers(m, 1, {{"B", 2}, {"D", 4}});
  // C is evaluated before D has its value and stays without one, although D is recorded right
  // after it.
  expect_none(m, 1, "C");
  // Declarations other than enum members have no recorded value.
  Enums o = evaluated("const k = 1; enum E { A = k, B = A }");
  expect_none(o, 1, "A");
  // B refers to a member that has no value, so it has none either.
  expect_none(o, 1, "B");
}

TEST(EnumValues, TablesOfBodiesAndConstEnums) {
  Enums e = evaluated("enum E { A } const enum C { X = 1 } enum E { B = 2 } export enum X { Q }");
  const Scoping& s = e.scoping();
  // The symbol is taken from the first `enum E`, yet the list found under it holds the bodies of
  // both declarations, in source order.
  SymbolId enum_e = e.declaration(0).id.symbol_id;
  SymbolId enum_c = e.declaration(1).id.symbol_id;
  const ArenaVec<ScopeId>* bodies = s.enum_body_scopes.find(enum_e);
  ASSERT_NE(bodies, nullptr);
  ASSERT_EQ(bodies->size(), 2u);
  EXPECT_EQ((*bodies)[0], e.declaration(0).body.scope_id);
  EXPECT_EQ((*bodies)[1], e.declaration(2).body.scope_id);
  EXPECT_TRUE(s.const_enum_symbols.contains(enum_c));
  EXPECT_FALSE(s.const_enum_symbols.contains(enum_e));
  expect_numbers(e, 3, {{"Q", 0}});
  // This lookup goes by the enum's symbol instead of a body: the symbol comes from the first
  // declaration, and B is found although the second one declares it.
  EXPECT_EQ(member_value(s, enum_e, e.declaration(2).body.members[0].id.as<IdentifierName>()->name).number, 2);
}

TEST(EnumValues, OffByDefault) {
  auto c = analyse_checked("enum E { A, B }", ts_module(), CheckSettings{false, false, false, false});
  EXPECT_TRUE(c->semantic.scoping.enum_member_values.empty());
  EXPECT_TRUE(c->semantic.scoping.enum_body_scopes.empty());
}

TEST(EnumValues, StringToNumber) {
  struct Case {
    const char* text;
    double value;
  };
  // A value too large becomes infinity and one too small becomes 0, but a zero mantissa stays 0
  // whatever its exponent. The long hexadecimal text is 2^64 + 1, which rounds to 2^64 as a
  // double. The literals with escaped bytes are split before a digit, since `\xA0` followed
  // directly by 7 would be read as one longer escape.
  const Case cases[] = {
      {"", 0},          {" \t\n", 0},      {"12", 12},       {"-12.5", -12.5},   {"+3", 3},        {"1e3", 1000},
      {".5e-1", 0.05},  {"5.", 5},         {"0x1f", 31},     {"0X1F", 31},       {"0o17", 15},     {"0b11", 3},
      {"-Infinity", -kInf}, {"Infinity", kInf}, {"infinity", kNaN}, {"1e400", kInf}, {"1e-400", 0}, {"0.0e99999", 0},
      {"12px", kNaN},   {"0x", kNaN},      {"-0x10", kNaN},  {"1 2", kNaN},      {".", kNaN},      {"e5", kNaN},
      {"\xC2\xA0" "7\xE2\x80\xA8", 7},    {"\xEF\xBB\xBF" "8", 8}, {"0x10000000000000001", 18446744073709551616.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = string_to_number(c.text);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(v)) << v;
    } else {
      EXPECT_EQ(v, c.value);
    }
  }
}

}  // namespace
}  // namespace zeq::test

/*
 * Pins down the rules for two declarations of one name as plain numbers. Each declaration kind has
 * flags, the bits it leaves on a name, and excludes, the bits it will not accept there. The first
 * two tests fix these values per kind and per context; the last one combines them, so a changed
 * bit shows up both as a number and as a pair of declarations that starts or stops colliding.
 */
#include <gtest/gtest.h>

#include "semantic/declarations.h"

namespace zeq {
namespace {

using K = DeclarationKind;

// For example, `Let` sets 0x2 and its excludes 0x9c2b contain 0x2, so a second `let` collides.
// `Var` sets 0x1, which its own 0x9c0a lacks, so `var` may repeat.
struct Row {
  K kind;
  uint32_t flags;
  uint32_t excludes;
};

TEST(DeclarationRules, FlagsAndExcludesPerKind) {
  const Row rows[] = {
      {K::Var, 0x1, 0x9c0a},
      {K::Let, 0x2, 0x9c2b},
      {K::Const, 0x6, 0x9c2b},
      {K::Parameter, 0x1, 0x9c0b},
      {K::CatchIdentifier, 0x11, 0x0},
      {K::CatchPattern, 0x12, 0x9c2b},
      {K::FunctionDeclaration, 0x20, 0x1c02},
      {K::FunctionExpressionName, 0x20020, 0x1c02},
      {K::ClassDeclaration, 0x8, 0x3d0b},
      {K::ClassExpressionName, 0x8, 0x3d0b},
      {K::Import, 0x40, 0xc0},
      {K::ImportEquals, 0x40, 0xc0},
      {K::TypeAlias, 0x100, 0x3f08},
      {K::Interface, 0x200, 0x3d00},
      {K::RegularEnum, 0x400, 0x3b2b},
      {K::ConstEnum, 0x800, 0xb72b},
      {K::EnumMember, 0x1000, 0x1000},
      {K::NamespaceInstantiated, 0x8000, 0x1803},
      {K::NamespaceNotInstantiated, 0x4000, 0x0},
      {K::TypeParameter, 0x2000, 0x1f08},
      {K::MappedTypeKey, 0x2000, 0x1f08},
  };
  // A new kind without a row stops the build here. Only the number of rows is compared, so a
  // repeated kind would still compile.
  static_assert(sizeof(rows) / sizeof(rows[0]) == kDeclarationKindCount);
  for (const Row& r : rows) {
    EXPECT_EQ(uint32_t(declaration_flags(r.kind)), r.flags) << int(r.kind);
    EXPECT_EQ(uint32_t(declaration_excludes(r.kind, {})), r.excludes) << int(r.kind);
  }
}

TEST(DeclarationRules, ContextVariants) {
  struct Case {
    K kind;
    DeclarationContext context;
    uint32_t excludes;
  };
  // The second context field turns a parameter's 0x9c0b into 0x9c0a, dropping 0x1, the bit
  // parameters set, so they may repeat. For functions the first field adds 0x1 and outweighs the
  // third, which alone clears the excludes.
  const Case cases[] = {
      {K::Parameter, {false, true, false}, 0x9c0a},
      {K::Parameter, {true, true, false}, 0x9c0a},
      {K::Parameter, {false, false, false}, 0x9c0b},
      {K::FunctionDeclaration, {true, false, false}, 0x1c03},
      {K::FunctionDeclaration, {true, false, true}, 0x1c03},
      {K::FunctionDeclaration, {false, false, true}, 0x0},
      {K::FunctionExpressionName, {true, false, false}, 0x1c03},
      {K::Let, {true, true, true}, 0x9c2b},
  };
  for (const Case& c : cases) EXPECT_EQ(uint32_t(declaration_excludes(c.kind, c.context)), c.excludes) << int(c.kind);
}

// The lenient collisions of the table, stated as flag intersections.
TEST(DeclarationRules, SurprisingCasesStayAsTheyAre) {
  // Order matters: the earlier declaration gives its flags, the later one its excludes and
  // context. `Var` then `Let` is 0x1 & 0x9c2b, which is not zero, so they collide.
  auto collides = [](K earlier, K later, DeclarationContext c = {}) {
    return has_any(declaration_flags(earlier), declaration_excludes(later, c));
  };
  EXPECT_FALSE(collides(K::Let, K::Import));           // let x; import x from "m"
  EXPECT_FALSE(collides(K::Import, K::Let));  // import x from "m"; let x;
  EXPECT_FALSE(collides(K::FunctionDeclaration, K::ClassDeclaration));  // function C(){} class C {}
  EXPECT_FALSE(collides(K::ClassDeclaration, K::FunctionDeclaration));
  EXPECT_TRUE(collides(K::FunctionDeclaration, K::Let));
  EXPECT_FALSE(collides(K::TypeParameter, K::TypeParameter));  // <T, T>
  EXPECT_FALSE(collides(K::Var, K::Var));
  EXPECT_FALSE(collides(K::FunctionDeclaration, K::FunctionDeclaration));
  EXPECT_TRUE(collides(K::Var, K::FunctionDeclaration, {true, false, false}));
  EXPECT_FALSE(collides(K::Var, K::FunctionDeclaration));
  EXPECT_TRUE(collides(K::Let, K::Let));
  EXPECT_TRUE(collides(K::Var, K::Let));
  EXPECT_TRUE(collides(K::Let, K::Var));
  EXPECT_FALSE(collides(K::CatchIdentifier, K::Var));  // catch (e) { var e; }
  EXPECT_TRUE(collides(K::CatchPattern, K::Let));
  EXPECT_TRUE(collides(K::Parameter, K::Parameter));
  EXPECT_FALSE(collides(K::Parameter, K::Parameter, {false, true, false}));
  EXPECT_FALSE(collides(K::RegularEnum, K::RegularEnum));
  EXPECT_TRUE(collides(K::RegularEnum, K::ConstEnum));
  EXPECT_FALSE(collides(K::NamespaceInstantiated, K::NamespaceInstantiated));
  EXPECT_FALSE(collides(K::ClassDeclaration, K::NamespaceInstantiated));  // class C {} namespace C {...}
  EXPECT_TRUE(collides(K::Const, K::NamespaceInstantiated));
  EXPECT_FALSE(collides(K::Interface, K::Interface));
  EXPECT_FALSE(collides(K::ClassDeclaration, K::Interface));  // class and interface merge
  EXPECT_TRUE(collides(K::TypeAlias, K::Interface));
  EXPECT_TRUE(collides(K::Interface, K::TypeAlias));
}

}  // namespace
}  // namespace zeq

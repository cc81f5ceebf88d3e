#include <gtest/gtest.h>

#include "semantic/resolution.h"

namespace zeq {
namespace {

using R = ReferenceFlags;
using S = SymbolFlags;

TEST(AcceptReference, Table) {
  struct Case {
    uint32_t symbol;
    uint8_t flags;
    bool accepted;
    uint8_t narrowed;
  };
  const Case cases[] = {
      {0x1, 0x1, true, 0x1},       // a variable read
      {0x1, 0x3, true, 0x3},       // read and written
      {0x6, 0x4, false, 0x4},      // const T = 1; type U = T
      {0x40, 0x4, true, 0x4},      // import used as a type
      {0x40, 0x5, true, 0x1},      // export default of an import: Read+Type loses Type
      {0x8000, 0x14, true, 0x4},   // N.x in a type: instantiated namespace
      {0x1, 0x15, false, 0x15},    // a variable is no namespace
      {0x1, 0x8, true, 0x4},       // typeof x in a type
      {0x1, 0x18, true, 0x4},      // typeof x.y in a type: namespace passes with ValueAsType
      {0x100, 0x5, true, 0x4},     // a type alias exported by a list
      {0x4000, 0x15, true, 0x11},  // Read+Namespace keeps Read, loses Type
      {0x2000, 0x1, false, 0x1},   // a type parameter read as a value
      {0x200, 0x4, true, 0x4},     // interface as a type
      {0x80, 0x1, false, 0x1},     // a type-only import read as a value
      {0x80, 0x8, true, 0x4},      // a type-only import in a value-as-type position
      {0x20, 0x21, true, 0x21},    // a member write target keeps its bits
  };
  for (const Case& c : cases) {
    ReferenceFlags f = ReferenceFlags(c.flags);
    EXPECT_EQ(accept_reference(SymbolFlags(c.symbol), f), c.accepted) << std::hex << c.symbol << " " << int(c.flags);
    EXPECT_EQ(uint8_t(f), c.narrowed) << std::hex << c.symbol << " " << int(c.flags);
  }
}

struct Fixture {
  Scoping s;
  ScopeId root, fn, body;
  Arena scratch;
  PendingReferences queue{scratch};

  Fixture() {
    root = add_scope(s, ScopeId::none(), NodeId::from_index(0), ScopeFlags::Top);
    fn = add_scope(s, root, NodeId::from_index(1), ScopeFlags::Function);
    body = add_scope(s, fn, NodeId::from_index(2), ScopeFlags::None);
  }
  ReferenceId ref(std::string_view name, ScopeId scope, R flags = R::Read) {
    ReferenceId id = create_reference(s, NodeId::from_index(9), scope, SymbolId::none(), flags);
    queue.push({HashedName::make(name), id, scope});
    return id;
  }
};

TEST(Resolution, EarlyResolutionStopsAtTheFunctionAndMovesTheRestOutside) {
  Fixture f;
  SymbolId outer_b = insert_symbol(f.s, {}, HashedName::make(std::string_view("b")), S::BlockScopedVariable, f.root, NodeId::from_index(3));
  SymbolId a = insert_symbol(f.s, {}, HashedName::make(std::string_view("a")), S::FunctionScopedVariable, f.fn, NodeId::from_index(4));
  ReferenceId before = f.ref("a", f.fn);  // queued before the mark: untouched
  uint32_t mark = uint32_t(f.queue.size());
  ReferenceId ra = f.ref("a", f.fn);
  ReferenceId rb = f.ref("b", f.fn);
  ReferenceId deco = f.ref("a", f.root);  // a parameter decorator, visited outside
  resolve_references_early(f.s, f.queue, mark, f.fn);
  EXPECT_EQ(get_reference(f.s, ra).symbol_id, a);
  EXPECT_TRUE(get_reference(f.s, rb).symbol_id.is_none());
  ASSERT_EQ(f.queue.size(), 3u);
  EXPECT_EQ(f.queue[0].reference, before);
  EXPECT_EQ(f.queue[1].reference, rb);
  EXPECT_EQ(f.queue[1].scope, f.root);
  EXPECT_EQ(f.queue[2].reference, deco);
  EXPECT_EQ(f.queue[2].scope, f.root);
  // A `var b` of the body declared later is never seen by the moved record.
  insert_symbol(f.s, {}, HashedName::make(std::string_view("b")), S::FunctionScopedVariable, f.fn, NodeId::from_index(5));
  resolve_all_references(f.s, f.queue);
  EXPECT_TRUE(f.queue.empty());
  EXPECT_EQ(get_reference(f.s, rb).symbol_id, outer_b);
  EXPECT_EQ(get_reference(f.s, before).symbol_id, a);
  EXPECT_TRUE(get_reference(f.s, deco).symbol_id.is_none());
  ASSERT_EQ(symbol_resolved_references(f.s, a).size(), 2u);
  EXPECT_EQ(symbol_resolved_references(f.s, a)[0], ra);  // in resolution order
  EXPECT_EQ(symbol_resolved_references(f.s, a)[1], before);
  const UnresolvedEntry* e = unresolved_by_name(f.s).find(HashedName::make(std::string_view("a")));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->references.size(), 1u);
}

TEST(Resolution, PassedOverBindingContinuesOutward) {
  Fixture f;
  SymbolId type_t = insert_symbol(f.s, {}, HashedName::make(std::string_view("T")), S::TypeAlias, f.root, NodeId::from_index(3));
  insert_symbol(f.s, {}, HashedName::make(std::string_view("T")), S::BlockScopedVariable | S::ConstVariable, f.body, NodeId::from_index(4));
  ReferenceId r = f.ref("T", f.body, R::Type);
  resolve_all_references(f.s, f.queue);
  EXPECT_EQ(get_reference(f.s, r).symbol_id, type_t);
  EXPECT_EQ(get_reference(f.s, r).flags, R::Type);
}

TEST(Resolution, UnresolvedKeepsCreationFlagsAndOrder) {
  Fixture f;
  ReferenceId g1 = f.ref("g", f.body, R::Read | R::Write);
  ReferenceId h = f.ref("h", f.fn);
  ReferenceId g2 = f.ref("g", f.root);
  resolve_all_references(f.s, f.queue);
  EXPECT_EQ(get_reference(f.s, g1).flags, R::Read | R::Write);
  const UnresolvedNames& u = unresolved_by_name(f.s);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u.begin()[0].name.view(), "g");
  ASSERT_EQ(u.begin()[0].references.size(), 2u);
  EXPECT_EQ(u.begin()[0].references[0], g1);
  EXPECT_EQ(u.begin()[0].references[1], g2);
  EXPECT_EQ(u.begin()[1].references[0], h);
}

// The final pass passes over scopes that bind nothing, and repeats of one name from one place
// (or from the empty blocks under it) take the outcome of the first climb, per use.
TEST(Resolution, FinalPassThroughEmptyBlocksByUse) {
  Fixture f;
  ScopeId inner = add_scope(f.s, f.body, NodeId::from_index(8), ScopeFlags::None);
  SymbolId outer_x = insert_symbol(f.s, {}, HashedName::make(std::string_view("x")), S::Class, f.root, NodeId::from_index(3));
  SymbolId type_x = insert_symbol(f.s, {}, HashedName::make(std::string_view("x")), S::TypeAlias, f.fn, NodeId::from_index(4));
  SymbolId p = insert_symbol(f.s, {}, HashedName::make(std::string_view("p")), S::FunctionScopedVariable, f.fn, NodeId::from_index(5));
  // A parameter default, resolved early.
  uint32_t mark = uint32_t(f.queue.size());
  ReferenceId rp = f.ref("p", f.fn);
  resolve_references_early(f.s, f.queue, mark, f.fn);
  ASSERT_TRUE(f.queue.empty());

  struct Case {
    const char* name;
    ScopeId scope;
    R flags;
    SymbolId symbol;
    R narrowed;
  };
  const Case cases[] = {
      {"x", inner, R::Read, outer_x, R::Read},   // the type alias serves no read
      {"x", inner, R::Type, type_x, R::Type},    // the same name from the same block as a type
      {"x", f.body, R::Read, outer_x, R::Read},  // another empty block under the function
      {"x", inner, R::Read, outer_x, R::Read},   // a repeat
      {"p", inner, R::Read | R::Write, p, R::Read | R::Write},
      {"y", inner, R::Read, SymbolId::none(), R::Read},
  };
  std::vector<ReferenceId> ids;
  for (const Case& c : cases) ids.push_back(f.ref(c.name, c.scope, c.flags));
  resolve_all_references(f.s, f.queue);
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(get_reference(f.s, ids[i]).symbol_id, cases[i].symbol) << i;
    EXPECT_EQ(get_reference(f.s, ids[i]).flags, cases[i].narrowed) << i;
  }
  auto list = [&](SymbolId s) {
    const ArenaVec<ReferenceId>& l = symbol_resolved_references(f.s, s);
    return std::vector<ReferenceId>(l.begin(), l.end());
  };
  EXPECT_EQ(list(outer_x), (std::vector<ReferenceId>{ids[0], ids[2], ids[3]}));
  EXPECT_EQ(list(type_x), (std::vector<ReferenceId>{ids[1]}));
  // The reference resolved early stays first.
  EXPECT_EQ(list(p), (std::vector<ReferenceId>{rp, ids[4]}));
  const UnresolvedEntry* y = unresolved_by_name(f.s).find(HashedName::make(std::string_view("y")));
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->references.size(), 1u);
}

TEST(ResolutionDeathTest, EarlyResolutionAtTheRootIsFatal) {
  Fixture f;
  EXPECT_DEATH(resolve_references_early(f.s, f.queue, 0, f.root), "always have a parent");
}

}  // namespace
}  // namespace zeq

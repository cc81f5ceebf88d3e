/*
 * Drives the scope, symbol, reference and name-binding tables of a Scoping directly, with made-up
 * node ids in place of a syntax tree. Most tests add a root scope, insert or create symbols in it
 * and read the rows back through the accessors. Ids are handed out in creation order, so some
 * tests work out an id from a row number instead of keeping the returned one. Several tests reach
 * below the accessors, to map slots, capacities and the cell that owns the lists, to pin down when
 * memory may move. The death tests expect the process to end with a given message on a bad id or a
 * missing declaring node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "semantic/scoping.h"

namespace zeq {
namespace {

// Pairs the text with its hash, the key form that binding and unresolved-name lookups take. Tests
// that need colliding names keep the text but write the hash by hand.
HashedName name(std::string_view text) { return HashedName::make(text); }
// No tree stands behind these ids. They are labels, and a test only checks that the same number
// comes back.
NodeId node(uint32_t i) { return NodeId::from_index(i); }

TEST(TableIds, ComplementEncoding) {
  EXPECT_TRUE(ScopeId{}.is_none());
  // An id stores the bitwise complement of its index: index 0 is 0xFFFFFFFF, index 1 is
  // 0xFFFFFFFE, and index 0xFFFFFFFE is 1. Index 0xFFFFFFFF would be stored as 0, so it can't be
  // used as a row.
  EXPECT_EQ(ScopeId::from_index(0).stored, 0xFFFFFFFFu);
  EXPECT_EQ(SymbolId{0xFFFFFFFFu}.index(), 0u);
  EXPECT_EQ(ReferenceId{0xFFFFFFFEu}.index(), 1u);
  EXPECT_EQ(ReferenceId::from_index(0xFFFFFFFEu).stored, 1u);
  EXPECT_FALSE(SymbolId{1}.is_none());
}

TEST(Scoping, ScopesAndParents) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  ScopeId inner = add_scope(s, root, node(3), ScopeFlags::Function | ScopeFlags::StrictMode);
  // Rows are numbered from 0 in the order they are added. Later tests lean on this when they name
  // the root as ScopeId::from_index(0) or take bindings[0] as its map.
  EXPECT_EQ(root.index(), 0u);
  EXPECT_EQ(inner.index(), 1u);
  EXPECT_TRUE(scope_parent_id(s, root).is_none());
  EXPECT_EQ(scope_parent_id(s, inner), root);
  EXPECT_EQ(scope_node_id(s, inner), node(3));
  EXPECT_EQ(scope_flags(s, inner), ScopeFlags::Function | ScopeFlags::StrictMode);
  EXPECT_EQ(scope_count(s), 2u);
}

TEST(Scoping, InsertSymbolBindsAndFindClimbs) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  ScopeId a = add_scope(s, root, node(1), ScopeFlags::None);
  ScopeId b = add_scope(s, a, node(2), ScopeFlags::None);
  std::string text = "value";  // the caller's copy may go away: the tables keep their own
  SymbolId x = insert_symbol(s, {4, 9}, name(text), SymbolFlags::BlockScopedVariable, a, node(5));
  text[0] = 'X';
  EXPECT_EQ(symbol_name(s, x).view(), "value");
  EXPECT_EQ(symbol_span(s, x), (Span{4, 9}));
  EXPECT_EQ(symbol_flags(s, x), SymbolFlags::BlockScopedVariable);
  EXPECT_EQ(symbol_scope_id(s, x), a);
  EXPECT_EQ(symbol_declaration(s, x), node(5));
  EXPECT_TRUE(symbol_resolved_references(s, x).empty());
  EXPECT_TRUE(has_binding(s, a, name("value")));
  // has_binding looks in the one scope it is given, while find_binding goes on to the parents.
  // From b the name is missed in b and found in a; from root the search starts above a and never
  // sees it.
  EXPECT_FALSE(has_binding(s, b, name("value")));
  EXPECT_EQ(find_binding(s, b, name("value")), x);
  EXPECT_TRUE(find_binding(s, root, name("value")).is_none());
  // A prefix of a bound name must not match, so the length counts as well as the bytes.
  EXPECT_TRUE(find_binding(s, b, name("valu")).is_none());
}

TEST(Scoping, CreateSymbolBindsNothingUntilAddBinding) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  // The new row already names root as its scope, yet root's map does not know the name until
  // add_binding runs. The symbol also has no declaring node, which creation accepts.
  SymbolId id = create_symbol(s, {}, name("_Foo"), SymbolFlags::Import, root, NodeId::none());
  EXPECT_FALSE(has_binding(s, root, name("_Foo")));
  add_binding(s, root, name("_Foo"), id);
  EXPECT_EQ(find_binding(s, root, name("_Foo")), id);
}

TEST(Scoping, AddBindingReplacesButOldSymbolKeepsItsRow) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  ScopeId inner = add_scope(s, root, node(1), ScopeFlags::None);
  SymbolId first = insert_symbol(s, {0, 1}, name("a"), SymbolFlags::Function, inner, node(2));
  SymbolId second = create_symbol(s, {5, 6}, name("a"), SymbolFlags::Class, root, node(3));
  // The symbol was created in root but is bound in inner: a map entry and the scope column of a
  // row are independent. A map holds one entry per name, so the size stays 1, and the first symbol
  // is then reachable only by its id.
  add_binding(s, inner, name("a"), second);
  EXPECT_EQ(find_binding(s, inner, name("a")), second);
  EXPECT_EQ(symbol_scope_id(s, first), inner);
  EXPECT_EQ(symbol_flags(s, first), SymbolFlags::Function);
  EXPECT_EQ(scope_bindings(s, inner).size(), 1u);
}

TEST(Scoping, MoveBinding) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  ScopeId block = add_scope(s, root, node(1), ScopeFlags::None);
  SymbolId g = insert_symbol(s, {0, 1}, name("g"), SymbolFlags::Function, block, node(2));
  // No name is passed, so it comes from the symbol's own row. Three things change together: the
  // entry leaves block's map, it appears in root's, and the symbol's scope becomes root.
  move_binding(s, block, root, g);
  EXPECT_FALSE(has_binding(s, block, name("g")));
  EXPECT_EQ(get_binding(s, root, name("g")), g);
  EXPECT_EQ(symbol_scope_id(s, g), root);
  // Not bound in `from`: only the scope column changes.
  SymbolId h = create_symbol(s, {0, 1}, name("h"), SymbolFlags::Function, root, node(3));
  move_binding(s, root, block, h);
  EXPECT_EQ(symbol_scope_id(s, h), block);
  EXPECT_FALSE(has_binding(s, block, name("h")));
  EXPECT_FALSE(has_binding(s, root, name("h")));
}

TEST(Scoping, ManyBindingsSurviveRemovalsInOneMap) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  ScopeId other = add_scope(s, root, node(1), ScopeFlags::None);
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("n" + std::to_string(i));
  std::vector<SymbolId> ids;
  for (auto& n : names) ids.push_back(insert_symbol(s, {}, name(n), SymbolFlags::FunctionScopedVariable, root, node(1)));
  // Takes out every third name, 0, 3 and so on up to 297, which is 100 of 300. Names that collide
  // sit in runs of slots, and a removal that cut a run short would make a name further along look
  // unbound. The loop below therefore asks both maps for all 300 names.
  for (int i = 0; i < 300; i += 3) move_binding(s, root, other, ids[i]);
  for (int i = 0; i < 300; ++i) {
    bool moved = i % 3 == 0;
    EXPECT_EQ(get_binding(s, root, name(names[i])), moved ? SymbolId::none() : ids[i]) << names[i];
    EXPECT_EQ(get_binding(s, other, name(names[i])), moved ? ids[i] : SymbolId::none()) << names[i];
  }
  EXPECT_EQ(scope_bindings(s, root).size(), 200u);
  EXPECT_EQ(scope_bindings(s, other).size(), 100u);
}

// A map sized in advance takes that many names without moving, and binds them as one grown name
// by name; a reservation it already has room for changes nothing.
TEST(Scoping, AMapSizedInAdvanceBindsEveryName) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  SymbolId first = insert_symbol(s, {}, name("first"), SymbolFlags::Class, root, node(1));
  reserve_bindings(s, root, 1000);
  const NameBindings& map = scope_bindings(s, root);
  // map refers to the live entry for root, so it shows later insertions. The slot address is kept
  // to prove that none of them reallocates.
  const void* slots = map.slots;
  // At least a quarter of the slots stays free. The name already bound counts too: 1001 names need
  // 4004 / 3, so a capacity of 1335 or more.
  EXPECT_GE(map.capacity * 3, (1000u + 1) * 4);
  std::vector<std::string> names;
  std::vector<SymbolId> ids;
  // 50 prefixes times 20 suffixes give 1000 different names, from _Q0Query0 to _Q49Query19. Suffix
  // 50 is never made, which is why _Q0Query50 must come back as none at the end.
  for (int i = 0; i < 1000; ++i) names.push_back("_Q" + std::to_string(i % 50) + "Query" + std::to_string(i / 50));
  for (auto& n : names) ids.push_back(insert_symbol(s, {}, name(n), SymbolFlags::Import, root, node(2)));
  EXPECT_EQ(map.slots, slots);
  reserve_bindings(s, root, 0);
  EXPECT_EQ(map.slots, slots);
  EXPECT_EQ(map.size(), 1001u);
  EXPECT_EQ(get_binding(s, root, name("first")), first);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(get_binding(s, root, name(names[i])), ids[i]) << names[i];
  EXPECT_EQ(get_binding(s, root, name("_Q0Query50")), SymbolId::none());
}

// Symbols bound in one go end up exactly where one insertion after another puts them in a map
// sized for them, slot by slot, a later symbol of a name already bound taking its place.
TEST(Scoping, SymbolsBoundInOrderFillTheMapAsOneByOne) {
  Scoping batch, single;
  std::vector<SymbolId> ids;
  for (Scoping* s : {&batch, &single}) {
    ScopeId root = add_scope(*s, ScopeId::none(), node(0), ScopeFlags::Top);
    insert_symbol(*s, {}, name("first"), SymbolFlags::Class, root, node(1));
    // Both tables receive the same calls in the same order, so their ids are equal. The list kept
    // from the second round serves for either one.
    ids.clear();
    for (int i = 0; i < 3000; ++i) {
      // The suffix wraps at 2900, a multiple of 50, so symbols 2900 to 2999 repeat the names of
      // symbols 0 to 99 exactly. That leaves 2900 different names, and 2901 with "first".
      std::string text = "_Q" + std::to_string(i % 50) + "Query" + std::to_string(i % 2900);
      ids.push_back(create_symbol(*s, {}, name(text), SymbolFlags::Import, root, node(2)));
    }
  }
  ScopeId root = ScopeId::from_index(0);
  bind_symbols_in_order(batch, root, uint32_t(ids.size()), [&](uint32_t i) { return ids[i]; });
  // Reserves for all 3000 symbols, repeats included, to reach the capacity the batch call picks.
  // With another capacity the names would land in other slots and the comparison below would fail.
  reserve_bindings(single, root, uint32_t(ids.size()));
  for (SymbolId id : ids) insert_name_binding(single, root, symbol_name(single, id), id);
  const NameBindings& a = scope_bindings(batch, root);
  const NameBindings& b = scope_bindings(single, root);
  EXPECT_EQ(a.size(), 2901u);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.capacity, b.capacity);
  for (uint32_t i = 0; i < a.capacity; ++i) {
    EXPECT_EQ(a.slots[i].symbol, b.slots[i].symbol) << i;
    // The text of a slot is compared only when it holds a symbol. For an empty slot the length is
    // taken as 0, so its pointer and length don't matter.
    EXPECT_EQ(std::string_view(a.slots[i].ptr, a.slots[i].symbol.is_some() ? a.slots[i].len : 0),
              std::string_view(b.slots[i].ptr, b.slots[i].symbol.is_some() ? b.slots[i].len : 0)) << i;
  }
  // Symbol 2900 repeats the name of symbol 0 and was bound later, so it wins. Symbol 2899 is the
  // last one before the names start to repeat, so it keeps its own.
  EXPECT_EQ(get_binding(batch, root, name("_Q0Query0")), ids[2900]);
  EXPECT_EQ(get_binding(batch, root, name("_Q49Query2899")), ids[2899]);
}

// A declaration probes its scope's map once: the slot found for a new name takes it, unless the
// map must grow first; names of equal hash still find their own slots.
TEST(Scoping, ASlotFoundForANewNameTakesIt) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  // Root is the first scope, so its map is entry 0. The reference stays good because no further
  // scope is added to the list.
  NameBindings& map = s.cell->bindings[0];
  EXPECT_EQ(map.find_slot(name("a")), nullptr);  // no slots yet
  std::vector<SymbolId> ids;
  for (int i = 0; i < 40; ++i) {
    std::string text = "v" + std::to_string(i);
    HashedName same_hash{name(text).text, 5};  // every name in one cluster
    NameBindings::Slot* slot = map.find_slot(same_hash);
    // The name is new, so the search may give null or an empty slot, but never an occupied one. It
    // is repeated for each name, because an insertion that grows the map leaves older slot
    // pointers stale.
    ASSERT_TRUE(slot == nullptr || slot->symbol.is_none()) << i;
    ids.push_back(insert_symbol_at(s, {}, same_hash, SymbolFlags::Class, root, node(1), slot));
  }
  for (int i = 0; i < 40; ++i) {
    std::string text = "v" + std::to_string(i);
    HashedName same_hash{name(text).text, 5};
    // With one hash for all 40 names, only the text comparison can pick the right slot out of the
    // run.
    NameBindings::Slot* slot = map.find_slot(same_hash);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->symbol, ids[i]) << i;
  }
  EXPECT_EQ(map.size(), 40u);
}

TEST(Scoping, NamesWithEqualHashDifferByText) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  // Same length and same hand-written hash, so neither can tell the two names apart and the bytes
  // must.
  HashedName a{ArenaStr("ab"), 7};
  HashedName b{ArenaStr("ba"), 7};
  SymbolId sa = insert_symbol(s, {}, a, SymbolFlags::Class, root, node(1));
  SymbolId sb = insert_symbol(s, {}, b, SymbolFlags::Class, root, node(2));
  EXPECT_EQ(get_binding(s, root, a), sa);
  EXPECT_EQ(get_binding(s, root, b), sb);
}

// Names are told apart by every byte, whatever their length: short ones are compared by words.
TEST(Scoping, NameComparisonSeesEveryByte) {
  for (uint32_t n = 0; n <= 20; ++n) {
    std::string a(n, 'q');
    // The bytes run from 'a' up to at most 't', all different, so a comparison that reads at a
    // wrong offset is caught. 'Z' is not among them, so writing it always makes a real difference.
    // Length 0 has no byte to change and only checks that empty texts are equal.
    for (uint32_t i = 0; i < n; ++i) a[i] = char('a' + i);
    std::string same = a;
    EXPECT_TRUE(same_bytes(a.data(), same.data(), n)) << n;
    for (uint32_t k = 0; k < n; ++k) {
      std::string other = a;
      other[k] = 'Z';
      EXPECT_FALSE(same_bytes(a.data(), other.data(), n)) << n << " at " << k;
    }
  }
  // Equal hashes and lengths: the text alone decides, here in the last byte of a word.
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  HashedName a{ArenaStr("value1"), 9};
  HashedName b{ArenaStr("value2"), 9};
  SymbolId sa = insert_symbol(s, {}, a, SymbolFlags::Class, root, node(1));
  // Only a is bound. Looking up b meets a's slot with an equal hash and length, must reject it on
  // the last byte, and ends as none.
  EXPECT_EQ(get_binding(s, root, a), sa);
  EXPECT_TRUE(get_binding(s, root, b).is_none());
}

TEST(Scoping, ReferencesResolvedAndUnresolved) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  SymbolId x = insert_symbol(s, {}, name("x"), SymbolFlags::BlockScopedVariable, root, node(1));
  ReferenceId r0 = create_reference(s, node(2), root, SymbolId::none(), ReferenceFlags::Read);
  ReferenceId r1 = create_reference(s, node(3), root, x, ReferenceFlags::Write);
  ReferenceId r2 = create_reference(s, NodeId::none(), root, SymbolId::none(), ReferenceFlags::Read);
  ReferenceId r3 = create_reference(s, node(4), root, SymbolId::none(), ReferenceFlags::Read);
  // Creating r1 with x as its symbol did not enter it in x's list; this call does. The list has
  // size 1 below, which shows it was entered once.
  add_resolved_reference(s, x, r1);
  add_root_unresolved_reference(s, name("require"), r0);
  add_root_unresolved_reference(s, name("module"), r3);
  // The second "require" joins the entry made by the first. Entries stay in order of first
  // appearance, so the result is require with r0 and r2, then module with r3.
  add_root_unresolved_reference(s, name("require"), r2);
  EXPECT_EQ(reference_count(s), 4u);
  EXPECT_EQ(get_reference(s, r1).symbol_id, x);
  EXPECT_EQ(get_reference(s, r1).flags, ReferenceFlags::Write);
  EXPECT_EQ(get_reference(s, r2).node_id, NodeId::none());
  ASSERT_EQ(symbol_resolved_references(s, x).size(), 1u);
  EXPECT_EQ(symbol_resolved_references(s, x)[0], r1);
  const UnresolvedNames& u = unresolved_by_name(s);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u.begin()[0].name.view(), "require");
  EXPECT_EQ(u.begin()[1].name.view(), "module");
  const UnresolvedEntry* req = u.find(name("require"));
  ASSERT_NE(req, nullptr);
  ASSERT_EQ(req->references.size(), 2u);
  EXPECT_EQ(req->references[0], r0);
  EXPECT_EQ(req->references[1], r2);
  EXPECT_EQ(u.find(name("exports")), nullptr);
}

TEST(Scoping, ManyUnresolvedNamesKeepOrder) {
  Scoping s;
  add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) names.push_back("g" + std::to_string(i));
  // The second round adds no names, only a second reference to each: name i holds ids i and 100 +
  // i. These ids have no reference rows behind them; the table just stores them.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 100; ++i)
      add_root_unresolved_reference(s, name(names[i]), ReferenceId::from_index(uint32_t(round * 100 + i)));
  const UnresolvedNames& u = unresolved_by_name(s);
  ASSERT_EQ(u.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(u.begin()[i].name.view(), names[i]);
    const UnresolvedEntry* e = u.find(name(names[i]));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->references.size(), 2u);
    EXPECT_EQ(e->references[1].index(), uint32_t(100 + i));
  }
}

TEST(Scoping, RedeclarationRecords) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  SymbolId x = insert_symbol(s, {4, 5}, name("x"), SymbolFlags::BlockScopedVariable, root, node(2));
  // A symbol declared once has no list at all, and null says so.
  EXPECT_EQ(symbol_redeclarations(s, x), nullptr);
  record_redeclaration(s, x, SymbolFlags::FunctionScopedVariable, node(6), {11, 12});
  const ArenaVec<Redeclaration>* list = symbol_redeclarations(s, x);
  ASSERT_NE(list, nullptr);
  // The first redeclaration makes two records: the original declaration, taken from the symbol's
  // row, and then the new one. Later calls append one each, so the next gives 3.
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].node_id, node(2));
  EXPECT_EQ((*list)[0].span, (Span{4, 5}));
  EXPECT_EQ((*list)[0].flags, SymbolFlags::BlockScopedVariable);
  EXPECT_EQ((*list)[1].node_id, node(6));
  EXPECT_EQ((*list)[1].span, (Span{11, 12}));
  EXPECT_EQ((*list)[1].flags, SymbolFlags::FunctionScopedVariable);
  record_redeclaration(s, x, SymbolFlags::BlockScopedVariable, node(9), {18, 19});
  // Fetched again because a push may move the list.
  list = symbol_redeclarations(s, x);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[2].span, (Span{18, 19}));
}

TEST(Scoping, CellStaysPutWhenTheTablesMove) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  SymbolId x = insert_symbol(s, {}, name("x"), SymbolFlags::Class, root, node(1));
  const ScopingCell* cell = s.cell.get();
  const char* text = symbol_name(s, x).text.ptr;
  // Tests move construction and then move assignment, the latter onto a Scoping that already has a
  // cell. The cell sits behind an owning pointer, so a move hands over that pointer, and addresses
  // inside the cell, such as the name's text, stay valid.
  Scoping moved(std::move(s));
  Scoping again;
  again = std::move(moved);
  EXPECT_EQ(again.cell.get(), cell);
  EXPECT_EQ(symbol_name(again, x).text.ptr, text);
  EXPECT_EQ(find_binding(again, root, name("x")), x);
  EXPECT_EQ(symbol_count(again), 1u);
  EXPECT_EQ(scope_count(again), 1u);
}

TEST(Scoping, ReserveThenGrowPastIt) {
  Scoping s;
  reserve_scoping(s, 2, 2, 1);
  EXPECT_GE(s.symbols.cap, 2u);
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  // The reservation is a starting size, not a limit. Going from 2 rows to 50 makes the columns
  // grow, and the loop below checks that earlier rows were carried along.
  for (uint32_t i = 0; i < 50; ++i)
    insert_symbol(s, {i, i + 1}, name("v" + std::to_string(i)), SymbolFlags::FunctionScopedVariable, root, node(i));
  for (uint32_t i = 0; i < 50; ++i) {
    EXPECT_EQ(symbol_span(s, SymbolId::from_index(i)), (Span{i, i + 1}));
    EXPECT_EQ(symbol_declaration(s, SymbolId::from_index(i)), node(i));
  }
}

TEST(Scoping, TakeOverBindingsMovesScopes) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  ScopeId katch = add_scope(s, root, node(1), ScopeFlags::CatchClause);
  ScopeId block = add_scope(s, katch, node(2), ScopeFlags::None);
  SymbolId e = insert_symbol(s, {}, name("e"), SymbolFlags::CatchVariable, katch, node(1));
  // Empties the first scope's map into the second and rewrites the scope column of the moved
  // symbols. With only the map moved, e would still claim to belong to the catch scope.
  take_over_bindings(s, katch, block);
  EXPECT_TRUE(scope_bindings(s, katch).empty());
  EXPECT_EQ(get_binding(s, block, name("e")), e);
  EXPECT_EQ(symbol_scope_id(s, e), block);
}

TEST(ScopingDeathTest, OutOfRangeIdIsFatal) {
  Scoping s;
  add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  // One scope exists, so index 1 is the first bad one. No symbol exists, so index 0 is already out
  // of range for symbols.
  EXPECT_DEATH(scope_flags(s, ScopeId::from_index(1)), "index out of bounds");
  EXPECT_DEATH(symbol_flags(s, SymbolId::from_index(0)), "index out of bounds");
}

TEST(ScopingDeathTest, RedeclarationWithoutDeclaringNodeIsFatal) {
  Scoping s;
  ScopeId root = add_scope(s, ScopeId::none(), node(0), ScopeFlags::Top);
  SymbolId x = create_symbol(s, {}, name("x"), SymbolFlags::Import, root, NodeId::none());
  // The first redeclaration has to record the original declaration as well, and a symbol created
  // without a node has none to give.
  EXPECT_DEATH(record_redeclaration(s, x, SymbolFlags::Import, node(1), {}), "declaring node");
}

}  // namespace
}  // namespace zeq

namespace zeq {
namespace {

TEST(Scoping, ReservedListsTakeEveryRow) {
  // The arena lists are reserved at the asked length exactly; every reserved row is usable.
  for (uint32_t n : {1u, 3u, 2046u, 3000u}) {
    Scoping s;
    reserve_scoping(s, n, n, n);
    EXPECT_EQ(s.cell->symbol_names.cap, n);
    EXPECT_EQ(s.cell->resolved_reference_lists.cap, n);
    EXPECT_EQ(s.cell->bindings.cap, n);
    ScopeId root = add_scope(s, ScopeId::none(), NodeId::from_index(0), ScopeFlags::Top);
    // Every symbol has the same name, so each insertion replaces the last one's binding. The map
    // stays at one entry while the symbol rows fill up to exactly n.
    for (uint32_t i = 0; i < n; ++i)
      insert_symbol(s, {i, i + 1}, HashedName::make(std::string_view("s")), SymbolFlags::FunctionScopedVariable, root,
                    NodeId::from_index(i));
    EXPECT_EQ(symbol_count(s), n);
    EXPECT_EQ(symbol_span(s, SymbolId::from_index(n - 1)), (Span{n - 1, n}));
  }
}

}  // namespace
}  // namespace zeq

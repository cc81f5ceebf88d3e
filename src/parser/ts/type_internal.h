// Routines the type grammar files share among themselves (types.cpp, type_forms.cpp,
// members.cpp, type_parameters.cpp); the rest of the grammar reaches them through ts.h.
#pragma once

#include "parser/ts/ts.h"

namespace zeq {

// The levels below a full type: `A & B`, `keyof T` and the postfix forms, one primary type.
TSType parse_intersection_type(Parser& p);
TSType parse_ts_type_operator(Parser& p);
TSType parse_primary_type(Parser& p);

// One construct each, at its first token.
TSType parse_tuple_type(Parser& p);
TSType parse_mapped_type(Parser& p);
TSType parse_template_literal_type(Parser& p);
TSImportType* parse_import_type(Parser& p);
TSType parse_type_query(Parser& p);
TSType parse_type_literal(Parser& p);

// At `{`: whether a mapped type `{ [K in T]: U }` begins here.
bool is_mapped_type_start(Parser& p);

// The types between `<` and `>` (the `<` is consumed; `open` is its span).
ArenaVec<TSType> parse_type_list(Parser& p, Span open);

// Modifiers before a type member or a type parameter: as for class members, except that `const`
// is one only when a name follows on the same line.
ModifierList parse_type_modifiers(Parser& p);

// After a type member: `,`, or the semicolon rule.
void parse_type_member_separator(Parser& p);

// Rewinds a failed speculative parse that began at `start`: the cursor, what the attempt noted
// about object and array literals, and the arena memory it took.
void discard_speculation(Parser& p, ParserSnapshot& snapshot, const SpeculationMark& mark, uint32_t start);

}  // namespace zeq

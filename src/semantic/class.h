// The class table: for each class of a program, the class around it, its named elements and every
// use of a private name inside it with the elements that name denotes. Built during the semantic
// walk only when asked for; the early-error checks read it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ast/ast.h"
#include "semantic/ids.h"
#include "span/span.h"
#include "str/compact_str.h"
#include "str/ident_hasher.h"

namespace zeq {

struct ClassIdTag {};
using ClassId = Id<ClassIdTag>;

// Bits of an element's kind; a getter is `Method`+`Getter`, a setter `Method`+`Setter`.
enum ElementKind : uint8_t {
  kElementAccessor = 0x1,
  kElementMethod = 0x2,
  kElementProperty = 0x4,
  kElementSetter = 0x8,
  kElementGetter = 0x10,
};

struct ClassElementRecord {
  CompactStr name;  // without the '#' of a private name
  Span span;        // of the key
  bool is_private = false;
  bool is_static = false;
  uint8_t kind = 0;  // ElementKind bits
};

// Up to two element indices: a method, getter or setter may have its partner of the same name.
struct PrivateElements {
  uint32_t index[2] = {0, 0};
  uint8_t count = 0;
};

struct PrivateNameUse {
  PrivateElements elements;
  NodeId node;
  HashedName name;
  Span span;
};

struct ClassTable {
  std::vector<NodeId> declarations;                // per class: its `Class` node
  std::vector<ClassId> enclosing;                  // per class: the class around it, or none
  std::vector<std::vector<ClassElementRecord>> elements;
  std::vector<std::vector<PrivateNameUse>> private_uses;

  uint32_t size() const { return uint32_t(declarations.size()); }
};

// A new class for the `Class` node `node`, inside `enclosing` (none at the top of a function or
// of the program).
ClassId declare_class(ClassTable& table, NodeId node, ClassId enclosing);

// Records the named elements of a class body in source order: methods, getters and setters with a
// body, properties and accessor properties, each under its static key name. Constructors, static
// blocks, index signatures and computed keys without a static name are left out.
void add_class_elements(ClassTable& table, ClassId id, const ClassBody& body);

// The private elements of the class named `name` (without '#'): none, one property or accessor,
// or a method, getter or setter with its partner of the same name.
PrivateElements find_private_elements(const ClassTable& table, ClassId id, std::string_view name);

// Records a use of `#name` inside the class.
void add_private_name_use(ClassTable& table, ClassId id, const PrivateIdentifier& identifier);

}  // namespace zeq

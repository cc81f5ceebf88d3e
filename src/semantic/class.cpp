/*
 * Collects the classes of a program with their named elements and the uses of private names. A
 * class is an index shared by parallel lists, to which declare_class adds one entry each. Elements
 * are then filled in from the class body, and a use is resolved against the elements recorded at
 * that moment, so add_class_elements has to run before add_private_name_use for the same class.
 */
#include "semantic/class.h"

#include "ast/helpers.h"

namespace zeq {

ClassId declare_class(ClassTable& table, NodeId node, ClassId enclosing) {
  // Must be taken before the pushes below, while the table's size is still the index of the new
  // row.
  ClassId id = ClassId::from_index(table.size());
  table.declarations.push_back(node);
  table.enclosing.push_back(enclosing);
  table.elements.emplace_back();
  table.private_uses.emplace_back();
  return id;
}

namespace {

void add_element(std::vector<ClassElementRecord>& out, PropertyKey key, bool is_static, uint8_t kind) {
  std::optional<CompactStr> name = get_property_key_name(key);
  if (!name) return;
  out.push_back(ClassElementRecord{std::move(*name), get_span(key), key.tag == PropertyKey::PrivateIdentifier,
                                   is_static, kind});
}

}  // namespace

void add_class_elements(ClassTable& table, ClassId id, const ClassBody& body) {
  std::vector<ClassElementRecord>& out = table.elements[id.index()];
  for (ClassElement e : body.body) {
    switch (e.tag) {
      case ClassElement::MethodDefinition: {
        const MethodDefinition& m = *e.as<MethodDefinition>();
        // Skipping methods without a body records an overloaded method once, at its
        // implementation.
        if (m.kind == MethodKind::Constructor || m.value->body == nullptr || m.value->declare) break;
        // A getter or setter carries the method bit as well as its own.
        uint8_t kind = kElementMethod;
        if (m.kind == MethodKind::Set) kind |= kElementSetter;
        if (m.kind == MethodKind::Get) kind |= kElementGetter;
        add_element(out, m.key, m.static_, kind);
        break;
      }
      case ClassElement::PropertyDefinition: {
        const PropertyDefinition& p = *e.as<PropertyDefinition>();
        add_element(out, p.key, p.static_, kElementProperty);
        break;
      }
      case ClassElement::AccessorProperty: {
        const AccessorProperty& p = *e.as<AccessorProperty>();
        add_element(out, p.key, p.static_, kElementAccessor);
        break;
      }
      default: break;
    }
  }
}

PrivateElements find_private_elements(const ClassTable& table, ClassId id, std::string_view name) {
  PrivateElements found;
  const std::vector<ClassElementRecord>& elements = table.elements[id.index()];
  for (uint32_t i = 0; i < elements.size(); ++i) {
    const ClassElementRecord& e = elements[i];
    if (!e.is_private || e.name.view() != name) continue;
    // For `get #x` at 0 and `set #x` at 2 this gives indices 0 and 2 with count 2. Without a match
    // the count stays 0.
    found.index[found.count++] = i;
    // A property or accessor stands alone; a method, getter or setter may have one partner.
    if ((e.kind & (kElementAccessor | kElementProperty)) != 0 || found.count == 2) break;
  }
  return found;
}

void add_private_name_use(ClassTable& table, ClassId id, const PrivateIdentifier& identifier) {
  // The use is stored even when nothing was found, and enclosing classes are not searched here.
  PrivateNameUse use{find_private_elements(table, id, identifier.name.view()), identifier.node_id, identifier.name,
                     identifier.span};
  table.private_uses[id.index()].push_back(use);
}

}  // namespace zeq

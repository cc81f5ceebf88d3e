// The names and values that property escapes accept. Lookups are exact and case-sensitive.
#pragma once

#include <string_view>

namespace zeq::regular_expression {

bool is_general_category_value(std::string_view value);
// Script and Script_Extensions values.
bool is_script_value(std::string_view value);
bool is_binary_property(std::string_view name);
bool is_property_of_strings(std::string_view name);
// A name=value pair: General_Category (gc), Script (sc) or Script_Extensions (scx) with one of
// its values.
bool is_valid_property_pair(std::string_view name, std::string_view value);

}  // namespace zeq::regular_expression

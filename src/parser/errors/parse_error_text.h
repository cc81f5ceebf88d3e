// The texts of one error record, laid out as its diagnostic will hold them. Texts taken as they
// stand from the catalogue stay borrowed (program lifetime); filled templates are owned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parser/errors/parse_error.h"

namespace zeq {

struct ErrorText {
  std::string_view fixed;  // when !owned
  std::string filled;      // when owned
  bool owned = false;

  std::string_view view() const { return owned ? std::string_view(filled) : fixed; }
};

struct ErrorLabelText {
  bool has_text = false;
  ErrorText text;
  Span span;
  bool primary = false;
};

struct ParseErrorText {
  ErrorText message;
  std::vector<ErrorLabelText> labels;
  bool has_help = false;
  ErrorText help;
  const char* ts_code = nullptr;  // the number, e.g. "1490"; nullptr when none
};

// Every kind but 231 (whose diagnostic is ready-made).
ParseErrorText parse_error_text(const ParseErrorRecord& record);

}  // namespace zeq

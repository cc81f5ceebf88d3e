// Comment records kept by the lexer in source order.
#pragma once

#include <cstdint>

namespace zeq {

enum class CommentKind : uint8_t { Line = 0, Block = 1, BlockMultiline = 2, HtmlClose = 3, HtmlOpen = 4 };
enum class CommentPosition : uint8_t { Leading = 0, Trailing = 1 };
enum class CommentAnnotation : uint8_t {
  Plain = 0,
  License = 1,
  Jsdoc = 2,
  JsdocLicense = 3,
  PureBound = 4,
  Pure = 5,
  NoSideEffectsBound = 6,
  NoSideEffects = 7,
  Webpack = 8,
  Vite = 9,
  CoverageIgnore = 10,
  Turbopack = 11,
  IgnoreFile = 12,
  Key = 13,
};

struct Comment {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t attached_to = 0;
  CommentKind kind = CommentKind::Line;
  CommentPosition position = CommentPosition::Trailing;
  uint8_t line_breaks = 0;  // bit 0: break before, bit 1: break after
  CommentAnnotation annotation = CommentAnnotation::Plain;
};
static_assert(sizeof(Comment) == 16);

}  // namespace zeq

// One comment of the source as the lexer records it; the program keeps them in source order.
#pragma once

#include <cstdint>
#include <type_traits>

#include "span/span.h"

namespace zeq {

enum class CommentKind : uint8_t {
  Line = 0,            // `//`
  Block = 1,           // `/* */` without a line break inside
  BlockMultiline = 2,  // `/* */` with a line break inside
  HtmlClose = 3,       // `-->` at a line start
  HtmlOpen = 4,        // `<!--`
};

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

// Bits of `Comment::line_breaks`.
inline constexpr uint8_t kCommentLineBreakBefore = 1;  // between the previous token or comment and this one
inline constexpr uint8_t kCommentLineBreakAfter = 2;   // before the next token or comment

struct Comment {
  uint32_t start = 0;        // first byte: the `/` of `//` and `/*`, the `-` of `-->`, the `<` of `<!--`
  uint32_t end = 0;          // just past `*/`; for line-like comments the terminator's offset
  uint32_t attached_to = 0;  // following token's start (leading) or preceding token's end (trailing)
  CommentKind kind = CommentKind::Line;
  CommentPosition position = CommentPosition::Trailing;  // trailing until attached
  uint8_t line_breaks = 0;
  CommentAnnotation annotation = CommentAnnotation::Plain;

  constexpr Span span() const { return {start, end}; }
  constexpr bool is_leading() const { return position == CommentPosition::Leading; }
  constexpr bool is_trailing() const { return position == CommentPosition::Trailing; }
  constexpr bool is_block() const { return kind == CommentKind::Block || kind == CommentKind::BlockMultiline; }
  constexpr bool is_line_like() const { return !is_block(); }
  constexpr bool preceded_by_line_break() const { return (line_breaks & kCommentLineBreakBefore) != 0; }
  constexpr bool followed_by_line_break() const { return (line_breaks & kCommentLineBreakAfter) != 0; }

  // Offsets of the text between the comment's delimiters.
  constexpr uint32_t content_start() const {
    switch (kind) {
      case CommentKind::HtmlClose: return start + 3;
      case CommentKind::HtmlOpen: return start + 4;
      default: return start + 2;
    }
  }
  constexpr uint32_t content_end() const { return is_block() ? end - 2 : end; }
  constexpr Span content_span() const { return {content_start(), content_end()}; }
};

inline constexpr Span comment_span(const Comment& c) { return c.span(); }
inline constexpr bool is_block_comment(const Comment& c) { return c.is_block(); }
inline constexpr bool is_leading_comment(const Comment& c) { return c.is_leading(); }
inline constexpr Span comment_content_span(const Comment& c) { return c.content_span(); }

static_assert(sizeof(Comment) == 16);
static_assert(std::is_trivially_copyable_v<Comment> && std::is_trivially_destructible_v<Comment>);

}  // namespace zeq

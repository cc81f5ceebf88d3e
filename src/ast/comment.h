// Comments as the program keeps them: the lexer's records (start, end, attached-to offset, kind,
// position, line-break bits, annotation), in source order.
#pragma once

#include <cstdint>
#include <type_traits>

#include "parser/lexer/comment_record.h"
#include "span/span.h"

namespace zeq {

// Bits of `Comment::line_breaks`.
inline constexpr uint8_t kCommentLineBreakBefore = 1;  // between the previous token or comment and this one
inline constexpr uint8_t kCommentLineBreakAfter = 2;   // before the next token or comment

inline constexpr Span comment_span(const Comment& c) { return {c.start, c.end}; }
inline constexpr bool is_block_comment(const Comment& c) {
  return c.kind == CommentKind::Block || c.kind == CommentKind::BlockMultiline;
}
inline constexpr bool is_leading_comment(const Comment& c) { return c.position == CommentPosition::Leading; }

// The text between the delimiters: from 2 bytes after the start (3 for `-->`, 4 for `<!--`) to
// the end, or to 2 bytes before the end for block comments.
inline constexpr Span comment_content_span(const Comment& c) {
  uint32_t start = c.start + (c.kind == CommentKind::HtmlClose ? 3 : c.kind == CommentKind::HtmlOpen ? 4 : 2);
  return {start, is_block_comment(c) ? c.end - 2 : c.end};
}

static_assert(sizeof(Comment) == 16);
static_assert(std::is_trivially_copyable_v<Comment> && std::is_trivially_destructible_v<Comment>);

}  // namespace zeq

/*
 * Builds artifact import paths by string work alone, without touching the file system. The file's
 * parent and the artifact directory are split into components, their shared prefix is dropped, and
 * the rest becomes a relative directory that `artifact_path` turns into a module path. Separately,
 * a small scanner finds the declared name in GraphQL text. Returned views point into the caller's
 * text and must not outlive it.
 */
#include "relay/artifact_path.h"

namespace zeq {

namespace {

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_gap_whitespace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool is_drive(std::string_view c) {
  return c.size() == 2 && ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z')) && c[1] == ':';
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool same_component(std::string_view a, std::string_view b, bool fold_case) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold_case ? fold(a[i]) != fold(b[i]) : a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string_view> split_path_components(std::string_view path) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = i;
    while (j < path.size() && path[j] != '/' && path[j] != '\\') ++j;
    std::string_view piece = path.substr(i, j - i);
    if (piece.empty() || piece == ".") {
      // dropped
    } else if (piece == "..") {
      // "a/../../b" gives "..", "b": the first ".." removes "a", the second has nothing to remove
      // and is kept.
      if (!out.empty() && out.back() != "..") out.pop_back();
      else out.push_back(piece);
    } else {
      out.push_back(piece);
    }
    i = j + 1;
  }
  return out;
}

std::string_view path_parent(std::string_view p) {
  size_t end = p.size();
  for (;;) {
    while (end > 0 && p[end - 1] == '/') --end;
    if (end == 0) return {};
    size_t slash = p.rfind('/', end - 1);
    size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    // An interior "." is no component of its own.
    if (p.substr(begin, end - begin) == "." && begin > 0) {
      // A trailing "." is cut off and the search repeats, so "src/a/." has the parent "src", as
      // "src/a" does.
      end = begin;
      continue;
    }
    size_t parent_end = begin;
    while (parent_end > 1 && p[parent_end - 1] == '/') --parent_end;
    // The trimming above stops at one character, so the parent of "/a" is "/" and not empty.
    return p.substr(0, parent_end);
  }
}

std::string relative_artifact_directory(std::string_view file_name, std::string_view artifact_directory) {
  std::vector<std::string_view> source = split_path_components(path_parent(file_name));
  std::vector<std::string_view> artifact = split_path_components(artifact_directory);
  // ASCII letter case is ignored only when both paths start with a drive, so "C:/Repo" and
  // "c:/repo" share both components.
  bool drive_mode = !source.empty() && !artifact.empty() && is_drive(source[0]) && is_drive(artifact[0]);
  size_t common = 0;
  while (common < source.size() && common < artifact.size() &&
         same_component(source[common], artifact[common], drive_mode))
    ++common;
  std::string out;
  // One ".." for each source directory below the shared prefix: from "/app/src/a.ts" to
  // "/app/gen", "src" is left, giving "../gen".
  for (size_t i = common; i < source.size(); ++i) {
    if (!out.empty()) out.push_back('/');
    out.append("..");
  }
  for (size_t i = common; i < artifact.size(); ++i) {
    if (!out.empty()) out.push_back('/');
    out.append(artifact[i]);
  }
  if (out.empty()) out.push_back('.');
  return out;
}

std::string artifact_path(const std::optional<std::string>& r, RelayLanguage language, std::string_view name) {
  std::string_view ext = language == RelayLanguage::TypeScript ? "ts" : "js";
  std::string out;
  if (!r) {
    out.append("./__generated__/");
  } else if (*r == ".") {
    out.append("./");
  } else if (r->size() > 1 && (*r)[0] == '.') {
    // "../gen" is used as it stands, giving "../gen/Foo.graphql.ts"; a plain "gen" gets "./" in
    // front below, so that it resolves as a relative module.
    out.append(*r).push_back('/');
  } else {
    out.append("./").append(*r).push_back('/');
  }
  out.append(name).append(".graphql.").append(ext);
  return out;
}

std::optional<std::string_view> find_operation_name_in_quasi(std::string_view s) {
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    char c = s[i];
    if (c == '#') {
      size_t nl = s.find('\n', i);
      if (nl == std::string_view::npos) return std::nullopt;
      i = nl;
      continue;
    }
    if (!is_word_byte(c)) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < n && is_word_byte(s[i])) ++i;
    std::string_view word = s.substr(start, i - start);
    bool keyword = word == "query" || word == "mutation" || word == "subscription" || word == "fragment";
    // Words are taken whole, so the end of "myquery" is no keyword.
    if (!keyword || i == n) continue;
    // The gap after a keyword: whitespace and comments.
    bool saw_space = false;
    for (;;) {
      if (i == n) return std::nullopt;
      if (is_gap_whitespace(s[i])) {
        saw_space = true;
        ++i;
      } else if (s[i] == '#') {
        size_t nl = s.find('\n', i);
        if (nl == std::string_view::npos) return std::nullopt;
        // Stops on the newline, not past it, so the next round counts it as whitespace: a name on
        // the line after "query#note" is still found.
        i = nl;
      } else {
        break;
      }
    }
    // An anonymous "query { a }" fails here, and the outer scan goes on from "{", so a later
    // "fragment F" can still supply the name.
    if (saw_space && is_word_byte(s[i])) {
      size_t name_start = i;
      while (i < n && is_word_byte(s[i])) ++i;
      return s.substr(name_start, i - name_start);
    }
  }
  return std::nullopt;
}

}  // namespace zeq

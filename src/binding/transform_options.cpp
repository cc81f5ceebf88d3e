/*
 * Derives the parser's source type from the options: a known `lang` decides it, otherwise the file
 * name does, and then `source_type` may replace the module kind alone.
 */
#include "binding/transform_options.h"

namespace zeq {

SourceType source_type_from_options(std::string_view file_name, const std::optional<std::string>& lang,
                                    const std::optional<std::string>& source_type) {
  using L = SourceLanguage;
  using M = ModuleKind;
  using V = SyntaxVariant;
  SourceType st;
  bool from_lang = true;
  if (lang && *lang == "js") st = {L::JavaScript, M::Unambiguous, V::Standard, FileExtension::None};
  else if (lang && *lang == "jsx") st = {L::JavaScript, M::Unambiguous, V::Jsx, FileExtension::None};
  else if (lang && *lang == "ts") st = {L::TypeScript, M::Unambiguous, V::Standard, FileExtension::None};
  else if (lang && *lang == "tsx") st = {L::TypeScript, M::Unambiguous, V::Jsx, FileExtension::None};
  else if (lang && *lang == "dts") st = {L::TypeScriptDefinition, M::Module, V::Standard, FileExtension::None};
  else from_lang = false;
  // Reached for an absent `lang` as well as for an unknown one.
  if (!from_lang) st = source_type_from_path(file_name);

  if (source_type) {
    const std::string& s = *source_type;
    // Applied last, so it also overrides the kind set above: "dts" with "script" ends up as a
    // script. An unknown text leaves the kind as it was.
    if (s == "script") st.module_kind = M::Script;
    else if (s == "module") st.module_kind = M::Module;
    else if (s == "unambiguous") st.module_kind = M::Unambiguous;
    else if (s == "commonjs") st.module_kind = M::CommonJs;
  }
  return st;
}

}  // namespace zeq

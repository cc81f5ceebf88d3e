// The addon: registration of the exports, the two entry functions, the options reader, the
// asynchronous task and the conversion of results into JavaScript values.
#include <node_api.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "binding/napi/napi_table.h"
#include "base/fatal.h"
#include "binding/js_text.h"
#include "binding/transform.h"

namespace zeq::napi {
namespace {

// A failed Node-API call or conversion: the status names the `code` of the thrown error.
struct Failure {
  napi_status status = napi_ok;
  std::string message;
  bool failed() const { return status != napi_ok; }
};

Failure fail(napi_status status, std::string message) { return {status, std::move(message)}; }

const char* type_name(napi_valuetype t) {
  switch (t) {
    case napi_undefined: return "Undefined";
    case napi_null: return "Null";
    case napi_boolean: return "Boolean";
    case napi_number: return "Number";
    case napi_string: return "String";
    case napi_symbol: return "Symbol";
    case napi_object: return "Object";
    case napi_function: return "Function";
    case napi_external: return "External";
    case napi_bigint: return "BigInt";
  }
  return "Unknown";
}

std::string conversion_message(napi_env env, napi_value value, const char* target) {
  napi_valuetype t;
  const char* name = fn.napi_typeof(env, value, &t) == napi_ok ? type_name(t) : "Unknown";
  return std::string("Failed to convert JavaScript value `") + name + "` into " + target;
}

// Reads a string with its exact UTF-8 length; text may hold NUL bytes.
Failure read_text(napi_env env, napi_value value, std::string& out) {
  size_t len = 0;
  napi_status s = fn.napi_get_value_string_utf8(env, value, nullptr, 0, &len);
  if (s != napi_ok) return fail(s, conversion_message(env, value, "text"));
  out.resize(len + 1);
  size_t copied = 0;
  s = fn.napi_get_value_string_utf8(env, value, out.data(), len + 1, &copied);
  if (s != napi_ok) return fail(s, conversion_message(env, value, "text"));
  out.resize(copied);
  return {};
}

// An argument text, in UTF-8. Its buffer is filled straight by the host or by `encode`, and never
// cleared first (the JavaScript thread copies every source of every call, so a clearing pass over it
// shows).
struct ArgumentText {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  // For the asynchronous entry: the UTF-16 units as the host holds them, until `encode` runs on the
  // worker. For the common one-byte string the host makes these with a plain widening copy, far
  // faster than its UTF-8 encoding, so the JavaScript thread, which every call shares, does less.
  // (The synchronous entry reads UTF-8 straight away: the units' extra pass over twice the bytes
  // costs it more time than the host's encoding, though fewer instructions.)
  std::unique_ptr<char16_t[]> units;
  size_t unit_count = 0;

  // The UTF-8 bytes from the units; the room is as `read_text` gives it. The units stay: they are
  // released with the call, on the thread that made them (see `execute_task`).
  void encode() {
    if (!units) return;
    bytes = std::make_unique_for_overwrite<char[]>(unit_count * 3 + 1);
    size = utf16_to_utf8(units.get(), unit_count, bytes.get());
  }
  std::string_view view() const { return {bytes.get(), size}; }
};

// The host writes at most this many bytes in one copy (its count is a C int).
constexpr size_t kMaxSingleCopy = 0x7ffffffe;

// One copy into a buffer sized from the string's UTF-16 length, which the host knows without
// scanning: a UTF-16 unit never takes more than 3 UTF-8 bytes (a pair takes 4 for its 2 units,
// a lone surrogate 3 for its replacement). Asking for the UTF-8 length first would scan the whole
// string once more on the JavaScript thread. The spare room is not given back: the text lives
// only for the call, and its untouched pages cost nothing.
Failure read_text(napi_env env, napi_value value, ArgumentText& out) {
  size_t units = 0;
  napi_status s = fn.napi_get_value_string_utf16(env, value, nullptr, 0, &units);
  if (s != napi_ok) return fail(s, conversion_message(env, value, "text"));
  size_t capacity = 0;
  if (units <= kMaxSingleCopy / 3) {
    capacity = units * 3;
  } else {
    s = fn.napi_get_value_string_utf8(env, value, nullptr, 0, &capacity);
    if (s != napi_ok) return fail(s, conversion_message(env, value, "text"));
  }
  out.bytes = std::make_unique_for_overwrite<char[]>(capacity + 1);
  size_t copied = 0;
  s = fn.napi_get_value_string_utf8(env, value, out.bytes.get(), capacity + 1, &copied);
  if (s != napi_ok) return fail(s, conversion_message(env, value, "text"));
  out.size = copied;
  return {};
}

// The units only; `encode` makes the UTF-8 later.
Failure read_text_units(napi_env env, napi_value value, ArgumentText& out) {
  size_t units = 0;
  napi_status s = fn.napi_get_value_string_utf16(env, value, nullptr, 0, &units);
  if (s != napi_ok) return fail(s, conversion_message(env, value, "text"));
  out.units = std::make_unique_for_overwrite<char16_t[]>(units + 1);
  s = fn.napi_get_value_string_utf16(env, value, out.units.get(), units + 1, &out.unit_count);
  if (s != napi_ok) return fail(s, conversion_message(env, value, "text"));
  return {};
}

Failure read_bool(napi_env env, napi_value value, uint8_t& out) {
  bool b = false;
  napi_status s = fn.napi_get_value_bool(env, value, &b);
  if (s != napi_ok) return fail(s, conversion_message(env, value, "bool"));
  out = b ? kOptTrue : kOptFalse;
  return {};
}

void throw_failure(napi_env env, const Failure& f) {
  napi_value code, message, error;
  const char* code_text = status_name(f.status);
  if (fn.napi_create_string_utf8(env, code_text, std::strlen(code_text), &code) != napi_ok) return;
  if (fn.napi_create_string_utf8(env, f.message.data(), f.message.size(), &message) != napi_ok) return;
  if (fn.napi_create_error(env, code, message, &error) != napi_ok) return;
  fn.napi_throw(env, error);
}

Failure make_error_value(napi_env env, const Failure& f, napi_value& error) {
  napi_value code, message;
  const char* code_text = status_name(f.status);
  napi_status s = fn.napi_create_string_utf8(env, code_text, std::strlen(code_text), &code);
  if (s == napi_ok) s = fn.napi_create_string_utf8(env, f.message.data(), f.message.size(), &message);
  if (s == napi_ok) s = fn.napi_create_error(env, code, message, &error);
  if (s != napi_ok) return fail(s, "Failed to create error");
  return {};
}

// ---- values kept per environment ----

// What the calls of one environment reuse, made when the module is loaded there and held as its
// instance data (the references die with the environment): the functions that build the result,
// error and label objects. An object literal in JavaScript costs a fraction of what defining the
// same properties through Node-API does (which looks up each key and defines each property on its
// own), and every call makes its objects on the JavaScript thread, which all calls share. Without
// them (the host refused to compile them), objects are built property by property.
struct EnvValues {
  napi_ref make_result = nullptr;  // (code, errors, map) => { code, errors[, map] }
  napi_ref make_error = nullptr;   // (severity, message, labels, helpMessage, codeframe) => {...}
  napi_ref make_label = nullptr;   // (message, start, end) => {...}
};

constexpr std::string_view kBuildersSource =
    "[function (code, errors, map) {\n"
    "  return map === undefined ? { code, errors } : { code, errors, map };\n"
    "}, function (severity, message, labels, helpMessage, codeframe) {\n"
    "  return { severity, message, labels, helpMessage, codeframe };\n"
    "}, function (message, start, end) {\n"
    "  return { message, start, end };\n"
    "}]";

// A reference to the function `value`, or null (and no pending exception) when the host refuses.
napi_ref keep_function(napi_env env, napi_status s, napi_value value) {
  napi_valuetype t = napi_undefined;
  if (s == napi_ok) s = fn.napi_typeof(env, value, &t);
  napi_ref ref = nullptr;
  if (s != napi_ok || t != napi_function || fn.napi_create_reference(env, value, 1, &ref) != napi_ok) ref = nullptr;
  bool pending = false;
  if (fn.napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value ignored;
    fn.napi_get_and_clear_last_exception(env, &ignored);
  }
  return ref;
}

void make_env_values(napi_env env, EnvValues& out) {
  napi_value source, builders;
  napi_status s = fn.napi_create_string_utf8(env, kBuildersSource.data(), kBuildersSource.size(), &source);
  if (s == napi_ok) s = fn.napi_run_script(env, source, &builders);
  napi_ref EnvValues::*const slots[] = {&EnvValues::make_result, &EnvValues::make_error, &EnvValues::make_label};
  for (uint32_t i = 0; i < 3; ++i) {
    napi_value f = nullptr;
    napi_status got = s == napi_ok ? fn.napi_get_element(env, builders, i, &f) : s;
    out.*slots[i] = keep_function(env, got, f);
  }
}

void release_env_values(napi_env, void* data, void*) { delete static_cast<EnvValues*>(data); }

// An object from the kept builder `which` over `argv`; false when there is none, and the caller
// builds the object itself.
bool build_object(napi_env env, const EnvValues* values, napi_ref EnvValues::*which, size_t argc,
                  const napi_value* argv, napi_value& out, Failure& f) {
  napi_value make = nullptr;
  if (values == nullptr || values->*which == nullptr) return false;
  if (fn.napi_get_reference_value(env, values->*which, &make) != napi_ok || make == nullptr) return false;
  napi_value recv;
  napi_status s = fn.napi_get_undefined(env, &recv);
  if (s == napi_ok) s = fn.napi_call_function(env, recv, make, argc, argv, &out);
  f = s == napi_ok ? Failure{} : fail(s, "Failed to create object");
  return true;
}

// ---- options ----

Failure read_option_text(napi_env env, napi_value object, const char* key, std::optional<std::string>& out) {
  napi_value v;
  napi_status s = fn.napi_get_named_property(env, object, key, &v);
  if (s != napi_ok) return fail(s, "Failed to get property");
  napi_valuetype t;
  s = fn.napi_typeof(env, v, &t);
  if (s != napi_ok) return fail(s, "Failed to get property");
  if (t == napi_undefined) return {};
  std::string text;
  Failure f = read_text(env, v, text);
  if (f.failed()) return fail(f.status, f.message + " on TransformOptions." + key);
  out = std::move(text);
  return {};
}

Failure read_option_bool(napi_env env, napi_value object, const char* key, uint8_t& out) {
  napi_value v;
  napi_status s = fn.napi_get_named_property(env, object, key, &v);
  if (s != napi_ok) return fail(s, "Failed to get property");
  napi_valuetype t;
  s = fn.napi_typeof(env, v, &t);
  if (s != napi_ok) return fail(s, "Failed to get property");
  if (t == napi_undefined) return {};
  Failure f = read_bool(env, v, out);
  if (f.failed()) return fail(f.status, f.message + " on TransformOptions." + key);
  return {};
}

// Keys are read in this order and the first failing one is reported; later keys are not read.
Failure read_transform_options(napi_env env, napi_value object, TransformOptions& o) {
  Failure f;
  if ((f = read_option_text(env, object, "lang", o.lang)).failed()) return f;
  if ((f = read_option_text(env, object, "sourceType", o.source_type)).failed()) return f;
  if ((f = read_option_bool(env, object, "sourcemap", o.sourcemap)).failed()) return f;
  if ((f = read_option_text(env, object, "artifactDirectory", o.artifact_directory)).failed()) return f;
  if ((f = read_option_text(env, object, "language", o.language)).failed()) return f;
  if ((f = read_option_bool(env, object, "eagerEsModules", o.eager_es_modules)).failed()) return f;
  return {};
}

struct CallArguments {
  ArgumentText file_name;
  ArgumentText source_text;
  std::optional<TransformOptions> options;
  const EnvValues* values = nullptr;  // the entry function's data
};

// With `defer_encoding`, the source text is read as units, to be encoded by the worker.
Failure read_arguments(napi_env env, napi_callback_info info, CallArguments& args, bool defer_encoding) {
  size_t argc = 3;
  napi_value argv[3];
  void* data = nullptr;
  napi_status s = fn.napi_get_cb_info(env, info, &argc, argv, nullptr, &data);
  if (s != napi_ok) return fail(s, "Failed to initialize napi function call.");
  // Missing arguments arrive as undefined.
  napi_value undefined;
  if (argc < 3) {
    s = fn.napi_get_undefined(env, &undefined);
    if (s != napi_ok) return fail(s, "Failed to initialize napi function call.");
    for (size_t i = argc; i < 3; ++i) argv[i] = undefined;
  }
  args.values = static_cast<const EnvValues*>(data);
  Failure f = read_text(env, argv[0], args.file_name);
  if (f.failed()) return f;
  f = defer_encoding ? read_text_units(env, argv[1], args.source_text) : read_text(env, argv[1], args.source_text);
  if (f.failed()) return f;
  napi_valuetype t;
  s = fn.napi_typeof(env, argv[2], &t);
  if (s != napi_ok) return fail(s, "Failed to read the type of an optional value");
  if (t == napi_undefined || t == napi_null) return {};
  TransformOptions options;
  f = read_transform_options(env, argv[2], options);
  if (f.failed()) return f;
  args.options = std::move(options);
  return {};
}

// ---- results ----

constexpr napi_property_attributes kDataProperty =
    static_cast<napi_property_attributes>(napi_writable | napi_enumerable | napi_configurable);

Failure make_string(napi_env env, std::string_view text, napi_value& out) {
  napi_status s = fn.napi_create_string_utf8(env, text.data(), text.size(), &out);
  if (s != napi_ok) return fail(s, "Failed to create string");
  return {};
}

// The large texts of a result, prepared for the host.
struct ResultTexts {
  JsText code;
  JsText mappings;
  std::vector<JsText> contents;
};

void prepare_result(TransformResult& result, ResultTexts& out) {
  prepare_text(result.code, out.code);
  if (result.map) {
    prepare_text(result.map->mappings, out.mappings);
    if (result.map->sources_content) {
      out.contents.resize(result.map->sources_content->size());
      for (size_t i = 0; i < out.contents.size(); ++i) prepare_text((*result.map->sources_content)[i], out.contents[i]);
    }
  }
}

// Prepared texts whose copy the host would place among its large objects (128 KiB and over, one
// byte or two a unit) go to it as external strings over the addon's own buffer instead, which the
// host then owns: no copy, and to its collector they weigh the same. Shorter ones are copied: their
// copies die young, in the collector's cheapest pass, where external strings would wait for a full
// one. Longer ones than the host can take are left to the copying path, which reports them as before.
constexpr size_t kExternalMinBytes = size_t(128) << 10;
constexpr size_t kExternalMaxLength = size_t(1) << 28;

// What an external string owns, and the bytes the host's collector was told of: strings are small
// objects to the collector, so without this it would not collect them any sooner than their small
// headers ask for, however much memory they hold. The finalizer gives the count back and frees the
// buffer; it touches no JavaScript value, and has no environment when the host is shutting down.
struct ExternalText {
  std::string bytes;
  std::unique_ptr<char16_t[]> units;
  int64_t size = 0;
};

void release_external(napi_env env, void*, void* hint) {
  auto* owner = static_cast<ExternalText*>(hint);
  int64_t total = 0;
  if (env) fn.napi_adjust_external_memory(env, -owner->size, &total);
  delete owner;
}

bool external_length(size_t length, size_t unit_size) {
  return length * unit_size >= kExternalMinBytes && length <= kExternalMaxLength;
}

// Hands `owner`'s text to the host; on failure the text is still the caller's (inside `owner`).
napi_status make_external(napi_env env, ExternalText* owner, size_t length, napi_value& out) {
  napi_status s = owner->units ? fn.node_api_create_external_string_utf16(env, owner->units.get(), length,
                                                                          release_external, owner, &out, nullptr)
                               : fn.node_api_create_external_string_latin1(env, owner->bytes.data(), length,
                                                                           release_external, owner, &out, nullptr);
  if (s == napi_ok) {
    int64_t total = 0;
    fn.napi_adjust_external_memory(env, owner->size, &total);
  }
  return s;
}

// A string from a prepared text, which it may take: ASCII and Latin-1 bytes and UTF-16 units are
// handed over or copied as they are, anything else decoded by the host. A buffer the host refuses
// stays ours and is copied instead.
Failure make_string(napi_env env, std::string& text, JsText& form, napi_value& out) {
  napi_status s;
  switch (form.form) {
    case TextForm::Latin1:
      if (fn.node_api_create_external_string_latin1 && external_length(text.size(), 1)) {
        auto* owner = new ExternalText{{}, nullptr, int64_t(text.size())};
        owner->bytes = std::move(text);
        if (make_external(env, owner, owner->bytes.size(), out) == napi_ok) return {};
        text = std::move(owner->bytes);
        delete owner;
      }
      s = fn.napi_create_string_latin1(env, text.data(), text.size(), &out);
      break;
    case TextForm::Utf16:
      if (fn.node_api_create_external_string_utf16 && external_length(form.wide_size, 2)) {
        auto* owner = new ExternalText{{}, std::move(form.wide), int64_t(form.wide_size * 2)};
        if (make_external(env, owner, form.wide_size, out) == napi_ok) return {};
        form.wide = std::move(owner->units);
        delete owner;
      }
      s = fn.napi_create_string_utf16(env, form.wide.get(), form.wide_size, &out);
      break;
    default: s = fn.napi_create_string_utf8(env, text.data(), text.size(), &out); break;
  }
  if (s != napi_ok) return fail(s, "Failed to create string");
  return {};
}

Failure make_optional_string(napi_env env, const std::optional<std::string>& text, napi_value& out) {
  if (text) return make_string(env, *text, out);
  napi_status s = fn.napi_get_null(env, &out);
  if (s != napi_ok) return fail(s, "Failed to get null");
  return {};
}

Failure make_uint32(napi_env env, uint32_t v, napi_value& out) {
  napi_status s = fn.napi_create_uint32(env, v, &out);
  if (s != napi_ok) return fail(s, "Failed to create number");
  return {};
}

napi_property_descriptor data_property(const char* name, napi_value value) {
  napi_property_descriptor d{};
  d.utf8name = name;
  d.value = value;
  d.attributes = kDataProperty;
  return d;
}

Failure make_object(napi_env env, const napi_property_descriptor* props, size_t count, napi_value& out) {
  napi_status s = fn.napi_create_object(env, &out);
  if (s != napi_ok) return fail(s, "Failed to create object");
  s = fn.napi_define_properties(env, out, count, props);
  if (s != napi_ok) return fail(s, "Failed to define properties");
  return {};
}

template <typename T, typename F>
Failure make_array(napi_env env, const std::vector<T>& items, F&& convert, napi_value& out) {
  napi_status s = fn.napi_create_array_with_length(env, items.size(), &out);
  if (s != napi_ok) return fail(s, "Failed to create array");
  for (size_t i = 0; i < items.size(); ++i) {
    napi_value element;
    Failure f = convert(items[i], element);
    if (f.failed()) return f;
    s = fn.napi_set_element(env, out, uint32_t(i), element);
    if (s != napi_ok) return fail(s, "Failed to set element with index `" + std::to_string(i) + "`");
  }
  return {};
}

Failure strings_to_js(napi_env env, const std::vector<std::string>& items, napi_value& out) {
  return make_array(env, items, [&](const std::string& t, napi_value& v) { return make_string(env, t, v); }, out);
}

Failure prepared_strings_to_js(napi_env env, std::vector<std::string>& items, std::vector<JsText>& forms,
                               napi_value& out) {
  napi_status s = fn.napi_create_array_with_length(env, items.size(), &out);
  if (s != napi_ok) return fail(s, "Failed to create array");
  for (size_t i = 0; i < items.size(); ++i) {
    napi_value element;
    Failure f = i < forms.size() ? make_string(env, items[i], forms[i], element) : make_string(env, items[i], element);
    if (f.failed()) return f;
    s = fn.napi_set_element(env, out, uint32_t(i), element);
    if (s != napi_ok) return fail(s, "Failed to set element with index `" + std::to_string(i) + "`");
  }
  return {};
}

// What every error object of a result shares: its property keys and the severity names, made once
// per result instead of once per object.
struct ErrorValues {
  napi_value message, start, end, severity, labels, help_message, codeframe;
  napi_value severity_names[3];
};

Failure make_error_values(napi_env env, ErrorValues& out) {
  static constexpr const char* kSeverityNames[] = {"Error", "Warning", "Advice"};
  Failure f;
  const std::pair<const char*, napi_value*> texts[] = {
      {"message", &out.message},   {"start", &out.start},
      {"end", &out.end},           {"severity", &out.severity},
      {"labels", &out.labels},     {"helpMessage", &out.help_message},
      {"codeframe", &out.codeframe}, {kSeverityNames[0], &out.severity_names[0]},
      {kSeverityNames[1], &out.severity_names[1]}, {kSeverityNames[2], &out.severity_names[2]}};
  for (const auto& [text, value] : texts) {
    if ((f = make_string(env, text, *value)).failed()) return f;
  }
  return {};
}

napi_property_descriptor data_property(napi_value name, napi_value value) {
  napi_property_descriptor d{};
  d.name = name;
  d.value = value;
  d.attributes = kDataProperty;
  return d;
}

Failure label_to_js(napi_env env, const EnvValues* values, const ErrorValues& keys, const ErrorLabel& label,
                    napi_value& out) {
  napi_value message, start, end;
  Failure f;
  if ((f = make_optional_string(env, label.message, message)).failed()) return f;
  if ((f = make_uint32(env, label.start, start)).failed()) return f;
  if ((f = make_uint32(env, label.end, end)).failed()) return f;
  const napi_value argv[] = {message, start, end};
  if (build_object(env, values, &EnvValues::make_label, 3, argv, out, f)) return f;
  const napi_property_descriptor props[] = {data_property(keys.message, message), data_property(keys.start, start),
                                            data_property(keys.end, end)};
  return make_object(env, props, 3, out);
}

Failure error_to_js(napi_env env, const EnvValues* values, const ErrorValues& keys, const TransformError& error,
                    napi_value& out) {
  napi_value message, labels, help, codeframe;
  napi_value severity = keys.severity_names[error.severity < 3 ? error.severity : 0];
  Failure f;
  if ((f = make_string(env, error.message, message)).failed()) return f;
  f = make_array(env, error.labels,
                 [&](const ErrorLabel& l, napi_value& v) { return label_to_js(env, values, keys, l, v); }, labels);
  if (f.failed()) return f;
  if ((f = make_optional_string(env, error.help_message, help)).failed()) return f;
  if ((f = make_optional_string(env, error.codeframe, codeframe)).failed()) return f;
  const napi_value argv[] = {severity, message, labels, help, codeframe};
  if (build_object(env, values, &EnvValues::make_error, 5, argv, out, f)) return f;
  const napi_property_descriptor props[] = {
      data_property(keys.severity, severity), data_property(keys.message, message),
      data_property(keys.labels, labels), data_property(keys.help_message, help),
      data_property(keys.codeframe, codeframe)};
  return make_object(env, props, 5, out);
}

Failure set_property(napi_env env, napi_value object, const char* key, napi_value value) {
  napi_status s = fn.napi_set_named_property(env, object, key, value);
  if (s != napi_ok) return fail(s, std::string("Failed to set property `") + key + "`");
  return {};
}

Failure source_map_object_to_js(napi_env env, JsSourceMap& map, ResultTexts& texts, napi_value& out) {
  napi_value mappings, names, sources, version;
  Failure f;
  if ((f = make_string(env, map.mappings, texts.mappings, mappings)).failed()) return f;
  if ((f = strings_to_js(env, map.names, names)).failed()) return f;
  if ((f = strings_to_js(env, map.sources, sources)).failed()) return f;
  if ((f = make_uint32(env, map.version, version)).failed()) return f;
  const napi_property_descriptor props[] = {data_property("mappings", mappings), data_property("names", names),
                                            data_property("sources", sources), data_property("version", version)};
  if ((f = make_object(env, props, 4, out)).failed()) return f;
  napi_value v;
  if (map.file) {
    if ((f = make_string(env, *map.file, v)).failed() || (f = set_property(env, out, "file", v)).failed()) return f;
  }
  if (map.source_root) {
    if ((f = make_string(env, *map.source_root, v)).failed() || (f = set_property(env, out, "sourceRoot", v)).failed())
      return f;
  }
  if (map.sources_content) {
    if ((f = prepared_strings_to_js(env, *map.sources_content, texts.contents, v)).failed() ||
        (f = set_property(env, out, "sourcesContent", v)).failed())
      return f;
  }
  if (map.ignore_list) {
    f = make_array(env, *map.ignore_list, [&](uint32_t n, napi_value& e) { return make_uint32(env, n, e); }, v);
    if (f.failed() || (f = set_property(env, out, "ignoreList", v)).failed()) return f;
  }
  return {};
}

// The error objects, each built inside a handle scope of its own: the handles of one object die
// once it is in the array, so a call with many errors does not keep every handle of every error
// alive for the collector to visit at each of its runs.
Failure errors_to_js(napi_env env, const EnvValues* values, const std::vector<TransformError>& errors,
                     napi_value& out) {
  napi_status s = fn.napi_create_array_with_length(env, errors.size(), &out);
  if (s != napi_ok) return fail(s, "Failed to create array");
  if (errors.empty()) return {};
  ErrorValues keys;
  if (Failure f = make_error_values(env, keys); f.failed()) return f;
  for (size_t i = 0; i < errors.size(); ++i) {
    napi_handle_scope scope;
    s = fn.napi_open_handle_scope(env, &scope);
    if (s != napi_ok) return fail(s, "Failed to open handle scope");
    napi_value element;
    Failure f = error_to_js(env, values, keys, errors[i], element);
    if (!f.failed()) {
      s = fn.napi_set_element(env, out, uint32_t(i), element);
      if (s != napi_ok) f = fail(s, "Failed to set element with index `" + std::to_string(i) + "`");
    }
    s = fn.napi_close_handle_scope(env, scope);
    if (f.failed()) return f;
    if (s != napi_ok) return fail(s, "Failed to close handle scope");
  }
  return {};
}

// Takes the large texts of `result`.
Failure result_to_js(napi_env env, const EnvValues* values, TransformResult& result, ResultTexts& texts,
                     napi_value& out) {
  napi_value code, errors, map;
  Failure f;
  if ((f = make_string(env, result.code, texts.code, code)).failed()) return f;
  if ((f = errors_to_js(env, values, result.errors, errors)).failed()) return f;
  if (result.map) {
    if ((f = source_map_object_to_js(env, *result.map, texts, map)).failed()) return f;
  } else if (napi_status s = fn.napi_get_undefined(env, &map); s != napi_ok) {
    return fail(s, "Failed to get undefined");
  }
  const napi_value argv[] = {code, errors, map};
  if (build_object(env, values, &EnvValues::make_result, 3, argv, out, f)) return f;
  const napi_property_descriptor props[] = {data_property("code", code), data_property("errors", errors)};
  if ((f = make_object(env, props, 2, out)).failed()) return f;
  if (result.map && (f = set_property(env, out, "map", map)).failed()) return f;
  return {};
}

// ---- entries ----

napi_value transform_sync(napi_env env, napi_callback_info info) {
  CallArguments args;
  Failure f = read_arguments(env, info, args, false);
  if (f.failed()) {
    throw_failure(env, f);
    return nullptr;
  }
  TransformResult result = transform_file(args.file_name.view(), args.source_text.view(), std::move(args.options));
  args.source_text = {};
  args.file_name = {};
  ResultTexts texts;
  prepare_result(result, texts);
  napi_value out;
  f = result_to_js(env, args.values, result, texts, out);
  if (f.failed()) {
    throw_failure(env, f);
    return nullptr;
  }
  return out;
}

struct ReturnedResults;

// A call's result, made by the worker thread that ran it and freed there too: the JavaScript thread
// converts it and then gives it back instead of freeing it. The system allocator locks a block's own
// arena to take it back, so blocks freed by another thread contend with every allocation their
// owner makes; the JavaScript thread, which every call shares, would wait on each worker in turn.
struct ResultBlock {
  TransformResult result;
  ResultTexts texts;
  ResultBlock* next = nullptr;
  ReturnedResults* home = nullptr;
};

// Per worker thread: the results the JavaScript thread gave back, freed when the thread next runs a
// call and when it ends. It holds at most the results of its calls completed since its last one
// began. The host ends its pool threads only once no loop can complete a call any more.
struct ReturnedResults {
  std::atomic<ResultBlock*> head{nullptr};

  ReturnedResults() = default;
  ReturnedResults(const ReturnedResults&) = delete;
  ReturnedResults& operator=(const ReturnedResults&) = delete;
  ~ReturnedResults() { release(); }

  void give_back(ResultBlock* block) {
    block->next = head.load(std::memory_order_relaxed);
    while (!head.compare_exchange_weak(block->next, block, std::memory_order_release, std::memory_order_relaxed)) {
    }
  }
  void release() {
    for (ResultBlock* b = head.exchange(nullptr, std::memory_order_acquire); b != nullptr;) {
      ResultBlock* next = b->next;
      delete b;
      b = next;
    }
  }
};

thread_local ReturnedResults returned_results;

struct WorkItem {
  CallArguments task;
  ResultBlock* out = nullptr;  // made by the worker; given back by the complete step
  napi_deferred deferred = nullptr;
  napi_async_work work = nullptr;
};

void execute_task(napi_env, void* data) {
  auto* item = static_cast<WorkItem*>(data);
  returned_results.release();
  item->task.source_text.encode();
  std::optional<TransformOptions> options = std::move(item->task.options);
  item->task.options.reset();
  auto* out = new ResultBlock;
  out->home = &returned_results;
  out->result = transform_file(item->task.file_name.view(), item->task.source_text.view(), std::move(options));
  prepare_result(out->result, out->texts);
  item->out = out;
  // Likewise the source's bytes are freed here; its units and the file name, made by the
  // JavaScript thread, go with the item there.
  item->task.source_text.bytes.reset();
}

void complete_task(napi_env env, napi_status status, void* data) {
  auto* item = static_cast<WorkItem*>(data);
  if (status == napi_cancelled) {
    napi_value error, name;
    Failure f = make_error_value(env, fail(napi_cancelled, "AbortError"), error);
    if (!f.failed() && fn.napi_create_string_utf8(env, "AbortError", 10, &name) == napi_ok)
      fn.napi_set_named_property(env, error, "name", name);
    if (f.failed() || fn.napi_reject_deferred(env, item->deferred, error) != napi_ok)
      throw_failure(env, fail(napi_generic_failure, "Reject AbortError failed"));
  } else {
    napi_value out;
    Failure f = result_to_js(env, item->task.values, item->out->result, item->out->texts, out);
    if (!f.failed()) {
      if (fn.napi_resolve_deferred(env, item->deferred, out) != napi_ok)
        throw_failure(env, fail(napi_generic_failure, "Resolve promise failed"));
    } else {
      napi_value error;
      if (make_error_value(env, f, error).failed() || fn.napi_reject_deferred(env, item->deferred, error) != napi_ok)
        throw_failure(env, fail(napi_generic_failure, "Reject promise failed"));
    }
  }
  if (fn.napi_delete_async_work(env, item->work) != napi_ok)
    throw_failure(env, fail(napi_generic_failure, "Delete async work failed"));
  if (item->out) item->out->home->give_back(item->out);
  delete item;
}

napi_value transform_async(napi_env env, napi_callback_info info) {
  CallArguments args;
  Failure f = read_arguments(env, info, args, true);
  if (f.failed()) {
    throw_failure(env, f);
    return nullptr;
  }
  napi_value undefined;
  napi_status s = fn.napi_get_undefined(env, &undefined);
  if (s != napi_ok) {
    throw_failure(env, fail(s, "Get undefined failed in async_work::run"));
    return nullptr;
  }
  napi_value promise;
  napi_deferred deferred;
  s = fn.napi_create_promise(env, &deferred, &promise);
  if (s != napi_ok) {
    throw_failure(env, fail(s, "Create promise failed in async_work::run"));
    return nullptr;
  }
  auto* item = new (std::nothrow) WorkItem{std::move(args), nullptr, deferred, nullptr};
  if (item == nullptr) fatal("out of memory");
  napi_value resource_name;
  s = fn.napi_create_string_utf8(env, "transform", 9, &resource_name);
  Failure queued;
  if (s == napi_ok) s = fn.napi_create_async_work(env, nullptr, resource_name, execute_task, complete_task, item, &item->work);
  if (s != napi_ok) {
    queued = fail(s, "Create async work failed in async_work::run");
  } else {
    s = fn.napi_queue_async_work(env, item->work);
    if (s != napi_ok) {
      queued = fail(s, "Queue async work failed in async_work::run");
      fn.napi_delete_async_work(env, item->work);
    }
  }
  if (queued.failed()) {
    // The promise already exists: settle it rather than leave it pending, and free the item.
    napi_value error;
    if (!make_error_value(env, queued, error).failed()) fn.napi_reject_deferred(env, deferred, error);
    delete item;
  }
  return promise;
}

napi_value task_constructor(napi_env env, napi_callback_info) {
  throw_failure(env, fail(napi_generic_failure, "Class contains no `constructor`, can not new it!"));
  return nullptr;
}

// ---- registry ----

using Creator = Failure (*)(napi_env, EnvValues*, napi_value&);

struct Export {
  const char* name;
  Creator create;
};

Failure create_transform(napi_env env, EnvValues* values, napi_value& out) {
  napi_status s = fn.napi_create_function(env, "transform", 9, transform_async, values, &out);
  if (s != napi_ok) return fail(s, "Failed to register function `transform`");
  return {};
}

Failure create_transform_sync(napi_env env, EnvValues* values, napi_value& out) {
  napi_status s = fn.napi_create_function(env, "transformSync", 13, transform_sync, values, &out);
  if (s != napi_ok) return fail(s, "Failed to register function `transform_sync`");
  return {};
}

Failure create_transform_task(napi_env env, EnvValues*, napi_value& out) {
  napi_status s = fn.napi_define_class(env, "TransformTask", 13, task_constructor, nullptr, 0, nullptr, &out);
  if (s != napi_ok) return fail(s, "Failed to register class `TransformTask`");
  return {};
}

Failure create_severity(napi_env env, EnvValues*, napi_value& out) {
  napi_value error, warning, advice;
  Failure f;
  if ((f = make_string(env, "Error", error)).failed()) return f;
  if ((f = make_string(env, "Warning", warning)).failed()) return f;
  if ((f = make_string(env, "Advice", advice)).failed()) return f;
  napi_property_descriptor props[3] = {};
  props[0].utf8name = "Error";
  props[0].value = error;
  props[1].utf8name = "Warning";
  props[1].value = warning;
  props[2].utf8name = "Advice";
  props[2].value = advice;
  for (auto& p : props) p.attributes = napi_default;  // read-only, not enumerable, not configurable
  napi_status s = fn.napi_create_object(env, &out);
  if (s != napi_ok) return fail(s, "Failed to create object `Severity`");
  s = fn.napi_define_properties(env, out, 3, props);
  if (s != napi_ok) return fail(s, "Failed to define properties of `Severity`");
  return {};
}

// The binding's registry, filled in this order when the library is loaded.
struct Registry {
  Export entries[4];
  size_t count = 0;
};
Registry registry;

struct Registration {
  Registration(const char* name, Creator create) { registry.entries[registry.count++] = {name, create}; }
};

const Registration register_transform("transform", create_transform);
const Registration register_transform_sync("transformSync", create_transform_sync);
const Registration register_transform_task("TransformTask", create_transform_task);
const Registration register_severity("Severity", create_severity);

}  // namespace
}  // namespace zeq::napi

extern "C" __attribute__((visibility("default"))) napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  using namespace zeq::napi;
  load_table();
  // Owned by the environment once it takes them; the entries do without when it does not.
  auto* values = new (std::nothrow) EnvValues;
  if (values != nullptr) {
    make_env_values(env, *values);
    if (fn.napi_set_instance_data(env, values, release_env_values, nullptr) != napi_ok) {
      delete values;
      values = nullptr;
    }
  }
  for (size_t i = 0; i < registry.count; ++i) {
    napi_value value;
    Failure f = registry.entries[i].create(env, values, value);
    if (!f.failed()) {
      napi_status s = fn.napi_set_named_property(env, exports, registry.entries[i].name, value);
      if (s != napi_ok) f = fail(s, std::string("Failed to register export `") + registry.entries[i].name + "`");
    }
    if (f.failed()) {
      throw_failure(env, f);
      return nullptr;
    }
  }
  return exports;
}

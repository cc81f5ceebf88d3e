// Node-API functions, resolved by name in the host process when the module entry runs. The
// addon is not linked against the host: every call goes through this table.
#pragma once

#include <node_api.h>

namespace zeq::napi {

#define ZEQ_NAPI_FUNCTIONS(X)     \
  X(napi_get_cb_info)             \
  X(napi_typeof)                  \
  X(napi_get_named_property)      \
  X(napi_set_named_property)      \
  X(napi_get_value_string_utf8)   \
  X(napi_get_value_string_utf16)  \
  X(napi_get_value_bool)          \
  X(napi_create_error)            \
  X(napi_throw)                   \
  X(napi_create_string_utf8)      \
  X(napi_create_string_latin1)    \
  X(napi_create_string_utf16)     \
  X(napi_create_uint32)           \
  X(napi_get_null)                \
  X(napi_get_undefined)           \
  X(napi_create_object)           \
  X(napi_define_properties)       \
  X(napi_create_array_with_length) \
  X(napi_set_element)             \
  X(napi_get_element)             \
  X(napi_create_function)         \
  X(napi_define_class)            \
  X(napi_create_promise)          \
  X(napi_resolve_deferred)        \
  X(napi_reject_deferred)         \
  X(napi_create_async_work)       \
  X(napi_queue_async_work)        \
  X(napi_delete_async_work)       \
  X(napi_open_handle_scope)       \
  X(napi_close_handle_scope)      \
  X(napi_adjust_external_memory)  \
  X(napi_run_script)              \
  X(napi_call_function)           \
  X(napi_create_reference)        \
  X(napi_get_reference_value)     \
  X(napi_set_instance_data)      \
  X(napi_is_exception_pending)    \
  X(napi_get_and_clear_last_exception)

// Strings over memory the addon hands to the host (Node.js 18.18 and 20.4 on; their headers
// declare them only for experimental builds). The host calls `finalize` once, when the string is
// collected, on the thread that runs its JavaScript, or at once when it copied the text instead.
using CreateExternalLatin1 = napi_status (*)(napi_env env, char* str, size_t length, napi_finalize finalize,
                                             void* finalize_hint, napi_value* result, bool* copied);
using CreateExternalUtf16 = napi_status (*)(napi_env env, char16_t* str, size_t length, napi_finalize finalize,
                                            void* finalize_hint, napi_value* result, bool* copied);

#define ZEQ_NAPI_OPTIONAL_FUNCTIONS(X)                           \
  X(node_api_create_external_string_latin1, CreateExternalLatin1) \
  X(node_api_create_external_string_utf16, CreateExternalUtf16)

struct Table {
#define ZEQ_NAPI_FIELD(name) decltype(&::name) name;
  ZEQ_NAPI_FUNCTIONS(ZEQ_NAPI_FIELD)
#undef ZEQ_NAPI_FIELD
#define ZEQ_NAPI_OPTIONAL_FIELD(name, type) type name;
  ZEQ_NAPI_OPTIONAL_FUNCTIONS(ZEQ_NAPI_OPTIONAL_FIELD)
#undef ZEQ_NAPI_OPTIONAL_FIELD
};

// The resolved functions. A function the host lacks is replaced by a stand-in that writes
// "Node-API symbol <name> has not been loaded" to standard error and returns a failure status;
// an optional one the host lacks is null, and its callers do without it.
extern Table fn;

void load_table();

// Upper-camel-case name of a status, used as the `code` of thrown errors.
const char* status_name(napi_status status);

}  // namespace zeq::napi

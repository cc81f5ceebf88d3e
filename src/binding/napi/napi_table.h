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
  X(napi_create_function)         \
  X(napi_define_class)            \
  X(napi_create_promise)          \
  X(napi_resolve_deferred)        \
  X(napi_reject_deferred)         \
  X(napi_create_async_work)       \
  X(napi_queue_async_work)        \
  X(napi_delete_async_work)       \
  X(napi_open_handle_scope)       \
  X(napi_close_handle_scope)

struct Table {
#define ZEQ_NAPI_FIELD(name) decltype(&::name) name;
  ZEQ_NAPI_FUNCTIONS(ZEQ_NAPI_FIELD)
#undef ZEQ_NAPI_FIELD
};

// The resolved functions. A function the host lacks is replaced by a stand-in that writes
// "Node-API symbol <name> has not been loaded" to standard error and returns a failure status.
extern Table fn;

void load_table();

// Upper-camel-case name of a status, used as the `code` of thrown errors.
const char* status_name(napi_status status);

}  // namespace zeq::napi

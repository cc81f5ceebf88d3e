/*
 * Binds Node-API functions by looking their names up in the running process and stores the
 * pointers in one shared table, `fn`. The table starts zeroed, so load_table has to run before any
 * call goes through it. A required function that the lookup misses is bound to a generated stub of
 * the same signature, which spares callers a null check, while an optional one stays null and has
 * to be tested before use.
 */
#include "binding/napi/napi_table.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

namespace zeq::napi {

Table fn{};

namespace {

// Writes straight to descriptor 2, without allocating or going through stdio; a failed write is
// ignored.
void report_missing(const char* name) {
  constexpr const char prefix[] = "Node-API symbol ";
  constexpr const char suffix[] = " has not been loaded\n";
  (void)!::write(2, prefix, sizeof prefix - 1);
  (void)!::write(2, name, std::strlen(name));
  (void)!::write(2, suffix, sizeof suffix - 1);
}

// One stand-in per function type; it must not report success, or callers would read values that
// were never written.
template <const char* Name, typename F>
struct Missing;
// Takes the pointer type apart so that `call` has exactly the host function's signature and can be
// stored in the same field.
template <const char* Name, typename R, typename... A>
struct Missing<Name, R (*)(A...)> {
  static R call(A...) {
    report_missing(Name);
    return napi_generic_failure;
  }
};

// Each name becomes a constexpr array because a string literal cannot be a template argument,
// while an array with static storage can.
#define ZEQ_NAPI_NAME(name) constexpr char name##_name[] = #name;
ZEQ_NAPI_FUNCTIONS(ZEQ_NAPI_NAME)
#undef ZEQ_NAPI_NAME

}  // namespace

void load_table() {
#define ZEQ_NAPI_LOAD(name)                                                                  \
  {                                                                                          \
    void* sym = ::dlsym(RTLD_DEFAULT, #name);                                                \
    fn.name = sym != nullptr ? reinterpret_cast<decltype(&::name)>(sym)                      \
                             : &Missing<name##_name, decltype(&::name)>::call;               \
  }
  ZEQ_NAPI_FUNCTIONS(ZEQ_NAPI_LOAD)
#undef ZEQ_NAPI_LOAD
#define ZEQ_NAPI_LOAD_OPTIONAL(name, type) fn.name = reinterpret_cast<type>(::dlsym(RTLD_DEFAULT, #name));
  ZEQ_NAPI_OPTIONAL_FUNCTIONS(ZEQ_NAPI_LOAD_OPTIONAL)
#undef ZEQ_NAPI_LOAD_OPTIONAL
}

// The strings are literals, so callers need not copy or free them. A status outside the listed
// ones, say from a newer host, gives "Unknown".
const char* status_name(napi_status status) {
  switch (status) {
    case napi_ok: return "Ok";
    case napi_invalid_arg: return "InvalidArg";
    case napi_object_expected: return "ObjectExpected";
    case napi_string_expected: return "StringExpected";
    case napi_name_expected: return "NameExpected";
    case napi_function_expected: return "FunctionExpected";
    case napi_number_expected: return "NumberExpected";
    case napi_boolean_expected: return "BooleanExpected";
    case napi_array_expected: return "ArrayExpected";
    case napi_generic_failure: return "GenericFailure";
    case napi_pending_exception: return "PendingException";
    case napi_cancelled: return "Cancelled";
    case napi_escape_called_twice: return "EscapeCalledTwice";
    case napi_handle_scope_mismatch: return "HandleScopeMismatch";
    case napi_callback_scope_mismatch: return "CallbackScopeMismatch";
    case napi_queue_full: return "QueueFull";
    case napi_closing: return "Closing";
    case napi_bigint_expected: return "BigintExpected";
    case napi_date_expected: return "DateExpected";
    case napi_arraybuffer_expected: return "ArrayBufferExpected";
    case napi_detachable_arraybuffer_expected: return "DetachableArraybufferExpected";
    case napi_would_deadlock: return "WouldDeadlock";
    case napi_no_external_buffers_allowed: return "NoExternalBuffersAllowed";
    case napi_cannot_run_js: return "CannotRunJs";
  }
  return "Unknown";
}

}  // namespace zeq::napi

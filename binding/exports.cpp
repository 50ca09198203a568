// The call stubs. Each keeps the export's address in a function-local static,
// so the name is looked up once, at the first call, and never again.
#include "binding/exports.h"

#include "binding/engine_library.h"

namespace plexa_call {

#define PLEXA_STUB(ret, name, params, args)                                             \
  ret name params {                                                                     \
    using Function = ret(*) params;                                                     \
    static const Function function = reinterpret_cast<Function>(resolve_export(#name)); \
    return function args;                                                               \
  }
#define PLEXA_EXPORT_CORE(ret, name, params, args) PLEXA_STUB(ret, name, params, args)
#ifdef BINDING_WITH_FONT
#define PLEXA_EXPORT_FONT(ret, name, params, args) PLEXA_STUB(ret, name, params, args)
#else
#define PLEXA_EXPORT_FONT(ret, name, params, args)
#endif
#define PLEXA_EXPORT(group, ret, name, params, args) PLEXA_EXPORT_##group(ret, name, params, args)
#include "plexa/plexa_exports.h"

}  // namespace plexa_call

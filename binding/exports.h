// The binding's call stubs, one per engine export, with the export's own name
// and signature. Each binds its export by name at its first call, once.
#pragma once

#include "plexa/plexa.h"

namespace plexa_call {

#define PLEXA_EXPORT_CORE(ret, name, params) ret name params;
#ifdef BINDING_WITH_FONT
#define PLEXA_EXPORT_FONT(ret, name, params) ret name params;
#else
#define PLEXA_EXPORT_FONT(ret, name, params)
#endif
#define PLEXA_EXPORT(group, ret, name, params, args) PLEXA_EXPORT_##group(ret, name, params)
#include "plexa/plexa_exports.h"
#undef PLEXA_EXPORT
#undef PLEXA_EXPORT_CORE
#undef PLEXA_EXPORT_FONT

}  // namespace plexa_call

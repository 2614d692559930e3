// module_dispatch and what it hands the host.
#pragma once

#include <stdint.h>

#include "contract/records.h"

namespace kvzdt {

// The module's request entry (named by the module_descriptor).
void* module_dispatch(int32_t request);

// Builds the format_list of request 1 or 2; null for any other request.
void* make_format_list(int32_t request, int32_t count, const format_descriptor* descriptors,
                       const format_routine* routines);

}  // namespace kvzdt

// Records and routines every module carries: the import table and the empty module routine.
#include "framework/lifecycle.h"

// Declared for export in services.h; the host writes its services address at byte 4.
gauge::HostImportTable ImportTable = {gauge::kPanelServicesRequest, nullptr, {0, 0}};

namespace gauge {

void GAUGE_CALL module_noop() {}

} // namespace gauge

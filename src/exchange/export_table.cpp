// Placeholder until the writer of this format lands.
#include "exchange/exporters.h"

#include <orvtemporalxmp/xmp_types.h>

namespace orvtemporalxmp::detail {

XMPExportResult ExportTable(const XMPProvenanceCollection&, const XMPExportOptions&) {
    throw XMP_Error(kXMPErr_Unimplemented, "format not written yet");
}

} // namespace orvtemporalxmp::detail

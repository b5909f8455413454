// The RDF/XML writer behind SXMPMeta::SerializeToString.
#ifndef ORVTEMPORALXMP_XMP_RDF_WRITER_H
#define ORVTEMPORALXMP_XMP_RDF_WRITER_H

#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_types.h>

#include <string>

namespace orvtemporalxmp::detail {

// Writes the tree below `root` as an XMP packet (or bare x:xmpmeta with
// kXMP_OmitPacketWrapper) into `out`, replacing its contents.
void WriteRdf(const XmpNode& root, XMP_OptionBits options, std::string* out);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_RDF_WRITER_H

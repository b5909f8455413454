// The exchange layer: XMP found in media bytes, markers with their provenance, strict time
// text, the export and import formats, and the timeline picture and page.
#ifndef ORVTEMPORALXMP_EXCHANGE_H
#define ORVTEMPORALXMP_EXCHANGE_H

#include <orvtemporalxmp/archive_index.h>
#include <orvtemporalxmp/document_summary.h>
#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/import_formats.h>
#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/packet_rewrite.h>
#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/timeline.h>

#endif // ORVTEMPORALXMP_EXCHANGE_H

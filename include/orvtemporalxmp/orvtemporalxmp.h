// Umbrella header: every public name of the library.
#ifndef ORVTEMPORALXMP_ORVTEMPORALXMP_H
#define ORVTEMPORALXMP_ORVTEMPORALXMP_H

#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/exchange.h>
#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/ingredient.h>
#include <orvtemporalxmp/pantry_entry.h>
#include <orvtemporalxmp/self_check.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/version.h>
#include <orvtemporalxmp/xmp_doc_ops.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#endif // ORVTEMPORALXMP_ORVTEMPORALXMP_H

// Reaches up from the model into the XMP layer; the time layer below and its own are fine.
#include "model/report_back.h"
#include "time/tick_arithmetic.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_meta.h>

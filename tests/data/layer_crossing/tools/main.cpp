// A front end: the public headers, and nothing of the layers behind them.
#include "document/list_fields.h"

#include <orvtemporalxmp/orvtemporalxmp.h>

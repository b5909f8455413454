// Inflating zlib streams from the input under a size limit, so that a small hostile stream
// cannot make a reader allocate without end.
#ifndef ORVTEMPORALXMP_EXCHANGE_MEDIA_INFLATE_H
#define ORVTEMPORALXMP_EXCHANGE_MEDIA_INFLATE_H

#include "exchange/media_bytes.h"

#include <cstddef>
#include <string>

namespace orvtemporalxmp::detail {

enum class InflateResult {
    Done,
    TooLarge, // the output would pass the limit
    Broken,   // not a zlib stream, or one cut short
};

// Inflates the zlib stream in [at, at + length) of the input (the caller has checked that it
// lies inside) into `*out`, at most `limit` bytes of it.
InflateResult InflateZlib(ByteView bytes, std::size_t at, std::size_t length, std::size_t limit,
                          std::string* out);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_MEDIA_INFLATE_H

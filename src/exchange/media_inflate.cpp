/*
 * Decompresses one zlib stream through a fixed buffer, checking each round's output against the
 * limit before keeping it. Input is handed over in pieces as zlib uses it up. Unless the result is
 * Done, the output may hold just the beginning of the data.
 */
#include "exchange/media_inflate.h"

#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <limits>
#include <string>
#include <zlib.h>

namespace orvtemporalxmp::detail {

InflateResult InflateZlib(ByteView bytes, std::size_t at, std::size_t length, std::size_t limit,
                          std::string* out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw XMP_Error(kXMPErr_InternalFailure, "zlib could not start");
    }
    // avail_in is a uInt, which may be narrower than size_t, so longer input is split.
    constexpr std::size_t kMaxPiece = std::numeric_limits<uInt>::max();
    const unsigned char* next = bytes.data + at;
    std::size_t left = length;
    out->clear();
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK || status == Z_BUF_ERROR) {
        if (stream.avail_in == 0) {
            if (left == 0) {
                break; // the input ended before the stream did
            }
            const std::size_t piece = std::min(left, kMaxPiece);
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = static_cast<uInt>(piece);
            next += piece;
            left -= piece;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - stream.avail_out;
        // The kept output never exceeds limit, so the subtraction cannot wrap. With a limit of
        // 20000, a second full buffer of 16384 fails against the 3616 left.
        if (produced > limit - out->size()) {
            inflateEnd(&stream);
            return InflateResult::TooLarge;
        }
        out->append(buffer, produced);
        if (status == Z_BUF_ERROR && stream.avail_in != 0) {
            break; // no progress with input left: cannot happen with room to write
        }
    }
    inflateEnd(&stream);
    // Input that ran out early never reaches Z_STREAM_END and so counts as Broken.
    return status == Z_STREAM_END ? InflateResult::Done : InflateResult::Broken;
}

} // namespace orvtemporalxmp::detail

// A file's XMP, read the way every subcommand reads it: the bytes, the packet found in them,
// and the metadata parsed from it.
#ifndef TEMPORAL_XMP_DOCUMENT_INPUT_H
#define TEMPORAL_XMP_DOCUMENT_INPUT_H

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstddef>
#include <string>

namespace CLI {
class App;
} // namespace CLI

namespace temporal_xmp {

struct DocumentInput {
    std::string name; // as reports name the file ("standard input" for "-")
    orvtemporalxmp::SXMPMeta meta;
    // Where the packet was found. Its bytes are kept only when asked for (they are as large as
    // the packet); `packetSize` holds their size either way.
    orvtemporalxmp::XMPPacketLocation location;
    std::size_t packetSize = 0;
};

// Reads `path` ("-": standard input), finds its XMP packet and parses it. The file's bytes and,
// unless `keepPacket`, the packet's are let go as soon as they have been used, so that a large
// file is held about once at a time. A file without a packet, a malformed container or a
// packet that does not parse: FileProblem naming the file and the reason.
DocumentInput ReadDocument(const std::string& path, bool keepPacket);

// Adds --max-packet-size BYTES to a subcommand that reads documents: the largest XMP packet it
// reads (the library's packet size limit, 256 MiB unless given), for the whole run.
void AddMaxPacketSizeOption(CLI::App* subcommand);

// A count of bytes as the command line gives it: digits, with an optional K, M or G suffix
// (either case) for 1024, 1024^2 or 1024^3. False for anything else, 0 and a count too large
// to hold included.
bool ParseByteCount(const std::string& text, std::size_t* bytes);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_DOCUMENT_INPUT_H

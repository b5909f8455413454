// Finding a packet by its text alone: the packet wrapper, a bare x:xmpmeta element, or a
// sidecar that is nothing but XMP.
#include "exchange/media_finders.h"

#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

constexpr const char* kBegin = "<?xpacket begin=";
constexpr const char* kEnd = "<?xpacket end=";
// The trailer is "<?xpacket end='w'?>" or with double quotes; nothing else fits after "end=".
constexpr std::size_t kTrailerTailLength = 5; // quote, r or w, quote, '?', '>'

// The trailer at `at` ("<?xpacket end=" found there): its length, or 0 when malformed.
std::size_t TrailerLength(ByteView bytes, std::size_t at, bool* writable) {
    const std::size_t tail = at + std::strlen(kEnd);
    if (!bytes.Holds(tail, kTrailerTailLength)) {
        return 0;
    }
    const unsigned char quote = bytes.data[tail];
    const unsigned char access = bytes.data[tail + 1];
    if ((quote != '\'' && quote != '"') || bytes.data[tail + 2] != quote ||
        (access != 'r' && access != 'w') || !bytes.HasAt(tail + 3, "?>")) {
        return 0;
    }
    *writable = access == 'w';
    return std::strlen(kEnd) + kTrailerTailLength;
}

bool IsNameEnd(unsigned char c) {
    return IsXmlSpace(c) || c == '>' || c == '/';
}

// The last complete x:xmpmeta (or the older x:xapmeta) element of [begin, end).
bool FindLastMetaElement(ByteView bytes, std::size_t begin, std::size_t end, std::size_t* offset,
                         std::size_t* length) {
    bool found = false;
    for (const char* name : {"xmpmeta", "xapmeta"}) {
        const std::string open = std::string("<x:") + name;
        const std::string close = std::string("</x:") + name + ">";
        for (std::size_t at = FindText(bytes, open.c_str(), begin, end); at < end;
             at = FindText(bytes, open.c_str(), at + 1, end)) {
            if (!bytes.Holds(at + open.size(), 1) || !IsNameEnd(bytes.data[at + open.size()])) {
                continue;
            }
            const std::size_t closeAt = FindText(bytes, close.c_str(), at, end);
            if (closeAt == end) {
                break;
            }
            if (!found || at > *offset) {
                *offset = at;
                *length = closeAt + close.size() - at;
                found = true;
            }
        }
    }
    return found;
}

// Past a UTF-8 byte order mark and whitespace.
std::size_t SkipBomAndSpace(ByteView bytes, std::size_t at) {
    if (bytes.HasAt(at, "\xEF\xBB\xBF")) {
        at += 3;
    }
    while (at < bytes.size && IsXmlSpace(bytes.data[at])) {
        ++at;
    }
    return at;
}

// Whether the text is an XML document whose first element is XMP: x:xmpmeta, x:xapmeta or
// rdf:RDF (any prefix), perhaps after a declaration, comments, a packet header or a DOCTYPE.
// A DOCTYPE is skipped here so that the whole document, DOCTYPE and all, goes to the parser,
// which refuses it: scanning past it to the element would accept what the parser would not.
bool IsXmpDocument(ByteView bytes, std::size_t at) {
    const std::size_t size = bytes.size;
    // Past the construct whose closing text is `close`, searched from `from`; size if none.
    const auto past = [&](const char* close, std::size_t from) {
        const std::size_t found = FindText(bytes, close, from, size);
        return found == size ? size : found + std::strlen(close);
    };
    for (at = SkipBomAndSpace(bytes, at); at < size; at = SkipBomAndSpace(bytes, at)) {
        if (bytes.HasAt(at, "<?")) {
            at = past("?>", at);
        } else if (bytes.HasAt(at, "<!--")) {
            at = past("-->", at);
        } else if (bytes.HasAt(at, "<!DOCTYPE")) {
            const std::size_t close = FindText(bytes, ">", at, size);
            const std::size_t subset = FindText(bytes, "[", at, close);
            at = past(">", subset < close ? past("]", subset) : at);
        } else if (bytes.HasAt(at, "<")) {
            std::size_t nameEnd = at + 1;
            while (nameEnd < size && !IsNameEnd(bytes.data[nameEnd])) {
                ++nameEnd;
            }
            std::string name = bytes.Text(at + 1, nameEnd - at - 1);
            const std::size_t colon = name.find(':');
            name = colon == std::string::npos ? name : name.substr(colon + 1);
            return name == "xmpmeta" || name == "xapmeta" || name == "RDF";
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

std::string AtByte(std::size_t offset) {
    return "at byte " + std::to_string(offset);
}

std::vector<WrappedPacket> FindWrappedPackets(ByteView bytes, std::size_t begin, std::size_t end,
                                              std::size_t* truncatedAt) {
    std::vector<WrappedPacket> packets;
    std::size_t firstTruncated = end;
    std::size_t at = FindText(bytes, kBegin, begin, end);
    while (at < end) {
        const std::size_t nextBegin = FindText(bytes, kBegin, at + 1, end);
        std::size_t trailer = FindText(bytes, kEnd, at, nextBegin);
        bool writable = false;
        std::size_t trailerLength = 0;
        while (trailer < nextBegin &&
               (trailerLength = TrailerLength(bytes, trailer, &writable)) == 0) {
            trailer = FindText(bytes, kEnd, trailer + 1, nextBegin);
        }
        if (trailer < nextBegin && trailerLength <= end - trailer) {
            WrappedPacket packet;
            packet.offset = at;
            packet.length = trailer + trailerLength - at;
            packet.writable = writable;
            std::size_t padStart = trailer;
            while (padStart > at && IsXmlSpace(bytes.data[padStart - 1])) {
                --padStart;
            }
            packet.paddingBytes = trailer - padStart;
            packets.push_back(packet);
        } else if (firstTruncated == end) {
            firstTruncated = at;
        }
        at = nextBegin;
    }
    if (truncatedAt != nullptr) {
        *truncatedAt = firstTruncated;
    }
    return packets;
}

bool LocatePayloadPacket(ByteView bytes, std::size_t begin, std::size_t end,
                         XMPPacketLocation* location) {
    const std::vector<WrappedPacket> packets = FindWrappedPackets(bytes, begin, end, nullptr);
    std::size_t offset = begin;
    std::size_t length = 0;
    location->writable = false;
    location->paddingBytes = 0;
    if (!packets.empty()) {
        offset = packets.back().offset;
        length = packets.back().length;
        location->writable = packets.back().writable;
        location->paddingBytes = packets.back().paddingBytes;
    } else if (!FindLastMetaElement(bytes, begin, end, &offset, &length)) {
        std::size_t last = end;
        while (offset < last && (IsXmlSpace(bytes.data[offset]) || bytes.data[offset] == 0)) {
            ++offset;
        }
        while (last > offset && (IsXmlSpace(bytes.data[last - 1]) || bytes.data[last - 1] == 0)) {
            --last;
        }
        length = last - offset;
    }
    location->offset = offset;
    location->length = length;
    location->contiguous = true;
    location->packet = bytes.Text(offset, length);
    return length > 0;
}

bool ScanForPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason,
                   bool copyPacket) {
    std::size_t truncatedAt = bytes.size;
    const std::vector<WrappedPacket> packets =
        FindWrappedPackets(bytes, 0, bytes.size, &truncatedAt);
    const std::size_t start = SkipBomAndSpace(bytes, 0);
    const bool sidecar = IsXmpDocument(bytes, start);
    location->kind = sidecar ? XMPMediaKind::Sidecar : XMPMediaKind::Unknown;
    const char* what = sidecar ? "XMP document" : "unknown file";
    // The packet is one stretch of the input, copied out only when the caller asks.
    const auto place = [&](std::size_t offset, std::size_t length) {
        location->offset = offset;
        location->length = length;
        location->contiguous = true;
        if (copyPacket) {
            location->packet = bytes.Text(offset, length);
        }
    };

    if (!packets.empty()) {
        const WrappedPacket& last = packets.back();
        place(last.offset, last.length);
        location->writable = last.writable;
        location->paddingBytes = last.paddingBytes;
        location->packetsFound = packets.size();
        location->description = std::string(what) + ": packet wrapper " + AtByte(last.offset);
        if (packets.size() > 1) {
            location->description +=
                ", the last complete of " + std::to_string(packets.size()) + " packets";
        }
        return true;
    }
    if (sidecar) {
        // The whole document, declaration and all, is the packet: the parser sees exactly what
        // the file says.
        std::size_t last = bytes.size;
        while (last > start && (IsXmlSpace(bytes.data[last - 1]) || bytes.data[last - 1] == 0)) {
            --last;
        }
        place(start, last - start);
        location->packetsFound = 1;
        location->description = "XMP document without a packet wrapper, from byte " +
                                std::to_string(start) + " to the end";
        return true;
    }
    std::size_t offset = 0;
    std::size_t length = 0;
    if (FindLastMetaElement(bytes, 0, bytes.size, &offset, &length)) {
        place(offset, length);
        location->packetsFound = 1;
        location->description =
            "unknown file: x:xmpmeta element without a packet wrapper " + AtByte(offset);
        return true;
    }
    if (truncatedAt < bytes.size) {
        *reason = "the packet " + AtByte(truncatedAt) + " has no end (the input is cut short?)";
    } else {
        *reason = "no XMP packet: neither a packet wrapper nor an x:xmpmeta element";
    }
    return false;
}

} // namespace orvtemporalxmp::detail

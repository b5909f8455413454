// XMP in JPEG: the APP1 segment named by the XMP namespace, and the extended XMP that a packet
// too large for one segment (at most 65533 bytes) spills into further APP1 segments.
//
//   FF E1 <length:2> "http://ns.adobe.com/xap/1.0/\0" <main packet>
//   FF E1 <length:2> "http://ns.adobe.com/xmp/extension/\0" <GUID:32> <full length:4>
//                    <offset:4> <part of the extended packet>
//
// The main packet names the extension it belongs to by the GUID in xmpNote:HasExtendedXMP; the
// parts may come in any order and are put together by their offsets. The extension is merged
// into the main packet as one data model: the main packet's properties plus the extension's
// (the extension wins where both have a property), without xmpNote:HasExtendedXMP, written
// out as one packet. Parts naming another GUID are leftovers of an earlier write and ignored.
#include "exchange/media_finders.h"

#include <orvtemporalxmp/xmp_meta.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

constexpr char kMainSignature[] = "http://ns.adobe.com/xap/1.0/"; // with its zero byte
constexpr char kExtensionSignature[] = "http://ns.adobe.com/xmp/extension/";
constexpr char kNoteNS[] = "http://ns.adobe.com/xmp/note/";
constexpr std::size_t kGuidLength = 32;
// After the signature: the GUID, the full length and the offset.
constexpr std::size_t kPartHeaderLength = kGuidLength + 8;

constexpr unsigned char kApp1 = 0xE1;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kEndOfImage = 0xD9;

struct Segment {
    std::size_t markerAt = 0;
    std::size_t payload = 0;
    std::size_t payloadLength = 0;
};

struct ExtendedPart {
    std::string guid;
    std::uint32_t fullLength = 0;
    std::uint32_t offset = 0;
    std::size_t data = 0;
    std::size_t dataLength = 0;
    std::size_t markerAt = 0;
};

bool HasNoLength(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// The APP1 segments before the image data. XMP must stand before the first scan, so the walk
// ends there and never looks into entropy-coded bytes.
std::vector<Segment> App1Segments(ByteView bytes) {
    std::vector<Segment> segments;
    std::size_t at = 2;
    while (at < bytes.size) {
        if (bytes.data[at] != 0xFF) {
            ThrowBadFileFormat("JPEG: no segment marker " + AtByte(at));
        }
        while (at < bytes.size && bytes.data[at] == 0xFF) {
            ++at; // fill bytes may pad a marker
        }
        if (at == bytes.size) {
            break;
        }
        const std::size_t markerAt = at - 1;
        const unsigned char marker = bytes.data[at++];
        if (marker == kStartOfScan || marker == kEndOfImage) {
            break;
        }
        if (HasNoLength(marker)) {
            continue;
        }
        if (!bytes.Holds(at, 2) || U16BE(bytes, at) < 2 || !bytes.Holds(at, U16BE(bytes, at))) {
            ThrowBadFileFormat("JPEG segment " + AtByte(markerAt) +
                               " runs past the end of the input");
        }
        const std::size_t length = U16BE(bytes, at);
        if (marker == kApp1) {
            segments.push_back({markerAt, at + 2, length - 2});
        }
        at += length;
    }
    return segments;
}

bool HasSignature(ByteView bytes, const Segment& segment, const char* signature) {
    const std::size_t length = std::strlen(signature) + 1;
    return segment.payloadLength >= length && bytes.HasAt(segment.payload, signature, length);
}

// A GUID from the file as text fit for a message: anything but a hex digit shows as '?'.
std::string Printable(const std::string& guid) {
    std::string text = guid;
    for (char& c : text) {
        c = std::isxdigit(static_cast<unsigned char>(c)) != 0 ? c : '?';
    }
    return text;
}

// The extended packet of `guid`, put together from its parts; throws when they do not make
// exactly the full length.
std::string Assemble(ByteView bytes, std::vector<ExtendedPart> parts, const std::string& guid) {
    std::stable_sort(parts.begin(), parts.end(), [](const ExtendedPart& a, const ExtendedPart& b) {
        return a.offset < b.offset;
    });
    const std::uint32_t fullLength = parts.front().fullLength;
    const std::string what = "JPEG extended XMP " + Printable(guid);
    std::uint64_t expected = 0;
    for (const ExtendedPart& part : parts) {
        if (part.fullLength != fullLength) {
            ThrowBadFileFormat(what + ": the part " + AtByte(part.markerAt) + " gives the length " +
                               std::to_string(part.fullLength) + ", another part " +
                               std::to_string(fullLength));
        }
        if (part.offset > expected) {
            ThrowBadFileFormat(what + ": bytes " + std::to_string(expected) + " to " +
                               std::to_string(part.offset) + " of " + std::to_string(fullLength) +
                               " are missing");
        }
        if (part.offset < expected) {
            ThrowBadFileFormat(what + ": the part " + AtByte(part.markerAt) + " at offset " +
                               std::to_string(part.offset) + " overlaps the part before it");
        }
        if (part.dataLength > fullLength - expected) {
            ThrowBadFileFormat(what + ": the part " + AtByte(part.markerAt) +
                               " runs past the full length " + std::to_string(fullLength));
        }
        expected += part.dataLength;
    }
    if (expected != fullLength || fullLength == 0) {
        ThrowBadFileFormat(what + ": the parts hold " + std::to_string(expected) + " of " +
                           std::to_string(fullLength) + " bytes (a part is missing)");
    }
    std::string packet;
    packet.reserve(fullLength);
    for (const ExtendedPart& part : parts) {
        packet.append(bytes.Chars(part.data), part.dataLength);
    }
    return packet;
}

// The GUID the main packet names, or "" when it names none.
std::string ExtensionGuid(const SXMPMeta& meta) {
    std::string guid;
    if (!meta.GetProperty(kNoteNS, "HasExtendedXMP", &guid, nullptr)) {
        return "";
    }
    return guid;
}

} // namespace

bool FindJpegPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason) {
    const std::vector<Segment> segments = App1Segments(bytes);
    const Segment* primary = nullptr;
    std::size_t mainCount = 0;
    std::vector<ExtendedPart> parts;
    for (const Segment& segment : segments) {
        if (HasSignature(bytes, segment, kMainSignature)) {
            primary = primary != nullptr ? primary : &segment; // the first is the one readers take
            ++mainCount;
        } else if (HasSignature(bytes, segment, kExtensionSignature)) {
            const std::size_t header = segment.payload + std::strlen(kExtensionSignature) + 1;
            const std::size_t end = segment.payload + segment.payloadLength;
            if (end - header < kPartHeaderLength) {
                ThrowBadFileFormat("JPEG extended XMP part " + AtByte(segment.markerAt) +
                                   " is too short for its header");
            }
            ExtendedPart part;
            part.guid = bytes.Text(header, kGuidLength);
            part.fullLength = U32BE(bytes, header + kGuidLength);
            part.offset = U32BE(bytes, header + kGuidLength + 4);
            part.data = header + kPartHeaderLength;
            part.dataLength = end - part.data;
            part.markerAt = segment.markerAt;
            parts.push_back(part);
        }
    }
    if (primary == nullptr) {
        *reason = parts.empty() ? "JPEG without an XMP APP1 segment"
                                : "JPEG with extended XMP parts but no main XMP segment";
        return false;
    }
    const std::size_t mainEnd = primary->payload + primary->payloadLength;
    if (!LocatePayloadPacket(bytes, primary->payload + sizeof kMainSignature, mainEnd, location)) {
        *reason = "JPEG XMP APP1 segment " + AtByte(primary->markerAt) + " is empty";
        return false;
    }
    location->packetsFound = mainCount;
    location->description = "JPEG APP1 segment " + AtByte(primary->markerAt);
    if (mainCount > 1) {
        location->description += ", the first of " + std::to_string(mainCount) + " XMP segments";
    }

    // Only a packet that mentions an extension is parsed here; any other goes to the caller
    // as it stands, and a fault in it is reported when the caller parses it.
    if (parts.empty() && location->packet.find("HasExtendedXMP") == std::string::npos) {
        return true;
    }
    SXMPMeta::RegisterNamespace(kNoteNS, "xmpNote", nullptr);
    SXMPMeta merged;
    merged.ParseFromBuffer(location->packet.data(), location->packet.size());
    const std::string guid = ExtensionGuid(merged);
    if (guid.empty()) {
        if (!parts.empty()) {
            location->description += "; ignored " + std::to_string(parts.size()) +
                                     " extended XMP parts the main packet does not name";
        }
        return true;
    }
    std::vector<ExtendedPart> ours;
    for (const ExtendedPart& part : parts) {
        if (part.guid == guid) {
            ours.push_back(part);
        }
    }
    if (ours.empty()) {
        ThrowBadFileFormat("JPEG main XMP names the extended XMP " + Printable(guid) + ", but " +
                           (parts.empty()
                                ? std::string("the file holds no extended part")
                                : "its extended parts name " + Printable(parts.front().guid)));
    }
    const std::string extension = Assemble(bytes, ours, guid);
    SXMPMeta extended;
    extended.ParseFromBuffer(extension.data(), extension.size());
    SXMPUtils::CopySubtree(extended, &merged, "*", "*", "*", "*");
    merged.DeleteProperty(kNoteNS, "HasExtendedXMP");
    merged.SerializeToString(&location->packet, kXMP_OmitPacketWrapper);

    // The packet is no longer a range of the input; offset and length still name the main one.
    location->contiguous = false;
    location->writable = false;
    location->paddingBytes = 0;
    location->packetsFound = mainCount + 1;
    location->description += ", merged with " + std::to_string(ours.size()) +
                             " extended XMP parts (" + std::to_string(extension.size()) + " bytes)";
    if (ours.size() != parts.size()) {
        location->description +=
            "; ignored " + std::to_string(parts.size() - ours.size()) + " parts of another GUID";
    }
    return true;
}

} // namespace orvtemporalxmp::detail

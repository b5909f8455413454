// XMP in ISO base media files (MP4, MOV and their kin): the top-level uuid box of the XMP
// UUID, and the XMP_ box in moov/udta that QuickTime files use.
//
//   <size:4> <type:4> [<size:8> when size is 1] [<uuid:16> when type is "uuid"] <payload>
//
// A size of 0 means "to the end of the enclosing box or file". When a file has both boxes,
// the one its brand reads first is the main one: moov/udta/XMP_ for QuickTime ('qt  '), the
// uuid box for everything else.
#include "exchange/media_finders.h"

#include <cctype>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

constexpr unsigned char kXmpUuid[16] = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                        0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};
constexpr std::size_t kUuidLength = sizeof kXmpUuid;

struct Box {
    std::size_t at = 0;
    std::size_t payload = 0; // after the size, type and any 64-bit size
    std::size_t end = 0;
};

std::string BoxName(ByteView bytes, std::size_t at) {
    std::string type = bytes.Holds(at + 4, 4) ? bytes.Text(at + 4, 4) : "";
    for (char& c : type) {
        c = std::isprint(static_cast<unsigned char>(c)) != 0 ? c : '?';
    }
    return "ISO media box '" + type + "' " + AtByte(at);
}

// The boxes of [begin, end), in order. Boxes nest without limit in principle; the readers below
// go only as deep as moov/udta/XMP_, so no input can make them recurse.
std::vector<Box> Boxes(ByteView bytes, std::size_t begin, std::size_t end) {
    std::vector<Box> boxes;
    for (std::size_t at = begin; at < end;) {
        if (end - at < 8) {
            ThrowBadFileFormat("ISO media box header " + AtByte(at) + " is cut short");
        }
        const std::uint32_t size32 = U32BE(bytes, at);
        std::uint64_t size = size32;
        std::size_t header = 8;
        if (size32 == 1) {
            if (end - at < 16) {
                ThrowBadFileFormat(BoxName(bytes, at) + " is cut short in its 64-bit size");
            }
            size = U64BE(bytes, at + 8);
            header = 16;
        } else if (size32 == 0) {
            size = end - at;
        }
        // Compared as 64-bit numbers, so that no size from the file can wrap a sum.
        if (size < header || size > std::uint64_t{end - at}) {
            ThrowBadFileFormat(BoxName(bytes, at) + " claims " + std::to_string(size) +
                               " bytes, past the end of " +
                               (begin == 0 ? std::string("the input") : "its enclosing box"));
        }
        boxes.push_back({at, at + header, at + static_cast<std::size_t>(size)});
        at += static_cast<std::size_t>(size);
    }
    return boxes;
}

bool IsType(ByteView bytes, const Box& box, const char* type) {
    return bytes.HasAt(box.at + 4, type);
}

struct Candidate {
    std::size_t boxAt = 0;
    std::size_t payload = 0;
    std::size_t end = 0;
    const char* name = "";
};

} // namespace

bool FindIsoBaseMediaPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason) {
    std::vector<Candidate> uuidBoxes;
    std::vector<Candidate> udtaBoxes;
    // Files from before ftyp are QuickTime's: every MP4 brand opens with one.
    bool quickTime = true;
    for (const Box& box : Boxes(bytes, 0, bytes.size)) {
        if (IsType(bytes, box, "ftyp")) {
            quickTime = bytes.HasAt(box.payload, "qt  ");
        } else if (IsType(bytes, box, "uuid")) {
            if (box.end - box.payload >= kUuidLength &&
                bytes.HasAt(box.payload, kXmpUuid, kUuidLength)) {
                uuidBoxes.push_back({box.at, box.payload + kUuidLength, box.end, "uuid box"});
            }
        } else if (IsType(bytes, box, "moov")) {
            for (const Box& inMoov : Boxes(bytes, box.payload, box.end)) {
                if (!IsType(bytes, inMoov, "udta")) {
                    continue;
                }
                for (const Box& inUdta : Boxes(bytes, inMoov.payload, inMoov.end)) {
                    if (IsType(bytes, inUdta, "XMP_")) {
                        udtaBoxes.push_back(
                            {inUdta.at, inUdta.payload, inUdta.end, "moov/udta/XMP_ box"});
                    }
                }
            }
        }
    }
    if (uuidBoxes.empty() && udtaBoxes.empty()) {
        *reason = "ISO media file without an XMP uuid box or moov/udta/XMP_ box";
        return false;
    }
    const bool udtaFirst = udtaBoxes.empty() ? false : (quickTime || uuidBoxes.empty());
    const Candidate& chosen = udtaFirst ? udtaBoxes.front() : uuidBoxes.front();
    const std::vector<Candidate>& others = udtaFirst ? uuidBoxes : udtaBoxes;
    location->packetsFound = uuidBoxes.size() + udtaBoxes.size();
    location->description = std::string("ISO media ") + chosen.name + " " + AtByte(chosen.boxAt);
    if (!others.empty()) {
        location->description += std::string(", read before the ") + others.front().name + " " +
                                 AtByte(others.front().boxAt) + " as the " +
                                 (quickTime ? "QuickTime" : "MP4") + " brand has it";
    }
    if (!LocatePayloadPacket(bytes, chosen.payload, chosen.end, location)) {
        *reason =
            std::string("ISO media ") + chosen.name + " " + AtByte(chosen.boxAt) + " is empty";
        return false;
    }
    return true;
}

} // namespace orvtemporalxmp::detail

// What a host gets from outside bytes when it finds the packet and parses it: a bad packet in
// any container reaches the parser unchanged and is refused there, with the parser's error,
// whichever reader found it.
#include "exchange/media_fixture.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

using test::U32BE;
using test::U32LE;

// Wraps XMP packets in small files of several kinds, finds them again and parses them, to show
// that a bad packet is refused with the same error whatever held it. Jpeg, Png, Mp4, Wav and Pdf
// each build just enough of a file for its reader to find the packet. FindAndParse turns the
// outcome into one line of text, and the test compares that line for good and bad packets over a
// table of containers.
std::string Jpeg(const std::string& packet) {
    // The length 29 is needed because the signature ends in a NUL that belongs to it; without a
    // length the string would stop before it.
    const std::string payload = std::string("http://ns.adobe.com/xap/1.0/\0", 29) + packet;
    // A JPEG segment's length counts its own two bytes and the payload, but not the marker before
    // it, hence the 2.
    return "\xFF\xD8\xFF\xE1" + test::U16BE(static_cast<std::uint32_t>(payload.size() + 2)) +
           payload + "\xFF\xD9";
}

std::string Png(const std::string& packet) {
    return "\x89PNG\r\n\x1A\n" + test::PngXmpChunk(packet) + test::PngChunk("IEND", "");
}

std::string Mp4(const std::string& packet) {
    const std::string uuid = "\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC";
    // A box size counts its own header. The first box is 16 bytes: size, type, brand and version,
    // four each. The second adds 24 to the packet: size, type and the 16-byte identifier.
    return U32BE(16) + "ftypisom" + U32BE(0) +
           U32BE(static_cast<std::uint32_t>(packet.size() + 24)) + "uuid" + uuid + packet;
}

// The packet is taken by value because a zero byte is added when its length is odd. That happens
// before the sizes are taken, so both count it. The 12 in the outer size is "WAVE", the chunk name
// and the chunk size, four bytes each.
std::string Wav(std::string packet) {
    packet += packet.size() % 2 == 1 ? std::string(1, '\0') : "";
    return "RIFF" + U32LE(static_cast<std::uint32_t>(packet.size() + 12)) + "WAVE_PMX" +
           U32LE(static_cast<std::uint32_t>(packet.size())) + packet;
}

// The reader gets to the packet through the objects: the trailer names the catalog, whose
// /Metadata refers to object 2. No cross-reference table is written.
std::string Pdf(const std::string& packet) {
    return "%PDF-1.4\n1 0 obj << /Type /Catalog /Metadata 2 0 R >> endobj\n2 0 obj << /Type "
           "/Metadata /Length " +
           std::to_string(packet.size()) + " >> stream\n" + packet +
           "\nendstream endobj\ntrailer << /Root 1 0 R >>\n";
}

// "none: reason", "parsed", or the error as "error N: message", from finding and then parsing.
std::string FindAndParse(const std::string& bytes) {
    XMPPacketLocation location;
    std::string reason;
    // Finding and parsing share one try block, because some readers parse the packet themselves
    // and may throw before ParseFromBuffer is reached.
    try {
        if (!test::Find(bytes, &location, &reason)) {
            return "none: " + reason;
        }
        SXMPMeta meta;
        meta.ParseFromBuffer(location.packet.data(), location.packet.size());
    } catch (const XMP_Error& error) {
        return "error " + std::to_string(error.GetID()) + ": " + error.GetErrMsg();
    }
    return "parsed";
}

TEST(MediaBadInput, EveryContainerHandsABadPacketToTheParser) {
    const std::string doctype = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                                "<!DOCTYPE x:xmpmeta [<!ENTITY e 'v'>]>" +
                                test::MetaElement() + "<?xpacket end='w'?>";
    // The elements are never closed, so the XML is broken at its end instead of at its start.
    const std::string unclosed =
        test::WrappedPacket("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF>", "");
    // A main JPEG packet that mentions extended XMP is parsed by the reader itself.
    const std::string extended = test::WrappedPacket(
        "<!DOCTYPE x:xmpmeta>" + test::MetaElement("image/jpeg", " HasExtendedXMP='x'"));
    const std::string badXml = "error " + std::to_string(kXMPErr_BadXML) + ": ";
    // The wrappers are plain function pointers, which lambdas without captures convert to. Wav
    // needs a lambda around it because it takes its packet by value.
    struct Container {
        const char* name;
        std::string (*wrap)(const std::string&);
    };
    const Container containers[] = {
        {"sidecar", [](const std::string& packet) { return packet; }},
        {"unknown bytes", [](const std::string& packet) { return "\x01\x02" + packet + "\x03"; }},
        {"JPEG", Jpeg},
        {"PNG", Png},
        {"MP4", Mp4},
        {"WAV", [](const std::string& packet) { return Wav(packet); }},
        {"PDF", Pdf},
    };
    for (const Container& container : containers) {
        SCOPED_TRACE(container.name);
        // The good packet goes first: it shows that the container is readable, so the errors after
        // it come from the packet and not from the wrapping.
        EXPECT_EQ("parsed", FindAndParse(container.wrap(test::WrappedPacket())));
        // The same line and column are expected for every container. They count from the start of
        // the packet, so a reader that kept a wrapper byte or dropped one would shift them.
        EXPECT_EQ(badXml + "DOCTYPE declarations are not allowed in XMP (line 1, column 72)",
                  FindAndParse(container.wrap(doctype)));
        // rfind from position 0 tests for a prefix: the error code is fixed, the parser's wording
        // and position are not.
        EXPECT_EQ(0u, FindAndParse(container.wrap(unclosed)).rfind(badXml, 0))
            << FindAndParse(container.wrap(unclosed));
    }
    // FindError is used because this error comes out of the finding step, before any parsing by
    // the host.
    EXPECT_EQ(std::to_string(kXMPErr_BadXML) +
                  ": DOCTYPE declarations are not allowed in XMP (line 1, column 71)",
              test::FindError(Jpeg(extended)));
}

} // namespace
} // namespace orvtemporalxmp

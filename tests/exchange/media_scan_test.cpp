// Packets found by their text: sidecars, bare RDF/XML, and the wrapper scan of unknown bytes.
#include "exchange/media_bytes.h"
#include "exchange/media_fixture.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

using test::ExpectContiguous;
using test::Find;

// Checks the searches that go by text alone: wrapped packets inside unknown bytes, bare elements,
// and sidecar files that are XML from the start. Wrapped puts kMeta inside a packet wrapper, and
// the tests surround it with junk, cut it or leave the wrapper off. Input that begins as XMP text
// is reported as Sidecar and anything else as Unknown, with the last complete packet taken. The
// tests also hold the copying and the in-place search to the same answers, and a failed search
// must leave the caller's location alone.
const std::string kMeta = test::MetaElement();

// The end argument carries its own quotes, so a test can choose both the quote character and the
// letter that makes the packet writable or read-only.
std::string Wrapped(const std::string& padding = "\n", const char* end = "'w'") {
    return test::WrappedPacket(kMeta, padding, end);
}

TEST(MediaScan, FindsWrappedPacketsInUnknownBytes) {
    // The size is given because the first byte is zero and would otherwise end the string at once.
    const std::string binary("\x00\x01\x02junk\xFF", 8);
    struct Case {
        const char* note;
        std::string input;
        std::string expectedPacket;
        bool writable;
        std::size_t padding;
        std::size_t packets;
    };
    // Padding is counted up to the trailer, so 100 spaces and a line break give 101. Only complete
    // packets are counted, which is why a cut one after a good one still gives 1. In the last case
    // the letter q is neither r nor w, so that trailer is ignored, and the header before it must
    // not be paired with the real trailer further on: the packet starts at the second header.
    const Case cases[] = {
        {"one packet with padding", binary + Wrapped(std::string(100, ' ') + "\n") + binary,
         Wrapped(std::string(100, ' ') + "\n"), true, 101, 1},
        {"read-only trailer in double quotes", binary + Wrapped("", "\"r\"") + binary,
         Wrapped("", "\"r\""), false, 0, 1},
        {"two packets: the last one", binary + Wrapped("  ") + binary + Wrapped("\n\n") + binary,
         Wrapped("\n\n"), true, 2, 2},
        {"a truncated packet after a complete one",
         binary + Wrapped() + binary + Wrapped().substr(0, 80), Wrapped(), true, 1, 1},
        {"a trailer that is not one does not end the packet",
         binary + "<?xpacket begin='' id='x'?><?xpacket end='q'?>" + Wrapped(), Wrapped(), true, 1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        std::string reason;
        ASSERT_TRUE(Find(c.input, &location, &reason)) << reason;
        EXPECT_EQ(XMPMediaKind::Unknown, location.kind);
        EXPECT_EQ(c.expectedPacket, location.packet);
        EXPECT_EQ(c.writable, location.writable);
        EXPECT_EQ(c.padding, location.paddingBytes);
        EXPECT_EQ(c.packets, location.packetsFound);
        ExpectContiguous(c.input, location);
    }
}

// Each way of searching (by a rare byte of the needle, by skipping, by its first byte) gives
// the first match inside the window and nothing that starts or ends outside it.
TEST(MediaScan, FindTextAgreesWithAPlainSearchInEveryWindow) {
    // The text is full of near misses, such as a header cut after two letters and a lone question
    // mark before an angle bracket, so a search that skips ahead has chances to skip too far.
    const std::string haystack = "<?xpacket begin=?<?xp<?xpacket end='w'?>?'?<x:xmpmeta>%PDF-"
                                 "%PD<?xpacket begin=<?xpacket end=\"r\"?></x:xmpmeta>obj";
    const char* const needles[] = {"<?xpacket begin=", "<?xpacket end=", "?>",  "?",
                                   "</x:xmpmeta>",     "%PDF-",          "obj", "<?xpacket"};
    // The view only points into haystack, which must outlive it.
    const detail::ByteView bytes{reinterpret_cast<const unsigned char*>(haystack.data()),
                                 haystack.size()};
    for (const char* needle : needles) {
        for (std::size_t from = 0; from <= haystack.size(); ++from) {
            for (std::size_t to = from; to <= haystack.size(); ++to) {
                // Cutting the text at to keeps the plain search from finding a match that ends
                // outside the window. "?>" first stands at byte 38, so the window from 0 to 39
                // holds just its first half and counts as no match, while 0 to 40 gives 38.
                const std::size_t found = haystack.substr(0, to).find(needle, from);
                // FindText reports no match as the end of the window, not as npos. For an empty
                // window that is its start as well.
                const std::size_t expected = found == std::string::npos ? to : found;
                ASSERT_EQ(detail::FindText(bytes, needle, from, to), expected)
                    << needle << " in [" << from << ", " << to << ")";
            }
        }
    }
}

TEST(MediaScan, FallsBackToTheLastBareMetaElement) {
    // The third element has no end and is passed over, so the second one counts as the last. It
    // starts after 5 bytes of junk, the first element and one more byte, which makes 6 +
    // kMeta.size().
    const std::string input = "\x01junk" + kMeta + "\x02" + kMeta + "\x03<x:xmpmeta cut";
    XMPPacketLocation location;
    std::string reason;
    ASSERT_TRUE(Find(input, &location, &reason)) << reason;
    EXPECT_EQ(6 + kMeta.size(), location.offset);
    EXPECT_FALSE(location.writable);
    EXPECT_NE(std::string::npos, location.description.find("without a packet wrapper"));
    ExpectContiguous(input, location);
}

TEST(MediaScan, ReadsSidecarsAndBareRdf) {
    const std::string rdf = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                            "<rdf:Description rdf:about='' "
                            "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>video/mp4"
                            "</dc:format></rdf:Description></rdf:RDF>";
    struct Case {
        const char* note;
        std::string input;
        std::size_t offset;
        bool writable;
    };
    // The offset is where the XML text begins, not where the element does. The mark takes 3 bytes
    // and the line break and space 2, so the declaration starts at 5, while a leading comment is
    // itself part of the packet and gives 0. Zero bytes at the end do not turn a sidecar into
    // unknown binary data. Only the wrapper can say that a packet may be written, so the bare
    // forms are not writable.
    const Case cases[] = {
        {"wrapped sidecar", Wrapped() + "\n", 0, true},
        {"bare x:xmpmeta after a BOM and a declaration",
         "\xEF\xBB\xBF\n <?xml version='1.0' encoding='UTF-8'?>\n" + kMeta + "\n", 5, false},
        {"bare rdf:RDF after a comment", "<!-- made by hand -->" + rdf, 0, false},
        {"bare rdf:RDF after trailing zero bytes", rdf + std::string(3, '\0'), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        std::string reason;
        ASSERT_TRUE(Find(c.input, &location, &reason)) << reason;
        EXPECT_EQ(XMPMediaKind::Sidecar, location.kind);
        EXPECT_EQ(c.offset, location.offset);
        EXPECT_EQ(c.writable, location.writable);
        ExpectContiguous(c.input, location);
    }
}

// In place, a scanned packet is the range the location names, and nothing else differs from
// the copying search; a container's packet is still copied out of it.
TEST(MediaScan, InPlaceLeavesTheScannedPacketInTheInput) {
    const std::string wrappedInJunk = std::string("\x01junk", 5) + Wrapped("  ") + "\x02";
    const std::string bareInJunk = "\x01junk" + kMeta + "\x02";
    // There is no IDAT chunk and the IHDR data is all zero, so this also relies on the search not
    // checking the image itself.
    const std::string png = "\x89PNG\r\n\x1A\n" + test::PngChunk("IHDR", std::string(13, '\0')) +
                            test::PngXmpChunk(Wrapped()) + test::PngChunk("IEND", "");
    const struct {
        const char* note;
        std::string input;
        bool inPlace;
    } cases[] = {
        {"wrapped sidecar", Wrapped() + "\n", true},
        {"wrapper in unknown bytes", wrappedInJunk, true},
        {"bare element in unknown bytes", bareInJunk, true},
        {"bare sidecar", "\n" + kMeta + "\n", true},
        {"PNG", png, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const auto* data = reinterpret_cast<const unsigned char*>(c.input.data());
        XMPPacketLocation copied;
        XMPPacketLocation inPlace;
        std::string reason;
        // Both calls read the same buffer, so offsets and lengths can be compared directly.
        ASSERT_TRUE(FindXMPPacket(data, c.input.size(), &copied, &reason)) << reason;
        ASSERT_TRUE(FindXMPPacketInPlace(data, c.input.size(), &inPlace, &reason)) << reason;
        EXPECT_EQ(copied.kind, inPlace.kind);
        EXPECT_EQ(copied.offset, inPlace.offset);
        EXPECT_EQ(copied.length, inPlace.length);
        EXPECT_EQ(copied.contiguous, inPlace.contiguous);
        EXPECT_EQ(copied.writable, inPlace.writable);
        EXPECT_EQ(copied.paddingBytes, inPlace.paddingBytes);
        EXPECT_EQ(copied.packetsFound, inPlace.packetsFound);
        EXPECT_EQ(copied.description, inPlace.description);
        if (c.inPlace) {
            // An empty packet here means that the text was left in the input. The caller has to
            // take it from offset and length, and must keep the input alive for as long as it uses
            // that range.
            EXPECT_TRUE(inPlace.packet.empty());
            ASSERT_TRUE(inPlace.contiguous);
            EXPECT_EQ(copied.packet, c.input.substr(inPlace.offset, inPlace.length));
        } else {
            EXPECT_EQ(copied.packet, inPlace.packet);
        }
    }
    // The value 7 is a marker: a failed search must not reset or partly fill the location it was
    // given.
    XMPPacketLocation untouched;
    untouched.offset = 7;
    std::string reason;
    EXPECT_FALSE(FindXMPPacketInPlace(reinterpret_cast<const unsigned char*>("junk"), 4, &untouched,
                                      &reason));
    EXPECT_EQ(7u, untouched.offset);
    EXPECT_FALSE(reason.empty());
}

// A DOCTYPE must reach the parser, which refuses it, rather than be scanned past.
TEST(MediaScan, HandsADoctypeToTheParser) {
    const std::string input = "<?xml version='1.0'?><!DOCTYPE x:xmpmeta [<!ENTITY e 'v'>]>" + kMeta;
    XMPPacketLocation location;
    std::string reason;
    ASSERT_TRUE(Find(input, &location, &reason)) << reason;
    EXPECT_EQ(XMPMediaKind::Sidecar, location.kind);
    // The packet is the whole input, DOCTYPE included. If it began at the element instead, the
    // parser would never see the declaration and would have nothing to refuse.
    EXPECT_EQ(input, location.packet);
    SXMPMeta meta;
    EXPECT_THROW(meta.ParseFromBuffer(location.packet.data(), location.packet.size()), XMP_Error);
}

TEST(MediaScan, ReportsWhyNothingWasFound) {
    struct Case {
        const char* note;
        std::string input;
        const char* reason;
    };
    // The cut packet follows a single byte, hence byte 1 in its message. Well-formed markup is not
    // enough for a sidecar: the HTML case gets the same answer as binary data without a packet.
    const Case cases[] = {
        {"empty input", "", "the input is empty"},
        {"binary without a packet", std::string("\x00\x01\x02\x03<x:xmpmeta", 14),
         "no XMP packet: neither a packet wrapper nor an x:xmpmeta element"},
        {"truncated packet", "\x01" + Wrapped().substr(0, 120),
         "the packet at byte 1 has no end (the input is cut short?)"},
        {"HTML is not a sidecar", "<html><body>hello</body></html>",
         "no XMP packet: neither a packet wrapper nor an x:xmpmeta element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        location.description = "untouched";
        std::string reason;
        EXPECT_FALSE(Find(c.input, &location, &reason));
        EXPECT_EQ(c.reason, reason);
        EXPECT_EQ("untouched", location.description);
    }
    XMPPacketLocation location;
    // No data with size 0 is simply empty input, and the reason may be null when the caller does
    // not want it. A null pointer with a size above 0, or a null location, is a misuse of the call
    // and throws.
    EXPECT_FALSE(FindXMPPacket(nullptr, 0, &location, nullptr));
    EXPECT_THROW(FindXMPPacket(nullptr, 3, &location, nullptr), XMP_Error);
    EXPECT_THROW(FindXMPPacket(reinterpret_cast<const unsigned char*>("x"), 1, nullptr, nullptr),
                 XMP_Error);
}

} // namespace
} // namespace orvtemporalxmp

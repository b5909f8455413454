// SXMPMeta::ParseFromBuffer: arguments, replacing the contents, and leaving the object as it
// was when the packet is refused.
#include "support/xmp_tree_compare.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

// Checks what SXMPMeta::ParseFromBuffer leaves in an object and which XMP_Error it raises. A small
// packet holding only dc:format serves as input, whole, cut, padded or with a byte put in. ErrorOf
// turns a call into text so that outcomes can be compared directly, and dumps taken before and
// after a refused call show whether the tree changed. The packet size limit is shared by the whole
// process, so it is changed only through a guard object that puts the former value back.
const std::string kPacket = R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF
 xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about=""
 xmlns:dc="http://purl.org/dc/elements/1.1/" dc:format="video/mp4"/></rdf:RDF></x:xmpmeta>)";

// Gives "parsed", or the error's number and message, such as "4: Null buffer with a length above
// 0". Other kinds of exception pass through and fail the test.
std::string ErrorOf(SXMPMeta& meta, const char* buffer, std::size_t length,
                    XMP_OptionBits options = 0) {
    try {
        meta.ParseFromBuffer(buffer, length, options);
    } catch (const XMP_Error& error) {
        return std::to_string(error.GetID()) + ": " + error.GetErrMsg();
    }
    return "parsed";
}

TEST(ParseFromBuffer, ReplacesTheContentsForEveryHandleOfTheObject) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP, "Label", "old");
    // A copied handle shares the object, while Clone makes a separate one. Both exist before the
    // parse, so afterwards the first must show dc:format and the second still the old label.
    const SXMPMeta sharing = meta;
    const SXMPMeta clone = meta.Clone();

    meta.ParseFromBuffer(kPacket.data(), kPacket.size());

    std::string value;
    EXPECT_FALSE(meta.GetProperty(kXMP_NS_XMP, "Label", &value, nullptr));
    ASSERT_TRUE(sharing.GetProperty(kXMP_NS_DC, "format", &value, nullptr));
    EXPECT_EQ("video/mp4", value);
    ASSERT_TRUE(clone.GetProperty(kXMP_NS_XMP, "Label", &value, nullptr));
    EXPECT_EQ("old", value);
    EXPECT_FALSE(clone.PropertyExists(kXMP_NS_DC, "format"));
}

TEST(ParseFromBuffer, LeavesTheObjectAsItWasWhenRefused) {
    SXMPMeta meta;
    meta.ParseFromBuffer(kPacket.data(), kPacket.size());
    // The dump is a text of its own, so later calls cannot alter this baseline.
    const std::string before = test::DumpXmpTree(*detail::MetaAccess::Object(meta).root, true);

    // Refused after the first property was already read: nothing of it may show.
    const std::string late = R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
 <rdf:Description xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmp:Label="new"><xmp:Label>again</xmp:Label>
 </rdf:Description></rdf:RDF>)";
    // The positions follow from the inputs. Column 76 is where the second xmp:Label starts, after
    // the attribute of that name was read. The cut after 60 bytes falls inside the rdf:RDF start
    // tag, which opens at column 37.
    const struct {
        const char* note;
        std::string buffer;
        XMP_OptionBits options;
        std::string error;
    } cases[] = {
        {"options", kPacket, 0x1, "103: ParseFromBuffer takes no options"},
        {"late RDF error", late, 0,
         "203: Duplicate property or struct field: xmp:Label (line 2, column 76)"},
        {"cut packet", kPacket.substr(0, 60), 0,
         "201: Malformed XML: unclosed token (line 1, column 37)"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.note);
        EXPECT_EQ(refused.error,
                  ErrorOf(meta, refused.buffer.data(), refused.buffer.size(), refused.options));
        EXPECT_EQ(before, test::DumpXmpTree(*detail::MetaAccess::Object(meta).root, true));
    }
    // Stands outside the table because a std::string cannot hold a null pointer.
    EXPECT_EQ("4: Null buffer with a length above 0", ErrorOf(meta, nullptr, 1));
    EXPECT_EQ(before, test::DumpXmpTree(*detail::MetaAccess::Object(meta).root, true));
}

TEST(ParseFromBuffer, IgnoresTrailingNulBytes) {
    SXMPMeta meta;
    const std::string padded = kPacket + std::string(3, '\0');
    meta.ParseFromBuffer(padded.data(), padded.size());
    EXPECT_TRUE(meta.PropertyExists(kXMP_NS_DC, "format"));
    // A NUL anywhere else is malformed XML.
    const std::string inner = kPacket.substr(0, 40) + '\0' + kPacket.substr(40);
    // Forty bytes precede the NUL, all on the first line, hence column 41.
    EXPECT_EQ("201: Malformed XML: not well-formed (invalid token) (line 1, column 41)",
              ErrorOf(meta, inner.data(), inner.size()));
}

TEST(ParseFromBuffer, EmptyBufferEmptiesTheObject) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP, "Label", "old");
    // Null is accepted because the length is 0. Empty input still replaces the contents, here with
    // nothing.
    meta.ParseFromBuffer(nullptr, 0);
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_XMP, "Label"));
}

// Restores the process-wide packet size limit when a test ends, however it ends.
class PacketSizeLimit {
public:
    // The initialiser saves the old limit before the body sets the new one; the other way round,
    // the destructor would restore the wrong value.
    explicit PacketSizeLimit(std::size_t bytes) : m_saved(SXMPMeta::GetPacketSizeLimit()) {
        SXMPMeta::SetPacketSizeLimit(bytes);
    }
    ~PacketSizeLimit() { SXMPMeta::SetPacketSizeLimit(m_saved); }
    PacketSizeLimit(const PacketSizeLimit&) = delete;
    PacketSizeLimit& operator=(const PacketSizeLimit&) = delete;

private:
    std::size_t m_saved;
};

TEST(ParseFromBuffer, ReadsPacketsUpToTheHostsLimit) {
    EXPECT_EQ(std::size_t{256} << 20, SXMPMeta::GetPacketSizeLimit());
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP, "Label", "old");
    {
        // One byte too few, so the packet is refused and the old label must survive.
        const PacketSizeLimit limit(kPacket.size() - 1);
        EXPECT_EQ("201: The XMP input is larger than the limit of " +
                      std::to_string(kPacket.size() - 1) + " bytes",
                  ErrorOf(meta, kPacket.data(), kPacket.size()));
        EXPECT_TRUE(meta.PropertyExists(kXMP_NS_XMP, "Label"));
    }
    {
        // Trailing NULs are not read, so they do not count against the limit.
        const PacketSizeLimit limit(kPacket.size());
        const std::string padded = kPacket + std::string(3, '\0');
        EXPECT_EQ("parsed", ErrorOf(meta, padded.data(), padded.size()));
        EXPECT_TRUE(meta.PropertyExists(kXMP_NS_DC, "format"));
    }
    {
        // Above the default, for a host that reads very large packets.
        const PacketSizeLimit limit(std::size_t{1} << 40);
        // The shift is done in std::size_t, which must be wider than 40 bits for this value.
        EXPECT_EQ(std::size_t{1} << 40, SXMPMeta::GetPacketSizeLimit());
        EXPECT_EQ("parsed", ErrorOf(meta, kPacket.data(), kPacket.size()));
    }
    EXPECT_EQ(std::size_t{256} << 20, SXMPMeta::GetPacketSizeLimit());
}

} // namespace
} // namespace orvtemporalxmp

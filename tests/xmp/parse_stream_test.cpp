// The reader gives one answer however its input is cut: fed whole or in pieces, and for every
// prefix of a packet either a tree or a clean XMP_Error.
#include "support/xmp_tree_compare.h"
#include "xmp/rdf_parser.h"

#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace orvtemporalxmp {
namespace {

using detail::ParseRdf;
using test::DumpXmpTree;

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(ORVTEMPORALXMP_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RdfParser, GivesTheSameTreeWholeAndInPieces) {
    const std::string packet = ReadFixture("forms_packet.xmp");
    ASSERT_FALSE(packet.empty());
    const std::string whole = DumpXmpTree(*ParseRdf(packet.data(), packet.size()), true);
    EXPECT_NE(std::string::npos, whole.find("xmpDM:value = \"3\"")) << whole;
    // Pieces of 1 byte split every UTF-8 sequence, every reference and every CDATA marker.
    for (const std::size_t pieceBytes : {1, 2, 3, 7, 64, 4096}) {
        SCOPED_TRACE(pieceBytes);
        EXPECT_EQ(whole,
                  DumpXmpTree(*ParseRdf(packet.data(), packet.size(), {}, pieceBytes), true));
    }
}

TEST(RdfParser, ReadsPacketsFedToExpatInSeveralSlices) {
    // Several times the 64 KiB slices that expat is handed a document fed in pieces in (a whole
    // one goes in at once), with a two-byte character and a reference at every length mod 7, so
    // that some stand across a slice boundary.
    std::string value;
    while (value.size() < 300000) {
        value += "ab\xC3\xA9&amp;cd";
    }
    const std::string rdf = R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#")"
                            R"( xmlns:e="http://e/"><rdf:Description rdf:about="">)";
    const std::string document = rdf + "<e:a>" + value + "</e:a><e:b>2</e:b>" + "\n<e:c>" + value +
                                 "</e:c></rdf:Description></rdf:RDF>";
    const std::string whole = DumpXmpTree(*ParseRdf(document.data(), document.size()), true);
    EXPECT_EQ(whole, DumpXmpTree(*ParseRdf(document.data(), document.size(), {}, 4093), true));
    std::string expected = value;
    for (std::size_t at = expected.find("&amp;"); at != std::string::npos;
         at = expected.find("&amp;", at + 1)) {
        expected.replace(at, 5, "&");
    }
    EXPECT_NE(std::string::npos, whole.find("e:c = \"" + expected + "\""));

    // A fault far past the first slice is found where it stands, fed whole or in pieces.
    const std::string broken = rdf + "<e:a>" + value + "</e:a>\n  <e:b>\xFF</e:b>";
    try {
        ParseRdf(broken.data(), broken.size());
        ADD_FAILURE() << "parsed";
    } catch (const XMP_Error& error) {
        EXPECT_EQ(std::string("Malformed XML: not well-formed (invalid token) (line 2, column 8)"),
                  error.GetErrMsg());
    }
}

std::string ErrorOf(const std::string& document, std::size_t pieceBytes) {
    try {
        ParseRdf(document.data(), document.size(), {}, pieceBytes);
    } catch (const XMP_Error& error) {
        return std::to_string(error.GetID()) + ": " + error.GetErrMsg();
    }
    return "parsed";
}

TEST(RdfParser, ReportsTheSameErrorWholeAndInPieces) {
    const std::string rdf = R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#")"
                            R"( xmlns:e="http://e/"><rdf:Description>)";
    const std::string documents[] = {
        // Text where none may be: expat hands it over in as many calls as there are pieces.
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\t\tI\t oP?></x:xmpmeta>",
        // Text that may not be there, then "]]>", which no text may hold: expat finds the
        // latter before or after handing over the text, depending on the cut.
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n\r\r\t\t  stray ]]> text</x:xmpmeta>",
        rdf + "<e:a><rdf:Bag/>\n   after the array</e:a></rdf:Description></rdf:RDF>",
        rdf + "<e:a rdf:resource='r'>  text  </e:a></rdf:Description></rdf:RDF>",
        rdf + "<e:a>one &amp; two<rdf:Bag/></e:a></rdf:Description></rdf:RDF>",
        rdf + "<e:a>\xC3\xA9\xC3</e:a></rdf:Description></rdf:RDF>",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        const std::string whole = ErrorOf(document, 0);
        ASSERT_NE("parsed", whole);
        for (const std::size_t pieceBytes : {1, 2, 3, 5, 10}) {
            EXPECT_EQ(whole, ErrorOf(document, pieceBytes)) << pieceBytes << "-byte pieces";
        }
    }
}

TEST(RdfParser, EveryPrefixOfAPacketParsesOrFailsCleanly) {
    const std::string packet = ReadFixture("forms_packet.xmp");
    const std::string whole = DumpXmpTree(*ParseRdf(packet.data(), packet.size()));
    // The closing x:xmpmeta ends the document; after it come padding and the end PI, which is
    // malformed only while it is cut.
    const std::size_t documentEnd = packet.find("</x:xmpmeta>") + 12;
    const std::size_t endPI = packet.rfind("<?xpacket");
    const std::size_t endPIClosed = packet.find("?>", endPI) + 2;
    for (std::size_t length = 0; length <= packet.size(); ++length) {
        const bool mustParse =
            length == 0 || (length >= documentEnd && (length <= endPI || length >= endPIClosed));
        try {
            const std::string dump = DumpXmpTree(*ParseRdf(packet.data(), length));
            EXPECT_TRUE(mustParse) << "prefix of " << length << " bytes parsed";
            EXPECT_EQ(length == 0 ? "" : whole, dump) << "prefix of " << length << " bytes";
        } catch (const XMP_Error& error) {
            EXPECT_FALSE(mustParse) << length << ": " << error.GetErrMsg();
            EXPECT_EQ(kXMPErr_BadXML, error.GetID()) << length << ": " << error.GetErrMsg();
        }
    }
}

} // namespace
} // namespace orvtemporalxmp

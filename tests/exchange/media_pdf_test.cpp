// XMP in PDF: the catalog's metadata stream, read by its /Length, in files updated in place.
#include "exchange/media_fixture.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::ExpectContiguous;
using test::Find;
using test::FindError;

// Builds small PDF files as strings and checks which metadata stream the search picks, how it
// describes the choice, and why it refuses. The helpers nest: Packet feeds Metadata, which goes
// through Stream and Object, and the tests join these pieces behind kHeader and usually close them
// with Trailer or XrefStream. Byte offsets in the expected messages follow from the lengths of the
// joined pieces, so a change to a helper's text or to kHeader moves them. A search here ends in a
// located packet, in false with a reason, or in an error read through FindError.
std::string Packet(const std::string& format) {
    return test::WrappedPacket(test::MetaElement(format), std::string(40, ' ') + "\n");
}

// With a one-digit number the wrapping adds 8 bytes before the body and 8 after it. Catalog(1) has
// a body of 49 bytes and so takes 65, which puts the object after it at 15 + 65 = 80, the offset
// that the messages below expect.
std::string Object(int number, const std::string& body) {
    return std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
}

// The line break before endstream is not part of data, so a /Length of data.size() ends just short
// of it. Callers write /Length into the dictionary themselves, which lets a test give a wrong one,
// a reference or none.
std::string Stream(int number, const std::string& dictionary, const std::string& data) {
    return Object(number, "<< " + dictionary + " >>\nstream\r\n" + data + "\nendstream");
}

// A metadata stream with a plain /Length.
std::string Metadata(int number, const std::string& format, const std::string& extra = "") {
    // The same string gives the data and its size, so this /Length fits; tests of a wrong one call
    // Stream directly.
    const std::string packet = Packet(format);
    return Stream(number,
                  "/Type /Metadata /Subtype /XML" + extra + " /Length " +
                      std::to_string(packet.size()),
                  packet);
}

// An empty second argument leaves /Metadata out altogether. The default names object 4, so tests
// that use it give the document's own stream that number.
std::string Catalog(int number, const std::string& metadata = " /Metadata 4 0 R") {
    return Object(number, "<< /Type /Catalog /Pages 2 0 R" + metadata + " >>");
}

// startxref gives 0 and the files carry no xref table, so objects can be found only by reading
// through the bytes.
std::string Trailer(int root = 1) {
    return "trailer\n<< /Size 9 /Root " + std::to_string(root) + " 0 R >>\nstartxref\n0\n%%EOF\n";
}

// 15 bytes: 9 for the version line and 6 for a comment of high bytes, which by PDF custom marks
// the file as binary. An object placed right after it is reported at byte 15.
const std::string kHeader = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
const std::string kPages = Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                           Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] >>");

TEST(MediaPdf, ReadsTheCatalogsMetadataStream) {
    // Each case must give back exactly this packet. The streams that must lose carry another
    // format, such as image/old, so picking one of them fails the comparison.
    const std::string packet = Packet("application/pdf");
    // Appended to a finished file, this defines objects 1 and 4 a second time, as an incremental
    // update does, and the later definitions have to win.
    const std::string updated =
        "%BeginUpdate\n" + Catalog(1) + Metadata(4, "application/pdf") + Trailer();
    struct Case {
        const char* note;
        std::string input;
        std::size_t packets;
        const char* described;
    };
    // The packet count covers the metadata streams seen, not just the one used: the update holds
    // object 4 twice and expects 2. An empty /Filter array counts as uncompressed, and a stream
    // named by the catalog is taken even without a /Type. In the last case /Root names object 1,
    // which is not there, so the later of the two streams, object 4, is used.
    const Case cases[] = {
        {"plain length", kHeader + Catalog(1) + kPages + Metadata(4, "application/pdf") + Trailer(),
         1, "PDF metadata stream of the catalog, object 4 0 at byte "},
        {"length in an object after the stream",
         kHeader + Catalog(1) + kPages +
             Stream(4, "/Type /Metadata /Subtype /XML /Length 5 0 R /Filter []", packet) +
             Object(5, std::to_string(packet.size())) + Trailer(),
         1, "of the catalog"},
        {"an update in place: the last definitions of the catalog and the stream",
         kHeader + Catalog(1, "") + kPages + Metadata(4, "image/old") + Trailer() + updated, 2,
         "passed over 1 other metadata streams"},
        {"a page's metadata after the document's",
         kHeader + Catalog(1) + kPages + Metadata(4, "application/pdf") +
             Metadata(6, "image/jpeg") + Trailer(),
         2, "passed over 1"},
        {"the catalog's word without the stream's /Type",
         kHeader + Catalog(1) + Stream(4, "/Length " + std::to_string(packet.size()), packet) +
             Trailer(),
         1, "of the catalog"},
        {"no catalog to read: the last metadata stream",
         "garbage first\n" + kHeader + Metadata(6, "image/jpeg") + Metadata(4, "application/pdf") +
             "trailer << /Root 1 0 R >>",
         2, "the catalog is not readable, so the last of 2 metadata streams"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        std::string reason;
        ASSERT_TRUE(Find(c.input, &location, &reason)) << reason;
        EXPECT_EQ(XMPMediaKind::PDF, location.kind);
        EXPECT_EQ(packet, location.packet);
        EXPECT_TRUE(location.writable);
        // The 40 spaces and one line break that Packet puts before the trailer.
        EXPECT_EQ(41u, location.paddingBytes);
        EXPECT_EQ(c.packets, location.packetsFound);
        EXPECT_NE(std::string::npos, location.description.find(c.described))
            << location.description;
        ExpectContiguous(c.input, location, "application/pdf");
    }
}

// An object stream holding `objects` as numbers 1, 2, ..., deflated, as object `number`.
std::string ObjectStream(int number, const std::vector<std::string>& objects,
                         const std::string& compressed = "") {
    std::string pairs;
    std::string bodies;
    // Each pair is an object number and the offset of its body counted from /First, so the offset
    // is noted before the body is added. For kCatalogBody, 49 bytes and a line break, followed by
    // kPagesBody, the pairs read "1 0 2 50 ", which is 9 bytes and gives /First 9.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        pairs += std::to_string(i + 1) + " " + std::to_string(bodies.size()) + " ";
        bodies += objects[i] + "\n";
    }
    // Data given by the caller replaces only the deflated bytes. /N and /First still describe the
    // objects and /Length still fits, so inflating is the step that fails.
    const std::string data = compressed.empty() ? test::ZlibCompressed(pairs + bodies) : compressed;
    return Stream(number,
                  "/Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
                      std::to_string(pairs.size()) + " /Filter /FlateDecode /Length " +
                      std::to_string(data.size()),
                  data);
}

// A cross-reference stream naming the catalog, as PDF 1.5 writers end a file.
std::string XrefStream(int number, int root = 1) {
    // The dictionary has no /W to split the four zero bytes into entries, so /Root is what this
    // stream contributes.
    return Stream(number, "/Type /XRef /Root " + std::to_string(root) + " 0 R /Length 4",
                  std::string(4, '\0'));
}

const std::string kCatalogBody = "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>";
const std::string kPagesBody = "<< /Type /Pages /Kids [] /Count 0 >>";

TEST(MediaPdf, ReadsTheCatalogOutOfAnObjectStream) {
    // Numbers follow the order of the list: the catalog becomes object 1, which XrefStream names
    // as /Root by default, and the pages become object 2.
    const std::string packed = ObjectStream(9, {kCatalogBody, kPagesBody});
    struct Case {
        const char* note;
        std::string input;
        const char* format;
        const char* described;
    };
    // In the first case the image's stream comes last, so only a catalog read from the object
    // stream leads to object 4. In the second, object 1 is defined again after the object stream,
    // and the later definition leads to object 7. When the data does not inflate, the rule of the
    // last stream applies and object 6 is used.
    const Case cases[] = {
        {"the catalog packed, an image's metadata after the document's",
         kHeader + packed + Metadata(4, "application/pdf") + Metadata(6, "image/jpeg") +
             XrefStream(10),
         "application/pdf", "of the catalog"},
        {"a later catalog outside the stream is the one in force",
         kHeader + packed + Metadata(4, "image/old") + XrefStream(10) +
             Object(1, "<< /Type /Catalog /Metadata 7 0 R >>") + Metadata(7, "application/pdf") +
             Trailer(),
         "application/pdf", "of the catalog, object 7 0"},
        {"a stream that does not inflate leaves the catalog unknown",
         kHeader + ObjectStream(9, {kCatalogBody, kPagesBody}, "not zlib") +
             Metadata(4, "image/jpeg") + Metadata(6, "application/pdf") + XrefStream(10),
         "application/pdf", "the catalog is not readable, so the last of 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        std::string reason;
        ASSERT_TRUE(Find(c.input, &location, &reason)) << reason;
        EXPECT_NE(std::string::npos, location.description.find(c.described))
            << location.description;
        ExpectContiguous(c.input, location, c.format);
    }

    // This catalog can be read and names no metadata, so the image's stream must not be taken in
    // its place. Falling back to the last stream is for a catalog that cannot be read.
    const std::string withoutMetadata = kHeader + ObjectStream(9, {"<< /Type /Catalog >>"}) +
                                        Metadata(6, "image/jpeg") + XrefStream(10);
    XMPPacketLocation location;
    std::string reason;
    EXPECT_FALSE(Find(withoutMetadata, &location, &reason));
    EXPECT_EQ("PDF without document metadata: its catalog (object 1 0 in the object stream at "
              "byte 15) has no /Metadata, and 1 other metadata streams (of pages, images or "
              "earlier versions) not read",
              reason);
}

TEST(MediaPdf, SaysWhyThereIsNoPacket) {
    struct Case {
        const char* note;
        std::string input;
        std::string reason;
    };
    const std::string compressed =
        Stream(4, "/Type /Metadata /Subtype /XML /Length 9 /Filter [/FlateDecode]",
               "x\x9C\x03\0\0\0\0\1\0");
    // None of these counts as a broken file: the search returns false with a reason and raises no
    // error. The first message repeats the /Filter value as it stands in the file.
    const Case cases[] = {
        {"compressed", kHeader + Catalog(1) + compressed + Trailer(),
         "PDF metadata stream (object 4 0 at byte 80) is compressed (/Filter [/FlateDecode]): "
         "only uncompressed metadata is read"},
        {"a catalog without metadata",
         kHeader + Catalog(1, "") + Metadata(6, "image/jpeg") + Trailer(),
         "PDF without document metadata: its catalog (object 1 0 at byte 15) has no /Metadata, "
         "and 1 other metadata streams (of pages, images or earlier versions) not read"},
        {"no metadata stream at all", kHeader + kPages + Trailer(),
         "PDF without a metadata stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        std::string reason;
        EXPECT_FALSE(Find(c.input, &location, &reason));
        EXPECT_EQ(c.reason, reason);
    }
}

TEST(MediaPdf, RefusesAStreamItsLengthDoesNotFit) {
    const std::string packet = Packet("application/pdf");
    const std::string size = std::to_string(packet.size());
    // The packet stays whole and only the dictionary changes, so each refusal comes from the
    // /Length entry. The text in more lands between object 4 and the trailer, which is where a
    // case puts the object its /Length refers to.
    const auto withStream = [&](const std::string& dictionary, const std::string& more = "") {
        return kHeader + Catalog(1) + Stream(4, "/Type /Metadata " + dictionary, packet) + more +
               Trailer();
    };
    // FindError gives the error id, a colon and the message, so the comparison checks the id along
    // with the text.
    const std::string error = std::to_string(kXMPErr_BadFileFormat) + ": ";
    struct Case {
        const char* note;
        std::string input;
        std::string error;
    };
    // A length of 20 ends inside the packet, where no endstream follows. The offset of object 5 is
    // summed from the pieces before it because it depends on the size of the packet, while the
    // fixed 80 and 15 do not.
    const Case cases[] = {
        {"past the end", withStream("/Length 99999"),
         error + "PDF metadata stream (object 4 0 at byte 80): its /Length 99999 runs past the "
                 "end of the input"},
        {"too short", withStream("/Length 20"),
         error + "PDF metadata stream (object 4 0 at byte 80): no endstream after the 20 bytes "
                 "its /Length gives"},
        {"no length", withStream(""),
         error + "PDF metadata stream (object 4 0 at byte 80) has no /Length"},
        {"a negative length", withStream("/Length -5"),
         error + "PDF metadata stream (object 4 0 at byte 80) has a /Length that is not a byte "
                 "count"},
        {"length in a missing object", withStream("/Length 7 0 R"),
         error + "PDF metadata stream (object 4 0 at byte 80) takes its /Length from object 7 "
                 "0, which the file does not hold"},
        {"length in an object without one", withStream("/Length 5 0 R", Object(5, "/Name")),
         error +
             "PDF metadata stream (object 4 0 at byte 80) takes its /Length from object 5 "
             "0 at byte " +
             std::to_string(kHeader.size() + Catalog(1).size() +
                            Stream(4, "/Type /Metadata /Length 5 0 R", packet).size()) +
             ", which holds no length"},
        {"the catalog names a missing object", kHeader + Catalog(1) + Trailer(),
         error + "PDF catalog (object 1 0 at byte 15) names the metadata object 4 0, which the "
                 "file does not hold as a stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(c.error, FindError(c.input));
    }
}

// Broken or hostile syntax is passed over, never followed off the end or into deep nesting.
TEST(MediaPdf, SurvivesBrokenSyntax) {
    // A reader that made one nested call for each bracket would go 200000 calls deep here and
    // could run out of stack.
    const std::string deep = std::string(200000, '[');
    // The object number with twenty nines is larger than 64 bits can hold. Other inputs end inside
    // an array, a string, a dictionary or right after the word stream, so a reader that expects
    // one more byte would step past the end.
    const std::string inputs[] = {
        kHeader + "1 0 obj << /Type /Catalog /Metadata " + deep,
        kHeader + "1 0 obj << /Type (unclosed string /Metadata 4 0 R >>" + Trailer(),
        kHeader + "99999999999999999999 0 obj << /Type /Metadata >> stream\n",
        kHeader + "obj 0 obj trailer << /Root 1 0 R",
        kHeader + "4 0 obj << /Type /Metadata /Length 5 >> stream",
    };
    for (const std::string& input : inputs) {
        XMPPacketLocation location;
        std::string reason;
        EXPECT_FALSE(Find(input, &location, &reason));
        EXPECT_FALSE(reason.empty());
    }
}

} // namespace
} // namespace orvtemporalxmp

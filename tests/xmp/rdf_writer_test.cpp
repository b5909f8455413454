/*
 * Pins the RDF/XML that SerializeToString produces, either against golden text or by feeding the
 * output to ParseXml and looking up elements and attributes by expanded name. Trees are built with
 * the public path calls where these suffice. Those that need an embedded NUL, duplicate names,
 * unwritable node names or excess depth are edited as nodes through MetaAccess, where the root is
 * made writable first and then the child slot to be changed. Refused trees are checked for error
 * code and message, and for an output string that stays as it was.
 */
#include "support/expect_xmp_error.h"
#include "xmp/tree_depth.h"
#include "xmp/xml_reader.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/version.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using detail::MetaAccess;
using detail::NewNode;
using detail::XmpNode;
using test::ExpectXmpError;
using test::ParseXml;
using test::XmlDocument;
using test::XmlElement;

// ParseXml reports a name as URI, one space, local name, so the trailing space here lets a test
// write kDC + "format" as a lookup key.
const std::string kDC = std::string(kXMP_NS_DC) + " ";
const std::string kRDF = std::string(kXMP_NS_RDF) + " ";

// Every form the writer knows, small enough to read in a golden text.
SXMPMeta FormsFixture() {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
    meta.AppendArrayItem(kXMP_NS_DC, "title", kXMP_PropArrayIsAltText, "Title");
    meta.SetQualifier(kXMP_NS_DC, "title[1]", kXMP_NS_XML, "lang", "x-default");
    // A null value with an array option gives an empty array, which the golden text shows as
    // <rdf:Bag/>.
    meta.SetProperty(kXMP_NS_DC, "subject", nullptr, kXMP_PropValueIsArray);
    // The first option word describes the array to create, the last one the new item. Item paths
    // count from 1, so the struct is Tracks[1] below.
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "Chapters");
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks[1]/xmpDM:markers", kXMP_PropArrayIsOrdered, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]", kXMP_NS_DM, "name", "Intro");
    meta.SetProperty(kXMP_NS_XMP_MM, "DerivedFrom", nullptr, kXMP_PropValueIsStruct);
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:1");
    // A qualifier other than xml:lang cannot stay an attribute in the full form. It moves the
    // value into rdf:value and brings a second namespace, stEvt, into the xmpMM description.
    meta.SetQualifier(kXMP_NS_XMP_MM, "InstanceID", kXMP_NS_XMP_ResourceEvent, "note", "n");
    // The URI option sends the value to an rdf:resource attribute, and the ampersand shows that
    // attributes are escaped too.
    meta.SetProperty(kXMP_NS_XMP, "BaseURL", "http://example.com/?a&b", kXMP_PropValueIsURI);
    return meta;
}

// Expects one rdf:Description per top-level namespace, in order of first appearance: dc, xmpDM,
// xmpMM, xmp. Each declares the namespaces used beneath it, which is why the xmpMM one also names
// stEvt.
TEST(RdfWriter, WritesTheFullFormWithoutWrapper) {
    std::string rdf;
    FormsFixture().SerializeToString(&rdf, kXMP_OmitPacketWrapper);
    // The version macro is spliced between two raw literals, so a new version number does not
    // break the golden text. Indentation and line ends are part of the comparison.
    EXPECT_EQ(
        rdf,
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="orvtemporalxmp )" ORVTEMPORALXMP_VERSION_STRING
        R"(">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:dc="http://purl.org/dc/elements/1.1/">
   <dc:format>video/mp4</dc:format>
   <dc:title>
    <rdf:Alt>
     <rdf:li xml:lang="x-default">Title</rdf:li>
    </rdf:Alt>
   </dc:title>
   <dc:subject>
    <rdf:Bag/>
   </dc:subject>
  </rdf:Description>
  <rdf:Description rdf:about=""
    xmlns:xmpDM="http://ns.adobe.com/xmp/1.0/DynamicMedia/">
   <xmpDM:Tracks>
    <rdf:Bag>
     <rdf:li rdf:parseType="Resource">
      <xmpDM:trackName>Chapters</xmpDM:trackName>
      <xmpDM:markers>
       <rdf:Seq>
        <rdf:li rdf:parseType="Resource">
         <xmpDM:name>Intro</xmpDM:name>
        </rdf:li>
       </rdf:Seq>
      </xmpDM:markers>
     </rdf:li>
    </rdf:Bag>
   </xmpDM:Tracks>
  </rdf:Description>
  <rdf:Description rdf:about=""
    xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"
    xmlns:stEvt="http://ns.adobe.com/xap/1.0/sType/ResourceEvent#">
   <xmpMM:DerivedFrom rdf:parseType="Resource"/>
   <xmpMM:InstanceID rdf:parseType="Resource">
    <rdf:value>xmp.iid:1</rdf:value>
    <stEvt:note>n</stEvt:note>
   </xmpMM:InstanceID>
  </rdf:Description>
  <rdf:Description rdf:about=""
    xmlns:xmp="http://ns.adobe.com/xap/1.0/">
   <xmp:BaseURL rdf:resource="http://example.com/?a&amp;b"/>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
)");
}

// Shows how the shape of a struct decides its compact form. In markers[1] both fields are simple,
// so they become attributes of an empty rdf:li. Tracks[1] also holds an array, and RDF/XML does
// not let a property element carry property attributes and content together, so a nested
// rdf:Description takes the attribute and the array.
TEST(RdfWriter, CompactFormPutsSimpleValuesInAttributes) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "Chapters");
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks[1]/xmpDM:markers", kXMP_PropArrayIsOrdered, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]", kXMP_NS_DM, "name", "Intro");
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]", kXMP_NS_DM, "startTime", "5");
    // With no fields there are no attributes to write. parseType="Resource" must remain, because a
    // bare empty element would read back as an empty string and not as a struct.
    meta.SetProperty(kXMP_NS_DM, "empty", nullptr, kXMP_PropValueIsStruct);
    std::string rdf;
    meta.SerializeToString(&rdf, kXMP_OmitPacketWrapper | kXMP_UseCompactFormat);
    EXPECT_EQ(
        rdf,
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="orvtemporalxmp )" ORVTEMPORALXMP_VERSION_STRING
        R"(">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    dc:format="video/mp4"/>
  <rdf:Description rdf:about=""
    xmlns:xmpDM="http://ns.adobe.com/xmp/1.0/DynamicMedia/">
   <xmpDM:Tracks>
    <rdf:Bag>
     <rdf:li>
      <rdf:Description xmpDM:trackName="Chapters">
       <xmpDM:markers>
        <rdf:Seq>
         <rdf:li xmpDM:name="Intro" xmpDM:startTime="5"/>
        </rdf:Seq>
       </xmpDM:markers>
      </rdf:Description>
     </rdf:li>
    </rdf:Bag>
   </xmpDM:Tracks>
   <xmpDM:empty rdf:parseType="Resource"/>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
)");
}

TEST(RdfWriter, PacketWrapperAndEmptyTree) {
    SXMPMeta meta;
    std::string rdf;
    meta.SerializeToString(&rdf, 0);
    // The begin attribute holds U+FEFF encoded as UTF-8, the three bytes EF BB BF.
    const std::string header =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    ASSERT_EQ(rdf.compare(0, header.size(), header), 0);
    EXPECT_NE(rdf.find("  <rdf:Description rdf:about=\"\"/>\n"), std::string::npos);
    const std::string trailer = "</x:xmpmeta>\n" + std::string(20 * 100, ' ');
    const std::string end = "<?xpacket end=\"w\"?>";
    ASSERT_GT(rdf.size(), end.size());
    EXPECT_EQ(rdf.substr(rdf.size() - end.size()), end);
    // The closing tag with its line feed is 13 bytes long. Taking the text before it, those 13
    // bytes and the end marker off the total leaves the padding, 20 * 100 = 2000 bytes.
    const std::size_t close = rdf.find("</x:xmpmeta>\n");
    EXPECT_EQ(rdf.size() - close - 13 - end.size(), 2000u); // the padding, in lines of 100
    EXPECT_TRUE(ParseXml(rdf).wellFormed) << ParseXml(rdf).error;

    // A read-only packet ends in "r" and has no padding: the closing tag stands directly before
    // the end marker.
    meta.SerializeToString(&rdf, kXMP_ReadOnlyPacket);
    EXPECT_EQ(rdf.substr(rdf.size() - end.size() - 13), "</x:xmpmeta>\n<?xpacket end=\"r\"?>");

    ExpectXmpError([&] { meta.SerializeToString(&rdf, 0x2); }, kXMPErr_BadOptions,
                   "Unknown serialization option bits");
    // 0xC0 is 0x40 and 0x80 together. Each is accepted alone in the next test, so it is the
    // combination that fails.
    ExpectXmpError([&] { meta.SerializeToString(&rdf, 0xC0); }, kXMPErr_BadOptions,
                   "Compact and canonical forms exclude each other");
    ExpectXmpError([&] { meta.SerializeToString(nullptr, 0); }, kXMPErr_BadParam,
                   "Null output string");
}

// A clone has the same content in another object, so equal text shows that the output depends on
// the tree and the options alone.
TEST(RdfWriter, OutputIsWellFormedAndDeterministicInEveryForm) {
    const SXMPMeta meta = FormsFixture();
    const SXMPMeta clone = meta.Clone();
    // 0x50 joins 0x10 and 0x40, to cover a wrapper option together with a form option.
    for (const XMP_OptionBits options : {0x00u, 0x10u, 0x20u, 0x40u, 0x50u, 0x80u}) {
        SCOPED_TRACE(options);
        std::string first;
        std::string second;
        meta.SerializeToString(&first, options);
        clone.SerializeToString(&second, options);
        EXPECT_EQ(first, second);
        const XmlDocument document = ParseXml(first);
        EXPECT_TRUE(document.wellFormed) << document.error;
    }
}

// Values that XML must escape or cannot carry, in text content and (compact) attributes.
TEST(RdfWriter, EscapesEveryValueSoThatReadersGetItBack) {
    // The values are std::string so that the last row can carry a NUL, by giving its length of 3
    // explicitly.
    struct Case {
        const char* note;
        std::string value;
        std::string readBack; // what an XML reader sees
    };
    // Five controls become five spaces. Malformed UTF-8 is replaced byte by byte with U+FFFD (EF
    // BF BD): ED A0 80 gives three of them, while EF BF BE, well-formed but not an XML character,
    // gives one. A carriage return has to be written as a character reference, since a parser
    // turns a raw one into a line feed; in attributes the same goes for tab and line feed, which
    // would become spaces. Some literals are split because a following "b" would be read as part
    // of the hex escape.
    const Case cases[] = {
        {"markup", "a & b < c > d", "a & b < c > d"},
        {"CDATA end", "x]]>y", "x]]>y"},
        {"quotes", "\"double\" 'single'", "\"double\" 'single'"},
        {"entity-like text", "&amp; &#x41;", "&amp; &#x41;"},
        {"tab, line feed, carriage return", "a\tb\nc\rd\r\ne", "a\tb\nc\rd\r\ne"},
        {"surrounding spaces", "  x  ", "  x  "},
        {"controls XML cannot carry",
         "a\x01\x08\x0B\x0C\x1F"
         "b",
         "a     b"},
        {"DEL is a character",
         "a\x7F"
         "b",
         "a\x7F"
         "b"},
        {"non-ASCII", "\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80",
         "\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {"truncated sequence", "a\xC3", "a\xEF\xBF\xBD"},
        {"stray bytes",
         "\xFF\x80"
         "b",
         "\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"overlong NUL", "\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"non-character U+FFFE", "\xEF\xBF\xBE", "\xEF\xBF\xBD"},
        {"embedded NUL", std::string("a\0b", 3), "a b"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        SXMPMeta meta;
        // These two placeholders are the nodes behind Slot(0) and Slot(1). The first is written as
        // element text and the second as an rdf:resource attribute, so a single packet tests both
        // kinds of escaping.
        meta.SetProperty(kXMP_NS_DC, "format", "placeholder");
        meta.SetProperty(kXMP_NS_DC, "source", "placeholder", kXMP_PropValueIsURI);
        // Set through the tree: the embedded NUL cannot pass a C string.
        detail::MakeWritable(MetaAccess::Object(meta).root);
        // Nodes can be shared with clones, so the root and then each slot is made writable before
        // a value changes.
        auto& top = MetaAccess::Object(meta).root->children;
        detail::MakeWritable(top.Slot(0)).value = row.value;
        detail::MakeWritable(top.Slot(1)).value = row.value;

        std::string rdf;
        meta.SerializeToString(&rdf, 0);
        XmlDocument document = ParseXml(rdf);
        // ASSERT and not EXPECT, because the lookups below dereference what Find returns.
        ASSERT_TRUE(document.wellFormed) << document.error << "\n" << rdf;
        ASSERT_NE(document.Find(kDC + "format"), nullptr);
        EXPECT_EQ(document.Find(kDC + "format")->text, row.readBack);
        EXPECT_EQ(document.Find(kDC + "source")->attributes.at(kRDF + "resource"), row.readBack);

        // The compact form moves dc:format from element text to an attribute of rdf:Description,
        // so the same value now has to survive attribute normalization.
        meta.SerializeToString(&rdf, kXMP_UseCompactFormat);
        document = ParseXml(rdf);
        ASSERT_TRUE(document.wellFormed) << document.error << "\n" << rdf;
        EXPECT_EQ(document.Find(kRDF + "Description")->attributes.at(kDC + "format"), row.readBack);
    }
}

// The namespace URI contains quotes, an ampersand and angle brackets, which must be escaped in its
// xmlns declaration. The parser undoes the escaping, so lookups use the raw URI. The property name
// mixes a non-ASCII letter with hyphen, digit, dot and underscore.
TEST(RdfWriter, DeclaresOddNamespacesAndNames) {
    std::string prefix;
    const char* oddURI = "http://example.com/odd?a=\"1\"&b=<2>/";
    SXMPMeta::RegisterNamespace(oddURI, "odd", &prefix);
    SXMPMeta meta;
    meta.SetProperty(oddURI, "t\xC3\xADtulo-1.x_y", "v");
    // Here the odd namespace occurs on a field inside a dc struct, so the dc description has to
    // declare it as well.
    meta.SetStructField(kXMP_NS_DC, "s", oddURI, "f", "w");
    std::string rdf;
    meta.SerializeToString(&rdf, 0);
    const XmlDocument document = ParseXml(rdf);
    ASSERT_TRUE(document.wellFormed) << document.error;
    ASSERT_NE(document.Find(std::string(oddURI) + " t\xC3\xADtulo-1.x_y"), nullptr);
    EXPECT_EQ(document.Find(std::string(oddURI) + " f")->text, "w");
}

// Trees that other code built directly and that no RDF/XML can express: refused, not mangled.
TEST(RdfWriter, RefusesTreesThatCannotBeWritten) {
    struct Case {
        const char* note;
        const char* nsURI;
        const char* name;
        const char* message;
    };
    // The last row fails because of its surroundings: dc:s and dc:ok already bind the prefix dc to
    // another URI, and the new field would need a second binding. The other rows are refused for
    // their own name or namespace.
    const Case cases[] = {
        {"space in name", kXMP_NS_DC, "dc:bad name",
         "Cannot write as RDF/XML: 'dc:bad name' is not a qualified XML name"},
        {"no prefix", kXMP_NS_DC, "bare",
         "Cannot write as RDF/XML: 'bare' is not a qualified XML name"},
        {"no namespace", "", "dc:x", "Cannot write as RDF/XML: 'dc:x' has no namespace"},
        {"xmlns prefix", "http://example.com/", "xmlns:x",
         "Cannot write as RDF/XML: 'xmlns:x' uses the reserved prefix xmlns"},
        {"rdf name", kXMP_NS_RDF, "rdf:li", "Cannot write as RDF/XML: 'rdf:li' is reserved by RDF"},
        {"xml name", kXMP_NS_XML, "xml:lang",
         "Cannot write as RDF/XML: 'xml:lang' is reserved by XML"},
        {"prefix of another namespace", "http://example.com/other/", "dc:x",
         "Cannot write as RDF/XML: prefix 'dc' names two namespaces"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        SXMPMeta meta;
        // The bad field gets a valid parent and a valid sibling, so the writer meets it below the
        // top level.
        meta.SetProperty(kXMP_NS_DC, "s", nullptr, kXMP_PropValueIsStruct);
        meta.SetStructField(kXMP_NS_DC, "s", kXMP_NS_DC, "ok", "v");
        auto field = NewNode();
        field->name = detail::NodeName(detail::InternedURI(row.nsURI), row.name);
        detail::MakeWritable(MetaAccess::Object(meta).root);
        detail::MakeWritable(MetaAccess::Object(meta).root->children.Slot(0))
            .children.push_back(field);
        // The sentinel shows that a failed call leaves the caller's string alone, with no partial
        // packet in it.
        std::string rdf = "untouched";
        ExpectXmpError([&] { meta.SerializeToString(&rdf, 0); }, kXMPErr_BadSerialize, row.message);
        EXPECT_EQ(rdf, "untouched");
    }
}

// Tests both sides of the limit: 256 nested levels are written and parse, and one more is refused.
TEST(RdfWriter, RefusesTreesNestedBeyondTheDepthLimit) {
    // Every way of building refuses such a tree, so this one is put together node by node.
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_DC, "s", nullptr, kXMP_PropValueIsStruct);
    detail::MakeWritable(MetaAccess::Object(meta).root);
    detail::XmpNode* deepest =
        &detail::MakeWritable(MetaAccess::Object(meta).root->children.Slot(0));
    // The property s is already level 1, so counting from 1 adds 255 structs and ends at level
    // 256.
    for (std::size_t depth = 1; depth < detail::kMaxTreeDepth; ++depth) {
        auto field = detail::NewNode();
        field->name = detail::NodeName(detail::InternedURI(kXMP_NS_DC), "dc:s");
        field->options = kXMP_PropValueIsStruct;
        deepest->children.push_back(field);
        // The raw pointer stays valid after field goes out of scope, because the parent's child
        // list now holds the node.
        deepest = field.get();
    }
    std::string rdf;
    meta.SerializeToString(&rdf, 0);
    EXPECT_TRUE(ParseXml(rdf).wellFormed);
    // This node has no children, yet it sits on level 257 and counts.
    auto tooDeep = detail::NewNode();
    tooDeep->name = detail::NodeName(detail::InternedURI(kXMP_NS_DC), "dc:v");
    deepest->children.push_back(tooDeep);
    rdf = "untouched";
    ExpectXmpError([&] { meta.SerializeToString(&rdf, 0); }, kXMPErr_BadSerialize,
                   "Cannot write as RDF/XML: the tree is nested deeper than 256 levels");
    EXPECT_EQ(rdf, "untouched");
}

// xml:lang stays an attribute on the element, whereas other qualifiers force the rdf:value form.
// So dc:subject, with both kinds, wraps its array in rdf:value beside dc:q, and dc:s, with a
// language alone, lists its field directly. These stay elements even in compact output, as
// parseType="Resource" does not allow property attributes.
TEST(RdfWriter, QualifiedCompositesUseTheValueForm) {
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DC, "subject", kXMP_PropValueIsArray, "a");
    meta.SetQualifier(kXMP_NS_DC, "subject", kXMP_NS_XML, "lang", "en");
    meta.SetQualifier(kXMP_NS_DC, "subject", kXMP_NS_DC, "q", "1");
    meta.SetProperty(kXMP_NS_DC, "s", nullptr, kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DC, "s", kXMP_NS_DC, "f", "v");
    meta.SetQualifier(kXMP_NS_DC, "s", kXMP_NS_XML, "lang", "de");
    meta.SetProperty(kXMP_NS_DC, "u", "http://e/", kXMP_PropValueIsURI);
    meta.SetQualifier(kXMP_NS_DC, "u", kXMP_NS_RDF, "type", "t");
    std::string rdf;
    meta.SerializeToString(&rdf, kXMP_OmitPacketWrapper | kXMP_UseCompactFormat);
    EXPECT_NE(rdf.find(R"(   <dc:subject xml:lang="en" rdf:parseType="Resource">
    <rdf:value>
     <rdf:Bag>
      <rdf:li>a</rdf:li>
     </rdf:Bag>
    </rdf:value>
    <dc:q>1</dc:q>
   </dc:subject>
   <dc:s xml:lang="de" rdf:parseType="Resource">
    <dc:f>v</dc:f>
   </dc:s>
   <dc:u rdf:parseType="Resource">
    <rdf:value rdf:resource="http://e/"/>
    <rdf:type>t</rdf:type>
   </dc:u>
)"),
              std::string::npos)
        << rdf;
    EXPECT_TRUE(ParseXml(rdf).wellFormed);
}

// XML forbids the same attribute twice on an element, so of two equal names at most one may become
// an attribute. The parser would report a repeat as an error, which makes the wellFormed check
// sufficient.
TEST(RdfWriter, RepeatedNamesNeverRepeatAnAttribute) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_DC, "s", nullptr, kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DC, "s", kXMP_NS_DC, "f", "1");
    meta.SetProperty(kXMP_NS_DC, "p", "1");
    // A reader may keep duplicates that the path API would merge.
    detail::MakeWritable(MetaAccess::Object(meta).root);
    auto& top = MetaAccess::Object(meta).root->children;
    // Afterwards the top level holds s, p, p, and s holds f twice, so the repeat is tested both on
    // the description and on a struct.
    top.push_back(top[1]);
    detail::MakeWritable(top.Slot(0)).children.push_back(top[0]->children[0]);
    std::string rdf;
    meta.SerializeToString(&rdf, kXMP_UseCompactFormat);
    const XmlDocument document = ParseXml(rdf);
    EXPECT_TRUE(document.wellFormed) << document.error << rdf;
}

// Past a handful of names the writer finds namespaces, declarations and attribute names by hash;
// the packet must come out the same as with a few: one description per namespace, in order
// of first appearance, each namespace declared once, no attribute twice.
TEST(RdfWriter, ManyNamespacesAreGroupedAndDeclaredOnce) {
    constexpr int kSpaces = 40;
    std::vector<std::string> uris;
    for (int i = 0; i < kSpaces; ++i) {
        uris.push_back("http://example.com/writer/many/" + std::to_string(i) + "/");
        SXMPMeta::RegisterNamespace(uris.back().c_str(), ("wm" + std::to_string(i)).c_str(),
                                    nullptr);
    }
    SXMPMeta meta;
    // Interleaved: every namespace gets a property in each of two rounds.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kSpaces; ++i) {
            meta.SetProperty(uris[i].c_str(), ("p" + std::to_string(round)).c_str(), "v");
        }
    }
    meta.SetProperty(kXMP_NS_DC, "s", nullptr, kXMP_PropValueIsStruct);
    for (int i = 0; i < kSpaces; ++i) {
        meta.SetStructField(kXMP_NS_DC, "s", uris[i].c_str(), "f", std::to_string(i).c_str());
    }
    // Taken before the duplicate is added, so that the read-back at the end of the loop works on
    // unique names.
    const SXMPMeta clean = meta.Clone();
    // A reader may keep duplicates that the path API would merge.
    auto& top = detail::MakeWritable(MetaAccess::Object(meta).root).children;
    // The struct s was created last and is therefore the last slot. The field repeated in it is
    // wm0:f.
    auto& fields = detail::MakeWritable(top.Slot(top.size() - 1)).children;
    fields.push_back(fields.front());

    for (const XMP_OptionBits options : {XMP_OptionBits(0), kXMP_UseCompactFormat}) {
        std::string rdf;
        meta.SerializeToString(&rdf, options | kXMP_OmitPacketWrapper);
        const XmlDocument document = ParseXml(rdf);
        ASSERT_TRUE(document.wellFormed) << document.error << rdf;
        // The full form needs 41 descriptions, 40 for the registered namespaces and one for dc.
        // The compact form needs 42.
        std::size_t descriptions = 0;
        for (const XmlElement& element : document.elements) {
            descriptions += element.name == kRDF + "Description" ? 1 : 0;
        }
        // In the compact form the duplicate field stays an element, so the struct needs a node
        // element of its own for its attributes.
        EXPECT_EQ(descriptions, kSpaces + (options == 0 ? 1u : 2u));
        for (int i = 0; i < kSpaces; ++i) {
            // The closing "=" keeps wm1 from also matching wm10 to wm19.
            const std::string declaration = "xmlns:wm" + std::to_string(i) + "=";
            const std::size_t first = rdf.find(declaration);
            ASSERT_NE(first, std::string::npos) << declaration;
            // Once for its own description, once for the struct's fields.
            const std::size_t second = rdf.find(declaration, first + 1);
            EXPECT_NE(second, std::string::npos) << declaration;
            EXPECT_EQ(rdf.find(declaration, second + 1), std::string::npos) << declaration;
        }
        // In the order of the calls wm1:p0 comes before wm0:p1. The packet must have it the other
        // way round, with both wm0 properties in one description.
        EXPECT_LT(rdf.find("wm0:p0"), rdf.find("wm0:p1"));
        EXPECT_LT(rdf.find("wm0:p1"), rdf.find("wm1:p0"));

        // Written with the packet wrapper this time, so parsing has to cope with it too. The last
        // namespace is the one looked up.
        clean.SerializeToString(&rdf, options);
        SXMPMeta back;
        back.ParseFromBuffer(rdf.data(), rdf.size());
        std::string value;
        EXPECT_TRUE(back.GetProperty(uris[kSpaces - 1].c_str(), "p1", &value, nullptr));
        EXPECT_TRUE(
            back.GetStructField(kXMP_NS_DC, "s", uris[kSpaces - 1].c_str(), "f", &value, nullptr));
        // GetStructField has replaced the "v" from the call before, and the field's value is its
        // own index, "39".
        EXPECT_EQ(value, std::to_string(kSpaces - 1));
    }
}

} // namespace
} // namespace orvtemporalxmp

// The RDF/XML forms that XMP writers use, each read into the tree it stands for.
#include "support/xmp_tree_compare.h"
#include "xmp/namespace_registry.h"
#include "xmp/rdf_parser.h"

#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace orvtemporalxmp {
namespace {

using detail::ParseRdf;
using test::DumpXmpTree;

// Feeds RDF/XML text to ParseRdf and compares the tree it returns, printed by DumpXmpTree, with an
// expected text. Most inputs are rows of a table: InDescription wraps a row's attributes and body
// in one rdf:Description, and the parameterised test compares the dump of the result with the
// row's text. Separate tests cover full packets, documents without properties, namespace
// registration and UTF-16 input. Parsing also enters unknown namespaces in a registry that
// outlives the parse, which the namespace test queries afterwards.
std::string Dump(const std::string& xml) {
    // The length goes along with the pointer because the UTF-16 input holds NUL bytes, at which a
    // plain C string would end.
    return DumpXmpTree(*ParseRdf(xml.data(), xml.size()));
}

// One rdf:Description about this document, with the namespaces the cases use.
std::string InDescription(const std::string& body, const std::string& attributes = "") {
    // The raw string stops inside the start tag, after a space, so attributes can follow directly
    // and an empty string leaves only white space before the bracket. Nothing is escaped: a case
    // must pass well-formed markup and use these prefixes or declare its own.
    return R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
 xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:xmpDM="http://ns.adobe.com/xmp/1.0/DynamicMedia/"
 xmlns:ex="http://example.com/forms/" xmlns:xmp="http://ns.adobe.com/xap/1.0/">
<rdf:Description rdf:about=""
 )" + attributes +
           ">" + body + "</rdf:Description></rdf:RDF>";
}

struct FormCase {
    // Also becomes the test's name once other characters are replaced by underscores, so notes
    // must still differ after that.
    const char* note;
    const char* attributes; // on the rdf:Description
    const char* body;       // inside it
    // One line per node, each ending in a newline and indented two spaces per level. Flags stand
    // in braces, array items are named [], and qualifiers are marked with ? and come before fields
    // or items.
    const char* dump;
};

// Some rows rest on rules that are easy to miss. The references &#x41; and &#66; are A and B, and
// a CDATA section joins the text around it into one value. An rdf:value among the fields makes the
// node take that value and turns its siblings into qualifiers: rdf:value v beside ex:q 1 reads as
// ex:a = "v" with ?ex:q = "1". A language qualifier is listed first even where ex:q comes earlier
// in the markup.
const FormCase kFormCases[] = {
    // Simple values
    {"element", "", "<xmp:CreatorTool>Editor 1.0</xmp:CreatorTool>",
     "xmp:CreatorTool = \"Editor 1.0\"\n"},
    {"attribute", R"(xmp:CreatorTool="Editor &amp; Co" ex:b="2")", "",
     "xmp:CreatorTool = \"Editor & Co\"\nex:b = \"2\"\n"},
    {"attributes before elements", R"(ex:a="1")", "<ex:b>2</ex:b>", "ex:a = \"1\"\nex:b = \"2\"\n"},
    {"empty element", "", "<ex:a/><ex:b></ex:b>", "ex:a = \"\"\nex:b = \"\"\n"},
    {"whitespace value is kept", "", "<ex:a>  \n </ex:a>", "ex:a = \"  \\n \"\n"},
    {"references and CDATA", "", "<ex:a>&lt;&#x41;&#66;<![CDATA[<c>]]>&gt;</ex:a>",
     "ex:a = \"<AB<c>>\"\n"},
    {"multi-line text", "", "<ex:a>one\ntwo\r\nthree</ex:a>", "ex:a = \"one\\ntwo\\nthree\"\n"},
    {"non-ASCII text", "", "<ex:a>\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAC</ex:a>",
     "ex:a = \"\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAC\"\n"},
    {"URI", "", R"(<ex:link rdf:resource="http://example.com/a?b=1&amp;c"/>)",
     "ex:link {URI} = \"http://example.com/a?b=1&c\"\n"},
    {"rdf:ID and rdf:datatype carry no XMP data", "",
     R"(<ex:n rdf:ID="s1" rdf:datatype="http://www.w3.org/2001/XMLSchema#int">7</ex:n>)",
     "ex:n = \"7\"\n"},

    // Structs
    {"parseType Resource", "",
     R"(<ex:s rdf:parseType="Resource"><ex:a>1</ex:a><ex:b>2</ex:b></ex:s>)",
     "ex:s {Struct}\n  ex:a = \"1\"\n  ex:b = \"2\"\n"},
    {"nested rdf:Description", "",
     R"(<ex:s><rdf:Description ex:a="1"><ex:b>2</ex:b></rdf:Description></ex:s>)",
     "ex:s {Struct}\n  ex:a = \"1\"\n  ex:b = \"2\"\n"},
    {"empty element with field attributes", "", R"(<ex:s ex:a="1" ex:b=""/>)",
     "ex:s {Struct}\n  ex:a = \"1\"\n  ex:b = \"\"\n"},
    {"empty struct", "", R"(<ex:s rdf:parseType="Resource"/><ex:t><rdf:Description/></ex:t>)",
     "ex:s {Struct}\nex:t {Struct}\n"},
    {"struct in struct", "",
     R"(<ex:s rdf:parseType="Resource"><ex:in rdf:parseType="Resource"><ex:a>1</ex:a></ex:in></ex:s>)",
     "ex:s {Struct}\n  ex:in {Struct}\n    ex:a = \"1\"\n"},
    {"typed node", "", R"(<ex:s><ex:Kind ex:a="1"/></ex:s>)",
     "ex:s {HasQual HasType Struct}\n  ?rdf:type {URI IsQual} = "
     "\"http://example.com/forms/Kind\"\n  ex:a = \"1\"\n"},

    // Arrays
    {"Bag", "", "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject>",
     "dc:subject {Array}\n  [] = \"a\"\n  [] = \"b\"\n"},
    {"Seq", "", "<dc:creator><rdf:Seq><rdf:li>x</rdf:li></rdf:Seq></dc:creator>",
     "dc:creator {Array Ordered}\n  [] = \"x\"\n"},
    {"Alt without languages", "", "<ex:alt><rdf:Alt><rdf:li>x</rdf:li></rdf:Alt></ex:alt>",
     "ex:alt {Array Ordered Alt}\n  [] = \"x\"\n"},
    {"language alternative", "",
     R"(<dc:title><rdf:Alt><rdf:li xml:lang="x-default">Hi</rdf:li><rdf:li xml:lang="fr">Salut</rdf:li></rdf:Alt></dc:title>)",
     "dc:title {Array Ordered Alt AltText}\n"
     "  [] {HasQual HasLang} = \"Hi\"\n    ?xml:lang {IsQual} = \"x-default\"\n"
     "  [] {HasQual HasLang} = \"Salut\"\n    ?xml:lang {IsQual} = \"fr\"\n"},
    {"empty arrays", "", "<ex:a><rdf:Bag/></ex:a><ex:b><rdf:Seq>\n </rdf:Seq></ex:b>",
     "ex:a {Array}\nex:b {Array Ordered}\n"},
    {"items of every form", "",
     R"(<ex:items><rdf:Seq>
          <rdf:li rdf:parseType="Resource"><ex:f>1</ex:f></rdf:li>
          <rdf:li><rdf:Bag><rdf:li>in</rdf:li></rdf:Bag></rdf:li>
          <rdf:li rdf:resource="urn:x"/>
          <rdf:li ex:f="2"/>
          <rdf:li/>
        </rdf:Seq></ex:items>)",
     "ex:items {Array Ordered}\n"
     "  [] {Struct}\n    ex:f = \"1\"\n"
     "  [] {Array}\n    [] = \"in\"\n"
     "  [] {URI} = \"urn:x\"\n"
     "  [] {Struct}\n    ex:f = \"2\"\n"
     "  [] = \"\"\n"},

    // Qualifiers
    {"xml:lang on a simple value", "", R"(<ex:a xml:lang="de">Hallo</ex:a>)",
     "ex:a {HasQual HasLang} = \"Hallo\"\n  ?xml:lang {IsQual} = \"de\"\n"},
    {"xml:lang on a node element reaches its attributes", "",
     R"(<ex:s><rdf:Description xml:lang="en" ex:a="x"/></ex:s>)",
     "ex:s {Struct}\n  ex:a {HasQual HasLang} = \"x\"\n    ?xml:lang {IsQual} = \"en\"\n"},
    {"rdf:value in parseType Resource", "",
     R"(<ex:a rdf:parseType="Resource"><rdf:value>v</rdf:value><ex:q>1</ex:q></ex:a>)",
     "ex:a {HasQual} = \"v\"\n  ?ex:q {IsQual} = \"1\"\n"},
    {"rdf:value in rdf:Description, xml:lang first", "",
     R"(<ex:a><rdf:Description ex:q="1"><rdf:value xml:lang="en">v</rdf:value></rdf:Description></ex:a>)",
     "ex:a {HasQual HasLang} = \"v\"\n  ?xml:lang {IsQual} = \"en\"\n  ?ex:q {IsQual} = \"1\"\n"},
    {"rdf:value attribute", "", R"(<ex:a rdf:value="v" ex:q="1"/>)",
     "ex:a {HasQual} = \"v\"\n  ?ex:q {IsQual} = \"1\"\n"},
    {"qualified URI", "", R"(<ex:a rdf:resource="urn:r" ex:q="1"/>)",
     "ex:a {URI HasQual} = \"urn:r\"\n  ?ex:q {IsQual} = \"1\"\n"},
    {"qualified array", "",
     R"(<ex:a rdf:parseType="Resource"><rdf:value><rdf:Bag><rdf:li>i</rdf:li></rdf:Bag></rdf:value><ex:q>1</ex:q></ex:a>)",
     "ex:a {HasQual Array}\n  ?ex:q {IsQual} = \"1\"\n  [] = \"i\"\n"},
    {"qualified struct", "",
     R"(<ex:a rdf:parseType="Resource"><rdf:value rdf:parseType="Resource"><ex:f>1</ex:f></rdf:value><ex:q>2</ex:q></ex:a>)",
     "ex:a {HasQual Struct}\n  ?ex:q {IsQual} = \"2\"\n  ex:f = \"1\"\n"},
    {"qualified array item", "",
     R"(<ex:a><rdf:Bag><rdf:li rdf:parseType="Resource"><rdf:value>i</rdf:value><ex:q>1</ex:q></rdf:li></rdf:Bag></ex:a>)",
     "ex:a {Array}\n  [] {HasQual} = \"i\"\n    ?ex:q {IsQual} = \"1\"\n"},
};

class RdfParserForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(RdfParserForms, ReadsForm) {
    const FormCase& form = GetParam();
    // Dump returns a std::string, so this compares text and not pointers. A refused form throws
    // out of Dump and fails this row alone.
    EXPECT_EQ(form.dump, Dump(InDescription(form.body, form.attributes)));
}

INSTANTIATE_TEST_SUITE_P(RdfParser, RdfParserForms, ::testing::ValuesIn(kFormCases),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "xml:lang on a simple value" becomes xml_lang_on_a_simple_value.
                             std::string name;
                             for (const char* c = info.param.note; *c != '\0'; ++c) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values other than EOF, which a plain char can hold.
                                 name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c
                                                                                             : '_');
                             }
                             return name;
                         });

TEST(RdfParser, ReadsFullPacketAndSeveralDescriptionsOfOneSubject) {
    // The first line is an ordinary literal because a raw string would keep the \x escapes of the
    // byte order mark as text.
    const std::string packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="some writer">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="uuid:1" xmlns:dc="http://purl.org/dc/elements/1.1/">
   <dc:format>video/mp4</dc:format>
  </rdf:Description>
  <rdf:Description rdf:about="" xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"
    xmpMM:InstanceID="xmp.iid:2"/>
  <rdf:Description rdf:about="uuid:1" xmlns:xmpDM="http://ns.adobe.com/xmp/1.0/DynamicMedia/">
   <xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType="Resource">
     <xmpDM:trackName>Chapters</xmpDM:trackName>
   </rdf:li></rdf:Bag></xmpDM:Tracks>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";
    // The description with an empty rdf:about is accepted between the two for uuid:1, and all
    // three feed one tree in document order. The wrapper's x:xmptk leaves no trace in it.
    EXPECT_EQ("dc:format = \"video/mp4\"\n"
              "xmpMM:InstanceID = \"xmp.iid:2\"\n"
              "xmpDM:Tracks {Array}\n  [] {Struct}\n    xmpDM:trackName = \"Chapters\"\n",
              Dump(packet));
}

TEST(RdfParser, ReadsDocumentsWithoutProperties) {
    // The first two have no root element, yet count as empty input and not as malformed XML. The
    // next two have a wrapper without rdf:RDF, under either accepted wrapper name.
    const char* const documents[] = {
        "",
        " \n\t",
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"/>)",
        R"(<x:xapmeta xmlns:x="adobe:ns:meta/"> </x:xapmeta>)",
        R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"/>)",
        R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
             <rdf:Description rdf:about=""/></rdf:RDF>)",
    };
    for (const std::string document : documents) {
        SCOPED_TRACE(document);
        EXPECT_EQ("", Dump(document));
    }
}

TEST(RdfParser, RegistersUnknownNamespacesUnderTheirOwnPrefix) {
    // Three ways to meet an unknown namespace: with a free prefix, with dc redeclared for another
    // URI on the element itself, and as a default namespace without a prefix.
    const std::string xml = InDescription(
        R"(<fresh:a xmlns:fresh="http://example.com/parse/fresh/">1</fresh:a>
           <dc:b xmlns:dc="http://example.com/parse/not-dublin-core/">2</dc:b>
           <c xmlns="http://example.com/parse/default/">3</c>)");
    // The true argument adds the namespace URI to each line, which ties a renamed prefix to its
    // namespace.
    const std::string dump = DumpXmpTree(*ParseRdf(xml.data(), xml.size()), true);

    std::string fresh, taken, unnamed;
    ASSERT_TRUE(detail::PrefixForURI("http://example.com/parse/fresh/", &fresh));
    ASSERT_TRUE(detail::PrefixForURI("http://example.com/parse/not-dublin-core/", &taken));
    ASSERT_TRUE(detail::PrefixForURI("http://example.com/parse/default/", &unnamed));
    EXPECT_EQ("fresh", fresh);
    EXPECT_EQ("dc_1_", taken) << "dc belongs to Dublin Core, so the newcomer is renamed";
    // The registry makes up a prefix here, so the test asks only that there is one and uses it in
    // the expected dump below.
    EXPECT_FALSE(unnamed.empty());
    EXPECT_EQ(fresh + ":a = \"1\" <http://example.com/parse/fresh/>\n" + taken +
                  ":b = \"2\" <http://example.com/parse/not-dublin-core/>\n" + unnamed +
                  ":c = \"3\" <http://example.com/parse/default/>\n",
              dump);
    std::string uri;
    // The reverse lookup shows that the newcomer did not take dc away from its owner.
    ASSERT_TRUE(detail::URIForPrefix("dc", &uri));
    EXPECT_EQ(kXMP_NS_DC, uri);
}

TEST(RdfParser, ReadsUtf16Documents) {
    // Every character of the document is below U+0100, so widening byte by byte gives its
    // UTF-16 form; the X becomes U+00E9.
    const std::string ascii = InDescription("<ex:a>X</ex:a>");
    std::string utf16 = "\xFF\xFE"; // little-endian byte order mark
    for (const char c : ascii) {
        // The low byte comes first, to match the byte order mark, and the high byte is zero
        // throughout. X stands nowhere in the markup, so only the value changes, and the dump
        // shows U+00E9 as the UTF-8 bytes C3 A9.
        utf16.push_back(c == 'X' ? '\xE9' : c);
        utf16.push_back('\0');
    }
    EXPECT_EQ("ex:a = \"\xC3\xA9\"\n", Dump(utf16));
}

} // namespace
} // namespace orvtemporalxmp

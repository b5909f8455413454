// Input the RDF/XML reader refuses, with the error number and the message a host can show.
#include "xmp/rdf_parser.h"

#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

using detail::ParseRdf;
using detail::RdfParseLimits;

// The start of a one-line document: a body placed after it begins at column 173.
const std::string kHead =
    R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" )"
    R"(xmlns:er="http://example.com/errors/" )"
    R"(xmlns:es="http://example.com/errors2/"><rdf:Description rdf:about="">)";
// Closes the rdf:Description and the rdf:RDF that kHead opens. The first end tag has 18
// characters, so after an empty body the text behind that tag starts at column 191, and the text
// behind the whole tail at 201. Both strings must stay above the table of cases, which is built
// from them at startup in the order of definition.
const std::string kTail = "</rdf:Description></rdf:RDF>";

// Runs the parse and answers "<number>: <message>", or "parsed" when it did not throw.
std::string Outcome(const std::string& document, const RdfParseLimits& limits = {},
                    std::size_t chunkBytes = 0) {
    // Only XMP_Error is turned into text; another exception leaves the function and fails the test
    // that called it.
    try {
        // The length goes along with the pointer, so a document with a zero byte in it reaches the
        // reader whole. The tree is dropped, since only the outcome matters here.
        ParseRdf(document.data(), document.size(), limits, chunkBytes);
    } catch (const XMP_Error& error) {
        return std::to_string(error.GetID()) + ": " + error.GetErrMsg();
    }
    return "parsed";
}

struct ErrorCase {
    // Also becomes the test's name, with everything but letters and digits turned into
    // underscores, so two notes must differ in more than punctuation.
    const char* note;
    // A std::string because a case may hold a zero byte. That case passes its length, 6 + 1 + 7 =
    // 14, as the constructor would otherwise stop at the zero.
    std::string document;
    // Compared whole, so a change to the wording, the name shown or the position makes the case
    // fail.
    std::string outcome;
};

class RdfParserErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RdfParserErrors, RefusesWithNumberAndMessage) {
    EXPECT_EQ(GetParam().outcome, Outcome(GetParam().document));
}

// Puts the text inside the single rdf:Description, so something n characters into it stands at
// column 173 + n. An er:a element holding one character takes 6 + 1 + 7 = 14 characters, so a
// duplicate right after it is reported at column 187.
std::string Body(const std::string& body) {
    return kHead + body + kTail;
}

// Enough distinct fields that duplicates are looked up in a set rather than by a scan.
std::string WideFields(int count) {
    // The fields run from er:f0 to er:f(count - 1). Twenty of them take 10 * 8 + 10 * 9 = 170
    // characters, as the names from f10 on have one more digit. With the 31 characters that open
    // the struct, the repeated er:f3 starts at 173 + 31 + 170 = 374.
    std::string fields;
    for (int i = 0; i < count; ++i) {
        fields += "<er:f" + std::to_string(i) + "/>";
    }
    return fields;
}

// In this table 201 goes with malformed XML and DOCTYPE, 202 with RDF syntax, and 203 with
// document structure and what the data model cannot hold. Columns count from 1. The reader's
// refusals of an element point at the start of its tag, while expat can point inside one: for the
// mismatched end tag, 173 + 6 + 2 = 181 is where the name begins. A DOCTYPE with an internal
// subset is refused at its opening square bracket, column 13, before an entity inside it is
// declared.
const ErrorCase kErrorCases[] = {
    // Malformed XML: expat's message at expat's position
    {"unclosed", kHead + "<er:a>", "201: Malformed XML: no element found (line 1, column 179)"},
    {"mismatched tag", Body("<er:a></er:b>"),
     "201: Malformed XML: mismatched tag (line 1, column 181)"},
    {"undefined entity", Body("<er:a>&nbsp;</er:a>"),
     "201: Malformed XML: undefined entity (line 1, column 179)"},
    {"unbound prefix", Body("<ez:a/>"), "201: Malformed XML: unbound prefix (line 1, column 173)"},
    {"invalid UTF-8", Body("<er:a>\xC3\x28</er:a>"),
     "201: Malformed XML: not well-formed (invalid token) (line 1, column 179)"},
    {"NUL byte", Body(std::string("<er:a>\0</er:a>", 14)),
     "201: Malformed XML: not well-formed (invalid token) (line 1, column 179)"},
    {"duplicate attribute", Body(R"(<er:a er:f="1" er:f="2"/>)"),
     "201: Malformed XML: duplicate attribute (line 1, column 188)"},
    {"junk after the root", Body("") + "<x/>",
     "201: Malformed XML: junk after document element (line 1, column 201)"},
    {"text only", "hello", "201: Malformed XML: syntax error (line 1, column 1)"},

    // Declarations that would let a document expand or fetch entities
    {"DOCTYPE", "<!DOCTYPE rdf:RDF>" + Body(""),
     "201: DOCTYPE declarations are not allowed in XMP (line 1, column 18)"},
    {"internal entity",
     R"(<!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)" +
         Body("<er:a>&b;</er:a>"),
     "201: DOCTYPE declarations are not allowed in XMP (line 1, column 13)"},
    {"external entity",
     R"(<!DOCTYPE r [<!ENTITY e SYSTEM "file:///etc/passwd">]>)" + Body("<er:a>&e;</er:a>"),
     "201: DOCTYPE declarations are not allowed in XMP (line 1, column 13)"},

    // Document structure
    {"wrong root", R"(<er:a xmlns:er="http://example.com/errors/"/>)",
     "203: The root element must be x:xmpmeta or rdf:RDF: er:a (line 1, column 1)"},
    {"other element in x:xmpmeta", R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><x:other/></x:xmpmeta>)",
     "203: Only rdf:RDF may appear inside x:xmpmeta: x:other (line 1, column 37)"},
    {"second rdf:RDF",
     R"(<x:xmpmeta xmlns:x="adobe:ns:meta/" xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:RDF/><rdf:RDF/></x:xmpmeta>)",
     "203: More than one rdf:RDF element (line 1, column 103)"},
    {"typed node at the top", kHead + "</rdf:Description><er:Thing/></rdf:RDF>",
     "202: Only rdf:Description elements may appear inside rdf:RDF: er:Thing (line 1, column 191)"},
    {"two subjects",
     kHead +
         R"(</rdf:Description><rdf:Description rdf:about="a"/><rdf:Description rdf:about="b"/></rdf:RDF>)",
     "203: The rdf:Description elements describe different resources (rdf:about differs) "
     "(line 1, column 223)"},
    {"rdf:about with rdf:nodeID",
     kHead + R"(</rdf:Description><rdf:Description rdf:about="" rdf:nodeID="n1"/></rdf:RDF>)",
     "202: A node element takes only one of rdf:about, rdf:ID and rdf:nodeID: rdf:nodeID "
     "(line 1, column 191)"},
    {"inner node with rdf:ID and rdf:nodeID",
     Body(R"(<er:a><rdf:Description rdf:ID="i1" rdf:nodeID="n1"/></er:a>)"),
     "202: A node element takes only one of rdf:about, rdf:ID and rdf:nodeID: rdf:nodeID "
     "(line 1, column 179)"},
    {"text in rdf:RDF", kHead + "</rdf:Description>text</rdf:RDF>",
     "202: Text is not allowed here (line 1, column 191)"},

    // Names
    {"element in no namespace", Body("<a>1</a>"),
     "202: Name is not in a namespace: a (line 1, column 173)"},
    {"attribute in no namespace", Body(R"(<er:a f="1"/>)"),
     "202: Name is not in a namespace: f (line 1, column 173)"},
    {"RDF syntax name as a property", Body("<rdf:li>1</rdf:li>"),
     "202: RDF element is not allowed here: rdf:li (line 1, column 173)"},
    {"rdf:value at the top", Body("<rdf:value>1</rdf:value>"),
     "202: RDF element is not allowed here: rdf:value (line 1, column 173)"},
    {"xml name as a property", Body("<xml:space>x</xml:space>"),
     "202: Names of the xml namespace cannot be properties: xml:space (line 1, column 173)"},
    {"unknown RDF attribute", Body(R"(<er:a rdf:bagID="b">1</er:a>)"),
     "202: RDF attribute is not allowed here: rdf:bagID (line 1, column 173)"},

    // Property elements
    {"rdf:nodeID", Body(R"(<er:a rdf:nodeID="n1"/>)"),
     "202: rdf:nodeID is not supported: XMP properties form a tree (line 1, column 173)"},
    {"parseType Literal", Body(R"(<er:a rdf:parseType="Literal"><b/></er:a>)"),
     "202: Only rdf:parseType=\"Resource\" is supported: Literal (line 1, column 173)"},
    {"parseType Collection", Body(R"(<er:a rdf:parseType="Collection"/>)"),
     "202: Only rdf:parseType=\"Resource\" is supported: Collection (line 1, column 173)"},
    {"parseType with property attributes", Body(R"(<er:a rdf:parseType="Resource" er:f="1"/>)"),
     "202: An element with rdf:parseType=\"Resource\" cannot carry property attributes: er:a "
     "(line 1, column 173)"},
    {"rdf:resource and rdf:value", Body(R"(<er:a rdf:resource="r" rdf:value="v"/>)"),
     "202: rdf:resource and rdf:value cannot both be given for one property: er:a (line 1, "
     "column 173)"},
    {"rdf:resource with text", Body(R"(<er:a rdf:resource="r">text</er:a>)"),
     "202: A property element with rdf:resource, rdf:value or property attributes must be "
     "empty (line 1, column 196)"},
    {"field attributes with an element", Body(R"(<er:a er:f="1"><rdf:Bag/></er:a>)"),
     "202: A property element with rdf:resource, rdf:value or property attributes must be "
     "empty: rdf:Bag (line 1, column 188)"},
    {"text then element", Body("<er:a>text<rdf:Bag/></er:a>"),
     "202: Text and elements are mixed in a property element: rdf:Bag (line 1, column 183)"},
    {"element then text", Body("<er:a><rdf:Bag/>text</er:a>"),
     "202: Text and elements are mixed in a property element (line 1, column 189)"},
    {"two node elements", Body("<er:a><rdf:Bag/><rdf:Seq/></er:a>"),
     "202: A property element can hold only one node element: rdf:Seq (line 1, column 189)"},
    {"array item not rdf:li", Body("<er:a><rdf:Bag><er:b/></rdf:Bag></er:a>"),
     "202: Array items must be rdf:li elements: er:b (line 1, column 188)"},
    {"numbered array item", Body("<er:a><rdf:Seq><rdf:_1>x</rdf:_1></rdf:Seq></er:a>"),
     "202: Array items must be rdf:li elements: rdf:_1 (line 1, column 188)"},
    {"attributes on an array", Body(R"(<er:a><rdf:Bag er:f="1"/></er:a>)"),
     "202: rdf:Bag, rdf:Seq and rdf:Alt take no attributes: er:f (line 1, column 179)"},
    {"text in an array", Body("<er:a><rdf:Bag>x</rdf:Bag></er:a>"),
     "202: Text is not allowed here (line 1, column 188)"},
    {"text in a struct", Body(R"(<er:a rdf:parseType="Resource">x</er:a>)"),
     "202: Text is not allowed here (line 1, column 204)"},
    {"RDF element as a node", Body("<er:a><rdf:li/></er:a>"),
     "202: RDF element is not allowed here: rdf:li (line 1, column 179)"},

    // What the XMP data model cannot hold
    {"duplicate property", Body("<er:a>1</er:a><er:a>2</er:a>"),
     "203: Duplicate property or struct field: er:a (line 1, column 187)"},
    {"duplicate across descriptions",
     kHead + R"(<er:a>1</er:a></rdf:Description><rdf:Description er:a="2"/></rdf:RDF>)",
     "203: Duplicate property or struct field: er:a (line 1, column 205)"},
    {"duplicate of an attribute",
     R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:er="http://example.com/errors/"><rdf:Description er:a="1"><er:a>2</er:a></rdf:Description></rdf:RDF>)",
     "203: Duplicate property or struct field: er:a (line 1, column 130)"},
    {"duplicate under another prefix of the namespace",
     Body(R"(<er:a>1</er:a><e2:a xmlns:e2="http://example.com/errors/">2</e2:a>)"),
     "203: Duplicate property or struct field: e2:a (line 1, column 187)"},
    {"duplicate field under another prefix",
     Body(R"(<er:s rdf:parseType="Resource"><er:f/><e2:f xmlns:e2="http://example.com/errors/"/>)"
          "</er:s>"),
     "203: Duplicate property or struct field: e2:f (line 1, column 211)"},
    {"duplicate field", Body(R"(<er:s rdf:parseType="Resource"><er:f/><er:f/></er:s>)"),
     "203: Duplicate property or struct field: er:f (line 1, column 211)"},
    {"duplicate field in a wide struct",
     Body(R"(<er:s rdf:parseType="Resource">)" + WideFields(20) + "<er:f3/></er:s>"),
     "203: Duplicate property or struct field: er:f3 (line 1, column 374)"},
    {"duplicate xml:lang qualifier",
     Body(
         R"(<er:a xml:lang="en" rdf:parseType="Resource"><rdf:value xml:lang="de">v</rdf:value></er:a>)"),
     "203: Duplicate qualifier: xml:lang (line 1, column 256)"},
    {"two rdf:value", Body(R"(<er:a rdf:parseType="Resource"><rdf:value/><rdf:value/></er:a>)"),
     "203: Duplicate property or struct field: rdf:value (line 1, column 216)"},
};

// The last argument names each test from its note. gtest takes only letters, digits and
// underscores there and refuses duplicates, so "NUL byte" becomes NUL_byte.
INSTANTIATE_TEST_SUITE_P(RdfParser, RdfParserErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             std::string name;
                             for (const char* c = info.param.note; *c != '\0'; ++c) {
                                 // The cast matters where char is signed: isalnum is undefined for
                                 // negative values other than EOF.
                                 name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c
                                                                                             : '_');
                             }
                             return name;
                         });

// Each struct costs exactly one element level, as rdf:parseType="Resource" lets the fields stand
// directly in the property, with no node element between.
std::string Nested(std::size_t structs) {
    std::string open, close;
    for (std::size_t i = 0; i < structs; ++i) {
        // This tag has 31 characters, so struct number k, counted from 1, starts at column 173 +
        // 31 * (k - 1).
        open += R"(<er:s rdf:parseType="Resource">)";
        close += "</er:s>";
    }
    return Body(open + close);
}

TEST(RdfParser, RefusesNestingDeeperThanTheLimit) {
    // rdf:RDF and rdf:Description take two levels, each struct one more.
    RdfParseLimits limits;
    limits.maxDepth = 10;
    // 8 + 2 = 10 levels is exactly the limit, which is still allowed.
    EXPECT_EQ("parsed", Outcome(Nested(8), limits));
    // The ninth struct would be level eleven. Eight tags of 31 characters stand before it, so it
    // starts at column 173 + 248 = 421.
    EXPECT_EQ("201: Elements are nested deeper than the limit of 10 levels (line 1, column 421)",
              Outcome(Nested(9), limits));

    // Far beyond the built-in limit: refused without exhausting the stack.
    const std::string deep = Outcome(Nested(100000));
    // Only the start of the message is compared, which leaves the position open. A find without a
    // match gives npos rather than 0, and the outcome is then printed.
    EXPECT_EQ(0u, deep.find("201: Elements are nested deeper than the limit of 771 levels"))
        << deep;

    // One element can make one level of the tree, so the tree has a bound of its own.
    EXPECT_EQ("parsed", Outcome(Nested(detail::kMaxTreeDepth)));
    // 257 structs make 259 element levels, well under 771, so it is the bound on the tree that
    // refuses here. Its message carries no position.
    EXPECT_EQ("203: The properties are nested deeper than the limit of 256 levels",
              Outcome(Nested(detail::kMaxTreeDepth + 1)));
}

TEST(RdfParser, RefusesInputLargerThanTheLimit) {
    const std::string document = Body("<er:a>1</er:a>");
    RdfParseLimits limits;
    // The limit is inclusive: a document of exactly this size is read, and a limit one byte lower
    // refuses it.
    limits.maxInputBytes = document.size();
    EXPECT_EQ("parsed", Outcome(document, limits));
    limits.maxInputBytes = document.size() - 1;
    const std::string refused = "201: The XMP input is larger than the limit of " +
                                std::to_string(document.size() - 1) + " bytes";
    EXPECT_EQ(refused, Outcome(document, limits));
    // Fed in pieces, the piece that crosses the limit is refused.
    EXPECT_EQ(refused, Outcome(document, limits, 7));
}

TEST(RdfParser, RepeatsItsFailureAndRefusesUseAfterFinish) {
    detail::RdfParser parser;
    const std::string bad = R"(<x:xmpmeta xmlns:x="adobe:ns:meta/">)";
    // An element left open is no error yet, since more input could close it. This Feed has to
    // pass, and the failure comes from Finish.
    parser.Feed(bad.data(), bad.size());
    // The inner catch checks the number and throws the error on, as EXPECT_THROW looks only at the
    // type.
    EXPECT_THROW(
        {
            try {
                parser.Finish();
            } catch (const XMP_Error& error) {
                EXPECT_EQ(kXMPErr_BadXML, error.GetID());
                throw;
            }
        },
        XMP_Error);
    // After a failure the parser stays failed, so even one more byte is refused.
    EXPECT_THROW(parser.Feed("x", 1), XMP_Error);

    detail::RdfParser finished;
    // Finishing without input must not throw: nothing here catches it, so an exception would fail
    // the test.
    finished.Finish();
    try {
        finished.Feed("x", 1);
        // Reached only when Feed returns; without it the test would pass although the catch never
        // ran.
        ADD_FAILURE() << "Feed after Finish did not throw";
    } catch (const XMP_Error& error) {
        // Tells misuse of the parser from bad input, which gave kXMPErr_BadXML above.
        EXPECT_EQ(kXMPErr_BadObject, error.GetID());
        EXPECT_STREQ("The XMP reader was already finished", error.GetErrMsg());
    }
}

} // namespace
} // namespace orvtemporalxmp

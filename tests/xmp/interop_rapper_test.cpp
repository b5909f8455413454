// An RDF parser that nobody here wrote (rapper, of the Raptor library) reads what the XMP
// layer writes, and its triples must be the ones the tree stands for.
//
// Both sides are brought to one form: a sorted list of statements, each naming its subject by
// the path of predicates that leads to it from the document, so blank node labels do not
// matter (every blank node of an XMP packet is reached by exactly one statement).
#include "support/external_tool.h"
#include "support/xmp_tree_generator.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using detail::XmpNode;
using detail::XmpNodePtr;

const std::string kBase = "http://example.com/document";
const std::string kRdf = kXMP_NS_RDF;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// rapper normalises property attribute values as XML does for tokens: it trims them and folds
// every run of spaces, tabs, line feeds and carriage returns into one space, even where the
// XML wrote character references (XML keeps those as they are). In the compact form, where
// values may sit in attributes, literals are compared in that folded form.

std::string Folded(const std::string& value) {
    std::string folded;
    bool space = false;
    for (const char c : value) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !folded.empty();
            continue;
        }
        if (space) {
            folded.push_back(' ');
            space = false;
        }
        folded.push_back(c);
    }
    return folded;
}

std::string Literal(const std::string& value, const std::string& lang, bool fold) {
    std::string text = "\"" + (fold ? Folded(value) : value) + "\"";
    if (!lang.empty()) {
        text += "@" + Lower(lang); // language tags compare without case
    }
    return text;
}

std::string LocalOf(const XmpNode& node) {
    return node.name.str().substr(node.name.str().find(':') + 1);
}

const XmpNode* LangOf(const XmpNode& node) {
    for (const XmpNodePtr& qualifier : node.qualifiers) {
        if (qualifier->name == "xml:lang") {
            return qualifier.get();
        }
    }
    return nullptr;
}

// The statements RDF gives to the tree: the RDF/XML mapping of XMP, with xml:lang inherited by
// every literal below the element that carries it, as RDF/XML defines. rapper gives no
// inherited language to property attributes, so fields that the compact form writes as
// attributes (simple, unqualified, not URIs, in a struct without xml:lang) are expected
// without one.
class ExpectedStatements {
public:
    explicit ExpectedStatements(bool compact) : m_compact(compact) {}

    std::vector<std::string> lines;

    void Property(const std::string& subject, const std::string& predicate, const XmpNode& node,
                  const std::string& inheritedLang) {
        const XmpNode* lang = LangOf(node);
        const std::string nodeLang = lang != nullptr ? lang->value.str() : inheritedLang;
        bool general = false;
        for (const XmpNodePtr& qualifier : node.qualifiers) {
            general = general || qualifier->name != "xml:lang";
        }
        if (!general) {
            Value(subject, predicate, node, nodeLang, lang != nullptr);
            return;
        }
        // Value form: a blank node with rdf:value and one statement per qualifier.
        const std::string blank = subject + "/" + predicate;
        lines.push_back(subject + " " + predicate + " " + blank);
        Value(blank, kRdf + "value", node, nodeLang, false);
        for (const XmpNodePtr& qualifier : node.qualifiers) {
            if (qualifier->name != "xml:lang") {
                Property(blank, qualifier->nsURI().str() + LocalOf(*qualifier), *qualifier,
                         nodeLang);
            }
        }
    }

private:
    // `ownLang`: the element that holds the value carries xml:lang itself.
    void Value(const std::string& subject, const std::string& predicate, const XmpNode& node,
               const std::string& lang, bool ownLang) {
        if ((node.options & kXMP_PropValueIsArray) != 0) {
            const std::string blank = subject + "/" + predicate;
            lines.push_back(subject + " " + predicate + " " + blank);
            const char* type = (node.options & kXMP_PropArrayIsAlternate) != 0 ? "Alt"
                               : (node.options & kXMP_PropArrayIsOrdered) != 0 ? "Seq"
                                                                               : "Bag";
            lines.push_back(blank + " " + kRdf + "type <" + kRdf + type + ">");
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                Property(blank, kRdf + "_" + std::to_string(i + 1), *node.children[i], lang);
            }
        } else if ((node.options & kXMP_PropValueIsStruct) != 0) {
            const std::string blank = subject + "/" + predicate;
            lines.push_back(subject + " " + predicate + " " + blank);
            for (const XmpNodePtr& field : node.children) {
                const bool attribute =
                    m_compact && !ownLang && field->qualifiers.empty() &&
                    (field->options &
                     (kXMP_PropValueIsStruct | kXMP_PropValueIsArray | kXMP_PropValueIsURI)) == 0;
                Property(blank, field->nsURI().str() + LocalOf(*field), *field,
                         attribute ? "" : lang);
            }
        } else if ((node.options & kXMP_PropValueIsURI) != 0) {
            lines.push_back(subject + " " + predicate + " <" + node.value.str() + ">");
        } else {
            lines.push_back(subject + " " + predicate + " " +
                            Literal(node.value.str(), lang, m_compact));
        }
    }

    bool m_compact;
};

void AppendUtf8(std::string& out, unsigned long codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// One term of an N-Triples line, starting at `pos`; escapes decoded.
struct Term {
    enum Kind { Iri, Blank, Literal } kind;
    std::string text; // IRI, blank label or literal value
    std::string lang;
};

bool ReadTerm(const std::string& line, std::size_t& pos, Term* term) {
    while (pos < line.size() && line[pos] == ' ') {
        ++pos;
    }
    if (pos >= line.size()) {
        return false;
    }
    auto readEscaped = [&](char close) {
        std::string text;
        for (++pos; pos < line.size() && line[pos] != close; ++pos) {
            if (line[pos] != '\\') {
                text.push_back(line[pos]);
                continue;
            }
            const char escape = line[++pos];
            switch (escape) {
            case 't':
                text.push_back('\t');
                break;
            case 'n':
                text.push_back('\n');
                break;
            case 'r':
                text.push_back('\r');
                break;
            case 'b':
                text.push_back('\b');
                break;
            case 'f':
                text.push_back('\f');
                break;
            case 'u':
            case 'U': {
                const std::size_t digits = escape == 'u' ? 4 : 8;
                AppendUtf8(text, std::stoul(line.substr(pos + 1, digits), nullptr, 16));
                pos += digits;
                break;
            }
            default:
                text.push_back(escape);
            }
        }
        ++pos;
        return text;
    };
    if (line[pos] == '<') {
        *term = {Term::Iri, readEscaped('>'), ""};
    } else if (line.compare(pos, 2, "_:") == 0) {
        const std::size_t end = line.find(' ', pos);
        *term = {Term::Blank, line.substr(pos + 2, end - pos - 2), ""};
        pos = end;
    } else if (line[pos] == '"') {
        *term = {Term::Literal, readEscaped('"'), ""};
        if (pos < line.size() && line[pos] == '@') {
            const std::size_t end = line.find(' ', pos);
            term->lang = line.substr(pos + 1, end - pos - 1);
            pos = end;
        } else if (line.compare(pos, 2, "^^") == 0) {
            pos += 2;
            Term datatype;
            ReadTerm(line, pos, &datatype);
        }
    } else {
        return false;
    }
    return true;
}

// rapper's N-Triples in the same form as ExpectedStatements, starting from the document.
std::vector<std::string> StatementsOf(const std::string& ntriples, bool fold,
                                      std::string* problems) {
    struct Edge {
        std::string predicate;
        Term object;
    };
    std::map<std::string, std::vector<Edge>> bySubject; // "<iri>" or "_:label"
    std::size_t start = 0;
    while (start < ntriples.size()) {
        std::size_t end = ntriples.find('\n', start);
        end = end == std::string::npos ? ntriples.size() : end;
        const std::string line = ntriples.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        std::size_t pos = 0;
        Term subject, predicate, object;
        if (!ReadTerm(line, pos, &subject) || !ReadTerm(line, pos, &predicate) ||
            !ReadTerm(line, pos, &object)) {
            *problems += "unreadable line: " + line + "\n";
            continue;
        }
        const std::string key = subject.kind == Term::Blank ? "_:" + subject.text : subject.text;
        bySubject[key].push_back({predicate.text, object});
    }
    std::vector<std::string> lines;
    std::set<std::string> reached;
    std::vector<std::pair<std::string, std::string>> pending{{kBase, kBase}}; // key, path
    while (!pending.empty()) {
        const auto [key, path] = pending.back();
        pending.pop_back();
        reached.insert(key);
        for (const Edge& edge : bySubject[key]) {
            std::string object;
            if (edge.object.kind == Term::Blank) {
                object = path + "/" + edge.predicate;
                const std::string blank = "_:" + edge.object.text;
                if (reached.count(blank) != 0) {
                    *problems += "blank node reached twice: " + blank + "\n";
                    continue;
                }
                pending.push_back({blank, object});
            } else if (edge.object.kind == Term::Iri) {
                object = "<" + edge.object.text + ">";
            } else {
                object = Literal(edge.object.text, edge.object.lang, fold);
            }
            lines.push_back(path + " " + edge.predicate + " " + object);
        }
    }
    for (const auto& [key, edges] : bySubject) {
        if (reached.count(key) == 0) {
            *problems += "statements about " + key + " are not reached from the document\n";
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> ExpectedFor(const XmpNode& root, bool compact) {
    ExpectedStatements expected(compact);
    for (const XmpNodePtr& property : root.children) {
        expected.Property(kBase, property->nsURI().str() + LocalOf(*property), *property, "");
    }
    std::sort(expected.lines.begin(), expected.lines.end());
    return expected.lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

class Rapper : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::ToolAvailable("rapper")) {
            GTEST_SKIP() << "rapper (Debian package raptor2-utils) is not installed";
        }
    }

    // rapper's statements about the packet; rapper must report no error or warning.
    std::vector<std::string> Read(const std::string& packet, bool compact) {
        const std::string path = m_dir.Write("packet.xmp", packet);
        std::string output;
        // scanForRDF: the RDF sits inside x:xmpmeta, which is not RDF itself.
        const int status = test::RunCapturingOutput(
            "rapper -q -f scanForRDF -i rdfxml -o ntriples " + test::ShellQuoted(path) + " " +
                test::ShellQuoted(kBase) + " 2>&1",
            &output);
        EXPECT_EQ(0, status) << output;
        std::string problems;
        std::vector<std::string> lines = StatementsOf(output, compact, &problems);
        EXPECT_EQ("", problems) << output;
        return lines;
    }

    test::TempDir m_dir;
};

TEST_F(Rapper, FindsTheStatementsOfGeneratedTrees) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const XmpNodePtr tree = test::TreeGenerator(seed).Tree();
        SXMPMeta meta;
        detail::MetaAccess::Object(meta).root = tree;
        for (const XMP_OptionBits form : {XMP_OptionBits{0}, kXMP_UseCompactFormat}) {
            std::string packet;
            meta.SerializeToString(&packet, form);
            const bool compact = form == kXMP_UseCompactFormat;
            ASSERT_EQ(Joined(ExpectedFor(*tree, compact)), Joined(Read(packet, compact)))
                << "seed " << seed << ", form 0x" << std::hex << form << "\n"
                << packet;
        }
    }
}

TEST_F(Rapper, FindsTheMarkersOfATrack) {
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "Cues");
    for (const char* name : {"Intro", "Verse & chorus"}) {
        meta.AppendArrayItem(kXMP_NS_DM, "Tracks[1]/xmpDM:markers", kXMP_PropArrayIsOrdered,
                             nullptr, kXMP_PropValueIsStruct);
        meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[last()]", kXMP_NS_DM, "name",
                            name);
    }
    std::string packet;
    meta.SerializeToString(&packet, kXMP_UseCompactFormat);
    const std::string dm = kXMP_NS_DM;
    const std::string tracks = kBase + "/" + dm + "Tracks";
    const std::string track = tracks + "/" + kRdf + "_1";
    const std::string markers = track + "/" + dm + "markers";
    std::vector<std::string> expected = {
        kBase + " " + dm + "Tracks " + tracks,
        markers + " " + kRdf + "_1 " + markers + "/" + kRdf + "_1",
        markers + " " + kRdf + "_2 " + markers + "/" + kRdf + "_2",
        markers + " " + kRdf + "type <" + kRdf + "Seq>",
        markers + "/" + kRdf + "_1 " + dm + "name \"Intro\"",
        markers + "/" + kRdf + "_2 " + dm + "name \"Verse & chorus\"",
        track + " " + dm + "markers " + markers,
        track + " " + dm + "trackName \"Cues\"",
        tracks + " " + kRdf + "_1 " + track,
        tracks + " " + kRdf + "type <" + kRdf + "Bag>",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Joined(expected), Joined(Read(packet, true))) << packet;
}

} // namespace
} // namespace orvtemporalxmp

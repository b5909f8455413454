// A small expat reader for the XMP layer's tests: whether a text is well-formed XML and what
// its elements hold.
#ifndef ORVTEMPORALXMP_TESTS_XMP_XML_READER_H
#define ORVTEMPORALXMP_TESTS_XMP_XML_READER_H

#include <expat.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::test {

// Every element of a document in document order, with namespace-expanded names
// ("uri local", as expat reports them with a space separator).
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text; // character data directly inside the element
};

struct XmlDocument {
    bool wellFormed = false;
    std::string error;
    std::vector<XmlElement> elements;

    // The first element with this expanded name, or null.
    const XmlElement* Find(const std::string& name) const {
        for (const XmlElement& element : elements) {
            if (element.name == name) {
                return &element;
            }
        }
        return nullptr;
    }
};

inline XmlDocument ParseXml(const std::string& text) {
    struct State {
        XmlDocument document;
        std::vector<std::size_t> open;
    } state;
    XML_Parser parser = XML_ParserCreateNS("UTF-8", ' ');
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* s = static_cast<State*>(data);
            XmlElement element;
            element.name = name;
            for (int i = 0; attributes[i] != nullptr; i += 2) {
                element.attributes[attributes[i]] = attributes[i + 1];
            }
            s->open.push_back(s->document.elements.size());
            s->document.elements.push_back(std::move(element));
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
        auto* s = static_cast<State*>(data);
        if (!s->open.empty()) {
            s->document.elements[s->open.back()].text.append(chars,
                                                             static_cast<std::size_t>(length));
        }
    });
    const bool ok =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    state.document.wellFormed = ok;
    if (!ok) {
        state.document.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) +
                               " at line " + std::to_string(XML_GetCurrentLineNumber(parser));
    }
    XML_ParserFree(parser);
    return state.document;
}

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_XMP_XML_READER_H

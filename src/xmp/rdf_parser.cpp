#include "xmp/rdf_parser.h"

#include "xmp/rdf_parser_builder.h"
#include "xmp/rdf_parser_names.h"
#include "xmp/xml_text.h"

#include <orvtemporalxmp/xmp_types.h>

#include <climits>
#include <expat.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

// expat salts its hash tables from the system's random source, so that attribute and
// namespace names crafted to collide in a known table layout cannot make a packet slow to read.
// The salt changes nothing in what is read, only where names sit in expat's tables, so it is
// left to expat and never fixed.

// expat copies whatever XML_Parse is given into a buffer of its own before reading it, and
// after each piece that is not the last it counts lines and columns over the whole piece, to
// know where it stands: a sixth of what reading a packet costs. A piece it is told is the last
// is read without that count (a position is then worked out only for an error). So a document
// handed over whole goes to expat as one last piece, up to kWholeBytes, at the price of
// expat's copy of it for as long as the parse lasts, as large as the packet; one fed in pieces,
// or larger, goes in slices, for which expat keeps one small buffer, reused and warm in cache.
// Where the slices are cut changes nothing in what is read.
constexpr std::size_t kSliceBytes = std::size_t{64} << 10;
constexpr std::size_t kWholeBytes = std::size_t{64} << 20;
static_assert(kWholeBytes <= static_cast<std::size_t>(INT_MAX), "XML_Parse counts in an int");

constexpr const char* kErrCreate = "The XML parser could not be created";
constexpr const char* kErrDoctype = "DOCTYPE declarations are not allowed in XMP";
constexpr const char* kErrEntity = "Entity declarations are not allowed in XMP";
constexpr const char* kErrTooDeep = "Elements are nested deeper than the limit of ";
constexpr const char* kErrTreeTooDeep = "The properties are nested deeper than the limit of ";
constexpr const char* kErrTooLarge = "The XMP input is larger than the limit of ";
constexpr const char* kErrNoMemory = "Out of memory while reading XMP";
constexpr const char* kErrFinished = "The XMP reader was already finished";

struct ParserDeleter {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

} // namespace

struct RdfParser::State {
    explicit State(const RdfParseLimits& parseLimits) : limits(parseLimits) {}

    RdfParseLimits limits;
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser;
    RdfTreeBuilder builder;
    std::vector<XmlAttribute> attributes; // reused by every start tag
    std::optional<XMP_Error> error;
    std::size_t bytesFed = 0;
    bool sawContent = false;
    bool finished = false;
    // expat may hand one run of text over in several calls, split wherever the input was cut,
    // and may find a malformed byte further on in the same run before or after it has handed
    // over the part in front of it, again depending on the cut. So a fault in text is located
    // at its first character that is not whitespace, and reported only once the run has ended
    // (at the next tag): a malformed run then fails as malformed XML however it was cut.
    std::optional<XMP_Error> textFault;

    // Notes the first failure with the position expat is at and stops the parser. Handlers
    // never let an exception pass into expat, which is C and cannot unwind.
    void Fail(int id, std::string message) {
        if (error) {
            return;
        }
        error.emplace(id, LocatedHere(std::move(message)));
        XML_StopParser(parser.get(), XML_FALSE);
    }

    // Expat counts lines from 1 and columns from 0; both are given from 1, as editors do.
    static std::string Located(std::string message, XML_Size line, XML_Size column) {
        message.append(" (line ")
            .append(std::to_string(line))
            .append(", column ")
            .append(std::to_string(column + 1))
            .append(1, ')');
        return message;
    }

    std::string LocatedHere(std::string message) const {
        return Located(std::move(message), XML_GetCurrentLineNumber(parser.get()),
                       XML_GetCurrentColumnNumber(parser.get()));
    }

    template <typename Step> void Guarded(Step&& step) {
        if (error) {
            return; // expat may still report events queued before it stopped
        }
        try {
            step();
        } catch (const XMP_Error& failure) {
            Fail(failure.GetID(), failure.GetErrMsg());
        } catch (const std::bad_alloc&) {
            Fail(kXMPErr_Unknown, kErrNoMemory);
        } catch (const std::exception& failure) {
            Fail(kXMPErr_Unknown, failure.what());
        }
    }

    // Checks a piece of the document against the state and the size limit and counts it.
    void Admit(const char* bytes, std::size_t length) {
        if (error) {
            throw *error;
        }
        if (finished) {
            throw XMP_Error(kXMPErr_BadObject, kErrFinished);
        }
        if (length == 0) {
            return;
        }
        if (length > limits.maxInputBytes - bytesFed) {
            error.emplace(kXMPErr_BadXML,
                          kErrTooLarge + std::to_string(limits.maxInputBytes) + " bytes");
            throw *error;
        }
        bytesFed += length;
        sawContent = sawContent || !IsXmlWhitespace({bytes, length});
    }

    // Ends a run of text: a fault found in it becomes the failure.
    bool EndText() {
        if (textFault && !error) {
            error = std::move(textFault);
            XML_StopParser(parser.get(), XML_FALSE);
        }
        return !error;
    }

    static void OnStart(void* user, const XML_Char* name, const XML_Char** atts) {
        auto* state = static_cast<State*>(user);
        if (!state->EndText()) {
            return;
        }
        state->Guarded([&] {
            if (state->builder.Depth() >= state->limits.maxDepth) {
                state->Fail(kXMPErr_BadXML,
                            kErrTooDeep + std::to_string(state->limits.maxDepth) + " levels");
                return;
            }
            NameTable& names = state->builder.Names();
            state->attributes.clear();
            for (const XML_Char** pair = atts; *pair != nullptr; pair += 2) {
                state->attributes.push_back(XmlAttribute{&names.Find(pair[0]), pair[1]});
            }
            state->builder.StartElement(names.Find(name), state->attributes.data(),
                                        state->attributes.size());
        });
    }

    static void OnEnd(void* user, const XML_Char* /*name*/) {
        auto* state = static_cast<State*>(user);
        if (!state->EndText()) {
            return;
        }
        state->Guarded([&] { state->builder.EndElement(); });
    }

    static void OnText(void* user, const XML_Char* text, int length) {
        auto* state = static_cast<State*>(user);
        const std::string_view data(text, static_cast<std::size_t>(length));
        // Most calls are the indentation between tags, which the builder would only look at.
        if (!state->builder.KeepsText() && IsXmlWhitespace(data)) {
            return;
        }
        state->TakeText(data);
    }

    // Text the builder keeps or refuses; see textFault for where a refusal is reported.
    void TakeText(std::string_view data) {
        if (textFault) {
            return;
        }
        Guarded([&] {
            try {
                builder.Text(data);
            } catch (const XMP_Error& fault) {
                // expat hands each line over on its own and character references apart, so
                // the data of one call stands byte for byte in the input, on one line.
                const std::size_t leading = std::min(data.find_first_not_of(" \t"), data.size());
                textFault.emplace(fault.GetID(),
                                  Located(fault.GetErrMsg(), XML_GetCurrentLineNumber(parser.get()),
                                          XML_GetCurrentColumnNumber(parser.get()) + leading));
            }
        });
    }

    static void OnDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<State*>(user)->Fail(kXMPErr_BadXML, kErrDoctype);
    }

    static void OnEntity(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<State*>(user)->Fail(kXMPErr_BadXML, kErrEntity);
    }

    // Throws the failure of the last expat call, if any.
    void Check(XML_Status status) {
        if (error) {
            throw *error;
        }
        if (status == XML_STATUS_OK) {
            return;
        }
        const XML_Error code = XML_GetErrorCode(parser.get());
        if (code == XML_ERROR_NO_MEMORY) {
            error.emplace(kXMPErr_Unknown, kErrNoMemory);
            throw *error;
        }
        std::string message = "Malformed XML: ";
        const XML_LChar* text = XML_ErrorString(code);
        message.append(text != nullptr ? text : "unknown error");
        error.emplace(kXMPErr_BadXML, LocatedHere(std::move(message)));
        throw *error;
    }
};

RdfParser::RdfParser(const RdfParseLimits& limits) : m_state(std::make_unique<State>(limits)) {
    State& state = *m_state;
    state.parser.reset(XML_ParserCreateNS(nullptr, kXmlNameSeparator));
    if (!state.parser) {
        throw XMP_Error(kXMPErr_Unknown, kErrCreate);
    }
    XML_Parser parser = state.parser.get();
    if (XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER) == 0) {
        throw XMP_Error(kXMPErr_Unknown, kErrCreate);
    }
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, &State::OnStart, &State::OnEnd);
    XML_SetCharacterDataHandler(parser, &State::OnText);
    XML_SetStartDoctypeDeclHandler(parser, &State::OnDoctype);
    XML_SetEntityDeclHandler(parser, &State::OnEntity);
    // No external entity handler is installed, so expat never opens anything by itself.
}

RdfParser::~RdfParser() = default;

void RdfParser::Feed(const char* bytes, std::size_t length) {
    State& state = *m_state;
    state.Admit(bytes, length);
    while (length > 0) {
        const std::size_t slice = std::min(length, kSliceBytes);
        state.Check(XML_Parse(state.parser.get(), bytes, static_cast<int>(slice), XML_FALSE));
        bytes += slice;
        length -= slice;
    }
}

XmpNodePtr RdfParser::Finish() {
    return Finish(nullptr, 0);
}

XmpNodePtr RdfParser::Finish(const char* bytes, std::size_t length) {
    if (length > kWholeBytes) {
        Feed(bytes, length);
        return Finish();
    }
    State& state = *m_state;
    state.Admit(bytes, length);
    state.finished = true;
    if (!state.sawContent) {
        return NewNode();
    }
    state.Check(XML_Parse(state.parser.get(), bytes, static_cast<int>(length), XML_TRUE));
    if (!state.EndText()) {
        throw *state.error;
    }
    XmpNodePtr tree = state.builder.TakeTree();
    // Measured on the finished tree: an rdf:value lifts its content one level when its element
    // ends, so the depth of an element says little about the depth of its node. It does bound
    // it: a node with children comes from an open element, and only leaves (attributes, a
    // qualifier) sit a level below their element's node, so a document whose elements never
    // nested half as deep as the bound cannot hold a tree past it, and needs no walk.
    const bool mayBeTooDeep = state.builder.DeepestDepth() > kMaxTreeDepth / 2;
    if (mayBeTooDeep && SubtreeLevels(*tree, kMaxTreeDepth + 2) > kMaxTreeDepth + 1) {
        state.error =
            XMP_Error(kXMPErr_BadXMP, kErrTreeTooDeep + std::to_string(kMaxTreeDepth) + " levels");
        throw *state.error;
    }
    return tree;
}

XmpNodePtr ParseRdf(const char* bytes, std::size_t length, const RdfParseLimits& limits,
                    std::size_t chunkBytes) {
    RdfParser parser(limits);
    if (chunkBytes == 0) {
        return parser.Finish(bytes, length);
    }
    for (std::size_t offset = 0; offset < length; offset += chunkBytes) {
        parser.Feed(bytes + offset, std::min(chunkBytes, length - offset));
    }
    return parser.Finish();
}

} // namespace orvtemporalxmp::detail

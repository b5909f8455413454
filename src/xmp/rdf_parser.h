// The RDF/XML reader of the XMP layer: bytes of a packet in, a fresh property tree out.
//
// Reads a packet with or without the xpacket wrapper and x:xmpmeta, or bare rdf:RDF. expat
// tokenises the XML; the reader refuses what an XMP packet never needs and what would let a
// document reach outside itself or grow without bound:
//   - a DOCTYPE or any entity declaration (so no entity is ever expanded or fetched),
//   - elements nested deeper than RdfParseLimits::maxDepth, or a tree deeper than
//     kMaxTreeDepth,
//   - more than RdfParseLimits::maxInputBytes of input.
// Failures throw XMP_Error: kXMPErr_BadXML for malformed XML and for the limits above (with
// expat's message, line and column), kXMPErr_BadRDF for RDF/XML that XMP does not use and
// kXMPErr_BadXMP for RDF that the XMP data model cannot hold, both with the line and column of
// the element at fault (but for a tree too deep, found once it is whole). Nothing is handed out
// until the whole document has been read.
#ifndef ORVTEMPORALXMP_XMP_RDF_PARSER_H
#define ORVTEMPORALXMP_XMP_RDF_PARSER_H

#include "xmp/tree_depth.h"
#include "xmp/xmp_node.h"

#include <cstddef>
#include <memory>

namespace orvtemporalxmp::detail {

// 256 MiB: far beyond any real packet (a 50,000-marker track is about 15 MB), small enough
// that a host handing over a hostile buffer cannot make the tree outgrow memory. It is the
// default of the host's limit, SXMPMeta::SetPacketSizeLimit.
constexpr std::size_t kMaxRdfInputBytes = std::size_t{256} << 20;

// Elements, counted from the outermost one: as many as the writer can use for the deepest tree
// allowed, three for x:xmpmeta, rdf:RDF and rdf:Description and at most three per level (a
// qualified array is its property element, rdf:value and rdf:Bag). The tree read is held to
// kMaxTreeDepth as well, since the reader can nest a level in one element.
constexpr std::size_t kMaxRdfDepth = 3 + 3 * kMaxTreeDepth;

struct RdfParseLimits {
    std::size_t maxInputBytes = kMaxRdfInputBytes;
    std::size_t maxDepth = kMaxRdfDepth;
};

// Reads one document, fed in as many pieces as the caller likes; the result does not depend on
// where the pieces are cut. After a failure every later call throws the same error.
class RdfParser {
public:
    explicit RdfParser(const RdfParseLimits& limits = RdfParseLimits{});
    ~RdfParser();
    RdfParser(const RdfParser&) = delete;
    RdfParser& operator=(const RdfParser&) = delete;

    // The next piece of the document. `bytes` may be null when `length` is 0.
    void Feed(const char* bytes, std::size_t length);

    // Ends the document and answers its tree: the top-level properties are the root's
    // children. A document of nothing but whitespace gives an empty tree. Call once.
    XmpNodePtr Finish();
    // Feed(bytes, length) and Finish() in one, which reads a last piece of up to 64 MiB
    // faster than Feed can: a document at hand whole is best given this way.
    XmpNodePtr Finish(const char* bytes, std::size_t length);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Reads a whole document. With `chunkBytes` above 0 the bytes are fed in pieces of that size,
// which must give the same tree as feeding them at once.
XmpNodePtr ParseRdf(const char* bytes, std::size_t length,
                    const RdfParseLimits& limits = RdfParseLimits{}, std::size_t chunkBytes = 0);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_RDF_PARSER_H

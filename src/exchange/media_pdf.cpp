// XMP in PDF: the metadata stream that the document catalog names.
//
//   trailer << /Root 1 0 R ... >>
//   1 0 obj << /Type /Catalog /Metadata 4 0 R ... >> endobj
//   4 0 obj << /Type /Metadata /Subtype /XML /Length 3375 >> stream<EOL> <packet> endstream
//
// An updated PDF appends new definitions of the objects it changes, so the last definition of
// an object number is the one in force, and the last trailer (or cross-reference stream) names
// the catalog. Objects are found by their "N G obj" headers rather than through the
// cross-reference table, which may itself be compressed. When the catalog cannot be read (it
// may sit in a compressed object stream) the last metadata stream of the file is taken.
//
// Only uncompressed metadata is read: a stream with a /Filter is reported as not found.
#include "exchange/media_finders.h"
#include "exchange/pdf_syntax.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

using pdf::Dictionary;
using pdf::Value;

using ObjectId = std::pair<std::uint64_t, std::uint64_t>; // number, generation

struct PdfObject {
    ObjectId id;
    std::size_t at = 0;   // the header "N G obj"
    std::size_t body = 0; // just past "obj"
    bool hasDictionary = false;
    Dictionary dictionary;
    std::size_t streamData = 0; // just past "stream" and its end of line; 0 when no stream
};

// Where the catalog is named: a trailer dictionary or a cross-reference stream.
struct RootName {
    bool found = false;
    std::size_t at = 0;
    ObjectId id;
};

constexpr std::size_t kMaxObjectNumberDigits = 10;
constexpr std::size_t kMaxGenerationDigits = 5;

std::string Describe(const PdfObject& object) {
    return "object " + std::to_string(object.id.first) + " " + std::to_string(object.id.second) +
           " " + AtByte(object.at);
}

std::string Named(const ObjectId& id) {
    return std::to_string(id.first) + " " + std::to_string(id.second);
}

bool HasName(const Dictionary& dictionary, const char* key, const char* name) {
    const Value* value = dictionary.Find(key);
    return value != nullptr && value->kind == Value::Kind::Name && value->name == name;
}

// The digits that end just before `end` (after whitespace is stepped back over).
bool DigitsBefore(ByteView bytes, std::size_t end, std::size_t maxDigits, std::size_t* start,
                  std::uint64_t* value) {
    std::size_t at = end;
    while (at > 0 && end - at < maxDigits && bytes.data[at - 1] >= '0' &&
           bytes.data[at - 1] <= '9') {
        --at;
    }
    if (at == end || (at > 0 && bytes.data[at - 1] >= '0' && bytes.data[at - 1] <= '9')) {
        return false;
    }
    *start = at;
    return pdf::ReadCount(bytes, at, end - at, value);
}

// The "N G" before the "obj" at `at`, when it is an object header.
bool ReadHeader(ByteView bytes, std::size_t at, PdfObject* object) {
    const std::size_t past = at + 3;
    if (past < bytes.size && !pdf::IsWhite(bytes.data[past]) &&
        !pdf::IsDelimiter(bytes.data[past])) {
        return false;
    }
    std::size_t end = at;
    if (end == 0 || !pdf::IsWhite(bytes.data[end - 1])) {
        return false;
    }
    while (end > 0 && pdf::IsWhite(bytes.data[end - 1])) {
        --end;
    }
    std::size_t start = 0;
    if (!DigitsBefore(bytes, end, kMaxGenerationDigits, &start, &object->id.second)) {
        return false;
    }
    end = start;
    if (end == 0 || !pdf::IsWhite(bytes.data[end - 1])) {
        return false;
    }
    while (end > 0 && pdf::IsWhite(bytes.data[end - 1])) {
        --end;
    }
    if (!DigitsBefore(bytes, end, kMaxObjectNumberDigits, &start, &object->id.first)) {
        return false;
    }
    if (start > 0 && !pdf::IsWhite(bytes.data[start - 1]) &&
        !pdf::IsDelimiter(bytes.data[start - 1])) {
        return false;
    }
    object->at = start;
    object->body = past;
    return true;
}

// Just past "stream" and its end of line when the stream keyword follows `at`, else 0.
std::size_t StreamDataAt(ByteView bytes, std::size_t at) {
    at = pdf::SkipSpace(bytes, at, bytes.size);
    if (!bytes.HasAt(at, "stream")) {
        return 0;
    }
    at += 6;
    if (bytes.HasAt(at, "\r\n")) {
        return at + 2;
    }
    if (bytes.HasAt(at, "\n") || bytes.HasAt(at, "\r")) {
        return at + 1; // a lone CR is wrong, but some writers put it
    }
    return 0;
}

class PdfIndex {
public:
    explicit PdfIndex(ByteView bytes) : m_bytes(bytes) {
        IndexObjects();
        FindRootName();
    }

    const std::vector<PdfObject>& Objects() const { return m_objects; }
    const RootName& Root() const { return m_root; }

    // The definition in force of `id`, or null.
    const PdfObject* Find(const ObjectId& id) const {
        const auto found = m_latest.find(id);
        return found == m_latest.end() ? nullptr : &m_objects[found->second];
    }

private:
    void IndexObjects() {
        std::size_t at = FindText(m_bytes, "obj", 0, m_bytes.size);
        while (at < m_bytes.size) {
            std::size_t next = at + 3;
            PdfObject object;
            if (ReadHeader(m_bytes, at, &object)) {
                const std::size_t body = pdf::SkipSpace(m_bytes, object.body, m_bytes.size);
                object.hasDictionary =
                    pdf::ReadDictionary(m_bytes, body, m_bytes.size, &object.dictionary);
                if (object.hasDictionary) {
                    next = object.dictionary.end;
                    object.streamData = StreamDataAt(m_bytes, next);
                    // Step over the data when its length is plain and right, so that nothing
                    // inside it is taken for an object.
                    const Value* length = object.dictionary.Find("Length");
                    if (object.streamData != 0 && length != nullptr &&
                        length->kind == Value::Kind::Integer &&
                        m_bytes.Holds(object.streamData, length->number)) {
                        const std::size_t end =
                            object.streamData + static_cast<std::size_t>(length->number);
                        if (m_bytes.HasAt(pdf::SkipSpace(m_bytes, end, m_bytes.size),
                                          "endstream")) {
                            next = end;
                        }
                    }
                }
                m_latest[object.id] = m_objects.size();
                m_objects.push_back(std::move(object));
            }
            at = FindText(m_bytes, "obj", next, m_bytes.size);
        }
    }

    void Consider(std::size_t at, const Dictionary& dictionary) {
        const Value* root = dictionary.Find("Root");
        if (root != nullptr && root->kind == Value::Kind::Reference && at >= m_root.at) {
            m_root = {true, at, {root->number, root->generation}};
        }
    }

    void FindRootName() {
        for (std::size_t at = FindText(m_bytes, "trailer", 0, m_bytes.size); at < m_bytes.size;
             at = FindText(m_bytes, "trailer", at + 7, m_bytes.size)) {
            Dictionary dictionary;
            const std::size_t open = pdf::SkipSpace(m_bytes, at + 7, m_bytes.size);
            if (pdf::ReadDictionary(m_bytes, open, m_bytes.size, &dictionary)) {
                Consider(at, dictionary);
            }
        }
        for (const PdfObject& object : m_objects) {
            if (object.hasDictionary && HasName(object.dictionary, "Type", "XRef")) {
                Consider(object.at, object.dictionary);
            }
        }
    }

    ByteView m_bytes;
    std::vector<PdfObject> m_objects;
    std::map<ObjectId, std::size_t> m_latest;
    RootName m_root;
};

bool IsMetadataStream(const PdfObject& object) {
    return object.hasDictionary && object.streamData != 0 &&
           HasName(object.dictionary, "Type", "Metadata");
}

// The stream's length from its /Length, direct or through the object it refers to.
std::uint64_t StreamLength(ByteView bytes, const PdfIndex& index, const PdfObject& stream) {
    const Value* length = stream.dictionary.Find("Length");
    const std::string what = "PDF metadata stream (" + Describe(stream) + ")";
    if (length == nullptr) {
        ThrowBadFileFormat(what + " has no /Length");
    }
    if (length->kind == Value::Kind::Integer) {
        return length->number;
    }
    if (length->kind == Value::Kind::Reference) {
        const ObjectId id{length->number, length->generation};
        const PdfObject* holder = index.Find(id);
        if (holder == nullptr) {
            ThrowBadFileFormat(what + " takes its /Length from object " + Named(id) +
                               ", which the file does not hold");
        }
        const pdf::Token token = pdf::NextToken(bytes, holder->body, bytes.size);
        std::uint64_t value = 0;
        if (token.kind == pdf::TokenKind::Regular &&
            pdf::ReadCount(bytes, token.at, token.length, &value)) {
            return value;
        }
        ThrowBadFileFormat(what + " takes its /Length from " + Describe(*holder) +
                           ", which holds no length");
    }
    ThrowBadFileFormat(what + " has a /Length that is not a byte count");
}

// The filters as written, e.g. "/FlateDecode", cut short for a message.
std::string FilterText(ByteView bytes, const Value& filter) {
    constexpr std::size_t kShown = 60;
    std::string text = bytes.Text(filter.at, filter.length < kShown ? filter.length : kShown);
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        c = u >= 0x20 && u < 0x7F ? c : ' ';
    }
    return filter.length > kShown ? text + "..." : text;
}

bool ReadMetadataStream(ByteView bytes, const PdfIndex& index, const PdfObject& stream,
                        XMPPacketLocation* location, std::string* reason) {
    const std::string what = "PDF metadata stream (" + Describe(stream) + ")";
    const Value* filter = stream.dictionary.Find("Filter");
    const bool filtered = filter != nullptr &&
                          !(filter->kind == Value::Kind::Array && filter->elements == 0) &&
                          !(filter->kind == Value::Kind::Other && bytes.HasAt(filter->at, "null"));
    if (filtered) {
        *reason = what + " is compressed (/Filter " + FilterText(bytes, *filter) +
                  "): only uncompressed metadata is read";
        return false;
    }
    const std::uint64_t length = StreamLength(bytes, index, stream);
    if (!bytes.Holds(stream.streamData, length)) {
        ThrowBadFileFormat(what + ": its /Length " + std::to_string(length) +
                           " runs past the end of the input");
    }
    const std::size_t end = stream.streamData + static_cast<std::size_t>(length);
    const std::size_t after = pdf::SkipSpace(bytes, end, bytes.size);
    if (!bytes.HasAt(after, "endstream")) {
        ThrowBadFileFormat(what + ": no endstream after the " + std::to_string(length) +
                           " bytes its /Length gives");
    }
    if (!LocatePayloadPacket(bytes, stream.streamData, end, location)) {
        *reason = what + " is empty";
        return false;
    }
    return true;
}

} // namespace

bool FindPdfPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason) {
    const PdfIndex index(bytes);
    std::size_t streams = 0;
    const PdfObject* last = nullptr;
    for (const PdfObject& object : index.Objects()) {
        if (IsMetadataStream(object)) {
            ++streams;
            last = &object;
        }
    }
    const auto others = [&](std::size_t taken) {
        return streams > taken ? ", and " + std::to_string(streams - taken) +
                                     " other metadata streams (of pages, images or earlier "
                                     "versions) not read"
                               : std::string();
    };

    const PdfObject* catalog = index.Root().found ? index.Find(index.Root().id) : nullptr;
    if (catalog != nullptr && catalog->hasDictionary) {
        const Value* metadata = catalog->dictionary.Find("Metadata");
        if (metadata == nullptr) {
            *reason = "PDF without document metadata: its catalog (" + Describe(*catalog) +
                      ") has no /Metadata" + others(0);
            return false;
        }
        if (metadata->kind != Value::Kind::Reference) {
            ThrowBadFileFormat("PDF catalog (" + Describe(*catalog) +
                               ") has a /Metadata that is not a reference to a stream");
        }
        const ObjectId id{metadata->number, metadata->generation};
        const PdfObject* stream = index.Find(id);
        if (stream == nullptr || !stream->hasDictionary || stream->streamData == 0) {
            ThrowBadFileFormat("PDF catalog (" + Describe(*catalog) + ") names the metadata " +
                               "object " + Named(id) + ", which the file does not hold as a " +
                               "stream");
        }
        if (!ReadMetadataStream(bytes, index, *stream, location, reason)) {
            return false;
        }
        // The catalog's word makes it metadata even when its own /Type is missing or wrong.
        const std::size_t counted = streams + (IsMetadataStream(*stream) ? 0 : 1);
        location->packetsFound = counted;
        location->description = "PDF metadata stream of the catalog, " + Describe(*stream);
        if (counted > 1) {
            location->description += "; passed over " + std::to_string(counted - 1) +
                                     " other metadata streams (of pages, images or earlier "
                                     "versions)";
        }
        return true;
    }

    if (last == nullptr) {
        *reason = "PDF without a metadata stream";
        return false;
    }
    if (!ReadMetadataStream(bytes, index, *last, location, reason)) {
        return false;
    }
    location->packetsFound = streams;
    location->description = "PDF metadata stream, " + Describe(*last) +
                            ": the catalog is not readable, so the last of " +
                            std::to_string(streams) + " metadata streams";
    return true;
}

} // namespace orvtemporalxmp::detail

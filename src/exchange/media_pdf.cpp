// XMP in PDF: the metadata stream that the document catalog names.
//
//   trailer << /Root 1 0 R ... >>
//   1 0 obj << /Type /Catalog /Metadata 4 0 R ... >> endobj
//   4 0 obj << /Type /Metadata /Subtype /XML /Length 3375 >> stream<EOL> <packet> endstream
//
// The catalog is the definition in force of the object the last trailer names (see
// pdf_index.h). When it cannot be read the last metadata stream of the file is taken.
//
// Only uncompressed metadata is read: a stream with a /Filter is reported as not found.
#include "exchange/media_finders.h"
#include "exchange/pdf_index.h"
#include "exchange/pdf_syntax.h"

#include <cstdint>
#include <string>

namespace orvtemporalxmp::detail {

namespace {

using pdf::Dictionary;
using pdf::HasName;
using pdf::ObjectId;
using pdf::PdfIndex;
using pdf::PdfObject;
using pdf::Value;

std::string Describe(const PdfObject& object) {
    return object.Describe();
}

// Gives the object number and generation as a PDF writes them, so {4, 0} becomes "4 0".
std::string Named(const ObjectId& id) {
    return std::to_string(id.first) + " " + std::to_string(id.second);
}

// A streamData of 0 stands for an object without a stream. Offset 0 cannot be real stream data,
// because the object's header and dictionary come before it.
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
    // The number is returned as written, with no check against the input size; the caller has to
    // make that check before using it as an offset.
    if (length->kind == Value::Kind::Integer) {
        return length->number;
    }
    if (length->kind == Value::Kind::Reference) {
        // The same field holds the value of an integer and the object number of a reference:
        // "/Length 9 0 R" arrives as number 9 and generation 0, and becomes the id {9, 0}.
        const ObjectId id{length->number, length->generation};
        const PdfObject* holder = index.Find(id);
        if (holder == nullptr) {
            ThrowBadFileFormat(what + " takes its /Length from object " + Named(id) +
                               ", which the file does not hold");
        }
        // The body offset and the token's position count within the view that Source returns, so
        // both reads below must be given that view and not the whole input.
        const ByteView source = holder->Source(bytes);
        const pdf::Token token = pdf::NextToken(source, holder->body, source.size);
        std::uint64_t value = 0;
        if (token.kind == pdf::TokenKind::Regular &&
            pdf::ReadCount(source, token.at, token.length, &value)) {
            return value;
        }
        ThrowBadFileFormat(what + " takes its /Length from " + Describe(*holder) +
                           ", which holds no length");
    }
    ThrowBadFileFormat(what + " has a /Length that is not a byte count");
}

// The filters as written, e.g. "/FlateDecode", cut short for a message.
std::string FilterText(ByteView bytes, const Value& filter) {
    // The cut keeps a long filter array from swamping the message, and bytes outside printable
    // ASCII, line breaks included, become spaces so that it stays on one line.
    constexpr std::size_t kShown = 60;
    std::string text = bytes.Text(filter.at, filter.length < kShown ? filter.length : kShown);
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        c = u >= 0x20 && u < 0x7F ? c : ' ';
    }
    return filter.length > kShown ? text + "..." : text;
}

// Returns false with a reason when the stream is compressed or empty, and throws when its length
// or its end is malformed.
bool ReadMetadataStream(ByteView bytes, const PdfIndex& index, const PdfObject& stream,
                        XMPPacketLocation* location, std::string* reason) {
    const std::string what = "PDF metadata stream (" + Describe(stream) + ")";
    const Value* filter = stream.dictionary.Find("Filter");
    // An empty array or a null means that no filter applies, so "/Filter []" and "/Filter null"
    // are both read as plain data.
    const bool filtered = filter != nullptr &&
                          !(filter->kind == Value::Kind::Array && filter->elements == 0) &&
                          !(filter->kind == Value::Kind::Other && bytes.HasAt(filter->at, "null"));
    if (filtered) {
        *reason = what + " is compressed (/Filter " + FilterText(bytes, *filter) +
                  "): only uncompressed metadata is read";
        return false;
    }
    // The length is resolved only after the filter test, so a compressed stream is reported as
    // such even if its /Length is broken.
    const std::uint64_t length = StreamLength(bytes, index, stream);
    // This bound must hold before the 64-bit length is narrowed and added to the stream's start
    // below.
    if (!bytes.Holds(stream.streamData, length)) {
        ThrowBadFileFormat(what + ": its /Length " + std::to_string(length) +
                           " runs past the end of the input");
    }
    const std::size_t end = stream.streamData + static_cast<std::size_t>(length);
    // Data starting at byte 200 with a /Length of 3375 ends at 3575; after one line feed,
    // endstream must stand at 3576. A /Length that is too short leaves packet text there and is
    // refused.
    const std::size_t after = pdf::SkipSpace(bytes, end, bytes.size);
    if (!bytes.HasAt(after, "endstream")) {
        ThrowBadFileFormat(what + ": no endstream after the " + std::to_string(length) +
                           " bytes its /Length gives");
    }
    // Narrows the data to the last complete wrapped packet, else the last meta element, else the
    // trimmed text. It fills in the packet and its position, but the packet count and description
    // are left to the caller.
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
    // Keeps the address of an element of the index, so the index must stay alive and unchanged
    // until the fallback at the end has used it.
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

    ObjectId root;
    const PdfObject* catalog = index.RootId(&root) ? index.Find(root) : nullptr;
    // Once the catalog has a dictionary its answer is final: every path in this block returns or
    // throws, even if other metadata streams were counted above.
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
        // The object's /Type is not tested here, only that it is a stream.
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
        // With three typed streams, one of them the catalog's, this is 3 and two were passed over;
        // if the catalog's stream lacks the type, it is 4 and three were.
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
    // Only this last stream is tried. If it is compressed or empty the search fails with that
    // reason, and no earlier stream is read instead.
    if (!ReadMetadataStream(bytes, index, *last, location, reason)) {
        return false;
    }
    // No extra one is added here, since the stream taken passed the type test and is already in
    // the count.
    location->packetsFound = streams;
    location->description = "PDF metadata stream, " + Describe(*last) +
                            ": the catalog is not readable, so the last of " +
                            std::to_string(streams) + " metadata streams";
    return true;
}

} // namespace orvtemporalxmp::detail

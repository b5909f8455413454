#include "exchange/pdf_index.h"

#include "exchange/media_finders.h"
#include "exchange/media_inflate.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail::pdf {

namespace {

constexpr std::size_t kMaxObjectNumberDigits = 10;
constexpr std::size_t kMaxGenerationDigits = 5;
// What all object streams together may inflate to: far more than the dictionaries of any real
// file, and a bound on what a small hostile file can make the reader allocate.
constexpr std::size_t kMaxUnpackedTotal = std::size_t{256} << 20;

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
    return ReadCount(bytes, at, end - at, value);
}

// The "N G" before the "obj" at `at`, when it is an object header.
bool ReadHeader(ByteView bytes, std::size_t at, PdfObject* object) {
    const std::size_t past = at + 3;
    if (past < bytes.size && !IsWhite(bytes.data[past]) && !IsDelimiter(bytes.data[past])) {
        return false;
    }
    std::size_t end = at;
    if (end == 0 || !IsWhite(bytes.data[end - 1])) {
        return false;
    }
    while (end > 0 && IsWhite(bytes.data[end - 1])) {
        --end;
    }
    std::size_t start = 0;
    if (!DigitsBefore(bytes, end, kMaxGenerationDigits, &start, &object->id.second)) {
        return false;
    }
    end = start;
    if (end == 0 || !IsWhite(bytes.data[end - 1])) {
        return false;
    }
    while (end > 0 && IsWhite(bytes.data[end - 1])) {
        --end;
    }
    if (!DigitsBefore(bytes, end, kMaxObjectNumberDigits, &start, &object->id.first)) {
        return false;
    }
    if (start > 0 && !IsWhite(bytes.data[start - 1]) && !IsDelimiter(bytes.data[start - 1])) {
        return false;
    }
    object->at = start;
    object->body = past;
    return true;
}

// Just past "stream" and its end of line when the stream keyword follows `at`, else 0.
std::size_t StreamDataAt(ByteView bytes, std::size_t at) {
    at = SkipSpace(bytes, at, bytes.size);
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

// A count given plainly or in the object a reference names.
bool CountValue(ByteView bytes, const PdfIndex& index, const Value* value, std::uint64_t* count) {
    if (value != nullptr && value->kind == Value::Kind::Integer) {
        *count = value->number;
        return true;
    }
    if (value == nullptr || value->kind != Value::Kind::Reference) {
        return false;
    }
    const PdfObject* holder = index.Find({value->number, value->generation});
    if (holder == nullptr) {
        return false;
    }
    const ByteView source = holder->Source(bytes);
    const Token token = NextToken(source, holder->body, source.size);
    return token.kind == TokenKind::Regular && ReadCount(source, token.at, token.length, count);
}

} // namespace

ByteView PdfObject::Source(ByteView input) const {
    if (unpacked == nullptr) {
        return input;
    }
    return {reinterpret_cast<const unsigned char*>(unpacked->data()), unpacked->size()};
}

std::string PdfObject::Describe() const {
    return "object " + std::to_string(id.first) + " " + std::to_string(id.second) +
           (unpacked == nullptr ? " " : " in the object stream ") + AtByte(at);
}

bool HasName(const Dictionary& dictionary, const char* key, const char* name) {
    const Value* value = dictionary.Find(key);
    return value != nullptr && value->kind == Value::Kind::Name && value->name == name;
}

PdfIndex::PdfIndex(ByteView bytes) : m_bytes(bytes) {
    IndexObjects();
    UnpackObjectStreams();
    FindRoot();
}

const PdfObject* PdfIndex::Find(const ObjectId& id) const {
    const auto found = m_latest.find(id);
    return found == m_latest.end() ? nullptr : &m_objects[found->second];
}

bool PdfIndex::RootId(ObjectId* id) const {
    *id = m_root;
    return m_hasRoot;
}

void PdfIndex::IndexObjects() {
    std::size_t at = FindText(m_bytes, "obj", 0, m_bytes.size);
    while (at < m_bytes.size) {
        std::size_t next = at + 3;
        PdfObject object;
        if (ReadHeader(m_bytes, at, &object)) {
            const std::size_t body = SkipSpace(m_bytes, object.body, m_bytes.size);
            object.hasDictionary = ReadDictionary(m_bytes, body, m_bytes.size, &object.dictionary);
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
                    if (m_bytes.HasAt(SkipSpace(m_bytes, end, m_bytes.size), "endstream")) {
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

// An object stream holds N pairs "number offset", then the objects from /First on. Only
// deflated streams without predictors are read: that is how writers pack them. A stream that
// does not read is passed over, and its objects stay unknown.
void PdfIndex::UnpackObjectStreams() {
    std::vector<PdfObject> unpacked;
    std::size_t budget = kMaxUnpackedTotal;
    for (const PdfObject& holder : m_objects) {
        const Dictionary& dictionary = holder.dictionary;
        std::uint64_t count = 0;
        std::uint64_t first = 0;
        std::uint64_t length = 0;
        if (!holder.hasDictionary || holder.streamData == 0 ||
            !HasName(dictionary, "Type", "ObjStm") ||
            !HasName(dictionary, "Filter", "FlateDecode") ||
            dictionary.Find("DecodeParms") != nullptr ||
            !CountValue(m_bytes, *this, dictionary.Find("N"), &count) ||
            !CountValue(m_bytes, *this, dictionary.Find("First"), &first) ||
            !CountValue(m_bytes, *this, dictionary.Find("Length"), &length) ||
            !m_bytes.Holds(holder.streamData, length)) {
            continue;
        }
        auto text = std::make_shared<std::string>();
        if (InflateZlib(m_bytes, holder.streamData, static_cast<std::size_t>(length), budget,
                        text.get()) != InflateResult::Done) {
            continue;
        }
        budget -= text->size();
        const ByteView source{reinterpret_cast<const unsigned char*>(text->data()), text->size()};
        // Each pair takes at least four bytes, so no more can fit than that allows.
        count = std::min<std::uint64_t>(count, source.size / 4);
        std::size_t at = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            const Token number = NextToken(source, at, source.size);
            const Token offset = NextToken(source, number.at + number.length, source.size);
            PdfObject object;
            std::uint64_t relative = 0;
            if (number.kind != TokenKind::Regular || offset.kind != TokenKind::Regular ||
                !ReadCount(source, number.at, number.length, &object.id.first) ||
                !ReadCount(source, offset.at, offset.length, &relative) || relative > source.size ||
                first > source.size - relative) {
                break;
            }
            at = offset.at + offset.length;
            object.at = holder.at;
            object.body = static_cast<std::size_t>(first + relative);
            object.unpacked = text;
            object.hasDictionary =
                ReadDictionary(source, SkipSpace(source, object.body, source.size), source.size,
                               &object.dictionary);
            unpacked.push_back(std::move(object));
        }
    }
    if (unpacked.empty()) {
        return;
    }
    // Into the order of definitions: an unpacked object takes effect where its stream stands,
    // after the stream itself and before whatever follows it.
    for (PdfObject& object : unpacked) {
        m_objects.push_back(std::move(object));
    }
    std::stable_sort(m_objects.begin(), m_objects.end(),
                     [](const PdfObject& a, const PdfObject& b) { return a.at < b.at; });
    m_latest.clear();
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        m_latest[m_objects[i].id] = i;
    }
}

void PdfIndex::FindRoot() {
    const auto consider = [this](std::size_t at, const Dictionary& dictionary) {
        const Value* root = dictionary.Find("Root");
        if (root != nullptr && root->kind == Value::Kind::Reference && at >= m_rootAt) {
            m_hasRoot = true;
            m_rootAt = at;
            m_root = {root->number, root->generation};
        }
    };
    for (std::size_t at = FindText(m_bytes, "trailer", 0, m_bytes.size); at < m_bytes.size;
         at = FindText(m_bytes, "trailer", at + 7, m_bytes.size)) {
        Dictionary dictionary;
        if (ReadDictionary(m_bytes, SkipSpace(m_bytes, at + 7, m_bytes.size), m_bytes.size,
                           &dictionary)) {
            consider(at, dictionary);
        }
    }
    for (const PdfObject& object : m_objects) {
        if (object.unpacked == nullptr && object.hasDictionary &&
            HasName(object.dictionary, "Type", "XRef")) {
            consider(object.at, object.dictionary);
        }
    }
}

} // namespace orvtemporalxmp::detail::pdf

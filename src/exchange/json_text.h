// JSON text written straight into a string.
//
// The JSON exporters write hundreds of thousands of reports of a large packet; building a
// document tree per report and serialising it cost several times the whole read of the packet,
// so reports are written as text, key by key. Even appending to the string piece by piece cost
// more than the rest of the export: the writer keeps the string a little longer than what it
// has written and copies each piece into that room, growing it now and then, and cuts it back
// to what it wrote when it is done (Finish, or its destructor).
#ifndef ORVTEMPORALXMP_EXCHANGE_JSON_TEXT_H
#define ORVTEMPORALXMP_EXCHANGE_JSON_TEXT_H

#include "time/decimal_digits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// Appends `text` as a JSON string: quoted, with quotes, backslashes and control characters
// escaped, and U+FFFD in place of each byte that is not part of a well-formed UTF-8 sequence.
void AppendJsonString(std::string_view text, std::string* out);

// Writes nested objects and arrays, putting the commas between members. Keys are written as
// given: they are the exporter's own ASCII names. While the writer works, `out` may hold room
// past what it wrote: nothing else may touch `out` until the writer has finished.
class JsonWriter {
public:
    explicit JsonWriter(std::string* out) : m_out(out), m_used(out->size()) {}
    ~JsonWriter() { Finish(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The key of the next value in an object.
    void Key(std::string_view key) {
        Wrote(MemberRoom(key, 0));
        m_afterKey = true;
    }
    // A literal key: its length is a constant where it is written, so that it is copied in a
    // few moves rather than by a call, which matters at a dozen keys a report.
    template <std::size_t N> void Key(const char (&key)[N]) {
        Separate();
        char* at = Room(N + 2);
        *at++ = '"';
        std::memcpy(at, key, N - 1);
        at += N - 1;
        std::memcpy(at, "\":", 2);
        Wrote(at + 2);
        m_afterKey = true;
    }
    // A member whose value the caller writes itself: puts the comma it needs and its key, and
    // answers room for `length` bytes of value past them. The caller ends with Wrote.
    char* MemberRoom(std::string_view key, std::size_t length) {
        Separate();
        char* at = Room(key.size() + 3 + length);
        *at++ = '"';
        std::memcpy(at, key.data(), key.size());
        at += key.size();
        std::memcpy(at, "\":", 2);
        return at + 2;
    }
    // The end of what the caller wrote into the room it was given.
    void Wrote(char* end) { m_used = static_cast<std::size_t>(end - m_out->data()); }
    // Where the output starts, for a caller that copies back text it wrote: valid until the
    // next call that makes room.
    char* Start() { return m_out->data(); }

    void String(std::string_view text);
    // The text up to its NUL.
    void String(const char* text);
    void Integer(std::int64_t value) {
        Separate();
        Wrote(WriteDecimal(Room(kMaxIntegerText), value));
    }
    void Bool(bool value) {
        Separate();
        value ? Put("true", 4) : Put("false", 5);
    }
    void Null() {
        Separate();
        Put("null", 4);
    }
    // A number already written as JSON number text.
    void NumberText(std::string_view text) {
        Separate();
        Put(text);
    }

    // Text as it stands, outside any object or array (a line break between reports).
    void Raw(std::string_view text) { Put(text); }

    // Cuts `out` back to what was written; the writer may go on writing afterwards.
    void Finish() { m_out->resize(m_used); }

    // The bytes written into `out` so far.
    std::size_t Written() const { return m_used; }
    // Hands what was written to `sink` and goes on from the start of `out`, keeping its room.
    template <typename Sink> void HandOn(const Sink& sink) {
        sink(m_out->data(), m_used);
        m_used = 0;
    }

private:
    static constexpr std::size_t kMaxDepth = 16;

    // Room for at least `length` more bytes at the end of what was written.
    char* Room(std::size_t length) {
        if (m_out->size() - m_used < length) {
            Grow(length);
        }
        return m_out->data() + m_used;
    }
    void Put(const char* text, std::size_t length) {
        if (length == 0) {
            return; // `text` may be null then
        }
        std::memcpy(Room(length), text, length);
        m_used += length;
    }
    void Put(std::string_view text) { Put(text.data(), text.size()); }
    void Put(char c) {
        if (m_out->size() == m_used) {
            Grow(1);
        }
        m_out->data()[m_used++] = c;
    }
    // Makes room for at least `length` more bytes.
    void Grow(std::size_t length);
    // Writes the text between the quotes of a JSON string whose first byte to escape or
    // replace is at `i`.
    void Escaped(std::string_view text, std::size_t i);

    // Before a key, or a value that has no key: a comma unless it is the first.
    void Separate() {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_depth != 0) {
            if (!m_first[m_depth - 1]) {
                Put(',');
            }
            m_first[m_depth - 1] = false;
        }
    }
    void Open(char bracket);
    void Close(char bracket) {
        if (m_depth != 0) {
            --m_depth;
        }
        Put(bracket);
    }

    std::string* m_out;
    // The bytes of `out` written so far; the rest of its size is room.
    std::size_t m_used;
    bool m_first[kMaxDepth] = {};
    std::size_t m_depth = 0;
    bool m_afterKey = false;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_JSON_TEXT_H

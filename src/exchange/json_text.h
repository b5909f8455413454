// JSON text written straight into a string.
//
// The JSON exporters write hundreds of thousands of reports of a large packet; building a
// document tree per report and serialising it cost several times the whole read of the packet,
// so reports are written as text, key by key.
#ifndef ORVTEMPORALXMP_EXCHANGE_JSON_TEXT_H
#define ORVTEMPORALXMP_EXCHANGE_JSON_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// Appends `text` as a JSON string: quoted, with quotes, backslashes and control characters
// escaped, and U+FFFD in place of each byte that is not part of a well-formed UTF-8 sequence.
void AppendJsonString(std::string_view text, std::string* out);

// Writes nested objects and arrays, putting the commas between members. Keys are written as
// given: they are the exporter's own ASCII names.
class JsonWriter {
public:
    explicit JsonWriter(std::string* out) : m_out(out) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The key of the next value in an object.
    void Key(std::string_view key);

    void String(std::string_view text);
    void Integer(std::int64_t value);
    void Bool(bool value);
    void Null();
    // A number already written as JSON number text.
    void NumberText(const std::string& text);

private:
    static constexpr std::size_t kMaxDepth = 16;

    // Before a key, or a value that has no key: a comma unless it is the first.
    void Separate();
    void Open(char bracket);
    void Close(char bracket);

    std::string* m_out;
    bool m_first[kMaxDepth] = {};
    std::size_t m_depth = 0;
    bool m_afterKey = false;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_JSON_TEXT_H

// The text of an exporter that writes row by row: held whole for a caller that wants one
// string, or handed to the caller's sink in pieces as the rows are made, so that an output
// several times the size of its collection is never held at once.
#ifndef ORVTEMPORALXMP_EXCHANGE_STREAMED_TEXT_H
#define ORVTEMPORALXMP_EXCHANGE_STREAMED_TEXT_H

#include <orvtemporalxmp/export_formats.h>

#include <cstddef>
#include <string>
#include <utility>

namespace orvtemporalxmp::detail {

// A piece is handed on once it holds this much: large enough that the sink's cost per call
// (a write to a file) is small next to the bytes, small enough to stay in the caches.
constexpr std::size_t kPieceBytes = 64 * 1024;

class StreamedText {
public:
    // No sink: the text is kept whole, for Take.
    explicit StreamedText(const XMPExportSink* sink) : m_sink(sink) {}

    std::string& text() { return m_text; }
    // Null when the text is kept whole.
    const XMPExportSink* sink() const { return m_sink; }

    // After a whole row: hands the text on once it has reached a piece.
    void RowDone() {
        if (m_sink != nullptr && m_text.size() >= kPieceBytes) {
            HandOn();
        }
    }
    // After the last row: hands on what is left.
    void Done() {
        if (m_sink != nullptr && !m_text.empty()) {
            HandOn();
        }
    }
    std::string Take() { return std::move(m_text); }

private:
    void HandOn() {
        (*m_sink)(m_text.data(), m_text.size());
        m_text.clear(); // keeps its room for the next piece
    }

    const XMPExportSink* m_sink;
    std::string m_text;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_STREAMED_TEXT_H

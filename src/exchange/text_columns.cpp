/*
 * Works in two passes over the rows: the first finds the widest cell of each column, the second
 * pads each cell to that width plus the gap, except the last of its row.
 */
#include "exchange/text_columns.h"

#include <algorithm>

namespace orvtemporalxmp::detail {

namespace {
// Characters, not bytes: continuation bytes of UTF-8 take no column of their own.
std::size_t Width(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}
} // namespace

std::string AlignColumns(const std::vector<TextRow>& rows) {
    std::vector<std::size_t> widths;
    for (const TextRow& row : rows) {
        // Rows may differ in length: a longer one adds columns, a shorter one leaves those already
        // measured alone.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], Width(row[i]));
        }
    }
    std::string text;
    for (const TextRow& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size()) {
                line.append(widths[i] - Width(row[i]) + 2, ' ');
            }
        }
        text += line + "\n";
    }
    return text;
}

} // namespace orvtemporalxmp::detail

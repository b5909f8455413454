/*
 * Cuts text at a separator into views of the caller's buffer, which must outlive them; empty
 * pieces are kept.
 */
#include "time/piece_split.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvtemporalxmp::detail {

std::vector<std::string_view> SplitPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    if (text.empty()) {
        return pieces;
    }
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(begin));
            return pieces;
        }
        pieces.push_back(text.substr(begin, end - begin));
        // After a trailing separator this equals the text's size, still valid for substr, so "1d"
        // gives "1" and "".
        begin = end + 1;
    }
}

bool SplitInTwo(std::string_view text, char separator, std::string_view* first,
                std::string_view* second) {
    // Both outputs stay untouched unless there is exactly one separator; either side of it may be
    // empty.
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos || text.find(separator, at + 1) != std::string_view::npos) {
        return false;
    }
    *first = text.substr(0, at);
    *second = text.substr(at + 1);
    return true;
}

} // namespace orvtemporalxmp::detail

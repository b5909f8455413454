// Splitting a text at a one-letter separator, as every time notation is taken apart.
//
// The pieces are the stretches between separators, empty ones included: an empty text has no
// pieces, any other text one more than it has separators ("90f24" -> "90", "24"; "f24" -> "",
// "24"). The grammars depend on the exact number of pieces.
#ifndef ORVTEMPORALXMP_TIME_PIECE_SPLIT_H
#define ORVTEMPORALXMP_TIME_PIECE_SPLIT_H

#include <string_view>
#include <vector>

namespace orvtemporalxmp::detail {

// The pieces are views into `text`.
std::vector<std::string_view> SplitPieces(std::string_view text, char separator);

// The common case without building a list: true, with both pieces, when `text` splits into
// exactly two pieces.
bool SplitInTwo(std::string_view text, char separator, std::string_view* first,
                std::string_view* second);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_PIECE_SPLIT_H

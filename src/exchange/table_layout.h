// Fitting columns of text onto a terminal line.
//
// Widths are counted in code points of UTF-8 text (a byte that does not continue a sequence
// starts one), which is what a terminal shows for the scripts markers are written in; wide
// characters are not measured apart.
#ifndef ORVTEMPORALXMP_EXCHANGE_TABLE_LAYOUT_H
#define ORVTEMPORALXMP_EXCHANGE_TABLE_LAYOUT_H

#include <cstddef>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// The number of code points of `text`.
std::size_t TextWidth(const std::string& text);

// `text` with every control character (tab and line breaks included) shown as one space, so that
// a cell stays on its line.
std::string CellText(const std::string& text);

// `text` cut to `width` code points: the first width - 1 of them and "…" (or, with `keepEnd`,
// "…" and the last width - 1, for paths and IDs whose end tells them apart). Text that fits is
// returned as it is; a width of 0 gives "".
std::string Elide(const std::string& text, std::size_t width, bool keepEnd);

// The widths of columns whose longest values are `natural` when all of them must fit in `room`:
// those whose natural width fits in an equal share of what is left keep it, the others get
// equal shares (the first of them one more where the room does not divide evenly). No column is
// cut below `floor` (or its natural width, when that is smaller), so the sum may pass `room`
// when there is too little of it.
std::vector<std::size_t> ShareWidths(const std::vector<std::size_t>& natural, std::size_t room,
                                     std::size_t floor);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_TABLE_LAYOUT_H

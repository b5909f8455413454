// Rows of text cells laid out in aligned columns for a terminal.
#ifndef ORVTEMPORALXMP_EXCHANGE_TEXT_COLUMNS_H
#define ORVTEMPORALXMP_EXCHANGE_TEXT_COLUMNS_H

#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

using TextRow = std::vector<std::string>;

// Each row on its own line, the cells of a column padded to the widest (counted in UTF-8
// characters), columns two spaces apart, no padding after the last cell.
std::string AlignColumns(const std::vector<TextRow>& rows);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_TEXT_COLUMNS_H

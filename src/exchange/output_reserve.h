// Reserving a large output once rather than letting it double.
//
// A string grown by doubling briefly holds its old and its new buffer, so for an output of
// hundreds of megabytes the last doubling is the peak of the whole export. Writers of one row
// per report write a sample of rows, then reserve what the rest will take at the sample's
// average, with an eighth to spare.
#ifndef ORVTEMPORALXMP_EXCHANGE_OUTPUT_RESERVE_H
#define ORVTEMPORALXMP_EXCHANGE_OUTPUT_RESERVE_H

#include <cstddef>
#include <string>

namespace orvtemporalxmp::detail {

// Rows written before the estimate: enough to average over, few enough to stay small.
constexpr std::size_t kReserveSampleRows = 256;

// `out` holds `sampleBytes` of rows (beyond what it held before them) for `sampleRows` of
// `totalRows`. Sizes are far below the 64-bit range: the rows are in memory already.
inline void ReserveForRows(std::string* out, std::size_t sampleBytes, std::size_t sampleRows,
                           std::size_t totalRows) {
    if (sampleRows == 0 || totalRows <= sampleRows) {
        return;
    }
    const std::size_t perRow = sampleBytes / sampleRows + 1;
    const std::size_t rest = (totalRows - sampleRows) * perRow;
    out->reserve(out->size() + rest + rest / 8);
}

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_OUTPUT_RESERVE_H

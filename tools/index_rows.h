// A file's outcome as the rows of the archive index, built on the thread that read the file.
//
// The rows are flat: every cell of the file's own row, its tracks, ingredients and markers in
// one array, their texts in one block. The thread that writes the database then only binds
// cells to prepared statements, and what it frees afterwards is a few blocks per file rather
// than a string per column of every marker.
#ifndef TEMPORAL_XMP_INDEX_ROWS_H
#define TEMPORAL_XMP_INDEX_ROWS_H

#include <orvtemporalxmp/archive_index.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace temporal_xmp {

struct IndexCell {
    enum class Kind : std::uint8_t { Integer, Text, Null };
    Kind kind = Kind::Null;
    std::int64_t integer = 0; // Integer
    std::uint32_t offset = 0; // Text: where it starts in IndexedFile::text
    std::uint32_t length = 0; // Text: its length in bytes
};

// The cells of one row of each table, in the order of ArchiveIndexStatements()'s parameters,
// without the file_id that the writer knows only once the file's row is in.
constexpr std::size_t kFileCells = 9;
constexpr std::size_t kTrackCells = 6;
constexpr std::size_t kIngredientCells = 9;
constexpr std::size_t kOriginCells = 9;
constexpr std::size_t kMarkerCells = 11;

// One file's outcome, ready to be written: its rows when it was indexed, the reason when it
// holds no XMP or could not be read.
struct IndexedFile {
    std::string path;
    std::string status; // "indexed", "no-xmp" or "failed"
    std::string reason;
    std::size_t trackCount = 0;
    std::size_t ingredientCount = 0;
    std::size_t originCount = 0;
    std::size_t markerCount = 0;
    // The file's row, then trackCount rows of tracks, ingredientCount of ingredients,
    // originCount of marker origins and markerCount of markers.
    std::vector<IndexCell> cells;
    std::string text;

    std::string_view Text(const IndexCell& cell) const {
        return std::string_view(text).substr(cell.offset, cell.length);
    }
};

// The rows of a file read as `document` (empty for a file without XMP or one that failed).
// A file whose texts do not fit the cells' 32-bit offsets is a failed one, with the reason.
IndexedFile MakeIndexedFile(const std::string& path, std::int64_t size, std::int64_t modifiedNs,
                            const std::string& status, const std::string& reason,
                            const std::string& packetKind,
                            const orvtemporalxmp::XMPIndexedDocument& document);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_INDEX_ROWS_H

/*
 * Turns what was read of one file into a flat run of cells plus one block of text. Markers are
 * first reduced to numbered origins, so that a track, source and path shared by many markers are
 * stored once. Room for the cells is then reserved and a row builder appends the tables in a fixed
 * order: the file's own row, tracks, ingredients, origins, markers. No cell says which column or
 * table it belongs to, so the order of the appending calls is the format. A file too large for the
 * index comes out as a failed one holding only its own row.
 */
#include "index_rows.h"

#include <orvtemporalxmp/temporal_types.h>

#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace temporal_xmp {

namespace {

// Appends cells and text to an IndexedFile it does not own, which must outlive it. Each call adds
// exactly one cell, so the calls made for a row must match that table's cell count and parameter
// order.
class RowBuilder {
public:
    explicit RowBuilder(IndexedFile* file) : m_file(file) {}

    void Integer(std::int64_t value) {
        IndexCell cell;
        cell.kind = IndexCell::Kind::Integer;
        cell.integer = value;
        m_file->cells.push_back(cell);
    }
    void Flag(bool value) { Integer(value ? 1 : 0); }
    void Count(std::size_t value) {
        // Counts and depths come from containers in memory, far below 2^63.
        Integer(static_cast<std::int64_t>(value));
    }
    // An open-ended time is NULL in the index.
    void Ticks(std::int64_t ticks) {
        // A default IndexCell has kind Null, so the column keeps its place in the row without a
        // value.
        if (ticks == orvtemporalxmp::TIME_UNSPECIFIED) {
            m_file->cells.push_back(IndexCell{});
        } else {
            Integer(ticks);
        }
    }
    void Text(const std::string& value) {
        IndexCell cell;
        cell.kind = IndexCell::Kind::Text;
        // The first test keeps the subtraction from wrapping below zero. With 4294967290 bytes
        // held, 5 are left under the limit of 4294967295: a value of 5 bytes fits, one of 6 sets
        // the flag.
        if (m_file->text.size() > kLimit || value.size() > kLimit - m_file->text.size()) {
            m_overflow = true;
        } else {
            cell.offset = static_cast<std::uint32_t>(m_file->text.size());
            cell.length = static_cast<std::uint32_t>(value.size());
            m_file->text += value;
        }
        // Pushed even after an overflow, as an empty text, so that the cells behind it stay in
        // their columns. The flag is never reset, and the caller discards such rows.
        m_file->cells.push_back(cell);
    }
    bool Overflowed() const { return m_overflow; }

private:
    static constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max();
    IndexedFile* m_file;
    bool m_overflow = false;
};

// Appends the kFileCells cells of the file's row, which comes first in the cells even for a file
// without markers.
void AddFileRow(RowBuilder& row, const std::string& path, std::int64_t size,
                std::int64_t modifiedNs, const std::string& status, const std::string& reason,
                const std::string& packetKind, const orvtemporalxmp::XMPDocumentSummary& summary) {
    row.Text(path);
    row.Integer(size);
    row.Integer(modifiedNs);
    row.Text(status);
    row.Text(reason);
    row.Text(packetKind);
    row.Text(summary.documentID);
    row.Text(summary.instanceID);
    row.Count(summary.nestingDepth);
}

// The origin a marker shares with the other markers of its track, source and path, as one key:
// each text after its length, so that no text can run into the next.
std::string OriginKey(const orvtemporalxmp::XMPIndexedMarker& m) {
    // The lengths keep "ab", "c" (2:ab1:c) apart from "a", "bc" (1:a2:bc). Depth and rate follow
    // as numbers parted by slashes, such as 1/25/1.
    std::string key;
    for (const std::string* text :
         {&m.trackName, &m.trackType, &m.sourceInstanceID, &m.sourceFilePath, &m.nestingPath}) {
        key += std::to_string(text->size()) + ':' + *text;
    }
    return key + std::to_string(m.depth) + '/' + std::to_string(m.rate.numerator) + '/' +
           std::to_string(m.rate.denominator);
}

// Must compare the same fields as OriginKey, or neighbouring markers would be given another origin
// than the map gives them. It spares building a key for each marker of a run.
bool SameOrigin(const orvtemporalxmp::XMPIndexedMarker& a,
                const orvtemporalxmp::XMPIndexedMarker& b) {
    return a.trackName == b.trackName && a.trackType == b.trackType &&
           a.sourceInstanceID == b.sourceInstanceID && a.sourceFilePath == b.sourceFilePath &&
           a.nestingPath == b.nestingPath && a.depth == b.depth &&
           a.rate.numerator == b.rate.numerator && a.rate.denominator == b.rate.denominator;
}

} // namespace

IndexedFile MakeIndexedFile(const std::string& path, std::int64_t size, std::int64_t modifiedNs,
                            const std::string& status, const std::string& reason,
                            const std::string& packetKind,
                            const orvtemporalxmp::XMPIndexedDocument& document) {
    IndexedFile file;
    file.path = path;
    file.status = status;
    file.reason = reason;
    const orvtemporalxmp::XMPDocumentSummary& summary = document.summary;
    // The counts tell a reader of the flat cells where one table ends and the next begins.
    file.trackCount = summary.tracks.size();
    file.ingredientCount = summary.ingredients.size();
    file.markerCount = document.markers.size();
    // Each marker's origin, numbered in the order the markers first name them.
    std::unordered_map<std::string, std::int64_t> originNumbers;
    // These point into document.markers, which stays unchanged for the whole call.
    std::vector<const orvtemporalxmp::XMPIndexedMarker*> origins; // the first marker of each
    std::vector<std::int64_t> markerOrigins;
    markerOrigins.reserve(file.markerCount);
    const orvtemporalxmp::XMPIndexedMarker* previous = nullptr;
    for (const orvtemporalxmp::XMPIndexedMarker& m : document.markers) {
        // A track's markers come one after another: most share the previous one's origin.
        if (previous != nullptr && SameOrigin(m, *previous)) {
            // `previous` stays at the first marker of the run, whose origin equals that of all the
            // others in it. It is set only after a number was pushed, so back() has one to return.
            markerOrigins.push_back(markerOrigins.back());
            continue;
        }
        // emplace leaves a known key's number alone and otherwise stores the next free one.
        // Markers with origins A, A, B, A get 0, 0, 1, 0, and `origins` ends with two entries.
        const auto found =
            originNumbers.emplace(OriginKey(m), static_cast<std::int64_t>(origins.size()));
        if (found.second) {
            origins.push_back(&m);
        }
        markerOrigins.push_back(found.first->second);
        previous = &m;
    }
    file.originCount = origins.size();
    // For 2 tracks, no ingredients, 1 origin and 3 markers this is 9 + 12 + 0 + 9 + 33 = 63 cells.
    // A column added to a table needs its constant changed too.
    file.cells.reserve(kFileCells + file.trackCount * kTrackCells +
                       file.ingredientCount * kIngredientCells + file.originCount * kOriginCells +
                       file.markerCount * kMarkerCells);
    // A lower estimate that spares most regrowth: status, document IDs, track and ingredient texts
    // are not counted, and the string grows for them if needed.
    std::size_t textSize = path.size() + reason.size() + packetKind.size();
    for (const orvtemporalxmp::XMPIndexedMarker* m : origins) {
        textSize += m->trackName.size() + m->trackType.size() + m->sourceInstanceID.size() +
                    m->sourceFilePath.size() + m->nestingPath.size();
    }
    for (const orvtemporalxmp::XMPIndexedMarker& m : document.markers) {
        textSize += m.name.size() + m.comment.size() + m.type.size() + m.speaker.size() +
                    m.probability.size();
    }
    file.text.reserve(textSize);

    RowBuilder row(&file);
    AddFileRow(row, path, size, modifiedNs, status, reason, packetKind, summary);
    std::int64_t position = 0;
    for (const orvtemporalxmp::XMPTrackSummary& track : summary.tracks) {
        row.Integer(position++);
        row.Text(track.name);
        row.Text(track.type);
        row.Integer(track.frameRateNumerator);
        row.Integer(track.frameRateDenominator);
        row.Count(track.markerCount);
    }
    position = 0;
    for (const orvtemporalxmp::XMPIngredientSummary& ingredient : summary.ingredients) {
        row.Integer(position++);
        row.Text(ingredient.instanceID);
        row.Text(ingredient.documentID);
        row.Text(ingredient.filePath);
        row.Text(ingredient.fromPart);
        row.Text(ingredient.toPart);
        row.Text(ingredient.partMapping);
        row.Flag(ingredient.masked);
        row.Flag(ingredient.inPantry);
    }
    position = 0;
    // An origin's position here equals the number kept in markerOrigins, because both follow the
    // order of `origins`. Sorting or filtering this loop would break the link from the markers.
    for (const orvtemporalxmp::XMPIndexedMarker* m : origins) {
        row.Integer(position++);
        row.Text(m->trackName);
        row.Text(m->trackType);
        row.Text(m->sourceInstanceID);
        row.Text(m->sourceFilePath);
        row.Text(m->nestingPath);
        row.Count(m->depth);
        row.Integer(m->rate.numerator);
        row.Integer(m->rate.denominator);
    }
    for (std::size_t i = 0; i < file.markerCount; ++i) {
        const orvtemporalxmp::XMPIndexedMarker& m = document.markers[i];
        // markerOrigins has one entry for each marker, in the same order, so the index serves
        // both.
        row.Integer(markerOrigins[i]);
        row.Text(m.name);
        row.Text(m.comment);
        row.Text(m.type);
        row.Text(m.speaker);
        row.Text(m.probability);
        row.Integer(m.start);
        row.Ticks(m.duration);
        row.Integer(m.originalStart);
        row.Ticks(m.originalDuration);
        row.Flag(m.reversed);
    }
    // A marker's id holds its place in the file in kArchiveMarkerIDBits bits.
    if (file.markerCount >> orvtemporalxmp::kArchiveMarkerIDBits != 0) {
        return MakeIndexedFile(path, size, modifiedNs, "failed",
                               "too many markers for one file in the index", packetKind,
                               orvtemporalxmp::XMPIndexedDocument{});
    }
    // Known only once every row is appended. The rows built so far are dropped whole, and the
    // replacement keeps the path, size, time and packet kind.
    if (row.Overflowed()) {
        return MakeIndexedFile(path, size, modifiedNs, "failed",
                               "too much text for one file's rows in the index", packetKind,
                               orvtemporalxmp::XMPIndexedDocument{});
    }
    return file;
}

} // namespace temporal_xmp

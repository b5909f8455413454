#include "index_rows.h"

#include <orvtemporalxmp/temporal_types.h>

#include <limits>

namespace temporal_xmp {

namespace {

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
        if (ticks == orvtemporalxmp::TIME_UNSPECIFIED) {
            m_file->cells.push_back(IndexCell{});
        } else {
            Integer(ticks);
        }
    }
    void Text(const std::string& value) {
        IndexCell cell;
        cell.kind = IndexCell::Kind::Text;
        if (m_file->text.size() > kLimit || value.size() > kLimit - m_file->text.size()) {
            m_overflow = true;
        } else {
            cell.offset = static_cast<std::uint32_t>(m_file->text.size());
            cell.length = static_cast<std::uint32_t>(value.size());
            m_file->text += value;
        }
        m_file->cells.push_back(cell);
    }
    bool Overflowed() const { return m_overflow; }

private:
    static constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max();
    IndexedFile* m_file;
    bool m_overflow = false;
};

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
    file.trackCount = summary.tracks.size();
    file.ingredientCount = summary.ingredients.size();
    file.markerCount = document.markers.size();
    file.cells.reserve(kFileCells + file.trackCount * kTrackCells +
                       file.ingredientCount * kIngredientCells + file.markerCount * kMarkerCells);
    std::size_t textSize = path.size() + reason.size() + packetKind.size();
    for (const orvtemporalxmp::XMPIndexedMarker& m : document.markers) {
        textSize += m.name.size() + m.comment.size() + m.type.size() + m.trackName.size() +
                    m.trackType.size() + m.speaker.size() + m.probability.size() +
                    m.sourceInstanceID.size() + m.sourceFilePath.size() + m.nestingPath.size();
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
    for (const orvtemporalxmp::XMPIndexedMarker& m : document.markers) {
        row.Text(m.name);
        row.Text(m.comment);
        row.Text(m.type);
        row.Text(m.trackName);
        row.Text(m.trackType);
        row.Text(m.speaker);
        row.Text(m.probability);
        row.Text(m.sourceInstanceID);
        row.Text(m.sourceFilePath);
        row.Text(m.nestingPath);
        row.Count(m.depth);
        row.Integer(m.start);
        row.Ticks(m.duration);
        row.Integer(m.originalStart);
        row.Ticks(m.originalDuration);
        row.Flag(m.reversed);
        row.Integer(m.rate.numerator);
        row.Integer(m.rate.denominator);
    }
    if (row.Overflowed()) {
        return MakeIndexedFile(path, size, modifiedNs, "failed",
                               "too much text for one file's rows in the index", packetKind,
                               orvtemporalxmp::XMPIndexedDocument{});
    }
    return file;
}

} // namespace temporal_xmp

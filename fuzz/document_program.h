// The fuzz bytes of fuzz_document_build read as a program that builds documents through the
// API: a few documents, then steps that add tracks of markers, add documents to each other as
// ingredients, save, reopen, give documents shared instance IDs, and compare collections.
//
// Decoding is total and plain data only, so a test can check that every seed decodes to a
// program that reaches the comparison. Each value is one selector byte: most pick from a table
// of values chosen for their edges (extreme ticks, rates that do not divide the tick base,
// texts XML cannot carry), the rest take raw bytes. Bytes past the end read as 0, so every
// input, however short, is a program.
#ifndef ORVTEMPORALXMP_FUZZ_DOCUMENT_PROGRAM_H
#define ORVTEMPORALXMP_FUZZ_DOCUMENT_PROGRAM_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace orvtemporalxmp::fuzz {

constexpr std::size_t kMaxDocuments = 4;
// Steps per program, markers per track: bounds that keep one input fast while the pantries it
// builds can still nest and point back at each other.
constexpr std::size_t kMaxSteps = 24;
constexpr std::size_t kMaxMarkers = 6;

struct Rate {
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
};

struct MarkerSpec {
    std::int64_t start = 0;
    Rate startRate;
    std::int64_t duration = 0;
    Rate durationRate;
    std::string name;
    std::string comment;
    std::string type;
    std::string cueKey;
    std::string cueValue;
};

struct TrackSpec {
    std::string name;
    std::string type;
    Rate rate;
    std::vector<MarkerSpec> markers;
};

struct IngredientSpec {
    std::size_t source = 0; // the document added, possibly the target itself
    std::int64_t toStart = 0;
    Rate toStartRate;
    std::int64_t toDuration = 0;
    Rate toDurationRate;
    std::int64_t fromStart = 0;
    Rate fromStartRate;
    std::int64_t fromDuration = 0;
    Rate fromDurationRate;
    int mapping = 0; // 0 none (linear), 1 "linear", 2 "linear-reversed", 3 other text
    bool mask = false;
    bool clip = false;
};

struct CompareSpec {
    std::uint8_t flags = 0x0F;
    std::int64_t start = 0;
    std::int64_t duration = 0;
    bool compact = false;
    bool omitWrapper = false;
};

enum class StepKind {
    AddTrack,
    AddIngredient,
    Save,
    Reopen,
    SetInstanceID,
    RemoveIngredient,
    Compare,
};
constexpr int kStepKinds = 7;

struct Step {
    StepKind kind = StepKind::Save;
    std::size_t document = 0;
    TrackSpec track;
    IngredientSpec ingredient;
    int id = 0;    // SetInstanceID: one of kSharedIDs
    int index = 0; // RemoveIngredient: from 1, may be out of range
    CompareSpec compare;
};

struct Program {
    std::size_t documents = 1;
    std::vector<Step> steps;
};

// Instance IDs that documents are given so that pantries name each other.
constexpr const char* kSharedIDs[] = {"xmp.iid:A", "xmp.iid:B", "xmp.iid:C", "xmp.iid:D"};

class ProgramReader {
public:
    ProgramReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_size == 0; }

    std::uint8_t Byte() {
        if (m_size == 0) {
            return 0;
        }
        --m_size;
        return *m_data++;
    }

    std::uint64_t Raw64() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value = value << 8 | Byte();
        }
        return value;
    }

    std::int64_t Ticks() {
        constexpr std::int64_t kSecond = 254016000000;
        constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
        constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
        constexpr std::int64_t kTable[] = {
            0,        1,           -1,          kSecond,     5 * kSecond,      10 * kSecond,
            -kSecond, kSecond / 2, kSecond / 3, 10584000000, 10594584000,      kMax,
            kMax - 1, kMin,        kMin + 1,    kMax / 2,    kSecond / 11 * 2, 7 * kSecond + 1,
        };
        const std::uint8_t selector = Byte();
        if (selector < 0xF0) {
            return kTable[selector % std::size(kTable)];
        }
        return static_cast<std::int64_t>(Raw64());
    }

    Rate ReadRate() {
        constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
        constexpr Rate kTable[] = {
            {0, 0},        {1, 1},    {24, 1},           {25, 1},           {30000, 1001},
            {24000, 1001}, {11, 1},   {254016000000, 1}, {508032000000, 1}, {1, 7},
            {kMax, 1},     {1, kMax}, {-24, 1},          {24, -1},          {0, 1},
        };
        const std::uint8_t selector = Byte();
        if (selector < 0xF0) {
            return kTable[selector % std::size(kTable)];
        }
        return Rate{static_cast<std::int64_t>(Raw64()), static_cast<std::int64_t>(Raw64())};
    }

    std::string Text() {
        static const char* const kTable[] = {
            "",           "Chapter", "Cue",  "m",    "name with spaces", "\xC3\xA9t\xC3\xA9",
            "a&b<c>\"d'", "\t\n\r",  "\x01", "\xFF", "\xED\xA0\x80",     "maximum",
            "time:1d2",
        };
        const std::uint8_t selector = Byte();
        if (selector < 0xF0) {
            return kTable[selector % std::size(kTable)];
        }
        std::string text;
        const std::size_t length = Byte() % 16;
        for (std::size_t i = 0; i < length; ++i) {
            text.push_back(static_cast<char>(Byte()));
        }
        return text;
    }

    std::size_t Document(std::size_t documents) { return Byte() % documents; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

inline MarkerSpec ReadMarker(ProgramReader& in) {
    MarkerSpec marker;
    marker.start = in.Ticks();
    marker.startRate = in.ReadRate();
    marker.duration = in.Ticks();
    marker.durationRate = in.ReadRate();
    marker.name = in.Text();
    marker.comment = in.Text();
    marker.type = in.Text();
    if (in.Byte() % 2 == 1) {
        marker.cueKey = in.Text();
        marker.cueValue = in.Text();
    }
    return marker;
}

inline TrackSpec ReadTrack(ProgramReader& in) {
    TrackSpec track;
    track.name = in.Text();
    track.type = in.Text();
    track.rate = in.ReadRate();
    const std::size_t markers = in.Byte() % (kMaxMarkers + 1);
    for (std::size_t i = 0; i < markers; ++i) {
        track.markers.push_back(ReadMarker(in));
    }
    return track;
}

inline IngredientSpec ReadIngredient(ProgramReader& in, std::size_t documents) {
    IngredientSpec ingredient;
    ingredient.source = in.Document(documents);
    ingredient.toStart = in.Ticks();
    ingredient.toStartRate = in.ReadRate();
    ingredient.toDuration = in.Ticks();
    ingredient.toDurationRate = in.ReadRate();
    ingredient.fromStart = in.Ticks();
    ingredient.fromStartRate = in.ReadRate();
    ingredient.fromDuration = in.Ticks();
    ingredient.fromDurationRate = in.ReadRate();
    const std::uint8_t bits = in.Byte();
    ingredient.mapping = bits & 3;
    ingredient.mask = (bits & 4) != 0;
    ingredient.clip = (bits & 8) != 0;
    return ingredient;
}

inline CompareSpec ReadCompare(ProgramReader& in) {
    CompareSpec compare;
    compare.flags = in.Byte();
    compare.start = in.Ticks();
    compare.duration = in.Ticks();
    const std::uint8_t bits = in.Byte();
    compare.compact = (bits & 1) != 0;
    compare.omitWrapper = (bits & 2) != 0;
    return compare;
}

// The program of the input. Every document is compared once more after the last step, with
// the whole timeline and every report and marker, so any program reaches the comparison.
inline Program DecodeProgram(const std::uint8_t* data, std::size_t size) {
    ProgramReader in(data, size);
    Program program;
    program.documents = 1 + in.Byte() % kMaxDocuments;
    while (!in.AtEnd() && program.steps.size() < kMaxSteps) {
        Step step;
        step.kind = static_cast<StepKind>(in.Byte() % kStepKinds);
        step.document = in.Document(program.documents);
        switch (step.kind) {
        case StepKind::AddTrack:
            step.track = ReadTrack(in);
            break;
        case StepKind::AddIngredient:
            step.ingredient = ReadIngredient(in, program.documents);
            break;
        case StepKind::SetInstanceID:
            step.id = in.Byte() % static_cast<int>(std::size(kSharedIDs));
            break;
        case StepKind::RemoveIngredient:
            step.index = in.Byte() % 4;
            break;
        case StepKind::Compare:
            step.compare = ReadCompare(in);
            break;
        case StepKind::Save:
        case StepKind::Reopen:
            break;
        }
        program.steps.push_back(std::move(step));
    }
    for (std::size_t document = 0; document < program.documents; ++document) {
        Step step;
        step.kind = StepKind::Compare;
        step.document = document;
        step.compare.flags = 0x0F;
        step.compare.start = 0;
        step.compare.duration = std::numeric_limits<std::int64_t>::max();
        program.steps.push_back(std::move(step));
    }
    return program;
}

} // namespace orvtemporalxmp::fuzz

#endif // ORVTEMPORALXMP_FUZZ_DOCUMENT_PROGRAM_H

// Collector flags by the names a person types.
#include <orvtemporalxmp/document_summary.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/xmp_types.h>

#include <string>

namespace orvtemporalxmp {

namespace {

struct FlagName {
    const char* name;
    std::uint8_t flag;
};

// Both the parser and the error message read this table, so an entry added here is accepted and
// listed without further changes.
constexpr FlagName kFlagNames[] = {
    {"base-report", kCollect_BaseDocumentReport},
    {"component-reports", kCollect_ComponentReports},
    {"base-markers", kCollect_BaseMarkers},
    {"ingredient-markers", kCollect_IngredientMarkers},
    {"ignore-mask", kCollect_IgnoreMaskMarkers},
    {"normalize-reversed", kCollect_NormalizeReversed},
    {"skip-visited", kCollect_SkipVisitedParts},
};

[[noreturn]] void Refuse(const std::string& what) {
    std::string names;
    for (const FlagName& entry : kFlagNames) {
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    }
    throw XMP_Error(kXMPErr_BadParam, what + " (the flags are " + names + ")");
}

} // namespace

// Combines comma-separated names into one flag byte. Names must match exactly, with no trimming or
// case folding: "base-report, ignore-mask" is refused because of the space. A repeated name
// changes nothing, as the bits are ORed.
std::uint8_t ParseCollectorFlags(const char* names) {
    if (names == nullptr || *names == '\0') {
        Refuse("no collector flag named");
    }
    const std::string list = names;
    std::uint8_t flags = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the count is huge, and substr stops at the end of the text.
        // After a trailing comma, start equals the size, which substr allows; it returns an empty
        // name, refused below.
        const std::string name = list.substr(start, comma - start);
        const FlagName* found = nullptr;
        for (const FlagName& entry : kFlagNames) {
            if (name == entry.name) {
                found = &entry;
            }
        }
        // Refuse throws and does not return, so found is not null past this block.
        if (found == nullptr) {
            Refuse(name.empty() ? "an empty name in the collector flags '" + list + "'"
                                : "'" + name + "' is not a collector flag");
        }
        flags |= found->flag;
        if (comma == std::string::npos) {
            return flags;
        }
        start = comma + 1;
    }
}

} // namespace orvtemporalxmp

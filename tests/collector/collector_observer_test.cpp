// The observer sees every report of a walk once, with the nesting path and spans that the
// placements imply.
#include "collector/collector_fixture.h"
#include "collector/collector_observer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

using detail::CollectorReportContext;
using detail::CollectorStep;

// T has a marker of its own and three ingredients: A forwards (which nests N), R reversed and
// M with its markers masked.
SXMPMeta ObservedComposition() {
    // The first time string of a placement is the part taken from the ingredient, the second the
    // part it fills in the document that places it, each as start, d, duration. N fills 5 s to 10
    // s of A, and A starts at 10 s in T, so N lands on 15 s to 20 s.
    return BuildComposition(
        {"T",
         {{"tt", {{"top", "1", "1"}}, nullptr, "Chapter"}},
         {{"A", "time:0d10", "time:10d10"},
          {"R", "time:0d10", "time:30d10", "linear-reversed"},
          {"M", "time:0d10", "time:50d10", nullptr, "All"}}},
        {{"A", {{"at", {{"a", "2", "1"}}, nullptr, "Comment"}}, {{"N", "time:0d5", "time:5d5"}}},
         {"N", {{"nt", {{"n", "1", "1"}}}}},
         {"R", {{"rt", {{"r", "2", "1"}}}}},
         {"M", {{"mt", {{"m", "1", "1"}}}}}});
}

// A copy of one CollectorStep by value, so that whole paths can be compared after the walk has
// ended.
struct Step {
    std::string instanceID;
    std::string toPart;
    bool reversed;
    bool masked;
    std::int64_t mappedStart;
    std::int64_t mappedDuration;
    bool operator==(const Step& o) const {
        return instanceID == o.instanceID && toPart == o.toPart && reversed == o.reversed &&
               masked == o.masked && mappedStart == o.mappedStart &&
               mappedDuration == o.mappedDuration;
    }
};

struct Observed {
    std::string name;
    std::vector<Step> path;
    std::string track; // "name/type", "-" for a document report
    // The original span is in the time of the document reported on, the mapped one in that of the
    // top document. A negative duration runs back from its start: 38 s with -1 s covers 37 s to 38
    // s.
    std::int64_t originalStart;
    std::int64_t originalDuration;
    std::int64_t mappedStart;
    std::int64_t mappedDuration;
    bool operator==(const Observed& o) const {
        return name == o.name && path == o.path && track == o.track &&
               originalStart == o.originalStart && originalDuration == o.originalDuration &&
               mappedStart == o.mappedStart && mappedDuration == o.mappedDuration;
    }
};

// Makes a failed comparison readable. toPart is compared but not printed, so two reports that
// differ there alone look the same in the output.
std::ostream& operator<<(std::ostream& out, const Observed& o) {
    out << "{" << o.name << " [";
    for (const Step& step : o.path) {
        out << step.instanceID << "@" << step.mappedStart << "+" << step.mappedDuration
            << (step.reversed ? " rev" : "") << (step.masked ? " mask" : "") << ";";
    }
    return out << "] " << o.track << " orig " << o.originalStart << "+" << o.originalDuration
               << " mapped " << o.mappedStart << "+" << o.mappedDuration << "}";
}

class Recorder : public detail::CollectorObserver {
public:
    // Both lists grow in call order, so equal indexes in reports and observed belong to the same
    // call. The test dereferences the stored iterators after Collect has returned, so they must
    // still point into the collection it hands back.
    void OnReport(XMPTemporalMetadataInfoCollection::const_iterator report,
                  const CollectorReportContext& context) override {
        reports.push_back(report);
        // trackName is null for a report on a document and has to be tested before a std::string
        // is built from it. An empty track type leaves a trailing slash, as in "nt/".
        Observed o{report->second.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name),
                   {},
                   context.trackName == nullptr
                       ? "-"
                       : std::string(context.trackName) + "/" + context.trackType,
                   context.originalStart,
                   context.originalDuration,
                   context.mappedStart,
                   context.mappedDuration};
        for (const CollectorStep& step : context.path) {
            o.path.push_back(Step{step.instanceID, step.toPart, step.reversed, step.masked,
                                  step.mappedStart, step.mappedDuration});
        }
        observed.push_back(o);
    }
    std::vector<XMPTemporalMetadataInfoCollection::const_iterator> reports;
    std::vector<Observed> observed;
};

TEST(CollectorObserver, SeesEveryReportOnceWithItsPathAndSpans) {
    const SXMPMeta meta = ObservedComposition();
    const Step a{"A", "time:10d10", false, false, Sec(10), Sec(10)};
    const Step n{"N", "time:5d5", false, false, Sec(15), Sec(5)};
    // Read backwards from its end: from-part 10 s lands on 30 s, its start 10 s later.
    const Step r{"R", "time:30d10", true, false, Sec(30), Sec(10)};
    // The masked member tells what the placement says, not what the walk makes of it: the same
    // step is expected under 0x3A, where the mask is ignored and marker m is reported.
    const Step m{"M", "time:50d10", false, true, Sec(50), Sec(10)};
    struct Case {
        std::uint8_t flags;
        std::vector<Observed> expected; // in walk order
    };
    // 0x3A lacks the bits 0x01 and 0x04 of 0x0F, and with them go the two reports with an empty
    // path. It adds 0x10, which ignores masks, and 0x20, which normalises. R puts its 0 s at 40 s
    // and runs back, so r at 2 s for 1 s maps to 38 s with -1 s, or normalised to 37 s with 1 s.
    const Case cases[] = {
        {0x0F,
         {{"Base Document", {}, "-", 0, U, 0, U},
          {"top", {}, "tt/Chapter", Sec(1), Sec(1), Sec(1), Sec(1)},
          {"ComponentMetadata", {a}, "-", 0, Sec(10), Sec(10), Sec(10)},
          {"a", {a}, "at/Comment", Sec(2), Sec(1), Sec(12), Sec(1)},
          {"ComponentMetadata", {a, n}, "-", 0, Sec(5), Sec(15), Sec(5)},
          {"n", {a, n}, "nt/", Sec(1), Sec(1), Sec(16), Sec(1)},
          {"ComponentMetadata", {r}, "-", Sec(10), -Sec(10), Sec(30), Sec(10)},
          {"r", {r}, "rt/", Sec(2), Sec(1), Sec(38), -Sec(1)},
          {"ComponentMetadata", {m}, "-", 0, Sec(10), Sec(50), Sec(10)}}},
        // Normalised, the reversed marker is given forwards; the mask ignored, M's marker shows.
        {0x3A,
         {{"ComponentMetadata", {a}, "-", 0, Sec(10), Sec(10), Sec(10)},
          {"a", {a}, "at/Comment", Sec(2), Sec(1), Sec(12), Sec(1)},
          {"ComponentMetadata", {a, n}, "-", 0, Sec(5), Sec(15), Sec(5)},
          {"n", {a, n}, "nt/", Sec(1), Sec(1), Sec(16), Sec(1)},
          {"ComponentMetadata", {r}, "-", Sec(10), -Sec(10), Sec(30), Sec(10)},
          {"r", {r}, "rt/", Sec(2), Sec(1), Sec(37), Sec(1)},
          {"ComponentMetadata", {m}, "-", 0, Sec(10), Sec(50), Sec(10)},
          {"m", {m}, "mt/", Sec(1), Sec(1), Sec(51), Sec(1)}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << int(testCase.flags));
        Recorder recorder;
        const XMPTemporalMetadataCollector collector =
            detail::CollectorAccess::Collect(testCase.flags, meta, 0, U, recorder);
        const auto& collection = collector.GetXMPTemporalMetadataInfoCollection();
        EXPECT_EQ(recorder.observed, testCase.expected);

        // Every report of the collection, each once, and the same collection as without one.
        std::set<const void*> seen;
        for (const auto report : recorder.reports) {
            // The address stands for the entry itself, so two entries with equal contents count as
            // two, while one entry reported twice counts once and fails the size check below.
            seen.insert(&*report);
        }
        EXPECT_EQ(seen.size(), recorder.reports.size());
        EXPECT_EQ(seen.size(), collection.size());
        for (const auto& entry : collection) {
            EXPECT_EQ(seen.count(&entry), 1u);
        }
        EXPECT_EQ(Rows(collection), Collect(meta, testCase.flags, 0, U));
    }
}

TEST(CollectorObserver, PathOfACycleEndsWithTheStepThatClosesIt) {
    // The top document is T, and A places T again at 5 s. That closing step still gets its own
    // report, with the path A, T. With 0x02 alone only the reports on nested documents appear, so
    // marker t is absent and two reports remain.
    const SXMPMeta meta = BuildComposition(
        {"T", {}, {{"A", "time:0d10", "time:0d10"}}},
        {{"A", {}, {{"T", "time:0d10", "time:5d5"}}}, {"T", {{"t", {{"t", "1", "1"}}}}}});
    Recorder recorder;
    const XMPTemporalMetadataCollector collector =
        detail::CollectorAccess::Collect(0x02, meta, 0, U, recorder);
    // The size checks are asserts because the lines after them index into the vectors.
    ASSERT_EQ(recorder.observed.size(), 2u);
    EXPECT_EQ(recorder.observed[0].path.size(), 1u);
    ASSERT_EQ(recorder.observed[1].path.size(), 2u);
    EXPECT_EQ(recorder.observed[1].path[1].instanceID, "T");
    EXPECT_EQ(recorder.observed[1].path[1].mappedStart, Sec(5));
    EXPECT_EQ(collector.GetXMPTemporalMetadataInfoCollection().size(), 2u);
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture

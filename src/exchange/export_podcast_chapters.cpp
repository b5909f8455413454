// The podcast JSON chapters format:
//   {"version": "1.2.0", "chapters": [{"startTime": 0, "endTime": 12.5, "title": "..."}]}
// with times in seconds as JSON numbers, to the millisecond.
//
// The chapters are those of chapter_list.h, so every chapter has an end and none overlaps the
// next. The format has no field for a reversed marker: it is written forwards and noted.
// Documents met by the collector are not chapters.
#include "exchange/chapter_list.h"
#include "exchange/exporters.h"

#include <orvtemporalxmp/time_text.h>

#include <nlohmann/json.hpp>

namespace orvtemporalxmp::detail {

namespace {

// Whole seconds as integers, the rest as the shortest decimal that reads back the same double.
nlohmann::ordered_json Seconds(std::int64_t ticks) {
    const std::int64_t milliseconds = TicksToMilliseconds(ticks);
    if (milliseconds % 1000 == 0) {
        return milliseconds / 1000;
    }
    return static_cast<double>(milliseconds) / 1000.0;
}

} // namespace

XMPExportResult ExportPodcastChapters(const XMPProvenanceCollection& collection,
                                      const XMPExportOptions&) {
    XMPExportResult result;
    nlohmann::ordered_json chapters = nlohmann::ordered_json::array();
    for (const Chapter& chapter : BuildChapters(collection, &result.notes)) {
        nlohmann::ordered_json entry;
        entry["startTime"] = Seconds(chapter.startTicks);
        entry["endTime"] = Seconds(chapter.endTicks);
        entry["title"] = chapter.title;
        chapters.push_back(std::move(entry));
    }
    nlohmann::ordered_json document;
    document["version"] = "1.2.0";
    document["chapters"] = std::move(chapters);
    // Text that is not UTF-8 cannot be a JSON string; it is written with U+FFFD in its place.
    result.text = document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    result.text += '\n';
    return result;
}

} // namespace orvtemporalxmp::detail

// The podcast JSON chapters format:
//   {"version": "1.2.0", "chapters": [{"startTime": 0, "endTime": 12.5, "title": "...",
//                                      "url": "...", "img": "...", "toc": false}]}
// with times in seconds as JSON numbers, to the millisecond.
//
// A chapter's link is its marker's location. The format's other optional members come from
// the cue-point parameters of those names, as the importer stores them: "img" as text, "toc"
// as "true" or "false", "location" as the JSON text of an object; a parameter that does not
// read as its member's type is left out and noted. Other parameters are not the format's.
//
// The chapters are those of chapter_list.h, so every chapter has an end and none overlaps the
// next. The format has no field for a reversed marker: it is written forwards and noted.
// Documents met by the collector are not chapters.
#include "exchange/chapter_list.h"
#include "exchange/exporters.h"
#include "exchange/import_json.h"

#include <orvtemporalxmp/time_text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>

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

// The value of an optional member from its parameter's text, or null when the text does not
// read as the member's type.
nlohmann::ordered_json MemberValue(std::string_view member, std::string_view text) {
    if (member == "img") {
        return text;
    }
    if (member == "toc") {
        return text == "true"    ? nlohmann::ordered_json(true)
               : text == "false" ? nlohmann::ordered_json(false)
                                 : nullptr;
    }
    if (JsonTooDeepAt(text) != std::string_view::npos) {
        return nullptr;
    }
    nlohmann::ordered_json object = nlohmann::ordered_json::parse(text, nullptr, false);
    return object.is_object() ? object : nullptr;
}

void AddOptionalMembers(const Chapter& chapter, nlohmann::ordered_json* entry,
                        std::vector<std::string>* notes) {
    if (chapter.record == nullptr) {
        return;
    }
    const XMPTemporalMetadataInfo& marker = chapter.record->report;
    const char* url = marker.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Location);
    if (url != nullptr && *url != '\0') {
        (*entry)["url"] = url;
    }
    static constexpr const char* kMembers[] = {"img", "toc", "location"};
    for (const char* member : kMembers) {
        const auto& params = marker.GetCuePointParamList();
        const auto param = std::find_if(params.begin(), params.end(), [&](const auto& p) {
            return std::strcmp(p.GetKeyPtr(), member) == 0;
        });
        if (param == params.end()) {
            continue;
        }
        nlohmann::ordered_json value = MemberValue(member, param->GetValuePtr());
        if (value.is_null()) {
            notes->push_back("chapter \"" + chapter.title + "\": its \"" + member +
                             "\" parameter is not " +
                             (std::strcmp(member, "toc") == 0 ? "true or false" : "a JSON object") +
                             "; left out");
            continue;
        }
        (*entry)[member] = std::move(value);
    }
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
        AddOptionalMembers(chapter, &entry, &result.notes);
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

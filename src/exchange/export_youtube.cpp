// Chapter lines for a video description: "MM:SS Title", or "H:MM:SS Title" from one hour on.
//
// The chapters are those of chapter_list.h, at whole seconds (rounded down, as a site shows
// them). Video sites read the lines as chapters only when the first is at 00:00, there are at
// least three and each lasts at least 10 s. The first is made to hold: when no chapter starts at
// 00:00, one titled "Intro" is added there if the first chapter starts 10 s or later, else the
// first chapter is moved to 00:00 (noted either way). The other two are not made to hold, since
// that would invent or drop chapters: a note says when they fail. Chapters that fall into the
// same second become one line, their titles joined with " / " (noted).
//
// Documents met by the collector are not chapters. A title is written on one line.
#include "exchange/caption_text.h"
#include "exchange/chapter_list.h"
#include "exchange/exporters.h"

#include <orvtemporalxmp/time_text.h>

#include <cstdint>
#include <cstdio>

namespace orvtemporalxmp::detail {

namespace {

constexpr std::int64_t kMinimumChapterSeconds = 10;
constexpr std::size_t kMinimumChapterCount = 3;

struct Line {
    std::int64_t seconds;
    std::string title;
};

std::string ClockText(std::int64_t seconds) {
    char text[32];
    if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60),
                      static_cast<int>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    }
    return text;
}

} // namespace

XMPExportResult ExportYouTube(const XMPProvenanceCollection& collection, const XMPExportOptions&) {
    XMPExportResult result;
    const std::vector<Chapter> chapters = BuildChapters(collection, &result.notes);
    if (chapters.empty()) {
        result.notes.push_back("no chapters to write");
        return result;
    }

    std::vector<Line> lines;
    for (const Chapter& chapter : chapters) {
        const Line line{TicksToMilliseconds(chapter.startTicks) / 1000, OneLine(chapter.title)};
        if (!lines.empty() && lines.back().seconds == line.seconds) {
            result.notes.push_back("chapter \"" + line.title + "\" falls in the same second as \"" +
                                   lines.back().title + "\" (" + ClockText(line.seconds) +
                                   "); joined into one line");
            lines.back().title += " / " + line.title;
            continue;
        }
        lines.push_back(line);
    }

    if (lines.front().seconds >= kMinimumChapterSeconds) {
        result.notes.push_back("no chapter at 00:00; added \"Intro\" there");
        lines.insert(lines.begin(), Line{0, "Intro"});
    } else if (lines.front().seconds > 0) {
        result.notes.push_back("chapter \"" + lines.front().title + "\" moved from " +
                               ClockText(lines.front().seconds) + " to 00:00");
        lines.front().seconds = 0;
    }

    if (lines.size() < kMinimumChapterCount) {
        result.notes.push_back("only " + std::to_string(lines.size()) +
                               " chapters; video sites want at least " +
                               std::to_string(kMinimumChapterCount));
    }
    // The last line lasts until the latest end the chapters know, when that is later.
    const std::int64_t lastEndSeconds = TicksToMilliseconds(chapters.back().endTicks) / 1000;
    std::string shortOnes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t end = i + 1 < lines.size() ? lines[i + 1].seconds : lastEndSeconds;
        if (end > lines[i].seconds && end - lines[i].seconds < kMinimumChapterSeconds) {
            shortOnes += shortOnes.empty() ? "" : ", ";
            shortOnes += "\"" + lines[i].title + "\" (" + ClockText(lines[i].seconds) + ")";
        }
    }
    if (!shortOnes.empty()) {
        result.notes.push_back("chapters shorter than " + std::to_string(kMinimumChapterSeconds) +
                               " s, which video sites refuse: " + shortOnes);
    }

    for (const Line& line : lines) {
        result.text += ClockText(line.seconds) + " " + line.title + '\n';
    }
    return result;
}

} // namespace orvtemporalxmp::detail

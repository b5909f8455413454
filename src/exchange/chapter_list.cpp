/*
 * Builds the chapter list in two passes over markers that were placed, shifted, filtered and
 * sorted. The first pass joins markers with equal starts, so starts strictly increase afterwards.
 * The second relies on that to settle each end from the following start, which is why it has to
 * wait until the list is complete. Decisions that drop, join or cut something are reported in the
 * notes.
 */
#include "exchange/chapter_list.h"

#include "exchange/marker_placement.h"

#include <orvtemporalxmp/time_text.h>

#include <algorithm>
#include <cstddef>

namespace orvtemporalxmp::detail {

namespace {

bool IsChapterType(const std::string& type) {
    static constexpr char kChapter[] = "chapter";
    // The size of the array includes its terminating NUL, hence the minus one: seven letters must
    // match, so "Chapters" fails at once.
    if (type.size() != sizeof kChapter - 1) {
        return false;
    }
    for (std::size_t i = 0; i < type.size(); ++i) {
        const char c = type[i];
        // Folds ASCII letters by hand, so the result does not depend on the locale: "CHAPTER" and
        // "chapter" both match.
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kChapter[i]) {
            return false;
        }
    }
    return true;
}

std::string ChapterLabel(const Chapter& chapter) {
    return "chapter \"" + chapter.title + "\" at " + FormatSecondsText(chapter.startTicks) + " s";
}

} // namespace

std::vector<Chapter> BuildChapters(const XMPProvenanceCollection& collection,
                                   std::vector<std::string>* notes) {
    std::vector<PlacedMarker> markers = PlaceMarkers(collection, notes);
    StartAtZero(&markers, notes);

    const bool anyChapter =
        std::any_of(markers.begin(), markers.end(), [](const PlacedMarker& marker) {
            return IsChapterType(marker.record->effectiveType);
        });
    // Without a single chapter the filter is skipped, because it would empty the list.
    if (anyChapter) {
        const std::size_t before = markers.size();
        markers.erase(std::remove_if(markers.begin(), markers.end(),
                                     [](const PlacedMarker& marker) {
                                         return !IsChapterType(marker.record->effectiveType);
                                     }),
                      markers.end());
        if (markers.size() != before) {
            notes->push_back(std::to_string(before - markers.size()) +
                             " markers that are not chapters left out");
        }
    }
    SortByStart(&markers);

    std::vector<Chapter> chapters;
    for (const PlacedMarker& marker : markers) {
        const std::string title = DisplayTitle(*marker.record, notes);
        // Looking at the last chapter is enough, since sorting puts equal starts side by side.
        // Three markers A, B and C at one start become "A / B / C".
        if (!chapters.empty() && chapters.back().startTicks == marker.startTicks) {
            Chapter& same = chapters.back();
            // The note is written before the title grows, so its label still shows the title as it
            // was before this join.
            notes->push_back(ChapterLabel(same) + ": \"" + title +
                             "\" starts at the same time; joined into one chapter");
            same.title += " / " + title;
            // A point joined with a range takes the end of the range, so it no longer counts as a
            // chapter without duration below.
            same.endTicks = std::max(same.endTicks, marker.endTicks);
            same.reversed = same.reversed || marker.reversed;
            continue;
        }
        chapters.push_back(
            Chapter{marker.startTicks, marker.endTicks, title, marker.reversed, marker.record});
    }

    const std::int64_t latest = LatestKnownTime(collection);
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        Chapter& chapter = chapters[i];
        const bool last = i + 1 == chapters.size();
        // A chapter that has a duration and ends before the next start keeps its end, so gaps
        // between chapters remain. With starts at 0, 10 and 30 s, a point at 10 s ends at 30 s,
        // while a first chapter of 0 to 15 s is cut to 10 s.
        if (chapter.endTicks == chapter.startTicks) {
            if (!last) {
                chapter.endTicks = chapters[i + 1].startTicks;
            } else if (latest > chapter.startTicks) {
                chapter.endTicks = latest;
            } else {
                notes->push_back(ChapterLabel(chapter) +
                                 ": nothing later is known; it ends where it starts");
            }
        } else if (!last && chapter.endTicks > chapters[i + 1].startTicks) {
            chapter.endTicks = chapters[i + 1].startTicks;
            notes->push_back(ChapterLabel(chapter) + ": overlaps the next chapter; ends at " +
                             FormatSecondsText(chapter.endTicks) + " s");
        }
    }
    return chapters;
}

} // namespace orvtemporalxmp::detail

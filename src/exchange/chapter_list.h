// The chapters that chapter formats (WebVTT chapters, ffmetadata, video-site lines, podcast
// chapters) write: one after another, none overlapping, each with an end.
//
// From the markers placed by the rules of marker_placement.h (start at 0 included), in order:
//   1. The chapters are the markers of effective type "Chapter" (in any letter case); when there
//      is none, every marker is a chapter. Markers left out are counted in one note.
//   2. They are ordered by start. Chapters that start at the same time become one, whose title
//      joins theirs with " / " and whose end is the latest of theirs (noted).
//   3. A chapter without duration (a point, the usual chapter marker) ends where the next one
//      starts; the last one at the latest time the collection knows, or, when nothing later is
//      known, where it starts (noted).
//   4. A chapter that ends after the next one starts is cut at that start (noted).
#ifndef ORVTEMPORALXMP_EXCHANGE_CHAPTER_LIST_H
#define ORVTEMPORALXMP_EXCHANGE_CHAPTER_LIST_H

#include <orvtemporalxmp/provenance.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

struct Chapter {
    std::int64_t startTicks = 0;
    std::int64_t endTicks = 0; // never before startTicks, never after the next chapter's start
    std::string title;         // never empty
    bool reversed = false;     // some marker of it runs backwards in its source
    // The marker it was made from; of chapters joined into one, the first. Formats with room
    // for a link or an image take them from it.
    const XMPProvenanceRecord* record = nullptr;
};

std::vector<Chapter> BuildChapters(const XMPProvenanceCollection& collection,
                                   std::vector<std::string>* notes);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_CHAPTER_LIST_H

// Seeing a composition: a timeline picture, a page to browse it, and an example to start from.
//
// The picture and the page are drawn from the records of CollectWithProvenance and from
// nothing else, so they show exactly what the collection holds: the top document's tracks as
// lanes of markers, each nested document as a bar at its place on the top timeline (below the
// document it is nested in) with its own markers, reversed ones hatched, masked ones grey, the
// parts cut off by their parent's span drawn as an outline, and the collected window shaded.
// Markers that would fall on the same pixel of a lane are drawn as one, and the picture says
// how many were thinned.
#ifndef ORVTEMPORALXMP_TIMELINE_H
#define ORVTEMPORALXMP_TIMELINE_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp {

struct XMPTimelineOptions {
    // The window the collection was made for, in ticks; shaded in the picture unless it covers
    // the whole timeline (start 0 or less with an open duration).
    std::int64_t windowStart = 0;
    std::int64_t windowDuration = TIME_UNSPECIFIED;
    // Width of the picture in pixels, from 400 to 20000; the time axis takes what the lane
    // labels leave.
    int width = 1200;
    // A heading above the picture (for instance the file name); none when empty.
    std::string title;
    // The rate of the timecode written under the ruler's labels; 0/0 takes the rate most of
    // the top document's markers are counted in, and writes no timecode when they are counted
    // in seconds or ticks.
    XMPFrameRate timecodeRate;
};

// The picture as a standalone SVG document. Throws XMP_Error kXMPErr_BadParam for a width out
// of range.
ORVTEMPORALXMP_API std::string DrawTimelineSVG(const XMPProvenanceCollection& collection,
                                               const XMPTimelineOptions& options);

// One self-contained HTML page (its script and style inline, nothing fetched): the picture and,
// below it, the table of collected markers. Clicking a marker in the picture selects its rows
// in the table and the other way round; a filter box narrows the table by name, type, track or
// speaker. Throws as DrawTimelineSVG.
ORVTEMPORALXMP_API std::string MakeTimelinePage(const XMPProvenanceCollection& collection,
                                                const XMPTimelineOptions& options);

struct XMPExampleFile {
    std::string name;   // a plain file name ("composition.xmp")
    std::string packet; // the document's XMP, serialised as a sidecar
};

// A small composed example built with the library itself: a composition with chapter and
// speech markers (speaker, probability, cue-point parameters) whose ingredients nest two levels
// deep, one of them reversed, one masked and one added with a clipped pantry. The first file
// is the composition; the others are its sources, each as it was when it was added.
ORVTEMPORALXMP_API std::vector<XMPExampleFile> BuildExampleComposition();

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_TIMELINE_H

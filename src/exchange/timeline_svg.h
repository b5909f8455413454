// The drawing of a timeline layout as SVG, shared by the picture and the page.
#ifndef ORVTEMPORALXMP_EXCHANGE_TIMELINE_SVG_H
#define ORVTEMPORALXMP_EXCHANGE_TIMELINE_SVG_H

#include "exchange/timeline_layout.h"

#include <string>

namespace orvtemporalxmp::detail {

// The <svg> element of `layout`, drawn from `collection` (the records it was laid out from).
// Every marker glyph is a rect of class "mk" whose data-rows attribute lists the indexes of
// the records it stands for, so a page can tie it to its table rows.
std::string WriteTimelineSvgElement(const TimelineLayout& layout,
                                    const XMPProvenanceCollection& collection,
                                    const XMPTimelineOptions& options);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_TIMELINE_SVG_H

// The history of a document: xmpMM:History, an ordered array of stEvt events, and the answers
// drawn from it about which parts changed after a given version.
//
//   xmpMM:History[i]  stEvt:action        "saved", "derived", ...
//                     stEvt:instanceID    the version the event produced
//                     stEvt:when          date of the event
//                     stEvt:softwareAgent application that made it (left out when unknown)
//                     stEvt:changed       parts joined by ';' (left out: everything changed)
#ifndef ORVTEMPORALXMP_XMP_DOC_OPS_HISTORY_H
#define ORVTEMPORALXMP_XMP_DOC_OPS_HISTORY_H

#include "xmp/doc_ops_parts.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvtemporalxmp::detail {

constexpr const char* kSavedAction = "saved";
constexpr const char* kDerivedAction = "derived";

struct HistoryEvent {
    std::string action;
    std::string instanceID;                // empty when the event names no version
    std::vector<std::string> changedParts; // empty: the event changed everything
};

// The events in array order. Lenient, as files come from any software: an item that is not
// a struct counts as an event that names no version and changed everything; a missing
// history or one that is not an array gives no events.
std::vector<HistoryEvent> ReadHistory(const SXMPMeta& meta);

// Throws XMP_Error kXMPErr_BadXMP when xmpMM:History exists but is not an array, so that a
// save fails before it writes anything instead of replacing what is there.
void CheckHistoryAppendable(const SXMPMeta& meta);

// Appends an event; `softwareAgent` and `changed` are left out when empty.
void AppendHistoryEvent(SXMPMeta* meta, std::string_view action, std::string_view instanceID,
                        std::string_view when, std::string_view softwareAgent,
                        std::string_view changed);

// Whether the parts changed after version `prevInstanceID`: through the events after the
// first one that produced it, then through `pending` (the changes not saved yet) when
// `isDirty`. The current version counts as known even before an event names it. Answers
// kXMPDocOps_PartChanged, kXMPDocOps_PartUnchanged or kXMPDocOps_PartChangeUnknown.
XMP_Int8 AnswerPartChanged(const std::vector<HistoryEvent>& history,
                           std::string_view prevInstanceID, std::string_view currentInstanceID,
                           bool isDirty, const ChangedParts& pending,
                           const std::vector<std::string>& parts);

// The version produced by the last event that changed any of the parts; false when no event
// did, or when that event names no version.
bool FindLastChangeID(const std::vector<HistoryEvent>& history,
                      const std::vector<std::string>& parts, std::string* changeID);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_DOC_OPS_HISTORY_H

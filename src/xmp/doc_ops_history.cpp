/*
 * Reads the event list xmpMM:History into plain records, appends events to it, and answers from
 * the records whether parts changed and which version changed them last. ReadHistory tolerates
 * malformed data, while appending goes through HistoryForm, which throws when the property is not
 * an array. The two queries work on the records alone and do not touch the metadata. They rest on
 * two rules: array order is the order of events, and an empty list of changed parts means
 * everything changed.
 */
#include "xmp/doc_ops_history.h"

#include <orvtemporalxmp/xmp_doc_ops.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <algorithm>

namespace orvtemporalxmp::detail {

namespace {

constexpr const char* kHistory = "History";
// Any one of these bits marks the property as some kind of array, ordered or not.
constexpr XMP_OptionBits kArrayFormBits = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered |
                                          kXMP_PropArrayIsAlternate | kXMP_PropArrayIsAltText;

// A missing field is no error: the result of the lookup is ignored and the text stays empty, which
// ReadHistory's callers read as "no version" or "everything changed".
std::string EventField(const SXMPMeta& meta, const std::string& eventPath, const char* field) {
    std::string value;
    meta.GetStructField(kXMP_NS_XMP_MM, eventPath.c_str(), kXMP_NS_XMP_ResourceEvent, field, &value,
                        nullptr);
    return value;
}

// Whether a change of `changed` (empty: everything) touches any of `parts`.
bool AnyOverlap(const std::vector<std::string>& changed, const std::vector<std::string>& parts) {
    if (changed.empty()) {
        return true;
    }
    for (const std::string& changedPart : changed) {
        for (const std::string& part : parts) {
            if (PartsOverlap(changedPart, part)) {
                return true;
            }
        }
    }
    return false;
}

bool EventChangedAny(const HistoryEvent& event, const std::vector<std::string>& parts) {
    return AnyOverlap(event.changedParts, parts);
}

// The array options of the history, 0 when there is none. Throws when it is not an array.
XMP_OptionBits HistoryForm(const SXMPMeta& meta) {
    XMP_OptionBits options = 0;
    if (!meta.GetProperty(kXMP_NS_XMP_MM, kHistory, nullptr, &options)) {
        return 0;
    }
    if ((options & kArrayFormBits) == 0) {
        throw XMP_Error(kXMPErr_BadXMP, "xmpMM:History is not an array, so no event can be "
                                        "added to it");
    }
    return options & kArrayFormBits;
}

} // namespace

std::vector<HistoryEvent> ReadHistory(const SXMPMeta& meta) {
    std::vector<HistoryEvent> history;
    XMP_OptionBits options = 0;
    if (!meta.GetProperty(kXMP_NS_XMP_MM, kHistory, nullptr, &options) ||
        (options & kArrayFormBits) == 0) {
        return history;
    }
    const int count = meta.CountArrayItems(kXMP_NS_XMP_MM, kHistory);
    history.reserve(static_cast<std::size_t>(count));
    // XMP array items are numbered from 1, so the last index is `count` itself.
    for (int index = 1; index <= count; ++index) {
        HistoryEvent event;
        XMP_OptionBits itemOptions = 0;
        meta.GetArrayItem(kXMP_NS_XMP_MM, kHistory, index, nullptr, &itemOptions);
        if ((itemOptions & kXMP_PropValueIsStruct) != 0) {
            std::string path;
            SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, kHistory, index, &path);
            event.action = EventField(meta, path, "action");
            event.instanceID = EventField(meta, path, "instanceID");
            event.changedParts = SplitChangedParts(EventField(meta, path, "changed"));
        }
        // An item that is not a struct is still added, with its fields empty. Dropping it would
        // hide a possible change from AnswerPartChanged.
        history.push_back(std::move(event));
    }
    return history;
}

void CheckHistoryAppendable(const SXMPMeta& meta) {
    // Only the throw matters here; the form itself is not needed.
    HistoryForm(meta);
}

void AppendHistoryEvent(SXMPMeta* meta, std::string_view action, std::string_view instanceID,
                        std::string_view when, std::string_view softwareAgent,
                        std::string_view changed) {
    // An existing array keeps its own form, for example an unordered one, because the append has
    // to name a form that agrees with it. The ordered form is used only to create a new history.
    XMP_OptionBits form = HistoryForm(*meta);
    if (form == 0) {
        form = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered;
    }
    meta->AppendArrayItem(kXMP_NS_XMP_MM, kHistory, form, nullptr, kXMP_PropValueIsStruct);
    std::string path;
    // Index -1 means the last item, which is the struct appended just above.
    SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, kHistory, -1, &path);
    // The copy into a std::string supplies the closing NUL that a string_view does not promise.
    const auto setField = [&](const char* field, std::string_view value) {
        if (!value.empty()) {
            meta->SetStructField(kXMP_NS_XMP_MM, path.c_str(), kXMP_NS_XMP_ResourceEvent, field,
                                 std::string(value).c_str());
        }
    };
    setField("action", action);
    setField("instanceID", instanceID);
    setField("when", when);
    setField("softwareAgent", softwareAgent);
    setField("changed", changed);
}

XMP_Int8 AnswerPartChanged(const std::vector<HistoryEvent>& history,
                           std::string_view prevInstanceID, std::string_view currentInstanceID,
                           bool isDirty, const ChangedParts& pending,
                           const std::vector<std::string>& parts) {
    // The first event of that version, not the last: should a file name a version twice,
    // the longer stretch of history can only add changes, never hide one.
    auto after = std::find_if(history.begin(), history.end(), [&](const HistoryEvent& event) {
        // Without the test for an empty ID, a caller with no version would match the first event
        // that names none.
        return !prevInstanceID.empty() && event.instanceID == prevInstanceID;
    });
    if (after == history.end()) {
        // A version that no event names is accepted only when it is the current one. `after` then
        // stays at the end, the loop below does nothing, and the pending changes alone decide.
        if (prevInstanceID.empty() || prevInstanceID != currentInstanceID) {
            return kXMPDocOps_PartChangeUnknown;
        }
    } else {
        // The event that produced the version is skipped, as its changes are already part of that
        // version. With events A, B, C and the previous version A, only B and C are examined.
        ++after;
    }
    for (; after != history.end(); ++after) {
        if (EventChangedAny(*after, parts)) {
            return kXMPDocOps_PartChanged;
        }
    }
    // Unsaved changes with no part noted count as a change of everything.
    if (isDirty && (pending.IsEverything() || AnyOverlap(pending.Parts(), parts))) {
        return kXMPDocOps_PartChanged;
    }
    return kXMPDocOps_PartUnchanged;
}

bool FindLastChangeID(const std::vector<HistoryEvent>& history,
                      const std::vector<std::string>& parts, std::string* changeID) {
    // The search runs from the newest event back. If the event found names no version, the answer
    // is false rather than an older version, which would predate the last change. `changeID` is
    // then left untouched.
    const auto last =
        std::find_if(history.rbegin(), history.rend(),
                     [&](const HistoryEvent& event) { return EventChangedAny(event, parts); });
    if (last == history.rend() || last->instanceID.empty()) {
        return false;
    }
    *changeID = last->instanceID;
    return true;
}

} // namespace orvtemporalxmp::detail

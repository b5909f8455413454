// Bulk read and write of marker arrays.
//
// Both directions work on the nodes directly: a read hands out pointers into the metadata
// object's own strings (nothing is copied), a write builds the whole array and puts it in
// place with one slot assignment. The array path is parsed once per call, never per field,
// which is what lets hundreds of thousands of markers move in a fraction of a second.
#include "xmp/marker_records.h"

#include "xmp/namespace_registry.h"
#include "xmp/tree_depth.h"
#include "xmp/xml_text.h"
#include "xmp/xmp_node.h"
#include "xmp/xmp_path.h"
#include "xmp/xmp_tree.h"

#include <orvtemporalxmp/xmp_namespaces.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {
namespace {

// The text fields of a record, in the order they are written.
struct TextField {
    std::string_view localName;
    const char* DMO_MarkerInfo::*pointer;
    std::size_t DMO_MarkerInfo::*length;
};

constexpr TextField kTextFields[] = {
    {"startTime", &DMO_MarkerInfo::startTimePtr, &DMO_MarkerInfo::startTimeLen},
    {"duration", &DMO_MarkerInfo::durationPtr, &DMO_MarkerInfo::durationLen},
    {"comment", &DMO_MarkerInfo::commentPtr, &DMO_MarkerInfo::commentLen},
    {"name", &DMO_MarkerInfo::namePtr, &DMO_MarkerInfo::nameLen},
    {"location", &DMO_MarkerInfo::locationPtr, &DMO_MarkerInfo::locationLen},
    {"target", &DMO_MarkerInfo::targetPtr, &DMO_MarkerInfo::targetLen},
    {"type", &DMO_MarkerInfo::typePtr, &DMO_MarkerInfo::typeLen},
    {"cuePointType", &DMO_MarkerInfo::cuePointTypePtr, &DMO_MarkerInfo::cuePointTypeLen},
    {"speaker", &DMO_MarkerInfo::speakerPtr, &DMO_MarkerInfo::speakerLen},
    {"probability", &DMO_MarkerInfo::probabilityPtr, &DMO_MarkerInfo::probabilityLen},
};
constexpr std::string_view kCuePointParams = "cuePointParams";
constexpr std::string_view kKey = "key";
constexpr std::string_view kValue = "value";

bool IsDynamicMediaField(const XmpNode& node) {
    static const InternedURI dynamicMedia(kXMP_NS_DM);
    return node.nsURI() == dynamicMedia;
}

// The simple xmpDM field `localName` of a struct, or null.
const XmpNode* SimpleField(const XmpNode& structNode, std::string_view localName) {
    for (const XmpNodePtr& field : structNode.children) {
        if (IsDynamicMediaField(*field) && !IsCompositeNode(*field) &&
            LocalNameOf(*field) == localName) {
            return field.get();
        }
    }
    return nullptr;
}

std::size_t CountParameters(const XmpNode* params) {
    std::size_t count = 0;
    if (params != nullptr) {
        for (const XmpNodePtr& item : params->children) {
            count += IsStructNode(*item) ? 1 : 0;
        }
    }
    return count;
}

const XmpNode* ParametersOf(const XmpNode& marker) {
    for (const XmpNodePtr& field : marker.children) {
        if (IsDynamicMediaField(*field) && IsArrayNode(*field) &&
            LocalNameOf(*field) == kCuePointParams) {
            return field.get();
        }
    }
    return nullptr;
}

void FillRecord(const XmpNode& marker, DMO_MarkerInfo* record,
                AppendCuePointEntriesProc appendEntries) {
    const XmpNode* params = nullptr;
    for (const XmpNodePtr& fieldPtr : marker.children) {
        const XmpNode& field = *fieldPtr;
        if (!IsDynamicMediaField(field)) {
            continue;
        }
        const std::string_view local = LocalNameOf(field);
        if (IsCompositeNode(field)) {
            if (params == nullptr && IsArrayNode(field) && local == kCuePointParams) {
                params = &field;
            }
            continue;
        }
        for (const TextField& text : kTextFields) {
            if (text.localName == local) {
                record->*text.pointer = field.value.data();
                record->*text.length = field.value.size();
                break;
            }
        }
    }
    const std::size_t parameterCount = CountParameters(params);
    if (parameterCount == 0) {
        return;
    }
    DMO_CuePointEntry* entry = appendEntries(record, parameterCount);
    for (const XmpNodePtr& item : params->children) {
        if (!IsStructNode(*item)) {
            continue;
        }
        // A value keeps a NUL after its bytes, so the entry texts are NUL-terminated.
        if (const XmpNode* key = SimpleField(*item, kKey)) {
            entry->keyPtr = key->value.c_str();
            entry->keyLen = key->value.size();
        }
        if (const XmpNode* value = SimpleField(*item, kValue)) {
            entry->valuePtr = value->value.c_str();
            entry->valueLen = value->value.size();
        }
        ++entry;
    }
}

// Names of the written fields with the prefix in use for xmpDM, built once per write.
struct FieldNames {
    InternedURI uri{kXMP_NS_DM};
    std::string prefix;
    NodeName text[std::size(kTextFields)];
    NodeName cuePointParams;
    NodeName key;
    NodeName value;

    FieldNames() {
        PrefixForURI(kXMP_NS_DM, &prefix);
        for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
            text[i] = Qualify(kTextFields[i].localName);
        }
        cuePointParams = Qualify(kCuePointParams);
        key = Qualify(kKey);
        value = Qualify(kValue);
    }

    NodeName Qualify(std::string_view local) const {
        return NodeName(uri, prefix + ":" + std::string(local));
    }
};

XmpNodePtr MakeField(const NodeName& name, const char* text, std::size_t length) {
    CheckXmlText(std::string_view(text, length), "The marker field value");
    auto field = NewNode();
    field->name = name;
    field->value.assign(text, length);
    return field;
}

// Builds the marker items of one write. Markers of a track often repeat a field's value (the
// same duration, type or comment on every marker); such a field is one shared node, which copy
// on write makes safe, and saves most of the allocations of a large write.
class MarkerBuilder {
public:
    explicit MarkerBuilder(GetCuePointEntriesProc getEntries) : m_getEntries(getEntries) {}

    XmpNodePtr Make(const DMO_MarkerInfo& record) {
        const DMO_CuePointEntry* entries = nullptr;
        std::size_t entryCount = 0;
        m_getEntries(&record, &entries, &entryCount);
        const bool hasParams = entryCount != 0 && entries != nullptr;

        std::size_t fieldCount = hasParams ? 1 : 0;
        for (const TextField& text : kTextFields) {
            fieldCount += record.*text.pointer != nullptr && record.*text.length != 0 ? 1 : 0;
        }
        auto marker = NewNode();
        marker->name = NodeName(kArrayItemName);
        marker->options = kXMP_PropValueIsStruct;
        marker->children.reserve(fieldCount);
        for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
            const char* text = record.*kTextFields[i].pointer;
            const std::size_t length = record.*kTextFields[i].length;
            if (text != nullptr && length != 0) {
                marker->children.push_back(Field(i, text, length));
            }
        }
        if (hasParams) {
            marker->children.push_back(Params(entries, entryCount));
        }
        return marker;
    }

private:
    XmpNodePtr Field(std::size_t index, const char* text, std::size_t length) {
        XmpNodePtr& last = m_lastText[index];
        if (last == nullptr || std::string_view(last->value) != std::string_view(text, length)) {
            last = MakeField(m_names.text[index], text, length);
        }
        return last;
    }

    // Parameters repeat from marker to marker even more than texts do (often one fixed set per
    // track), so an array equal to the previous one is that array, shared.
    XmpNodePtr Params(const DMO_CuePointEntry* entries, std::size_t entryCount) {
        if (m_lastParams != nullptr && SameEntries(*m_lastParams, entries, entryCount)) {
            return m_lastParams;
        }
        auto params = NewNode();
        params->name = m_names.cuePointParams;
        params->options = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered;
        params->children.reserve(entryCount);
        for (std::size_t i = 0; i < entryCount; ++i) {
            const DMO_CuePointEntry& entry = entries[i];
            auto item = NewNode();
            item->name = NodeName(kArrayItemName);
            item->options = kXMP_PropValueIsStruct;
            if (entry.keyPtr != nullptr && entry.keyLen != 0) {
                item->children.push_back(MakeField(m_names.key, entry.keyPtr, entry.keyLen));
            }
            if (entry.valuePtr != nullptr && entry.valueLen != 0) {
                item->children.push_back(MakeField(m_names.value, entry.valuePtr, entry.valueLen));
            }
            params->children.push_back(std::move(item));
        }
        m_lastParams = params;
        return params;
    }

    // Whether `params` (as Params built it) holds exactly these entries.
    bool SameEntries(const XmpNode& params, const DMO_CuePointEntry* entries,
                     std::size_t entryCount) const {
        if (params.children.size() != entryCount) {
            return false;
        }
        for (std::size_t i = 0; i < entryCount; ++i) {
            const NodeList& fields = params.children[i]->children;
            std::size_t next = 0;
            const auto sameText = [&](const char* text, std::size_t length, const NodeName& name) {
                if (text == nullptr || length == 0) {
                    return next == fields.size() || fields[next]->name != name;
                }
                if (next == fields.size() || fields[next]->name != name ||
                    std::string_view(fields[next]->value) != std::string_view(text, length)) {
                    return false;
                }
                ++next;
                return true;
            };
            if (!sameText(entries[i].keyPtr, entries[i].keyLen, m_names.key) ||
                !sameText(entries[i].valuePtr, entries[i].valueLen, m_names.value) ||
                next != fields.size()) {
                return false;
            }
        }
        return true;
    }

    GetCuePointEntriesProc m_getEntries;
    FieldNames m_names;
    XmpNodePtr m_lastText[std::size(kTextFields)];
    XmpNodePtr m_lastParams;
};

} // namespace

bool BulkReadMarkers(const SXMPMeta& meta, const char* ns, const char* arrayPath,
                     std::size_t* count, DMO_MarkerInfo* first,
                     AppendCuePointEntriesProc appendEntries) {
    return BulkReadMarkers(meta, ns, arrayPath, 0, count, first, appendEntries);
}

bool BulkReadMarkers(const SXMPMeta& meta, const char* ns, const char* arrayPath, std::size_t start,
                     std::size_t* count, DMO_MarkerInfo* first,
                     AppendCuePointEntriesProc appendEntries) {
    if (count == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null marker record count");
    }
    const XmpPath path = ExpandXmpPath(ns, arrayPath);
    const XmpNode* array = FindNode(*MetaAccess::Object(meta).root, path);
    if (array == nullptr) {
        *count = 0;
        return false;
    }
    if (!IsArrayNode(*array)) {
        ThrowPathError(kXMPErr_BadXPath, "Markers are not an array", path);
    }
    const std::size_t items = array->children.size();
    const std::size_t filled = start < items ? std::min(*count, items - start) : 0;
    if (filled != 0 && first == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null marker record list");
    }
    // Every check comes before the first record is touched.
    for (std::size_t i = 0; i < filled; ++i) {
        const XmpNode& marker = *array->children[start + i];
        if (!IsStructNode(marker)) {
            ThrowPathError(kXMPErr_BadXMP,
                           ("Marker " + std::to_string(start + i + 1) + " is not a struct").c_str(),
                           path);
        }
        if (appendEntries == nullptr && CountParameters(ParametersOf(marker)) != 0) {
            throw XMP_Error(kXMPErr_BadParam, "Null cue-point entry callback");
        }
    }
    for (std::size_t i = 0; i < filled; ++i) {
        FillRecord(*array->children[start + i], first + i, appendEntries);
    }
    *count = filled;
    return true;
}

namespace {

// The checks and the building that both bulk writes share; `build` appends the marker items.
template <typename Build>
void WriteMarkerItems(SXMPMeta& meta, const XmpPath& path, std::size_t count,
                      GetCuePointEntriesProc getEntries, Build build) {
    if (getEntries == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null cue-point entry callback");
    }
    const XmpPathStep& last = path.steps.back();
    if (last.kind == XmpStepKind::Qualifier) {
        ThrowPathError(kXMPErr_BadXPath, "Markers cannot be a qualifier", path);
    }
    XmpNodePtr& root = MetaAccess::Object(meta).root;
    CheckWritePath(*root, path);
    // The array, a marker, its cue-point parameters, one parameter, its key.
    constexpr std::size_t kMarkerArrayLevels = 5;
    CheckPlacementDepth(path.steps.size(), kMarkerArrayLevels, path.text);

    // Built apart and put in place at the end: the records may point into the array being
    // replaced, and a failure while building leaves the object unchanged.
    MarkerBuilder builder(getEntries);
    auto array = NewNode();
    if (last.kind == XmpStepKind::Field) {
        array->name = NodeName(last.nsURI, last.name);
    } else {
        array->name = NodeName(kArrayItemName);
    }
    array->options = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered;
    array->children.reserve(count);
    build(builder, *array);
    WritableSlot(root, path).slot() = std::move(array);
}

} // namespace

void BulkWriteMarkers(SXMPMeta& meta, const char* ns, const char* arrayPath, std::size_t count,
                      const DMO_MarkerInfo* first, GetCuePointEntriesProc getEntries) {
    const XmpPath path = ExpandXmpPath(ns, arrayPath);
    if (count != 0 && first == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null marker record list");
    }
    WriteMarkerItems(meta, path, count, getEntries, [&](MarkerBuilder& builder, XmpNode& array) {
        for (std::size_t i = 0; i < count; ++i) {
            array.children.push_back(builder.Make(first[i]));
        }
    });
}

void BulkWriteMarkers(SXMPMeta& meta, const char* ns, const char* arrayPath, std::size_t count,
                      const FillMarkerRecordsProc& fill, GetCuePointEntriesProc getEntries) {
    const XmpPath path = ExpandXmpPath(ns, arrayPath);
    if (count != 0 && !fill) {
        throw XMP_Error(kXMPErr_BadParam, "Null marker record source");
    }
    WriteMarkerItems(meta, path, count, getEntries, [&](MarkerBuilder& builder, XmpNode& array) {
        // A window is small enough to stay in the cache while its items are built; the whole
        // array of records for half a million markers would take some 90 MB, in pages the
        // system hands out fresh on every save.
        constexpr std::size_t kWindow = 512;
        std::vector<DMO_MarkerInfo> window;
        for (std::size_t made = 0; made < count;) {
            window.assign(std::min(kWindow, count - made), DMO_MarkerInfo{});
            const std::size_t filled = std::min(fill(window.data(), window.size()), window.size());
            if (filled == 0) {
                throw XMP_Error(kXMPErr_BadParam, "Fewer marker records than counted");
            }
            for (std::size_t i = 0; i < filled; ++i) {
                array.children.push_back(builder.Make(window[i]));
            }
            made += filled;
        }
    });
}

void ReleaseBulkOutput(int /*reserved*/) {
    // Read records point into the metadata object's own nodes, which live as long as the
    // object is not changed; there is nothing to release.
}

} // namespace orvtemporalxmp::detail

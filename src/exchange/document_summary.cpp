// Reading a document's summary: its own lists, each pantry item's, and the nesting depth over
// the graph the ingredients make through the pantry.
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/document_summary.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <algorithm>
#include <map>
#include <utility>

namespace orvtemporalxmp {

namespace {

struct OwnLists {
    std::string documentID;
    std::string instanceID;
    std::vector<XMPTrackSummary> tracks;
    std::vector<XMPIngredientSummary> ingredients;
    std::size_t markerCount = 0;
};

// Where one document's lists live: at the top of the metadata object, or in the fields of a
// pantry item. The lists are read where they stand, without copying the item or loading its
// markers, so that summarising a large document costs little beyond the document itself.
class DocumentScope {
public:
    DocumentScope(const SXMPMeta& meta, std::string itemPath)
        : m_meta(meta), m_itemPath(std::move(itemPath)) {}

    // The namespace and path of the document's own `name` in `ns`.
    const char* Namespace(const char* ns) const { return m_itemPath.empty() ? ns : kXMP_NS_XMP_MM; }
    std::string Path(const char* ns, const char* name) const {
        if (m_itemPath.empty()) {
            return name;
        }
        std::string path;
        SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, m_itemPath.c_str(), ns, name, &path);
        return path;
    }
    std::string Text(const char* ns, const char* name) const {
        std::string value;
        m_meta.GetProperty(Namespace(ns), Path(ns, name).c_str(), &value, nullptr);
        return value;
    }
    std::string Field(const char* arrayNS, const std::string& itemPath, const char* fieldNS,
                      const char* field) const {
        std::string value;
        m_meta.GetStructField(Namespace(arrayNS), itemPath.c_str(), fieldNS, field, &value,
                              nullptr);
        return value;
    }
    int Count(const char* ns, const std::string& arrayPath) const {
        return m_meta.CountArrayItems(Namespace(ns), arrayPath.c_str());
    }

private:
    const SXMPMeta& m_meta;
    std::string m_itemPath;
};

std::string ItemPath(const std::string& arrayPath, int index) {
    return arrayPath + "[" + std::to_string(index) + "]";
}

// The ingredients in stored order, read as the collector reads them.
std::vector<XMPIngredientSummary> ReadIngredients(const DocumentScope& scope) {
    std::vector<XMPIngredientSummary> ingredients;
    const std::string arrayPath = scope.Path(kXMP_NS_XMP_MM, "Ingredients");
    const int count = scope.Count(kXMP_NS_XMP_MM, arrayPath);
    for (int i = 1; i <= count; ++i) {
        const std::string itemPath = ItemPath(arrayPath, i);
        auto field = [&](const char* name) {
            return scope.Field(kXMP_NS_XMP_MM, itemPath, kXMP_NS_XMP_ResourceRef, name);
        };
        XMPIngredientSummary ingredient;
        ingredient.instanceID = field("instanceID");
        ingredient.documentID = field("documentID");
        ingredient.filePath = field("filePath");
        ingredient.fromPart = field("fromPart");
        ingredient.toPart = field("toPart");
        ingredient.partMapping = field("partMapping");
        ingredient.masked = field("maskMarkers") == "All";
        ingredients.push_back(std::move(ingredient));
    }
    return ingredients;
}

// The tracks as stored: a track without a frame rate counts at 1/1, as the document loads it.
std::vector<XMPTrackSummary> ReadTracks(const DocumentScope& scope, std::size_t* markerCount) {
    std::vector<XMPTrackSummary> tracks;
    const std::string arrayPath = scope.Path(kXMP_NS_DM, "Tracks");
    const int count = scope.Count(kXMP_NS_DM, arrayPath);
    for (int i = 1; i <= count; ++i) {
        const std::string itemPath = ItemPath(arrayPath, i);
        XMPTrackSummary track;
        track.name = scope.Field(kXMP_NS_DM, itemPath, kXMP_NS_DM, "trackName");
        track.type = scope.Field(kXMP_NS_DM, itemPath, kXMP_NS_DM, "trackType");
        const std::string rate = scope.Field(kXMP_NS_DM, itemPath, kXMP_NS_DM, "frameRate");
        track.frameRateNumerator = 1;
        track.frameRateDenominator = 1;
        if (!rate.empty()) {
            XMPDocOpsTemporal::ParseExternalFrameRateString(rate.c_str(), &track.frameRateNumerator,
                                                            &track.frameRateDenominator);
        }
        track.markerCount = static_cast<std::size_t>(
            std::max(0, scope.Count(kXMP_NS_DM, itemPath + "/xmpDM:markers")));
        *markerCount += track.markerCount;
        tracks.push_back(std::move(track));
    }
    return tracks;
}

OwnLists ReadOwnLists(const SXMPMeta& meta, const std::string& itemPath) {
    const DocumentScope scope(meta, itemPath);
    OwnLists lists;
    lists.documentID = scope.Text(kXMP_NS_XMP_MM, "DocumentID");
    lists.instanceID = scope.Text(kXMP_NS_XMP_MM, "InstanceID");
    lists.ingredients = ReadIngredients(scope);
    lists.tracks = ReadTracks(scope, &lists.markerCount);
    return lists;
}

// The longest ingredient chain from the node `top`, over `children` (node -> nodes its
// ingredients lead to; an ingredient outside the pantry leads nowhere but is a level). Walked
// with an explicit stack, so that a pantry of any depth cannot exhaust the call stack; a node
// already on the chain adds nothing, which ends every cycle.
std::size_t NestingDepth(std::size_t top, const std::vector<std::vector<std::size_t>>& children,
                         const std::vector<bool>& hasIngredients) {
    enum class State { New, OnChain, Done };
    std::vector<State> state(children.size(), State::New);
    std::vector<std::size_t> depth(children.size(), 0);
    struct Frame {
        std::size_t node;
        std::size_t next = 0;
        std::size_t deepestChild = 0;
    };
    std::vector<Frame> chain{{top}};
    state[top] = State::OnChain;
    while (!chain.empty()) {
        Frame& frame = chain.back();
        if (frame.next < children[frame.node].size()) {
            const std::size_t child = children[frame.node][frame.next++];
            if (state[child] == State::Done) {
                frame.deepestChild = std::max(frame.deepestChild, depth[child]);
            } else if (state[child] == State::New) {
                state[child] = State::OnChain;
                chain.push_back({child});
            }
            continue;
        }
        const std::size_t node = frame.node;
        depth[node] = hasIngredients[node] ? 1 + frame.deepestChild : 0;
        state[node] = State::Done;
        chain.pop_back();
        if (!chain.empty()) {
            chain.back().deepestChild = std::max(chain.back().deepestChild, depth[node]);
        }
    }
    return depth[top];
}

} // namespace

XMPDocumentSummary SummarizeDocument(const SXMPMeta& meta) {
    XMPDocumentSummary summary;
    OwnLists own = ReadOwnLists(meta, "");
    summary.documentID = std::move(own.documentID);
    summary.instanceID = std::move(own.instanceID);
    summary.tracks = std::move(own.tracks);
    summary.markerCount = own.markerCount;

    // Node 0 is the document itself, node i the i-th pantry item. An instance ID names the
    // document itself or else the first item that has it, as the collector's lookup does.
    std::map<std::string, std::size_t> nodeOf{{summary.instanceID, 0}};
    std::vector<std::vector<std::string>> ingredientIDs{{}};
    for (const XMPIngredientSummary& ingredient : own.ingredients) {
        ingredientIDs[0].push_back(ingredient.instanceID);
    }
    const int pantryCount = meta.CountArrayItems(kXMP_NS_XMP_MM, "Pantry");
    for (int i = 1; i <= pantryCount; ++i) {
        OwnLists lists = ReadOwnLists(meta, ItemPath("Pantry", i));
        XMPPantryItemSummary entry;
        entry.instanceID = lists.instanceID;
        entry.documentID = lists.documentID;
        entry.trackCount = lists.tracks.size();
        entry.markerCount = lists.markerCount;
        entry.ingredientCount = lists.ingredients.size();
        nodeOf.emplace(entry.instanceID, summary.pantry.size() + 1);
        ingredientIDs.emplace_back();
        for (const XMPIngredientSummary& ingredient : lists.ingredients) {
            ingredientIDs.back().push_back(ingredient.instanceID);
        }
        summary.pantry.push_back(std::move(entry));
    }

    std::vector<std::vector<std::size_t>> children(ingredientIDs.size());
    std::vector<bool> hasIngredients(ingredientIDs.size());
    for (std::size_t node = 0; node < ingredientIDs.size(); ++node) {
        hasIngredients[node] = !ingredientIDs[node].empty();
        for (const std::string& id : ingredientIDs[node]) {
            const auto found = nodeOf.find(id);
            if (found != nodeOf.end()) {
                children[node].push_back(found->second);
            }
        }
    }
    summary.nestingDepth = NestingDepth(0, children, hasIngredients);

    summary.ingredients = std::move(own.ingredients);
    for (XMPIngredientSummary& ingredient : summary.ingredients) {
        const auto found = nodeOf.find(ingredient.instanceID);
        ingredient.inPantry = found != nodeOf.end() && found->second != 0;
    }
    return summary;
}

} // namespace orvtemporalxmp

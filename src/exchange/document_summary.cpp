// Reading a document's summary: its own lists, each pantry item's, and the nesting depth over
// the graph the ingredients make through the pantry.
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/document_summary.h>
#include <orvtemporalxmp/track.h>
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

std::string Property(const SXMPMeta& meta, const char* name) {
    std::string value;
    meta.GetProperty(kXMP_NS_XMP_MM, name, &value, nullptr);
    return value;
}

std::string RefField(const SXMPMeta& meta, const std::string& itemPath, const char* field) {
    std::string value;
    meta.GetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), kXMP_NS_XMP_ResourceRef, field, &value,
                        nullptr);
    return value;
}

// The ingredients in stored order, read as the collector reads them.
std::vector<XMPIngredientSummary> ReadIngredients(const SXMPMeta& meta) {
    std::vector<XMPIngredientSummary> ingredients;
    const int count = meta.CountArrayItems(kXMP_NS_XMP_MM, "Ingredients");
    for (int i = 1; i <= count; ++i) {
        const std::string itemPath = "Ingredients[" + std::to_string(i) + "]";
        XMPIngredientSummary ingredient;
        ingredient.instanceID = RefField(meta, itemPath, "instanceID");
        ingredient.documentID = RefField(meta, itemPath, "documentID");
        ingredient.filePath = RefField(meta, itemPath, "filePath");
        ingredient.fromPart = RefField(meta, itemPath, "fromPart");
        ingredient.toPart = RefField(meta, itemPath, "toPart");
        ingredient.partMapping = RefField(meta, itemPath, "partMapping");
        ingredient.masked = RefField(meta, itemPath, "maskMarkers") == "All";
        ingredients.push_back(std::move(ingredient));
    }
    return ingredients;
}

// The tracks as the document loads them; on a copy, so that `meta` stays as it is.
OwnLists ReadOwnLists(const SXMPMeta& meta) {
    OwnLists lists;
    lists.documentID = Property(meta, "DocumentID");
    lists.instanceID = Property(meta, "InstanceID");
    lists.ingredients = ReadIngredients(meta);
    SXMPMeta copy = meta.Clone();
    XMPDocOpsTemporal document;
    document.OpenXMP(&copy, "");
    for (auto track = document.TrackListIteratorBegin(); track != document.TrackListIteratorEnd();
         ++track) {
        XMPTrackSummary summary;
        track->GetTrackName(&summary.name);
        track->GetTrackType(&summary.type);
        summary.frameRateNumerator = track->GetFrameRateNumerator();
        summary.frameRateDenominator = track->GetFrameRateDenominator();
        summary.markerCount = track->GetMarkers().size();
        lists.markerCount += summary.markerCount;
        lists.tracks.push_back(std::move(summary));
    }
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
    OwnLists own = ReadOwnLists(meta);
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
        SXMPMeta item;
        XMPDocOpsTemporal::ExtractXMPMetaFromPantry(&item, meta,
                                                    ("Pantry[" + std::to_string(i) + "]").c_str());
        OwnLists lists = ReadOwnLists(item);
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

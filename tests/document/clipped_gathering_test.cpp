#include "document/document_fixture.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using document_fixture::PantryIDs;

constexpr std::int64_t kSec = kTicksPerSecond;
constexpr std::int64_t kOpen = TIME_UNSPECIFIED;

// A nested clip as an ingredient item: where it lands (to) and which stretch of it is used
// (from), in ticks.
struct Clip {
    std::string id;
    std::int64_t toStart;
    std::int64_t toDuration;
    std::int64_t fromStart;
    std::int64_t fromDuration;
    const char* mapping = "";
};

// A clip that shows its own first `duration` ticks at `toStart`.
Clip Placed(const std::string& id, std::int64_t toStart, std::int64_t duration) {
    return Clip{id, toStart, duration, 0, duration};
}

std::string Part(std::int64_t start, std::int64_t duration) {
    std::string part;
    XMPDocOpsTemporal::CreatePartString(&part, start, 1, 1, duration, 1, 1, kOpen, "");
    return part;
}

void AppendClip(SXMPMeta* meta, const std::string& arrayPath, const Clip& clip) {
    meta->AppendArrayItem(kXMP_NS_XMP_MM, arrayPath.c_str(), kXMP_PropValueIsArray, nullptr,
                          kXMP_PropValueIsStruct);
    const std::string item = arrayPath + "[last()]";
    const auto set = [&](const char* field, const std::string& value) {
        meta->SetStructField(kXMP_NS_XMP_MM, item.c_str(), kXMP_NS_XMP_ResourceRef, field,
                             value.c_str());
    };
    set("instanceID", clip.id);
    set("fromPart", Part(clip.fromStart, clip.fromDuration));
    set("toPart", Part(clip.toStart, clip.toDuration));
    if (*clip.mapping != '\0') {
        set("partMapping", clip.mapping);
    }
}

// The XMP of a composition as a host would hand it over: its own ingredients, and a flat
// pantry holding the nested documents with their ingredients.
class Composition {
public:
    explicit Composition(const std::string& id) {
        meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", id.c_str());
    }
    Composition& Uses(const Clip& clip) {
        AppendClip(&meta, "Ingredients", clip);
        return *this;
    }
    Composition& Holds(const std::string& id, const std::vector<Clip>& clips = {}) {
        meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray, nullptr,
                             kXMP_PropValueIsStruct);
        meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[last()]", kXMP_NS_XMP_MM, "InstanceID",
                            id.c_str());
        for (const Clip& clip : clips) {
            AppendClip(&meta, "Pantry[last()]/xmpMM:Ingredients", clip);
        }
        return *this;
    }
    SXMPMeta meta;
};

struct BoundDoc : document_fixture::BoundDoc {
    void AddClipped(const SXMPMeta& ingredient, std::int64_t toStart, std::int64_t toDuration,
                    std::int64_t fromStart, std::int64_t fromDuration, bool clip = true) {
        doc.AddIngredientXMPTemporal(ingredient, toStart, 1, 1, toDuration, 1, 1, fromStart, 1, 1,
                                     fromDuration, 1, 1, nullptr, nullptr, "linear", false, clip);
    }
    std::vector<std::string> Pantry() {
        doc.PrepareForSave("video/mp4");
        return PantryIDs(meta);
    }
};

using IDs = std::vector<std::string>;

// ---- First level ---------------------------------------------------------------------------

TEST(ClippedGathering, KeepsTheClipsThePlacementShows) {
    struct Case {
        const char* note;
        std::int64_t toStart, toDuration, fromStart, fromDuration;
        std::vector<Clip> clips; // every clip but "missing" is held in the pantry
        IDs expected;            // the pantry after the add, "p" being the ingredient
    };
    const Case cases[] = {
        // Scale 2: the ingredient's 10 s to 30 s land on 100 s to 140 s.
        {"scale 2",
         100 * kSec,
         40 * kSec,
         10 * kSec,
         20 * kSec,
         {Placed("inside", 15 * kSec, 5 * kSec), Placed("after", 40 * kSec, 5 * kSec),
          Placed("straddles", 25 * kSec, 10 * kSec)},
         {"inside", "p", "straddles"}},
        // Scale 0.5: document span and window are both 100 s to 110 s.
        {"scale 0.5",
         100 * kSec,
         10 * kSec,
         10 * kSec,
         20 * kSec,
         {Placed("inside", 22 * kSec, 4 * kSec), Placed("after", 30 * kSec, 4 * kSec)},
         {"inside", "p"}},
        // To-start 20 s with to-duration -10 s is walked as 10 s to 20 s, forwards.
        {"reversed placement",
         20 * kSec,
         -10 * kSec,
         0,
         10 * kSec,
         {Placed("early", 2 * kSec, kSec), Placed("late", 12 * kSec, kSec)},
         {"early", "p"}},
        {"open placement",
         0,
         kOpen,
         0,
         kOpen,
         {Placed("before", -5 * kSec, 4 * kSec), Placed("after", 3 * kSec, kSec),
          Placed("open", 1000 * kSec, kOpen)},
         {"after", "open", "p"}},
        {"clip not in the pantry",
         0,
         10 * kSec,
         0,
         10 * kSec,
         {Placed("held", 0, kSec), Placed("missing", 0, kSec)},
         {"held", "p"}},
        // A from-part of length 0 holds one instant (5 s) over the placement. It maps at scale
        // 1: the clip that covers the instant is kept, one that only meets the window is not.
        {"still of one instant",
         100 * kSec,
         40 * kSec,
         5 * kSec,
         0,
         {Placed("at instant", 0, 10 * kSec), Placed("later", 20 * kSec, 5 * kSec)},
         {"at instant", "p"}},
        {"zero over zero",
         100 * kSec,
         0,
         5 * kSec,
         0,
         {Placed("at instant", 0, 10 * kSec), Placed("just after", 6 * kSec, 2 * kSec)},
         {"at instant", "p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Composition p("p");
        for (const Clip& clip : c.clips) {
            p.Uses(clip);
            if (clip.id != "missing") {
                p.Holds(clip.id);
            }
        }
        BoundDoc clipped;
        clipped.AddClipped(p.meta, c.toStart, c.toDuration, c.fromStart, c.fromDuration);
        EXPECT_EQ(clipped.Pantry(), c.expected);
    }
}

// ---- Deeper levels -------------------------------------------------------------------------

TEST(ClippedGathering, GoesDownWithTheWindowNarrowedToTheUsedPart) {
    // "c" lands on 130 s to 150 s at scale 2; only its first 5 s are inside the window
    // 100 s to 140 s, so of its own clips only the one in those 5 s is used.
    Composition p("p");
    p.Uses(Placed("c", 25 * kSec, 10 * kSec))
        .Holds("c", {Placed("g-early", kSec, kSec), Placed("g-late", 7 * kSec, kSec)})
        .Holds("g-early")
        .Holds("g-late");

    BoundDoc clipped;
    clipped.AddClipped(p.meta, 100 * kSec, 40 * kSec, 10 * kSec, 20 * kSec);
    EXPECT_EQ(clipped.Pantry(), (IDs{"c", "g-early", "p"}));

    BoundDoc whole;
    whole.AddClipped(p.meta, 100 * kSec, 40 * kSec, 10 * kSec, 20 * kSec, false);
    EXPECT_EQ(whole.Pantry(), (IDs{"c", "g-early", "g-late", "p"}));
}

TEST(ClippedGathering, AReversedNestedClipRunsBackwards) {
    // "c" is read backwards: its 10 s land on 0 s and its 0 s on 10 s, so its clip at 8 s
    // shows at 1 s to 2 s and its clip at 1 s at 8 s to 9 s.
    Composition p("p");
    p.Uses(Clip{"c", 0, 10 * kSec, 0, 10 * kSec, "linear-reversed"})
        .Holds("c", {Placed("g-at-8", 8 * kSec, kSec), Placed("g-at-1", kSec, kSec)})
        .Holds("g-at-8")
        .Holds("g-at-1");

    BoundDoc clipped;
    clipped.AddClipped(p.meta, 0, 3 * kSec, 0, 3 * kSec);
    EXPECT_EQ(clipped.Pantry(), (IDs{"c", "g-at-8", "p"}));
}

TEST(ClippedGathering, AStillOfANestedClipKeepsWhatCoversItsInstant) {
    // "c" shows its instant 3 s for 10 s. An infinite scale would throw its clip around that
    // instant to the ends of the range; at scale 1 it stays where the instant lands.
    Composition p("p");
    p.Uses(Clip{"c", 0, 10 * kSec, 3 * kSec, 0})
        .Holds("c", {Placed("g-over-3", 2 * kSec, 2 * kSec), Placed("g-at-8", 8 * kSec, kSec)})
        .Holds("g-over-3")
        .Holds("g-at-8");

    BoundDoc clipped;
    clipped.AddClipped(p.meta, 0, 10 * kSec, 0, 10 * kSec);
    EXPECT_EQ(clipped.Pantry(), (IDs{"c", "g-over-3", "p"}));
}

TEST(ClippedGathering, ASpanWalkedOnceIsWalkedAgainOnlyAfterARemove) {
    Composition p("p");
    p.Uses(Placed("c", 0, 10 * kSec))
        .Holds("c", {Placed("g-early", kSec, kSec), Placed("g-late", 8 * kSec, kSec)})
        .Holds("g-early")
        .Holds("g-late");

    BoundDoc d;
    d.AddClipped(p.meta, 0, 5 * kSec, 0, 5 * kSec);
    EXPECT_EQ(d.Pantry(), (IDs{"c", "g-early", "p"}));
    // The last 5 s of "c": the same clip used for the same length, so it is not walked again
    // and "g-late" is not seen.
    d.AddClipped(p.meta, 10 * kSec, 5 * kSec, 5 * kSec, 5 * kSec);
    EXPECT_EQ(d.Pantry(), (IDs{"c", "g-early", "p"}));

    d.doc.RemoveIngredient(2);
    d.AddClipped(p.meta, 10 * kSec, 5 * kSec, 5 * kSec, 5 * kSec);
    EXPECT_EQ(d.Pantry(), (IDs{"c", "g-early", "g-late", "p"}));
}

// ---- Hostile nesting -----------------------------------------------------------------------

// Each clip lands one tick later than the one above it, so the used part shrinks by a tick at
// every level and no visit key repeats: only the path check ends these walks.
TEST(ClippedGathering, ADocumentInsideItsOwnNestingIsNotEnteredAgain) {
    const Clip shiftedA{"a", 1, 10 * kSec, 0, 10 * kSec};
    const Clip shiftedB{"b", 1, 10 * kSec, 0, 10 * kSec};
    const Clip shiftedP{"p", 1, 10 * kSec, 0, 10 * kSec};
    Composition p("p");
    p.Uses(Placed("a", 0, 10 * kSec))
        .Holds("a", {shiftedB, shiftedA})
        .Holds("b", {shiftedA, shiftedP})
        .Holds("p", {Placed("a", 0, 10 * kSec)});

    BoundDoc clipped;
    clipped.AddClipped(p.meta, 0, 10 * kSec, 0, 10 * kSec);
    EXPECT_EQ(clipped.Pantry(), (IDs{"a", "b", "p"}));
}

// A chain of documents each holding the next, `levels` deep below "p".
Composition Chain(int levels) {
    const auto name = [](int level) { return "level-" + std::to_string(level); };
    Composition p("p");
    p.Uses(Placed(name(1), 0, 10 * kSec));
    for (int level = 1; level <= levels; ++level) {
        std::vector<Clip> next;
        if (level < levels) {
            next.push_back(Placed(name(level + 1), 0, 10 * kSec));
        }
        p.Holds(name(level), next);
    }
    return p;
}

TEST(ClippedGathering, NestingDeeperThanTenThousandLevelsIsRefusedAndChangesNothing) {
    BoundDoc deepest;
    deepest.AddClipped(Chain(10000).meta, 0, 10 * kSec, 0, 10 * kSec);
    EXPECT_EQ(deepest.Pantry().size(), 10001u);

    BoundDoc d;
    d.AddClipped(Composition("earlier").meta, 0, kSec, 0, kSec);
    const IDs before = d.Pantry();
    try {
        d.AddClipped(Chain(10001).meta, 0, 10 * kSec, 0, 10 * kSec);
        ADD_FAILURE() << "expected XMP_Error";
    } catch (const XMP_Error& error) {
        EXPECT_EQ(error.GetID(), kXMPErr_BadXMP);
        EXPECT_STREQ(error.GetErrMsg(),
                     "XMPDocOpsTemporal::AddIngredientXMPTemporal: the ingredient's documents "
                     "nest more than 10000 levels deep; add it without clipping the pantry");
    }
    EXPECT_EQ(d.Pantry(), before);
    EXPECT_EQ(std::distance(d.doc.IngredientListIteratorBegin(), d.doc.IngredientListIteratorEnd()),
              1);

    // The failed add left no visit keys behind: a shorter chain is walked in full.
    d.AddClipped(Chain(3).meta, 0, 10 * kSec, 0, 10 * kSec);
    EXPECT_EQ(d.Pantry(), (IDs{"earlier", "level-1", "level-2", "level-3", "p"}));
}

} // namespace
} // namespace orvtemporalxmp

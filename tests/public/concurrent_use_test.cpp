// Separate objects on separate threads at once: every thread parses packets that declare
// namespaces of its own and namespaces other threads declare in the same round, edits clones
// of one shared object, builds and saves a composition, serialises it, reads it back and
// collects both. The results are checked after the threads end; under ThreadSanitizer any race
// on what the threads share inside the library fails the run.
#include <orvtemporalxmp/orvtemporalxmp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orvtemporalxmp;

// Eight threads of twelve rounds declare 96 namespaces of their own, the number of distinct
// prefixes expected at the end.
constexpr int kThreads = 8;
constexpr int kRounds = 12;
constexpr const char* kSharedNS = "http://example.com/threads/shared/";

// Builds three descriptions that bind "sh" to different namespaces: one used by every packet, one
// unique to this thread and round, and one that all threads declare in the same round. The values
// carry the thread and round numbers, so data leaking in from another thread would be recognised.
std::string Packet(int thread, int round) {
    // Work builds this address again to look the namespace up, and the test does the same with the
    // round's address, so the spellings must stay alike.
    const std::string own = "http://example.com/threads/own/" + std::to_string(thread) + "/" +
                            std::to_string(round) + "/";
    const std::string common = "http://example.com/threads/round/" + std::to_string(round) + "/";
    // Every namespace asks for the prefix "sh", which the shared one holds: the others race
    // for the suffixed forms.
    return "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:sh=\"" +
           std::string(kSharedNS) + "\"><sh:thread>" + std::to_string(thread) +
           "</sh:thread></rdf:Description>"
           "<rdf:Description rdf:about=\"\" xmlns:sh=\"" +
           own + "\"><sh:round>" + std::to_string(round) +
           "</sh:round></rdf:Description>"
           "<rdf:Description rdf:about=\"\" xmlns:sh=\"" +
           common + "\"><sh:seen>yes</sh:seen></rdf:Description></rdf:RDF>";
}

// Makes `count` markers of one second, placed end to end from 0 and named by stem and index. The
// stem tells a thread's own chapters from those of the shared source.
XMPTrack Chapters(int count, const std::string& stem) {
    XMPTrack track("Chapters", "Chapter", 25, 1);
    const std::vector<XMPCuePointParam> noParams;
    for (int i = 0; i < count; ++i) {
        const std::string name = stem + std::to_string(i);
        track.AddMarker(XMPTemporalMetadataInfo(name.c_str(), "", i * kTicksPerSecond,
                                                kTicksPerSecond, "Chapter", "", "", "", noParams,
                                                "", ""));
    }
    return track;
}

// Names the markers of the document itself and of its ingredients. A multiset ignores order but
// keeps duplicates, so a marker collected twice changes the result.
std::multiset<std::string> MarkerNames(const SXMPMeta& meta) {
    const XMPTemporalMetadataCollector collector(kCollect_BaseMarkers | kCollect_IngredientMarkers,
                                                 meta, 0, TIME_UNSPECIFIED);
    std::multiset<std::string> names;
    for (const auto& entry : collector.GetXMPTemporalMetadataInfoCollection()) {
        std::string name;
        entry.second.GetMarkerField(&name, XMPTemporalMetadataInfo::kInfoField_Name);
        names.insert(name);
    }
    return names;
}

// One per thread: its thread alone writes it, and the main thread reads it after the join, so it
// needs no lock.
struct Outcome {
    std::vector<std::string> failures;
    std::vector<std::string> ownPrefixes;
};

// Records the failure as text; the main thread reports it later, together with the thread's
// number.
void Fail(Outcome* outcome, int round, const std::string& what) {
    outcome->failures.push_back("round " + std::to_string(round) + ": " + what);
}

// One thread's whole run. Apart from `sharedSource`, which it reads and clones, and its own
// outcome, it works on local objects, so whatever else the threads share lies inside the library.
void Work(int thread, const SXMPMeta& sharedSource, Outcome* outcome) {
    for (int round = 0; round < kRounds; ++round) {
        const std::string packet = Packet(thread, round);
        SXMPMeta meta;
        meta.ParseFromBuffer(packet.data(), packet.size());
        std::string value;
        const std::string own = "http://example.com/threads/own/" + std::to_string(thread) + "/" +
                                std::to_string(round) + "/";
        if (!meta.GetProperty(kSharedNS, "thread", &value, nullptr) ||
            value != std::to_string(thread)) {
            Fail(outcome, round, "shared namespace property");
        }
        if (!meta.GetProperty(own.c_str(), "round", &value, nullptr) ||
            value != std::to_string(round)) {
            Fail(outcome, round, "own namespace property");
        }
        std::string prefix;
        std::string uri;
        // Goes from address to prefix and back. If two threads had been given the same prefix, one
        // of them would get the other's address here.
        if (!SXMPMeta::GetNamespacePrefix(own.c_str(), &prefix) ||
            !SXMPMeta::LookupNamespaceURI(prefix.c_str(), &uri) || uri != own) {
            Fail(outcome, round, "own namespace registration");
        }
        outcome->ownPrefixes.push_back(prefix);

        // A clone shares its nodes with the clones of every other thread until it writes.
        SXMPMeta source = sharedSource.Clone();
        // These writes must separate the clone from the source; the check at the end of the round
        // looks for "edited" leaking back through Label.
        source.SetProperty(kXMP_NS_DC, "format", ("thread/" + std::to_string(thread)).c_str());
        source.SetProperty(kXMP_NS_XMP, "Label", "edited");

        XMPDocOpsTemporal doc;
        doc.OpenXMP(&meta, "video/mp4");
        doc.AddTrack("Chapters", Chapters(3, "t" + std::to_string(thread) + "-"));
        // The source is used from 0 for ten seconds. Its four chapters end at 4 s, so all of them
        // fall inside and count below.
        doc.AddIngredientXMPTemporal(source, 0, 10 * kTicksPerSecond, 0, 10 * kTicksPerSecond,
                                     "source.mov", nullptr, nullptr);
        doc.PrepareForSave("video/mp4");

        std::string rdf;
        meta.SerializeToString(&rdf);
        // Reading the packet back into a fresh object shows that the markers are in the serialised
        // text and not just in memory.
        SXMPMeta reread;
        reread.ParseFromBuffer(rdf.data(), rdf.size());
        const std::multiset<std::string> fromMemory = MarkerNames(meta);
        // Three chapters of this thread and four of the shared source make seven, and both
        // collections must hold the same names.
        if (fromMemory.size() != 3 + 4 || fromMemory != MarkerNames(reread)) {
            Fail(outcome, round, "collection from memory and from the packet");
        }
        if (!sharedSource.GetProperty(kXMP_NS_XMP, "Label", &value, nullptr) || value != "shared") {
            Fail(outcome, round, "the shared source changed under a clone's write");
        }
    }
}

TEST(ConcurrentUse, SeparateObjectsOnSeparateThreadsGiveTheirOwnResults) {
    // Initialised once before any thread starts; Terminate waits until the threads have ended and
    // the last prefix lookups are done.
    SXMPMeta::Initialize();
    // Fully built before the first thread starts. From then on it is only read and cloned.
    SXMPMeta sharedSource;
    XMPDocOpsTemporal sourceDoc;
    sourceDoc.NewXMP(&sharedSource, "video/quicktime");
    sharedSource.SetProperty(kXMP_NS_XMP, "Label", "shared");
    sourceDoc.AddTrack("Chapters", Chapters(4, "source-"));
    sourceDoc.PrepareForSave("video/quicktime");

    // Sized up front because the threads hold pointers to the elements; growing the vector later
    // would leave those dangling.
    std::vector<Outcome> outcomes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Without std::cref, std::thread would store a copy of the source for each thread, and the
        // threads would no longer share one object.
        threads.emplace_back(Work, t, std::cref(sharedSource), &outcomes[t]);
    }
    // The join makes the outcomes readable without a race, and destroying a thread that is still
    // joinable would end the program.
    for (std::thread& thread : threads) {
        thread.join();
    }

    std::set<std::string> prefixes;
    for (int t = 0; t < kThreads; ++t) {
        for (const std::string& failure : outcomes[t].failures) {
            ADD_FAILURE() << "thread " << t << ", " << failure;
        }
        // A prefix given to two namespaces collapses into one entry, leaving the set smaller than
        // 96.
        prefixes.insert(outcomes[t].ownPrefixes.begin(), outcomes[t].ownPrefixes.end());
    }
    // Each thread's own namespace of each round got a prefix no other namespace holds.
    EXPECT_EQ(prefixes.size(), std::size_t{kThreads * kRounds});
    // A round's common namespace was declared by all eight threads. It must be registered, under a
    // prefix that is none of the threads' own.
    for (int round = 0; round < kRounds; ++round) {
        const std::string common =
            "http://example.com/threads/round/" + std::to_string(round) + "/";
        std::string prefix;
        EXPECT_TRUE(SXMPMeta::GetNamespacePrefix(common.c_str(), &prefix)) << common;
        EXPECT_EQ(prefixes.count(prefix), 0u) << prefix;
    }
    SXMPMeta::Terminate();
}

// Clones of one object whose array is long enough to be held in many pieces, each written on
// its own thread: every write copies only the pieces on its way, the others stay shared.
TEST(ConcurrentUse, ClonesOfOneLongArrayWrittenOnSeparateThreads) {
    constexpr int kItems = 300;
    SXMPMeta shared;
    for (int i = 1; i <= kItems; ++i) {
        // The first call creates the array, which is why the ordered form is passed. Item i holds
        // the text of its own index, counted from 1, so the checks can work out what an untouched
        // item should say.
        shared.AppendArrayItem(kXMP_NS_DC, "subject", kXMP_PropArrayIsOrdered,
                               std::to_string(i).c_str());
    }
    std::vector<std::vector<std::string>> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it. `failures` already has
        // its final size, and a thread appends to its own element alone.
        threads.emplace_back([t, &shared, &failures] {
            for (int round = 0; round < kRounds; ++round) {
                SXMPMeta copy = shared.Clone();
                const std::string mine = "thread " + std::to_string(t);
                // The remainder lies between 0 and 299, so the index lies between 1 and 300. The
                // factors spread the writes: in round 0, thread 0 writes item 1 and thread 1
                // writes item 38.
                const int written = 1 + (t * 37 + round * 11) % kItems;
                copy.SetArrayItem(kXMP_NS_DC, "subject", written, mine.c_str());
                copy.AppendArrayItem(kXMP_NS_DC, "subject", 0, mine.c_str());
                // The append makes 301 items and this deletion brings them back to 300, moving the
                // rest down by one. The appended item ends at 300 and the written one at `written`
                // - 1, so 38 becomes 37. When `written` is 1, the written item is the one deleted,
                // and its check is skipped.
                copy.DeleteProperty(kXMP_NS_DC, "subject[1]");
                std::string value;
                if (copy.CountArrayItems(kXMP_NS_DC, "subject") != kItems ||
                    !copy.GetArrayItem(kXMP_NS_DC, "subject", kItems, &value, nullptr) ||
                    value != mine ||
                    (written > 1 &&
                     (!copy.GetArrayItem(kXMP_NS_DC, "subject", written - 1, &value, nullptr) ||
                      value != mine))) {
                    failures[t].push_back("round " + std::to_string(round) + ": the clone");
                }
                // These are the places the clone changed: the item it deleted, the one it
                // overwrote, and the last, where it now holds its own text. The shared array must
                // still give the original numbers.
                for (const int index : {1, written, kItems}) {
                    if (!shared.GetArrayItem(kXMP_NS_DC, "subject", index, &value, nullptr) ||
                        value != std::to_string(index)) {
                        failures[t].push_back("round " + std::to_string(round) + ": the shared");
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Reported after the joins, when no thread can still be adding to the lists.
    for (int t = 0; t < kThreads; ++t) {
        for (const std::string& failure : failures[t]) {
            ADD_FAILURE() << "thread " << t << ", " << failure;
        }
    }
}

} // namespace

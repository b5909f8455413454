// The example composition: a one-minute piece about a harbour, at 25 frames per second.
//
//   composition   0 s ---------------------------------------------------------- 60 s
//     Chapters    Opening | Interview              | Harbour at dawn | Closing
//     interview.xmp       12 s -------------- 40 s            (its 5 s to 33 s)
//       answer-take2.xmp                33 s --|-- 43 s       (cut where the interview ends)
//       outtake.xmp                     (not used: the clipped pantry leaves it out)
//     broll.xmp                                 40 s ----- 52 s (reversed)
//       drone.xmp                                  42 s - 46 s  (reversed with its parent)
//     music.xmp   0 s ---------------------------------------------------------- 60 s (masked)
#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/timeline.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp {

namespace {

constexpr std::int64_t kFps = 25;
constexpr std::int64_t kMs = 1000; // a rate that counts milliseconds
constexpr const char* kMimeType = "video/mp4";

constexpr std::int64_t Seconds(double seconds) {
    return static_cast<std::int64_t>(seconds * 1000) * (kTicksPerSecond / 1000);
}

XMPTemporalMetadataInfo Chapter(const char* name, double start, double duration) {
    return XMPTemporalMetadataInfo(name, "", Seconds(start), kFps, 1, Seconds(duration), kFps, 1,
                                   "Chapter", "", "", "", {}, "", "");
}

XMPTemporalMetadataInfo Cue(const char* name, double start, double duration,
                            const std::vector<XMPCuePointParam>& params) {
    return XMPTemporalMetadataInfo(name, "", Seconds(start), kFps, 1, Seconds(duration), kFps, 1,
                                   "Cue", "", "", "Event", params, "", "");
}

XMPTemporalMetadataInfo Line(const char* text, double start, double duration, const char* speaker,
                             const char* probability) {
    return XMPTemporalMetadataInfo(text, "", Seconds(start), kMs, 1, Seconds(duration), kMs, 1,
                                   "Speech", "", "", "", {}, speaker, probability);
}

XMPTemporalMetadataInfo Note(const char* name, const char* comment, double start, double duration) {
    return XMPTemporalMetadataInfo(name, comment, Seconds(start), kFps, 1, Seconds(duration), kFps,
                                   1, "Comment", "", "", "", {}, "", "");
}

// A document being built, with the sidecar it leaves once saved.
class ExampleDocument {
public:
    explicit ExampleDocument(const char* fileName) : m_fileName(fileName) {
        m_doc.NewXMP(&m_meta, kMimeType);
    }

    void AddTrack(const XMPTrack& track) {
        std::string name;
        track.GetTrackName(&name);
        m_doc.AddTrack(name.c_str(), track);
    }

    // Places `source` (saved already) from its `fromStart` for `fromDuration` seconds at
    // `toStart` for `toDuration` seconds of this document.
    void AddIngredient(const ExampleDocument& source, double toStart, double toDuration,
                       double fromStart, double fromDuration, const char* partMapping,
                       bool maskMarkers, bool clipPantry) {
        m_doc.AddIngredientXMPTemporal(source.m_meta, Seconds(toStart), kFps, 1,
                                       Seconds(toDuration), kFps, 1, Seconds(fromStart), kFps, 1,
                                       Seconds(fromDuration), kFps, 1, source.m_fileName.c_str(),
                                       "", partMapping, maskMarkers, clipPantry);
    }

    XMPExampleFile Save() {
        m_doc.PrepareForSave(kMimeType, m_fileName.c_str());
        XMPExampleFile file;
        file.name = m_fileName;
        m_meta.SerializeToString(&file.packet);
        return file;
    }

private:
    std::string m_fileName;
    SXMPMeta m_meta;
    XMPDocOpsTemporal m_doc;
};

} // namespace

std::vector<XMPExampleFile> BuildExampleComposition() {
    // Nests with the host's own Initialize, so the example works whether or not it called one.
    SXMPMeta::Initialize();
    struct Terminator {
        ~Terminator() { SXMPMeta::Terminate(); }
    } terminator;

    std::vector<XMPExampleFile> sources;

    ExampleDocument answer("answer-take2.xmp");
    XMPTrack answerLines("Transcript", "Speech", kMs, 1);
    answerLines.AddMarker(Line("The harbour never sleeps.", 1, 4, "Anna Berg", "0.93"));
    answerLines.AddMarker(Note("Laughs", "keep if there is room", 8, 0));
    answer.AddTrack(answerLines);
    sources.push_back(answer.Save());

    ExampleDocument outtake("outtake.xmp");
    XMPTrack outtakeLines("Transcript", "Speech", kMs, 1);
    outtakeLines.AddMarker(Line("Can we do that again?", 0.5, 2, "Ben Okafor", "0.81"));
    outtake.AddTrack(outtakeLines);
    sources.push_back(outtake.Save());

    ExampleDocument interview("interview.xmp");
    XMPTrack transcript("Transcript", "Speech", kMs, 1);
    transcript.AddMarker(Line("Welcome to the harbour.", 5, 4, "Anna Berg", "0.97"));
    transcript.AddMarker(
        Line("I have worked here for twenty years.", 9.5, 4.5, "Anna Berg", "0.94"));
    transcript.AddMarker(Line("What changed the most?", 15, 4, "Ben Okafor", "0.88"));
    transcript.AddMarker(
        Line("The boats got bigger and the crews smaller.", 20, 6, "Anna Berg", "0.91"));
    transcript.AddMarker(Line("Thank you.", 30, 2, "Ben Okafor", "0.99"));
    transcript.AddMarker(Line("Is the camera still running?", 36, 3, "Ben Okafor", "0.76"));
    interview.AddTrack(transcript);
    interview.AddIngredient(answer, 26, 10, 0, 10, "linear", false, false);
    interview.AddIngredient(outtake, 38, 4, 0, 4, "linear", false, false);
    sources.push_back(interview.Save());

    ExampleDocument drone("drone.xmp");
    XMPTrack droneShots("Shots", "Comment", kFps, 1);
    droneShots.AddMarker(Note("Over the lighthouse", "drone, 40 m", 0.5, 2));
    drone.AddTrack(droneShots);
    sources.push_back(drone.Save());

    ExampleDocument broll("broll.xmp");
    XMPTrack shots("Shots", "Comment", kFps, 1);
    shots.AddMarker(Note("Boat leaves the quay", "", 1, 3));
    shots.AddMarker(Note("Gulls", "", 7, 0));
    shots.AddMarker(Note("Sunrise", "", 9.5, 2.5));
    broll.AddTrack(shots);
    broll.AddIngredient(drone, 6, 4, 0, 4, "linear", false, false);
    sources.push_back(broll.Save());

    ExampleDocument music("music.xmp");
    XMPTrack beats("Beats", "Beat", kFps, 1);
    for (int second = 0; second < 60; second += 4) {
        beats.AddMarker(XMPTemporalMetadataInfo("Beat", "", Seconds(second), kFps, 1, 0, kFps, 1,
                                                "Beat", "", "", "", {}, "", ""));
    }
    music.AddTrack(beats);
    sources.push_back(music.Save());

    ExampleDocument composition("composition.xmp");
    XMPTrack chapters("Chapters", "Chapter", kFps, 1);
    chapters.AddMarker(Chapter("Opening", 0, 12));
    chapters.AddMarker(Chapter("Interview", 12, 28));
    chapters.AddMarker(Chapter("Harbour at dawn", 40, 12));
    chapters.AddMarker(Chapter("Closing", 52, 8));
    composition.AddTrack(chapters);
    XMPTrack cues("Cues", "Cue", kFps, 1);
    cues.AddMarker(
        Cue("Title card", 1, 0, {{"action", "show-title"}, {"text", "Harbour Stories"}}));
    cues.AddMarker(Cue("Lower third", 13, 4,
                       {{"action", "show-name"}, {"text", "Anna Berg, harbour master"}}));
    composition.AddTrack(cues);
    // The interview from its 5 s to 33 s; with the clipped pantry only what that part shows
    // comes along (the take at its 26 s does, the outtake at 38 s does not).
    composition.AddIngredient(interview, 12, 28, 5, 28, "linear", false, true);
    composition.AddIngredient(broll, 40, 12, 0, 12, "linear-reversed", false, false);
    composition.AddIngredient(music, 0, 60, 0, 60, "linear", true, false);

    std::vector<XMPExampleFile> files;
    files.push_back(composition.Save());
    files.insert(files.end(), sources.begin(), sources.end());
    return files;
}

} // namespace orvtemporalxmp

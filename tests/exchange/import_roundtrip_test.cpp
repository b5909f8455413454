// Files imported, stored in a document's XMP, read back, collected and exported again give the
// same cues, texts, speakers and times, to the millisecond.
#include "exchange/import_fixture.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orvtemporalxmp {
namespace {

using test::Imported;

// The markers of `tracks` as a document stores them and the collector finds them again after
// the packet has been written and parsed; `onlyTrack`, when given, keeps that track's only.
XMPProvenanceCollection StoredAndCollected(const std::vector<XMPTrack>& tracks,
                                           const std::string& onlyTrack = "") {
    // The toolkit is started and stopped here. The inner blocks destroy their objects before
    // Terminate runs at the end, so no SXMPMeta outlives the toolkit.
    SXMPMeta::Initialize();
    // Nothing but this serialized text passes from the writing block to the reading block. What is
    // collected later must therefore have been in the XMP itself.
    std::string packet;
    {
        // The document works on `meta` through a pointer, so `meta` is declared first. Locals are
        // destroyed in reverse order, and it then outlives `doc`.
        SXMPMeta meta;
        XMPDocOpsTemporal doc;
        doc.NewXMP(&meta, "video/mp4");
        for (const XMPTrack& track : tracks) {
            std::string name;
            track.GetTrackName(&name);
            doc.AddTrack(name.c_str(), track);
        }
        // Has to come before SerializeToString, because the packet holds what `meta` contains at
        // that moment and later changes would be lost.
        doc.PrepareForSave("video/mp4");
        meta.SerializeToString(&packet);
    }
    XMPProvenanceCollection collection;
    {
        SXMPMeta back;
        back.ParseFromBuffer(packet.data(), packet.size());
        // The range runs from tick 0 to the open end, so that no imported time is cut off. Records
        // are bound by non-const reference because those that pass the track filter are moved into
        // the result.
        for (XMPProvenanceRecord& record :
             CollectWithProvenance(kCollect_BaseMarkers, back, 0, TIME_UNSPECIFIED)) {
            if (onlyTrack.empty() || record.trackName == onlyTrack) {
                collection.push_back(std::move(record));
            }
        }
    }
    // The callers use the collection after this call, so they work with the records alone and not
    // with a live SXMPMeta.
    SXMPMeta::Terminate();
    return collection;
}

// Import, storage and export are chained with default export options. An export note reports an
// adjustment to a marker, so an empty list is part of the result: text that looks right but was
// reached by adjusting a marker still fails.
std::string RoundTrip(const std::string& text, XMPImportFormat from, XMPExportFormat to) {
    const XMPExportResult exported =
        ExportCollection(StoredAndCollected(test::Import(text, from).tracks), to, {});
    // The streamed message is evaluated when the expectation fails, which means the list has an
    // element, so front() is valid there.
    EXPECT_TRUE(exported.notes.empty()) << exported.notes.front();
    return exported.text;
}

// The comparison is byte for byte, so each input has to be written just as the exporter writes it:
// cue numbers, blank lines, JSON indentation, the final newline. A new case in another legal style
// of its format would fail although nothing was lost.
TEST(ImportRoundTrip, CaptionAndChapterFilesComeBackAsTheyWere) {
    struct Case {
        const char* note;
        XMPImportFormat from;
        XMPExportFormat to;
        std::string text;
    };
    // The cases hold what is easily lost on the way. In the first, cue 1 ends at 2.5 s and cue 2
    // starts at 2 s, so overlaps must survive, and `&amp;` must be decoded once and encoded once.
    // Chapters meet exactly, with 90.25 s written as 00:01:30.250, 90250 or 90.25 according to the
    // format, so the exporter has no overlap to cut.
    const Case cases[] = {
        {"webvtt", XMPImportFormat::WebVTT, XMPExportFormat::WebVTT,
         "WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.500\n<v Ann Lee>Hello &amp; welcome\nto all</v>\n"
         "\n2\n00:00:02.000 --> 00:00:04.125\nOverlapping, without a voice\n"
         "\n3\n01:02:03.456 --> 01:02:04.001\n<v Bob>&lt;laughs&gt;</v>\n"},
        {"srt", XMPImportFormat::Srt, XMPExportFormat::Srt,
         "1\n00:00:00,500 --> 00:00:01,999\nFirst line\nsecond line\n\n"
         "2\n00:00:01,000 --> 00:00:03,000\nAnn: overlapping\n\n"
         "3\n10:00:00,001 --> 10:00:00,002\n<i>short</i>\n"},
        {"webvtt chapters", XMPImportFormat::WebVTTChapters, XMPExportFormat::WebVTTChapters,
         "WEBVTT\n\n1\n00:00:00.000 --> 00:01:30.250\nOpening\n\n"
         "2\n00:01:30.250 --> 00:05:00.000\nMain &amp; more\n"},
        {"ffmetadata", XMPImportFormat::FFMetadata, XMPExportFormat::FFMetadata,
         ";FFMETADATA1\n\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=90250\ntitle=Opening\\; a "
         "\\= b\n\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=90250\nEND=300000\ntitle=Main\n"},
        {"podcast chapters", XMPImportFormat::PodcastChapters, XMPExportFormat::PodcastChapters,
         "{\n  \"version\": \"1.2.0\",\n  \"chapters\": [\n    {\n      \"startTime\": 0,\n"
         "      \"endTime\": 90.25,\n      \"title\": \"Opening\",\n"
         "      \"url\": \"https://example.com/a\",\n      \"img\": \"a.jpg\",\n"
         "      \"toc\": false,\n      \"location\": {\n        \"geo\": \"geo:1,2\",\n"
         "        \"name\": \"Here\"\n      }\n    },\n    {\n"
         "      \"startTime\": 90.25,\n      \"endTime\": 300,\n      \"title\": \"Main\"\n"
         "    }\n  ]\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(RoundTrip(c.text, c.from, c.to), c.text);
    }
}

TEST(ImportRoundTrip, TranscriptSegmentsAndWordsComeBackAsCaptions) {
    // The times are whole milliseconds, since WebVTT writes three decimals and a finer time could
    // not compare equal. The second segment starts at 1.25 s, before the first ends at 1.52 s. The
    // words name no speaker and take their segment's.
    const std::string transcript = R"({"segments": [
        {"start": 0.0, "end": 1.52, "text": " Hello there.", "speaker": "Ann",
         "words": [{"word": " Hello", "start": 0.0, "end": 0.48, "probability": 0.98},
                   {"word": " there.", "start": 0.5, "end": 1.52, "probability": 0.9}]},
        {"start": 1.25, "end": 3.001, "text": " Yes?", "speaker": "Bob",
         "words": [{"word": "Yes?", "start": 1.25, "end": 3.001, "probability": 0.5}]}]})";
    const XMPImportResult imported = test::Import(transcript, XMPImportFormat::Transcript);
    // Stops the test here if a track is missing, because the loop below indexes tracks 0 and 1.
    ASSERT_EQ(imported.tracks.size(), 2u);
    const struct {
        const char* track;
        std::size_t index;
    } tracks[] = {{"Transcript", 0}, {"Transcript words", 1}};
    for (const auto& track : tracks) {
        SCOPED_TRACE(track.track);
        // Both tracks are stored in the document each time, and the name picks out one afterwards.
        // Without that filter, segments and words of the same seconds would be mixed in one
        // caption file.
        const XMPExportResult captions = ExportCollection(
            StoredAndCollected(imported.tracks, track.track), XMPExportFormat::WebVTT, {});
        // Read back, the captions hold the recogniser's texts, speakers and times.
        std::vector<Imported> read =
            test::MarkersOf(test::Import(captions.text, XMPImportFormat::WebVTT).tracks.at(0));
        std::vector<Imported> expected = test::MarkersOf(imported.tracks[track.index]);
        for (Imported& marker : expected) {
            marker.probability.clear(); // captions have no field for it
        }
        EXPECT_EQ(read, expected) << captions.text;
    }
    // The probability survives storage: the word markers keep it as it was written.
    const XMPProvenanceCollection words = StoredAndCollected(imported.tracks, "Transcript words");
    // Two words in the first segment and one in the second. The assertion also protects words[0]
    // below.
    ASSERT_EQ(words.size(), 3u);
    // Compared as text, so a number reformatted on the way would show. EXPECT_STREQ reports a
    // missing field, given as a null pointer, as a failure instead of reading through it.
    EXPECT_STREQ(words[0].report.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Probability),
                 "0.98");
    EXPECT_EQ(words[0].effectiveType, "Speech");
}

TEST(ImportRoundTrip, OpenTimelineIOMarkersComeBackAtTheirTimes) {
    // A timeline OpenTimelineIO wrote, with markers on clips, a track and a clip known only by
    // its media's range; imported, stored, exported as a timeline and imported again.
    std::ifstream in(std::string(ORVTEMPORALXMP_TEST_DATA_DIR) +
                     "/otio/a_track_clips_gap_markers.otio");
    std::stringstream sample;
    sample << in.rdbuf();
    const XMPImportResult first = test::Import(sample.str(), XMPImportFormat::OpenTimelineIO);
    ASSERT_EQ(first.tracks.size(), 1u);
    // A copy, because the markers of `first` are needed unchanged for the expected list.
    XMPTrack typed = first.tracks[0];
    // The type is set on the track and not on its markers. Collected markers get it as their
    // effective type, the timeline writes that out, and the second import finds it on each marker.
    typed.SetTrackType("Cue");
    const XMPExportResult timeline =
        ExportCollection(StoredAndCollected({typed}), XMPExportFormat::OpenTimelineIO, {});
    const XMPImportResult second = test::Import(timeline.text, XMPImportFormat::OpenTimelineIO);
    std::vector<Imported> expected = test::MarkersOf(first.tracks[0]);
    for (Imported& marker : expected) {
        marker.type = "Cue"; // the timeline keeps the effective type of each marker
    }
    // at(0) throws if the second import gave no track, which fails the test instead of reading
    // past the vector.
    EXPECT_EQ(test::MarkersOf(second.tracks.at(0)), expected) << timeline.text;
}

} // namespace
} // namespace orvtemporalxmp

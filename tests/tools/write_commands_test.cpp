// The commands that change a document, and where they write: the sidecar whole, a media file's
// sidecar beside it, a media file's own packet in place (checked with ExifTool and FFmpeg, on
// files they made), and every refusal one line with every file left as it was.
#include "support/external_tool.h"
#include "support/media_programs.h"
#include "support/riff_bytes.h"
#include "tools/tool_fixture.h"
#include "tools/tool_runner.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// One marker in the form the tests compare. Both times are whole ticks, so equality is exact and a
// rounding error of a single tick fails a test. A field added here has to go into operator== and
// operator<< too, or a difference in it stays unseen.
struct StoredMarker {
    std::string name;
    std::int64_t start = 0;
    std::int64_t duration = 0;
    std::string speaker;
    bool operator==(const StoredMarker& other) const {
        return name == other.name && start == other.start && duration == other.duration &&
               speaker == other.speaker;
    }
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. A marker
// without a speaker prints as its name, "@", the start, "+", the duration and a trailing space.
std::ostream& operator<<(std::ostream& out, const StoredMarker& marker) {
    return out << marker.name << "@" << marker.start << "+" << marker.duration << " "
               << marker.speaker;
}

// Scans the bytes for the packet instead of relying on a container format, so callers can pass a
// sidecar or a whole media file. ASSERT macros work only in functions returning void, so a missing
// packet marks the test failed while the parse below still runs.
SXMPMeta MetaOf(const std::string& bytes) {
    XMPPacketLocation location;
    EXPECT_TRUE(FindXMPPacket(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                              &location, nullptr));
    SXMPMeta meta;
    meta.ParseFromBuffer(location.packet.data(), location.packet.size());
    return meta;
}

// The markers of track `trackName` as the library reads them back from a file's bytes.
std::vector<StoredMarker> MarkersOf(const std::string& bytes, const std::string& trackName) {
    // Declared before the document that is given its address, so it is destroyed after it.
    SXMPMeta meta = MetaOf(bytes);
    XMPDocOpsTemporal document;
    document.OpenXMP(&meta, "application/rdf+xml");
    std::vector<StoredMarker> markers;
    for (auto track = document.TrackListIteratorBegin(); track != document.TrackListIteratorEnd();
         ++track) {
        std::string name;
        track->GetTrackName(&name);
        // A name no track has yields an empty list, and the markers of several tracks sharing the
        // name would run together in one.
        if (name != trackName) {
            continue;
        }
        // The result keeps the library's iteration order. The tests list their expected markers by
        // ascending start, so they check that order as well as the content.
        for (const auto& [start, marker] : track->GetMarkers()) {
            markers.push_back(
                {marker.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name), start,
                 marker.GetDuration(),
                 marker.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Speaker)});
        }
    }
    return markers;
}

// Expected times go through the library's own parser, so the tests never spell out how many ticks
// a second has.
std::int64_t Ticks(const char* text) {
    return ParseTimeText(text);
}

// Every file of the directory with its bytes.
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
    // The map is ordered by name, so two snapshots compare equal whatever order the directory is
    // listed in. A file that appears or vanishes makes them differ just as changed bytes do.
    // Subdirectories are not descended into, so this suits flat directories.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        files[entry.path().filename().string()] = dir.Read(entry.path().filename().string());
    }
    return files;
}

// The form a refusal must take: the given exit status and exactly one line on standard error, with
// `piece` somewhere in it. Extra output, such as a second warning line, fails the count. The text
// is streamed into each check so that a failure shows what the tool said.
void ExpectOneLine(const ToolRun& run, int status, const std::string& piece) {
    EXPECT_EQ(status, run.status) << run.err;
    EXPECT_EQ(1u, LinesOf(run.err).size()) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(piece)) << run.err;
}

// Each command is a separate run that reads and rewrites the same sidecar, so the final read also
// shows that later saves keep what earlier ones added.
TEST(WriteCommands, AddAndRemoveMarkersInASidecarKeepTheirTimesExact) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    // On the 25 fps track: 0.04 s is a frame there; 1001 frames at 30000/1001 (33.4 s) are not,
    // nor is 7.007 s.
    for (const std::vector<std::string>& add :
         {std::vector<std::string>{"--start", "0.04", "--name", "frame"},
          {"--start", "1001f30000s1001", "--duration", "7.007", "--name", "ntsc", "--speaker",
           "Bo"},
          {"--start", "00:00:30.5", "--duration", "1t", "--name", "tick", "--param", "k=v"}}) {
        std::vector<std::string> arguments = {"add-marker", file, "--track", "Chapters"};
        arguments.insert(arguments.end(), add.begin(), add.end());
        const ToolRun run = RunTool(arguments, dir.Path());
        ASSERT_EQ(0, run.status) << run.err;
    }
    // Sorted by start, not by the order of adding: "tick" was added last but comes before "ntsc",
    // since 30.5 s is less than 1001 × 1001 / 30000, about 33.4 s. A marker added without
    // --duration has 0, and "1t" is a duration of one tick.
    const std::vector<StoredMarker> expected = {
        {"intro", 0, Ticks("2"), ""},
        {"frame", Ticks("0.04"), 0, ""},
        {"body", Ticks("4"), Ticks("10"), ""},
        {"tick", Ticks("30.5"), 1, ""},
        {"ntsc", Ticks("1001f30000s1001"), Ticks("7.007"), "Bo"},
    };
    EXPECT_EQ(expected, MarkersOf(dir.Read("nested.xmp"), "Chapters"));

    // A marker can be picked by its name or by its start. The second removal uses 0.04, which must
    // hit the stored start of "frame" exactly.
    ASSERT_EQ(0,
              RunTool({"remove-marker", file, "--track", "Chapters", "--name", "body"}, dir.Path())
                  .status);
    ASSERT_EQ(0,
              RunTool({"remove-marker", file, "--track", "Chapters", "--start", "0.04"}, dir.Path())
                  .status);
    // Indexes 0, 3 and 4 are "intro", "tick" and "ntsc", which remain after "body" and "frame" are
    // gone.
    EXPECT_EQ((std::vector<StoredMarker>{expected[0], expected[3], expected[4]}),
              MarkersOf(dir.Read("nested.xmp"), "Chapters"));
    // A new track is made for a name the document does not have.
    ASSERT_EQ(0, RunTool({"add-marker", file, "--track", "Notes", "--start", "1", "--name", "n"},
                         dir.Path())
                     .status);
    EXPECT_EQ((std::vector<StoredMarker>{{"n", Ticks("1"), 0, ""}}),
              MarkersOf(dir.Read("nested.xmp"), "Notes"));
    // The save made a new version of the document.
    std::string instance;
    MetaOf(dir.Read("nested.xmp")).GetProperty(kXMP_NS_XMP_MM, "InstanceID", &instance, nullptr);
    EXPECT_NE("T", instance);
}

// A tool that replaced the path it was given, for example by renaming a new file over it, would
// turn the link into a regular file and leave the stored document unchanged. The tool has to find
// the final target first and write there.
TEST(WriteCommands, WritesThroughASymbolicLinkChangeTheFileItNamesAndKeepTheLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() + "/store");
    dir.Write("store/nested.xmp", kNestedSidecar);
    // Relative link targets are resolved from the directory holding the link, not from the tool's
    // working directory.
    std::filesystem::create_symlink("store/nested.xmp", dir.Path() + "/nested.xmp");
    std::filesystem::create_symlink("nested.xmp", dir.Path() + "/again.xmp");
    // A document changed through a chain of two links, an output written through one.
    const ToolRun added = RunTool({"add-marker", dir.Path() + "/again.xmp", "--track", "Notes",
                                   "--start", "1", "--name", "n"},
                                  dir.Path());
    ASSERT_EQ(0, added.status) << added.err;
    // The link dangles at this point: store/out.srt does not exist until the command creates it
    // through the link.
    std::filesystem::create_symlink("store/out.srt", dir.Path() + "/out.srt");
    ASSERT_EQ(0, RunTool({"collect", dir.Path() + "/nested.xmp", "--format", "srt", "-o",
                          dir.Path() + "/out.srt"},
                         dir.Path())
                     .status);
    for (const char* link : {"nested.xmp", "again.xmp", "out.srt"}) {
        // is_symlink looks at the link itself and does not follow it, so a regular file put in its
        // place is noticed.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() + "/" + link)) << link;
    }
    EXPECT_EQ((std::vector<StoredMarker>{{"n", Ticks("1"), 0, ""}}),
              MarkersOf(dir.Read("store/nested.xmp"), "Notes"));
    EXPECT_NE(std::string::npos, dir.Read("store/out.srt").find("-->"));
    std::vector<std::string> stored;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() + "/store")) {
        stored.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, hence the sort. Exactly two names also means
    // that no temporary file was left beside the targets.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ((std::vector<std::string>{"nested.xmp", "out.srt"}), stored);
}

TEST(WriteCommands, StripKeepsOnlyTheInstanceID) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    // A sidecar is its own target and is overwritten without --force, unlike the sidecar that
    // already exists beside a media file.
    ASSERT_EQ(0, RunTool({"strip", file}, dir.Path()).status);
    const SXMPMeta meta = MetaOf(dir.Read("nested.xmp"));
    EXPECT_TRUE(meta.PropertyExists(kXMP_NS_XMP_MM, "InstanceID"));
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_DM, "Tracks"));
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_XMP_MM, "Ingredients"));
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_XMP_MM, "Pantry"));
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_XMP_MM, "DocumentID"));
}

// A WAV that FFmpeg made, with a _PMX chunk holding kNestedSidecar in a packet with `padding`
// bytes of room and the given access.
std::string WavWithPacket(const TempDir& dir, std::size_t padding, const char* end = "'w'") {
    const std::string plain = MakeWithFFmpeg(dir, "plain.wav", "-f lavfi -i sine=duration=0.2");
    const std::string wav = dir.Read("plain.wav");
    // The plain file is removed once its bytes are read, so it does not linger among the files a
    // test snapshots, and its name is free for the next call.
    std::filesystem::remove(plain);
    std::string packet =
        std::string("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>") +
        kNestedSidecar + std::string(padding, ' ') + "<?xpacket end=" + end + "?>";
    // RIFF chunks are aligned to even sizes, so an odd packet gets one more space. The closing
    // instruction is 19 characters long, so 20 from the end falls just before the last padding
    // space. This relies on a padding of at least 1 and on `end` being one letter with its two
    // quotes.
    if (packet.size() % 2 == 1) {
        packet.insert(packet.size() - 20, " ");
    }
    return WithPmxChunk(wav, packet);
}

// A clip FFmpeg made of `extension`'s kind, with markers and a title ExifTool wrote into it.
std::string MadeByExifTool(const TempDir& dir, const std::string& name) {
    // The size check keeps the subtraction from wrapping on names shorter than the extension. A
    // .jpg name gets a single frame, and any other name gets one second of MPEG-4 video.
    const std::string source = name.size() > 4 && name.substr(name.size() - 4) == ".jpg"
                                   ? "testsrc=size=32x24:rate=1 -frames:v 1"
                                   : "testsrc=duration=1:size=32x24:rate=25 -c:v mpeg4";
    const std::string path = MakeWithFFmpeg(dir, name, "-f lavfi -i " + source);
    // The marker's times are frames at the track's rate of f25: start 25 and duration 25 are one
    // second each, which a later test reads back as Ticks("1").
    WriteWithExifTool(dir, path,
                      "-XMP-dc:Title=Kept\n-XMP-xmpDM:Tracks=[{TrackName=Chapters,TrackType="
                      "Chapter,FrameRate=f25,Markers=[{Name=first,StartTime=25,Duration=25}]}]");
    return dir.Read(name);
}

// Decodes the file and lists a checksum for each frame, so equal text before and after a write
// means the picture and sound still decode to the same content.
std::string FrameChecksums(const std::string& path) {
    std::string output;
    EXPECT_EQ(0, RunCapturingOutput(
                     "ffmpeg -loglevel error -i " + ShellQuoted(path) + " -f framemd5 -", &output));
    return output;
}

// Only the bytes from old.offset up to old.offset + old.length may change. That is checked on the
// raw bytes first, then through ExifTool and FFmpeg, which read the container independently of the
// library.
TEST(WriteCommands, InPlaceRewritesOnlyThePacketOfFilesOthersMade) {
    if (!ToolAvailable("ffmpeg") || !ToolAvailable("exiftool")) {
        GTEST_SKIP() << "ffmpeg and exiftool are needed";
    }
    TempDir dir;
    dir.Write("clip.wav", WavWithPacket(dir, 2000));
    MadeByExifTool(dir, "clip.mp4");
    MadeByExifTool(dir, "still.jpg");
    for (const std::string name : {"clip.mp4", "still.jpg", "clip.wav"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.Path() + "/" + name;
        const std::string before = dir.Read(name);
        XMPPacketLocation old;
        ASSERT_TRUE(FindXMPPacket(reinterpret_cast<const unsigned char*>(before.data()),
                                  before.size(), &old, nullptr));
        // The tags outside the XMP, as ExifTool reads them, stay as they were.
        const std::string otherTags =
            "exiftool -j -G -All --XMP:All --System:All --File:All " + ShellQuoted(path);
        // XMP is excluded because the command changes it on purpose, and the System group because
        // it holds the file's modification time, which a write moves.
        std::string tagsBefore;
        ASSERT_EQ(0, RunCapturingOutput(otherTags, &tagsBefore));
        const std::string framesBefore = FrameChecksums(path);

        const ToolRun run = RunTool({"add-marker", path, "--in-place", "--track", "Chapters",
                                     "--start", "2.5", "--name", "added"},
                                    dir.Path());
        ASSERT_EQ(0, run.status) << run.err;
        const std::string after = dir.Read(name);
        // Equal size means nothing after the packet moved, so positions stored elsewhere in the
        // container still hold. It must be fatal: compare() below throws if `end` lies past the
        // end of a shorter file.
        ASSERT_EQ(before.size(), after.size());
        EXPECT_TRUE(before.compare(0, old.offset, after, 0, old.offset) == 0);
        const std::size_t end = old.offset + old.length;
        EXPECT_TRUE(before.compare(end, std::string::npos, after, end, std::string::npos) == 0);
        // With --in-place no sidecar may appear. Both clip.mp4 and clip.wav would have theirs at
        // clip.xmp.
        EXPECT_FALSE(
            std::filesystem::exists(dir.Path() + "/" + name.substr(0, name.rfind('.')) + ".xmp"));

        std::string exifAfter;
        ASSERT_EQ(
            0, RunCapturingOutput("exiftool -j -struct -XMP:Tracks -XMP:Title " + ShellQuoted(path),
                                  &exifAfter));
        EXPECT_NE(std::string::npos, exifAfter.find("\"Name\": \"added\"")) << exifAfter;
        // An older marker must survive beside the new one. The WAV carries kNestedSidecar, whose
        // marker is "intro", while the other two carry the "first" that ExifTool wrote.
        const std::string kept = name == "clip.wav" ? "intro" : "first";
        EXPECT_NE(std::string::npos, exifAfter.find("\"Name\": \"" + kept + "\"")) << exifAfter;
        // Only the files ExifTool tagged were given this title.
        if (name != "clip.wav") {
            EXPECT_NE(std::string::npos, exifAfter.find("\"Title\": \"Kept\"")) << exifAfter;
        }
        std::string tagsAfter;
        ASSERT_EQ(0, RunCapturingOutput(otherTags, &tagsAfter));
        EXPECT_EQ(tagsBefore, tagsAfter);
        EXPECT_EQ(framesBefore, FrameChecksums(path));
    }
}

// Without --in-place the media file is only read: its bytes are compared after both commands,
// while the edits land in clip.xmp.
TEST(WriteCommands, AMediaFileGetsTheSidecarBesideItMadeFromItsOwnPacket) {
    if (!ToolAvailable("ffmpeg") || !ToolAvailable("exiftool")) {
        GTEST_SKIP() << "ffmpeg and exiftool are needed";
    }
    TempDir dir;
    const std::string media = MadeByExifTool(dir, "clip.mp4");
    const std::string path = dir.Path() + "/clip.mp4";
    ASSERT_EQ(
        0, RunTool({"add-marker", path, "--track", "Chapters", "--start", "3", "--name", "beside"},
                   dir.Path())
               .status);
    EXPECT_EQ(media, dir.Read("clip.mp4"));
    const std::string sidecar = dir.Read("clip.xmp");
    // "first" was never named on the command line, so it can only have come from the clip's
    // packet, as did the title checked next.
    EXPECT_EQ((std::vector<StoredMarker>{{"first", Ticks("1"), Ticks("1"), ""},
                                         {"beside", Ticks("3"), 0, ""}}),
              MarkersOf(sidecar, "Chapters"));
    EXPECT_NE(std::string::npos, sidecar.find(">Kept<")) << sidecar;

    // The sidecar now exists: replacing it needs --force.
    const ToolRun refused = RunTool({"strip", path}, dir.Path());
    ExpectOneLine(refused, 1, "clip.xmp: exists already");
    EXPECT_EQ(sidecar, dir.Read("clip.xmp"));
    ASSERT_EQ(0, RunTool({"strip", path, "--force"}, dir.Path()).status);
    EXPECT_FALSE(MetaOf(dir.Read("clip.xmp")).PropertyExists(kXMP_NS_DM, "Tracks"));
    EXPECT_EQ(media, dir.Read("clip.mp4"));
}

// Each case expects status 1 when the file or its document stands in the way, and 2 when the
// arguments are wrong in themselves.
TEST(WriteCommands, RefusalsAreOneLineAndLeaveEveryFileAsItWas) {
    if (!ToolAvailable("ffmpeg")) {
        GTEST_SKIP() << "ffmpeg is needed";
    }
    TempDir dir;
    const std::string sidecar = dir.Write("nested.xmp", kNestedSidecar);
    // Cut after 300 bytes, the XML ends before its elements are closed.
    const std::string broken = dir.Write("broken.xmp", std::string(kNestedSidecar).substr(0, 300));
    const std::string readOnly = dir.Write("readonly.wav", WavWithPacket(dir, 2000, "'r'"));
    // Ten spaces of room, at most eleven after evening out, cannot take a marker with a
    // 300-character name.
    const std::string tight = dir.Write("tight.wav", WavWithPacket(dir, 10));
    const std::string bare = dir.Write("bare.bin", std::string(64, '\x01'));
    const std::string name300(300, 'n');
    // In the "no such marker" case, 1 s lies inside "intro", which runs from 0 to 2 s. It is still
    // refused, because --start must equal a marker's start and not merely fall within its span.
    struct Case {
        const char* note;
        std::vector<std::string> arguments;
        int status;
        std::string piece;
    } cases[] = {
        {"read-only packet", {"strip", readOnly, "--in-place"}, 1, "is read-only"},
        {"packet too small",
         {"add-marker", tight, "--in-place", "--track", "t", "--start", "1", "--name", name300},
         1,
         "bytes are missing"},
        {"no packet in place", {"strip", bare, "--in-place"}, 1, "bare.xmp instead"},
        {"malformed sidecar", {"strip", broken}, 1, "does not parse"},
        {"sidecar target missing", {"strip", dir.Path() + "/none.xmp"}, 1, "no such file"},
        {"bad time",
         {"add-marker", sidecar, "--track", "t", "--start", "1e3", "--name", "x"},
         2,
         "--start: "},
        {"negative time",
         {"add-marker", sidecar, "--track", "t", "--start", "-1", "--name", "x"},
         2,
         "is negative"},
        {"bad param",
         {"add-marker", sidecar, "--track", "t", "--start", "1", "--name", "x", "--param",
          "novalue"},
         2,
         "not key=value"},
        {"no such track",
         {"remove-marker", sidecar, "--track", "None", "--name", "x"},
         1,
         "no track named 'None'"},
        {"no such marker",
         {"remove-marker", sidecar, "--track", "Chapters", "--start", "1"},
         1,
         "has no such marker"},
        {"which marker", {"remove-marker", sidecar, "--track", "Chapters"}, 2, "--name or --start"},
        {"standard input", {"strip", "-"}, 2, "not standard input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Taken anew for each case, so a file changed by one case is not reported again by those
        // after it.
        const auto before = Snapshot(dir);
        ExpectOneLine(RunTool(c.arguments, dir.Path()), c.status, c.piece);
        EXPECT_EQ(before, Snapshot(dir));
    }
}

// Opening a pipe can block until something opens its other end, so the tool has to look at the
// file's type before opening it. With --force given, the refusal rests on that type and not on the
// name being taken.
TEST(WriteCommands, APipeUnderTheSidecarsNameIsRefusedAndStaysAPipe) {
    if (!ToolAvailable("ffmpeg")) {
        GTEST_SKIP() << "ffmpeg is needed";
    }
    TempDir dir;
    const std::string media = dir.Write("clip.wav", WavWithPacket(dir, 2000));
    const std::string pipe = dir.Path() + "/clip.xmp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ExpectOneLine(RunTool({"strip", media, "--force"}, dir.Path()), 1,
                  "clip.xmp: is not a regular file; it was not replaced");
    struct stat info {};
    // The type is checked rather than the content, since reading the pipe here could wait forever.
    ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace
} // namespace orvtemporalxmp::test

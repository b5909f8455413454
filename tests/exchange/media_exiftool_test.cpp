// Media files made by programs nobody here wrote: FFmpeg makes each container, ExifTool writes
// markers into it, and the packet FindXMPPacket finds must hold the markers ExifTool reads back.
#include "exchange/media_fixture.h"
#include "support/external_tool.h"
#include "support/media_programs.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::RunCapturingOutput;
using test::ShellQuoted;

using Marker = test::ExifToolMarker;

// The markers of the first track, as our XMP layer reads the packet.
std::vector<Marker> PacketMarkers(const std::string& packet) {
    SXMPMeta meta;
    meta.ParseFromBuffer(packet.data(), packet.size());
    const char* dm = kXMP_NS_DM;
    std::vector<Marker> markers;
    const int count = meta.CountArrayItems(dm, "Tracks[1]/xmpDM:markers");
    for (int i = 1; i <= count; ++i) {
        const std::string item = "Tracks[1]/xmpDM:markers[" + std::to_string(i) + "]";
        Marker marker;
        meta.GetStructField(dm, item.c_str(), dm, "name", &marker.name, nullptr);
        meta.GetStructField(dm, item.c_str(), dm, "startTime", &marker.startTime, nullptr);
        meta.GetStructField(dm, item.c_str(), dm, "duration", &marker.duration, nullptr);
        markers.push_back(marker);
    }
    return markers;
}

// The markers as ticks on the top timeline: ExifTool's frame counts at the track's 25 fps, and
// what the collector gathers from the packet, in time order.
using Span = std::pair<std::string, std::pair<std::int64_t, std::int64_t>>;

std::vector<Span> InTicks(const std::vector<Marker>& markers) {
    constexpr std::int64_t kTicksPerFrame = kTicksPerSecond / 25;
    std::vector<Span> spans;
    for (const Marker& marker : markers) {
        spans.push_back(
            {marker.name,
             {std::stoll(marker.startTime) * kTicksPerFrame,
              marker.duration.empty() ? 0 : std::stoll(marker.duration) * kTicksPerFrame}});
    }
    return spans;
}

std::vector<Span> CollectedSpans(const std::string& packet) {
    SXMPMeta meta;
    meta.ParseFromBuffer(packet.data(), packet.size());
    const XMPTemporalMetadataCollector collector(kCollect_BaseMarkers, meta, 0, TIME_UNSPECIFIED);
    std::vector<Span> spans;
    for (const auto& [start, info] : collector.GetXMPTemporalMetadataInfoCollection()) {
        std::string name;
        info.GetMarkerField(&name, XMPTemporalMetadataInfo::kInfoField_Name);
        spans.push_back({name, {start, info.GetReportedClippedDuration()}});
    }
    return spans;
}

// A one-page PDF with its cross-reference table, as a PDF writer lays it out (ExifTool refuses
// a PDF whose table is wrong), with `packet` as its metadata stream unless that is empty.
std::string MinimalPdf(const std::string& packet = "") {
    std::vector<std::string> objects = {
        packet.empty() ? "<< /Type /Catalog /Pages 2 0 R >>"
                       : "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] >>",
    };
    if (!packet.empty()) {
        objects.push_back("<< /Type /Metadata /Subtype /XML /Length " +
                          std::to_string(packet.size()) + " >>\nstream\n" + packet + "\nendstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::string table = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    int number = 1;
    for (const std::string& object : objects) {
        const std::string offset = std::to_string(pdf.size());
        table += std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
        pdf += std::to_string(number++) + " 0 obj\n" + object + "\nendobj\n";
    }
    const std::size_t tableAt = pdf.size();
    return pdf + table + "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(tableAt) + "\n%%EOF\n";
}

// A packet the library wrote: a chapter track at 25 fps with a marker a second, each lasting
// one more frame than the one before.
std::string OurPacket(int count) {
    XMPTrack track("Chapters", "Chapter", 25, 1);
    for (int i = 0; i < count; ++i) {
        const std::string name = "Ours " + std::to_string(i);
        track.AddMarker(XMPTemporalMetadataInfo(name.c_str(), "", i * kTicksPerSecond, 25, 1,
                                                (i + 1) * (kTicksPerSecond / 25), 25, 1, "", "", "",
                                                "", {}, "", ""));
    }
    SXMPMeta meta;
    XMPDocOpsTemporal document;
    document.NewXMP(&meta, "video/mp4");
    document.AddTrack("Chapters", track);
    document.PrepareForSave("video/mp4");
    std::string packet;
    meta.SerializeToString(&packet, 0);
    return packet;
}

class MediaExifTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipped, never passed, without them: the log shows what was not checked.
        for (const char* program : {"exiftool", "ffmpeg"}) {
            if (!test::ToolAvailable(program)) {
                GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh installs "
                             << "it): the media files of other programs are not checked";
            }
        }
    }

    std::string Make(const std::string& name, const std::string& ffmpegArguments) {
        return test::MakeWithFFmpeg(m_dir, name, ffmpegArguments);
    }

    void WriteTags(const std::string& path, const std::string& assignment,
                   const std::string& options = "") {
        test::WriteWithExifTool(m_dir, path, assignment, options);
    }

    std::string Bytes(const std::string& path) {
        return m_dir.Read(path.substr(m_dir.Path().size() + 1));
    }

    // FindXMPPacket's packet holds the markers ExifTool reads from the file, and the collector
    // gathers them at the times ExifTool reads.
    XMPPacketLocation ExpectSameMarkers(const std::string& path, XMPMediaKind kind,
                                        std::size_t count) {
        const std::string bytes = Bytes(path);
        XMPPacketLocation location;
        std::string reason;
        EXPECT_TRUE(test::Find(bytes, &location, &reason)) << reason;
        EXPECT_EQ(kind, location.kind);
        const std::vector<Marker> ours = PacketMarkers(location.packet);
        EXPECT_EQ(count, ours.size());
        const std::vector<Marker> theirs = test::ReadFirstTrackWithExifTool(path).markers;
        EXPECT_EQ(theirs, ours);
        EXPECT_EQ(InTicks(theirs), CollectedSpans(location.packet));
        return location;
    }

    test::TempDir m_dir;
};

TEST_F(MediaExifTool, Jpeg) {
    const std::string path = Make("clip.jpg", "-f lavfi -i color=c=red:s=16x16 -frames:v 1");
    WriteTags(path, test::ExifToolTracksAssignment(3));
    const XMPPacketLocation location = ExpectSameMarkers(path, XMPMediaKind::JPEG, 3);
    EXPECT_TRUE(location.contiguous);
    EXPECT_TRUE(location.writable);
    EXPECT_GT(location.paddingBytes, 1000u); // ExifTool leaves room to grow in place
}

// ExifTool moves what does not fit one segment into extended XMP when it writes the tags.
TEST_F(MediaExifTool, JpegWithExtendedXmp) {
    const std::string path = Make("large.jpg", "-f lavfi -i color=c=red:s=16x16 -frames:v 1");
    WriteTags(path, test::ExifToolTracksAssignment(900, 100));
    const XMPPacketLocation location = ExpectSameMarkers(path, XMPMediaKind::JPEG, 900);
    EXPECT_FALSE(location.contiguous);
    EXPECT_NE(std::string::npos, location.description.find("merged with")) << location.description;
}

TEST_F(MediaExifTool, Png) {
    const std::string path = Make("frame.png", "-f lavfi -i color=c=red:s=16x16 -frames:v 1");
    WriteTags(path, test::ExifToolTracksAssignment(3));
    EXPECT_TRUE(ExpectSameMarkers(path, XMPMediaKind::PNG, 3).contiguous);
}

// ExifTool writes the XMP chunk uncompressed, but reads it compressed: the test compresses it.
TEST_F(MediaExifTool, PngCompressed) {
    const std::string path = Make("frame.png", "-f lavfi -i color=c=red:s=16x16 -frames:v 1");
    WriteTags(path, test::ExifToolTracksAssignment(40));
    const std::string plain = Bytes(path);
    std::string png = plain.substr(0, 8);
    for (std::size_t at = 8; at + 12 <= plain.size();) {
        const std::size_t length = (std::size_t{static_cast<unsigned char>(plain[at])} << 24) |
                                   (std::size_t{static_cast<unsigned char>(plain[at + 1])} << 16) |
                                   (std::size_t{static_cast<unsigned char>(plain[at + 2])} << 8) |
                                   static_cast<unsigned char>(plain[at + 3]);
        const std::string type = plain.substr(at + 4, 4);
        const std::string data = plain.substr(at + 8, length);
        const std::string keyword("XML:com.adobe.xmp\0", 18);
        if (type == "iTXt" && data.compare(0, keyword.size(), keyword) == 0) {
            png += test::PngXmpChunk(data.substr(keyword.size() + 4), true);
        } else {
            png += plain.substr(at, 12 + length);
        }
        at += 12 + length;
    }
    ASSERT_NE(plain.size(), png.size());
    const std::string compressedPath = m_dir.Write("compressed.png", png);
    const XMPPacketLocation location = ExpectSameMarkers(compressedPath, XMPMediaKind::PNG, 40);
    EXPECT_FALSE(location.contiguous);
    EXPECT_NE(std::string::npos, location.description.find("compressed")) << location.description;
}

TEST_F(MediaExifTool, Mp4AndMov) {
    for (const char* name : {"clip.mp4", "clip.mov"}) {
        SCOPED_TRACE(name);
        const std::string path = Make(name, "-f lavfi -i testsrc=d=0.2:s=32x32 -c:v mpeg4");
        WriteTags(path, test::ExifToolTracksAssignment(5));
        const XMPPacketLocation location = ExpectSameMarkers(path, XMPMediaKind::ISOBaseMedia, 5);
        EXPECT_TRUE(location.contiguous);
        EXPECT_TRUE(location.writable);
    }
}

// ExifTool reads XMP in WAV but does not write it: it writes a sidecar, and the test appends
// that as the _PMX chunk, its pad byte and the form size as a WAV writer would.
TEST_F(MediaExifTool, Wav) {
    const std::string path = Make("tone.wav", "-f lavfi -i sine=d=0.1 -c:a pcm_s16le");
    const std::string sidecar = m_dir.Path() + "/tracks.xmp";
    const std::string arguments =
        m_dir.Write("arguments.txt", test::ExifToolTracksAssignment(7) + "\n");
    std::string output;
    ASSERT_EQ(0, RunCapturingOutput("exiftool -q -@ " + ShellQuoted(arguments) + " -o " +
                                        ShellQuoted(sidecar),
                                    &output));
    ASSERT_EQ("RIFF", Bytes(path).substr(0, 4));
    const std::string withXmp =
        m_dir.Write("tone-xmp.wav", test::WithPmxChunk(Bytes(path), Bytes(sidecar)));
    const XMPPacketLocation location = ExpectSameMarkers(withXmp, XMPMediaKind::WAV, 7);
    EXPECT_TRUE(location.contiguous);
}

// ExifTool updates a PDF in place: it appends a new catalog and metadata stream and leaves the
// file's own, which the reader must pass over.
TEST_F(MediaExifTool, Pdf) {
    const std::string path = m_dir.Write("page.pdf", MinimalPdf(""));
    WriteTags(path, test::ExifToolTracksAssignment(2));
    EXPECT_EQ(1u, ExpectSameMarkers(path, XMPMediaKind::PDF, 2).packetsFound);

    const std::string original = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                                 "<x:xmpmeta xmlns:x='adobe:ns:meta/'/><?xpacket end='w'?>";
    const std::string updated = m_dir.Write("updated.pdf", MinimalPdf(original));
    WriteTags(updated, test::ExifToolTracksAssignment(6));
    const XMPPacketLocation location = ExpectSameMarkers(updated, XMPMediaKind::PDF, 6);
    EXPECT_TRUE(location.contiguous);
    EXPECT_EQ(2u, location.packetsFound);
    EXPECT_NE(std::string::npos, location.description.find("of the catalog"))
        << location.description;
}

// The other way: a packet the library wrote, put into each container whole by ExifTool (or,
// for WAV, by the test), reads back in ExifTool as the markers the library wrote, and the
// library finds it there again.
TEST_F(MediaExifTool, ReadsWhatTheLibraryWrote) {
    const std::string packet = OurPacket(5);
    const std::vector<Marker> written = PacketMarkers(packet);
    ASSERT_EQ(5u, written.size());
    const std::string packetPath = m_dir.Write("ours.xmp", packet);
    struct Case {
        std::string path;
        XMPMediaKind kind;
    };
    const std::string image = "-f lavfi -i color=c=red:s=16x16 -frames:v 1";
    const std::string video = "-f lavfi -i testsrc=d=0.2:s=32x32 -c:v mpeg4";
    const Case cases[] = {
        {Make("ours.jpg", image), XMPMediaKind::JPEG},
        {Make("ours.png", image), XMPMediaKind::PNG},
        {Make("ours.mp4", video), XMPMediaKind::ISOBaseMedia},
        {Make("ours.mov", video), XMPMediaKind::ISOBaseMedia},
        {m_dir.Write("ours.pdf", MinimalPdf()), XMPMediaKind::PDF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string output;
        ASSERT_EQ(0, RunCapturingOutput("exiftool -q -overwrite_original " +
                                            ShellQuoted("-xmp<=" + packetPath) + " " +
                                            ShellQuoted(c.path),
                                        &output));
        EXPECT_EQ(written, test::ReadFirstTrackWithExifTool(c.path).markers);
        ExpectSameMarkers(c.path, c.kind, written.size());
    }
    const std::string wav = Make("ours.wav", "-f lavfi -i sine=d=0.1 -c:a pcm_s16le");
    const std::string withXmp = m_dir.Write("ours-xmp.wav", test::WithPmxChunk(Bytes(wav), packet));
    EXPECT_EQ(written, test::ReadFirstTrackWithExifTool(withXmp).markers);
    ExpectSameMarkers(withXmp, XMPMediaKind::WAV, written.size());
}

} // namespace
} // namespace orvtemporalxmp

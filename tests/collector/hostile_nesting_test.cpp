// Compositions read from outside whose nesting asks for more work than any real one: the
// collector must end them with an error, promptly, and still report every path of an
// ordinary composition.
#include "collector/collector_fixture.h"
#include "support/expect_xmp_error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvtemporalxmp::collector_fixture {
namespace {

using test::ExpectXmpError;

constexpr const char* kPacketHead =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
    "xmlns:xmpDM='http://ns.adobe.com/xmp/1.0/DynamicMedia/' "
    "xmlns:stRef='http://ns.adobe.com/xap/1.0/sType/ResourceRef#' xmpMM:InstanceID='top'>";
constexpr const char* kPacketTail = "</rdf:Description></rdf:RDF></x:xmpmeta>";

std::string Placements(const std::string& instanceID, int count) {
    std::string out = "<xmpMM:Ingredients><rdf:Bag>";
    for (int i = 0; i < count; ++i) {
        out += "<rdf:li stRef:instanceID='" + instanceID +
               "' stRef:fromPart='time:0d10' stRef:toPart='time:0d10'/>";
    }
    return out + "</rdf:Bag></xmpMM:Ingredients>";
}

std::string PantryItem(const std::string& instanceID, const std::string& body) {
    return "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>" + instanceID +
           "</xmpMM:InstanceID>" + body + "</rdf:li>";
}

SXMPMeta Parse(const std::string& packet) {
    SXMPMeta meta;
    meta.ParseFromBuffer(packet.data(), packet.size());
    return meta;
}

// The top document places d1 once; each dN places d(N+1) twice, down to d`levels`. No cycle,
// but 2^levels - 1 paths through it.
SXMPMeta DoublingPantry(int levels) {
    std::string pantry;
    for (int level = 1; level <= levels; ++level) {
        const std::string body =
            level < levels ? Placements("d" + std::to_string(level + 1), 2) : std::string();
        pantry += PantryItem("d" + std::to_string(level), body);
    }
    return Parse(std::string(kPacketHead) + Placements("d1", 1) + "<xmpMM:Pantry><rdf:Bag>" +
                 pantry + "</rdf:Bag></xmpMM:Pantry>" + kPacketTail);
}

TEST(HostileNesting, ReportsEveryPathOfAModestDoublingPantry) {
    struct Case {
        int levels;
        std::uint8_t flags;
        std::size_t reports; // one "Base Document" report plus one per nested pass
    };
    const Case cases[] = {
        {3, 0x0F, 1 + 7},
        {10, 0x0F, 1 + 1023},
        // Equal placements are the same part, so the visited check walks each level once.
        {20, 0x4F, 1 + 20},
    };
    for (const Case& c : cases) {
        const SXMPMeta meta = DoublingPantry(c.levels);
        const XMPTemporalMetadataCollector collector(c.flags, meta, 0, U);
        EXPECT_EQ(collector.GetXMPTemporalMetadataInfoCollection().size(), c.reports)
            << c.levels << " levels, flags " << int(c.flags);
        ExpectProvenanceAgrees(meta, c.flags, 0, U,
                               collector.GetXMPTemporalMetadataInfoCollection());
    }
}

TEST(HostileNesting, RefusesAPantryThatDoublesPastTheBound) {
    // 2^20 paths: without a bound the walk runs for minutes and its reports fill memory.
    const SXMPMeta meta = DoublingPantry(20);
    ExpectXmpError([&] { XMPTemporalMetadataCollector(0x0F, meta, 0, U); }, kXMPErr_BadXMP,
                   "XMPTemporalMetadataCollector: the composition places more than 100000 "
                   "nested documents; collect with kCollect_SkipVisitedParts or over a "
                   "narrower span");
    ExpectProvenanceFailsAlike(meta, 0x0F, 0, U);
}

// A track of `count` markers, all within the first ten seconds.
std::string TracksWithMarkers(int count) {
    std::string markers;
    for (int i = 0; i < count; ++i) {
        markers += "<rdf:li xmpDM:startTime='" + std::to_string(i % 10) + "'/>";
    }
    return "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
           "<xmpDM:markers><rdf:Seq>" +
           markers + "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>";
}

TEST(HostileNesting, RefusesMoreReportsThanTheBound) {
    // 1001 placements of one document with 1000 markers: few passes, a million reports.
    const SXMPMeta meta = Parse(
        std::string(kPacketHead) + Placements("leaf", 1001) + "<xmpMM:Pantry><rdf:Bag>" +
        PantryItem("leaf", TracksWithMarkers(1000)) + "</rdf:Bag></xmpMM:Pantry>" + kPacketTail);
    ExpectXmpError([&] { XMPTemporalMetadataCollector(0x0F, meta, 0, U); }, kXMPErr_BadXMP,
                   "XMPTemporalMetadataCollector: the composition's nested documents give more "
                   "than 1000000 reports; collect over a narrower span");
    ExpectProvenanceFailsAlike(meta, 0x0F, 0, U);
    // A window the placements do not reach leaves nothing to report.
    const XMPTemporalMetadataCollector narrow(0x0F, meta, Sec(100), Sec(1));
    EXPECT_EQ(narrow.GetXMPTemporalMetadataInfoCollection().size(), 1u);
    ExpectProvenanceAgrees(meta, 0x0F, Sec(100), Sec(1),
                           narrow.GetXMPTemporalMetadataInfoCollection());
}

TEST(HostileNesting, TopDocumentMarkersDoNotCountAgainstTheReportBound) {
    // 999 placements give 999,999 nested reports, just inside the bound; the top document's
    // own 2000 markers take the collection past a million without tripping it.
    const SXMPMeta meta =
        Parse(std::string(kPacketHead) + TracksWithMarkers(2000) + Placements("leaf", 999) +
              "<xmpMM:Pantry><rdf:Bag>" + PantryItem("leaf", TracksWithMarkers(1000)) +
              "</rdf:Bag></xmpMM:Pantry>" + kPacketTail);
    const XMPTemporalMetadataCollector all(0x0F, meta, 0, U);
    EXPECT_EQ(all.GetXMPTemporalMetadataInfoCollection().size(), 1u + 2000u + 999u * 1001u);
    ExpectProvenanceAgrees(meta, 0x0F, 0, U, all.GetXMPTemporalMetadataInfoCollection());
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture

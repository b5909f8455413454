// Documents built through the API from the fuzz bytes (see document_program.h): tracks with
// extreme ticks and rates, documents added to each other and to themselves as ingredients,
// saves, reopenings and shared instance IDs that make pantries point back at each other.
//
// What the object holds is what its packet says: at every comparison the document's object is
// written (in the form the step picks), read back, and collected both ways with the step's
// flags and window; the two collections, or the two refusals, must be the same, and the packet
// read back must write the same text again. A refusal by the API (XMP_Error) is an answer; an
// object the API built that cannot be written, or a packet that cannot be read back, is a
// finding.
#include "document_program.h"
#include "fuzz_target.h"

#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fz = orvtemporalxmp::fuzz;
using orvtemporalxmp::SXMPMeta;
using orvtemporalxmp::XMP_Error;
using orvtemporalxmp::XMPCuePointParam;
using orvtemporalxmp::XMPDocOpsTemporal;
using orvtemporalxmp::XMPTemporalMetadataCollector;
using orvtemporalxmp::XMPTemporalMetadataInfo;
using orvtemporalxmp::XMPTrack;
using orvtemporalxmp::fuzz::Finding;

constexpr const char* kMime = "video/mp4";

struct Document {
    SXMPMeta meta;
    std::unique_ptr<XMPDocOpsTemporal> doc = std::make_unique<XMPDocOpsTemporal>();
};

XMPTrack BuildTrack(const fz::TrackSpec& desc) {
    XMPTrack track(desc.name.c_str(), desc.type.c_str(), desc.rate.numerator,
                   desc.rate.denominator);
    for (const fz::MarkerSpec& m : desc.markers) {
        std::vector<XMPCuePointParam> cues;
        if (!m.cueKey.empty() || !m.cueValue.empty()) {
            cues.emplace_back(m.cueKey.c_str(), m.cueValue.c_str());
        }
        track.AddMarker(XMPTemporalMetadataInfo(
            m.name.c_str(), m.comment.c_str(), m.start, m.startRate.numerator,
            m.startRate.denominator, m.duration, m.durationRate.numerator,
            m.durationRate.denominator, m.type.c_str(), "", "", "", cues, "", ""));
    }
    return track;
}

const char* Mapping(int mapping) {
    switch (mapping) {
    case 1:
        return "linear";
    case 2:
        return "linear-reversed";
    case 3:
        return "stretched";
    default:
        return nullptr;
    }
}

void AddIngredient(Document& target, const Document& source, const fz::IngredientSpec& in) {
    // The source as it stands, copied first: a document may be its own ingredient.
    const SXMPMeta ingredient = source.meta.Clone();
    target.doc->AddIngredientXMPTemporal(
        ingredient, in.toStart, in.toStartRate.numerator, in.toStartRate.denominator, in.toDuration,
        in.toDurationRate.numerator, in.toDurationRate.denominator, in.fromStart,
        in.fromStartRate.numerator, in.fromStartRate.denominator, in.fromDuration,
        in.fromDurationRate.numerator, in.fromDurationRate.denominator, "/in.mp4", nullptr,
        Mapping(in.mapping), in.mask, in.clip);
}

// Everything a record says, as one line.
std::string Describe(std::int64_t key, const XMPTemporalMetadataInfo& info) {
    std::string line = std::to_string(key) + " " + std::to_string(info.GetInfoForm());
    for (const std::int64_t value :
         {info.GetStartTime(), info.GetStartTimeFrameRateNumerator(),
          info.GetStartTimeFrameRateDenominator(), info.GetDuration(),
          info.GetDurationFrameRateNumerator(), info.GetDurationFrameRateDenominator(),
          info.GetReportedClippedStartTime(), info.GetReportedClippedDuration()}) {
        line += " " + std::to_string(value);
    }
    for (int field = XMPTemporalMetadataInfo::kInfoField_Name;
         field <= XMPTemporalMetadataInfo::kInfoField_ComponentMetadataInstanceId; ++field) {
        std::string text;
        info.GetMarkerField(&text, static_cast<XMPTemporalMetadataInfo::_infoFieldEnum>(field));
        line += "|" + text;
    }
    for (const XMPCuePointParam& cue : info.GetCuePointParamList()) {
        std::string key;
        std::string value;
        cue.GetKey(&key);
        cue.GetValue(&value);
        line += "|" + key + "=" + value;
    }
    return line;
}

std::vector<std::string> Collect(const SXMPMeta& meta, const fz::CompareSpec& desc) {
    std::vector<std::string> lines;
    try {
        const XMPTemporalMetadataCollector collector(desc.flags, meta, desc.start, desc.duration);
        for (const auto& [key, info] : collector.GetXMPTemporalMetadataInfoCollection()) {
            lines.push_back(Describe(key, info));
        }
    } catch (const XMP_Error& error) {
        lines.push_back("refused " + std::to_string(error.GetID()) + " " + error.GetErrMsg());
    }
    return lines;
}

std::string Write(const SXMPMeta& meta, orvtemporalxmp::XMP_OptionBits options) {
    std::string packet;
    try {
        meta.SerializeToString(&packet, options);
    } catch (const XMP_Error& error) {
        std::fprintf(stderr, "%d %s\n", error.GetID(), error.GetErrMsg());
        Finding("an object the API built cannot be written");
    }
    return packet;
}

void Compare(const Document& document, const fz::CompareSpec& desc) {
    const orvtemporalxmp::XMP_OptionBits options =
        (desc.compact ? orvtemporalxmp::kXMP_UseCompactFormat : 0) |
        (desc.omitWrapper ? orvtemporalxmp::kXMP_OmitPacketWrapper : 0);
    const std::string packet = Write(document.meta, options);
    SXMPMeta back;
    try {
        back.ParseFromBuffer(packet.data(), packet.size());
    } catch (const XMP_Error& error) {
        std::fprintf(stderr, "%d %s\n%s\n", error.GetID(), error.GetErrMsg(), packet.c_str());
        Finding("a packet the library wrote does not read back");
    }
    if (Write(back, options) != packet) {
        std::fprintf(stderr, "%s\n", packet.c_str());
        Finding("a packet read back writes another text");
    }
    const std::vector<std::string> fromMemory = Collect(document.meta, desc);
    const std::vector<std::string> fromPacket = Collect(back, desc);
    if (fromMemory != fromPacket) {
        std::fprintf(stderr, "flags 0x%02X window %lld %lld\n", desc.flags,
                     static_cast<long long>(desc.start), static_cast<long long>(desc.duration));
        for (const std::string& line : fromMemory) {
            std::fprintf(stderr, "memory: %s\n", line.c_str());
        }
        for (const std::string& line : fromPacket) {
            std::fprintf(stderr, "packet: %s\n", line.c_str());
        }
        Finding("the collection from memory differs from the one from the packet");
    }
}

void Run(std::vector<Document>& documents, const fz::Step& step) {
    Document& document = documents[step.document];
    switch (step.kind) {
    case fz::StepKind::AddTrack:
        document.doc->AddTrack(step.track.name.c_str(), BuildTrack(step.track));
        break;
    case fz::StepKind::AddIngredient:
        AddIngredient(document, documents[step.ingredient.source], step.ingredient);
        break;
    case fz::StepKind::Save:
        document.doc->PrepareForSave(kMime);
        break;
    case fz::StepKind::Reopen:
        document.doc = std::make_unique<XMPDocOpsTemporal>();
        document.doc->OpenXMP(&document.meta, kMime);
        break;
    case fz::StepKind::SetInstanceID:
        document.meta.SetProperty(orvtemporalxmp::kXMP_NS_XMP_MM, "InstanceID",
                                  fz::kSharedIDs[step.id]);
        break;
    case fz::StepKind::RemoveIngredient:
        document.doc->RemoveIngredient(step.index);
        break;
    case fz::StepKind::Compare:
        Compare(document, step.compare);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fz::Program program = fz::DecodeProgram(data, size);
    std::vector<Document> documents(program.documents);
    for (Document& document : documents) {
        document.doc->NewXMP(&document.meta, kMime);
    }
    for (const fz::Step& step : program.steps) {
        try {
            Run(documents, step);
        } catch (const XMP_Error&) {
            // Refused: the object is as it was, and the next step goes on from there.
        }
    }
    return 0;
}

// Finding the packet in large inputs, against the floor of copying the same bytes once: a
// sidecar (the packet is nearly all of it), unknown bytes scanned for the wrapper, a PDF of
// many objects with its metadata at the end, and an MP4 whose XMP box follows a large mdat.
#include <orvtemporalxmp/media_xmp.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using orvtemporalxmp::XMPPacketLocation;

constexpr std::size_t kKiB = 1024;

const std::string kHeader = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";
const std::string kTrailer = "<?xpacket end='w'?>";

// A packet of about `size` bytes: marker-like elements inside one description.
std::string Packet(std::size_t size) {
    std::string packet = kHeader +
                         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                         "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                         "rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:subject>"
                         "<rdf:Bag>\n";
    const std::string item = "  <rdf:li>marker name with some text in it, 0123456789</rdf:li>\n";
    while (packet.size() + item.size() < size) {
        packet += item;
    }
    return packet + "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>\n" + kTrailer;
}

// Bytes that look like compressed media: every value, '<' and 'o' among them.
std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string U32BE(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A PDF of 4 KiB binary streams, the catalog and its metadata stream at the end.
std::string Pdf(std::size_t size) {
    const std::string packet = Packet(16 * 1024);
    const std::string data = Noise(4096);
    std::string pdf = "%PDF-1.6\n";
    int number = 3;
    while (pdf.size() < size) {
        pdf += std::to_string(number++) + " 0 obj\n<< /Length 4096 /Filter /FlateDecode >>\n" +
               "stream\n" + data + "\nendstream\nendobj\n";
    }
    return pdf + "1 0 obj\n<< /Type /Catalog /Metadata 2 0 R >>\nendobj\n" +
           "2 0 obj\n<< /Type /Metadata /Subtype /XML /Length " + std::to_string(packet.size()) +
           " >>\nstream\n" + packet + "\nendstream\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

std::string Mp4(std::size_t size) {
    const std::string packet = Packet(16 * 1024);
    const std::string uuid = "\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC";
    const std::string mdat = Noise(size);
    return U32BE(16) + "ftypisom" + U32BE(0) + U32BE(static_cast<std::uint32_t>(mdat.size() + 8)) +
           "mdat" + mdat + U32BE(static_cast<std::uint32_t>(packet.size() + 24)) + "uuid" + uuid +
           packet;
}

void Find(benchmark::State& state, const std::string& input) {
    for (auto _ : state) {
        XMPPacketLocation location;
        std::string reason;
        const bool found = orvtemporalxmp::FindXMPPacket(
            reinterpret_cast<const unsigned char*>(input.data()), input.size(), &location, &reason);
        if (!found) {
            state.SkipWithError(reason.c_str());
            return;
        }
        benchmark::DoNotOptimize(location.packet.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

std::size_t Size(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0)) * kKiB;
}

void BM_CopyFloor(benchmark::State& state) {
    const std::string input = Packet(Size(state));
    for (auto _ : state) {
        std::string copy(input);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_FindInSidecar(benchmark::State& state) {
    Find(state, Packet(Size(state)) + "\n");
}

void BM_ScanUnknownBytes(benchmark::State& state) {
    Find(state, Noise(Size(state)) + Packet(16 * 1024) + Noise(1024));
}

void BM_FindInPdf(benchmark::State& state) {
    Find(state, Pdf(Size(state)));
}

void BM_FindInMp4(benchmark::State& state) {
    Find(state, Mp4(Size(state)));
}

// Inputs of 512 KiB, 5 MiB and 50 MiB.
void Sizes(benchmark::internal::Benchmark* bench) {
    bench->ArgName("KiB")->Arg(512)->Arg(5120)->Arg(51200)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CopyFloor)->Apply(Sizes);
BENCHMARK(BM_FindInSidecar)->Apply(Sizes);
BENCHMARK(BM_ScanUnknownBytes)->Apply(Sizes);
BENCHMARK(BM_FindInPdf)->Apply(Sizes);
BENCHMARK(BM_FindInMp4)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();

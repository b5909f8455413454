// WAV files put together byte by byte around an XMP packet, for the tests of the readers and of
// the commands that rewrite a packet in place.
#ifndef ORVTEMPORALXMP_TESTS_SUPPORT_RIFF_BYTES_H
#define ORVTEMPORALXMP_TESTS_SUPPORT_RIFF_BYTES_H

#include <cstdint>
#include <string>

namespace orvtemporalxmp::test {

inline std::string U32LE(std::uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// `wav` with `packet` appended as its _PMX chunk, the pad byte and the form size as a WAV
// writer puts them.
inline std::string WithPmxChunk(std::string wav, const std::string& packet) {
    wav += "_PMX" + U32LE(static_cast<std::uint32_t>(packet.size())) + packet;
    if (packet.size() % 2 == 1) {
        wav += '\0';
    }
    wav.replace(4, 4, U32LE(static_cast<std::uint32_t>(wav.size() - 8)));
    return wav;
}

// A WAV of no samples: the form, a format chunk (8 kHz mono, 16 bits) and an empty data chunk.
inline std::string SilentWav() {
    const std::string format = std::string("\x01\x00\x01\x00", 4) + U32LE(8000) + U32LE(16000) +
                               std::string("\x02\x00\x10\x00", 4);
    const std::string chunks =
        "WAVEfmt " + U32LE(static_cast<std::uint32_t>(format.size())) + format + "data" + U32LE(0);
    return "RIFF" + U32LE(static_cast<std::uint32_t>(chunks.size())) + chunks;
}

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_SUPPORT_RIFF_BYTES_H

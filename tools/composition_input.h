// One composition read from a file for the picture and the page: its XMP collected with its
// provenance over the window asked for, with every report the collector can give.
#ifndef TEMPORAL_XMP_COMPOSITION_INPUT_H
#define TEMPORAL_XMP_COMPOSITION_INPUT_H

#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/timeline.h>

#include <CLI/CLI.hpp>

#include <string>

namespace temporal_xmp {

// The options the picture and the page share, declared on a subcommand.
struct CompositionOptions {
    std::string file;
    std::string output = "-";
    std::string start = "0";
    std::string duration = "maximum";
    std::string rate; // for HH:MM:SS:FF times and the ruler's timecode
    int width = 1200;

    void AddTo(CLI::App* subcommand, const char* outputHelp);
};

struct Composition {
    orvtemporalxmp::XMPProvenanceCollection collection;
    orvtemporalxmp::XMPTimelineOptions timeline; // window, width, rate and title filled in
};

// Reads and collects `options.file`. A file that cannot be read, holds no XMP or a packet that
// does not parse: FileProblem naming it. A start, duration or rate that is not one, a width out
// of range: UsageProblem.
Composition ReadComposition(const CompositionOptions& options);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_COMPOSITION_INPUT_H

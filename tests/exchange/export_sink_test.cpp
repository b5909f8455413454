// Exporting to a sink: the pieces put together are the text ExportCollection makes, in every
// format; the formats written row by row arrive in pieces as they go.
#include "exchange/export_fixture.h"

#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::MarkerSpec;
using test::Ms;

// Exports through a sink and holds the pieces and returned notes against the string export, for
// small, large and empty collections. ExportToPieces joins what the sink receives and records each
// length, and the tests then inspect that Pieces. The first two tests loop over this list, so a
// format missing here goes unchecked by them. The last test calls ExportCollection directly, with
// a sink that throws and with an empty one.
constexpr XMPExportFormat kAllFormats[] = {
    XMPExportFormat::Table,
    XMPExportFormat::Json,
    XMPExportFormat::JsonLines,
    XMPExportFormat::Csv,
    XMPExportFormat::WebVTT,
    XMPExportFormat::WebVTTChapters,
    XMPExportFormat::Srt,
    XMPExportFormat::FFMetadata,
    XMPExportFormat::YouTube,
    XMPExportFormat::PodcastChapters,
    XMPExportFormat::OpenTimelineIO,
};

// Decides which expectation a format meets for the large collection: several pieces of bounded
// size if named here, exactly one piece if not.
bool Streams(XMPExportFormat format) {
    return format == XMPExportFormat::Json || format == XMPExportFormat::JsonLines ||
           format == XMPExportFormat::Csv;
}

// Chapters, speech and comments, one without a duration and one that overlaps the chapter
// before, so that the chapter formats make notes; a document report; text to escape.
XMPProvenanceCollection Small() {
    // The comma and the quotes in the path make both CSV and JSON escape it. Only the "Nested"
    // marker carries this step.
    XMPIngredientStep step;
    step.instanceID = "iid:b";
    step.filePath = "media/b,\"quoted\".mov";
    step.toPart = "time:10d5";
    step.fromPart = "time:0d5";
    return {test::Document(0, TIME_UNSPECIFIED),
            Marker({"Intro", 0, Ms(10000), "Chapter"}),
            Marker({"Overlap", Ms(5000), Ms(10000), "Chapter"}),
            Marker({"Hello, \"you\"\n", Ms(1000), Ms(2000), "Speech", "Ann", "said"}),
            Marker({"Point", Ms(3000), 0, "Comment"}),
            Marker({"Nested", Ms(12000), Ms(1000), "Cue", "", "", {step}})};
}

// Enough reports that every streamed format is handed on in several pieces.
XMPProvenanceCollection Large() {
    XMPProvenanceCollection collection;
    for (int k = 0; k < 3000; ++k) {
        // Each chapter lasts 0.9 s and the next starts 1 s after it, so none overlap.
        collection.push_back(Marker({"Chapter " + std::to_string(k), Ms(k * 1000LL), Ms(900),
                                     "Chapter", "", "A remark on chapter " + std::to_string(k)}));
    }
    return collection;
}

// Holds one size per sink call, in call order. The text is the calls' bytes joined, so its length
// is the sum of the sizes.
struct Pieces {
    std::vector<std::size_t> sizes;
    std::string text;
};

// Returns the export's notes. The sink appends to pieces and never clears it, so each export needs
// a fresh Pieces.
std::vector<std::string> ExportToPieces(const XMPProvenanceCollection& collection,
                                        XMPExportFormat format, Pieces* pieces) {
    return ExportCollection(collection, format, XMPExportOptions{"sample"},
                            [pieces](const char* data, std::size_t length) {
                                // The bytes are copied during the call, so nothing here relies on
                                // data staying valid afterwards.
                                pieces->sizes.push_back(length);
                                pieces->text.append(data, length);
                            });
}

TEST(ExportSink, GivesTheTextAndNotesOfTheStringExportInEveryFormat) {
    for (const XMPProvenanceCollection& collection :
         {Small(), Large(), XMPProvenanceCollection{}}) {
        for (const XMPExportFormat format : kAllFormats) {
            SCOPED_TRACE(static_cast<int>(format));
            SCOPED_TRACE(collection.size());
            const XMPExportResult whole = test::Export(collection, format);
            Pieces pieces;
            const std::vector<std::string> notes = ExportToPieces(collection, format, &pieces);
            EXPECT_EQ(whole.text, pieces.text);
            EXPECT_EQ(whole.notes, notes);
            for (const std::size_t size : pieces.sizes) {
                // The sink must not be called with nothing to hand on, even for the empty
                // collection.
                EXPECT_GT(size, 0U);
            }
        }
    }
}

TEST(ExportSink, HandsRowFormatsOnInPiecesAsTheyAreMade) {
    const XMPProvenanceCollection collection = Large();
    for (const XMPExportFormat format : kAllFormats) {
        SCOPED_TRACE(static_cast<int>(format));
        Pieces pieces;
        ExportToPieces(collection, format, &pieces);
        if (!Streams(format)) {
            EXPECT_EQ(1U, pieces.sizes.size());
            continue;
        }
        // Makes sure the sample is big enough for the checks below. With more than 262144 bytes of
        // text and each piece under 69632, fewer than four pieces could not hold it.
        ASSERT_GT(pieces.text.size(), 4U * 64 * 1024);
        EXPECT_GE(pieces.sizes.size(), 4U);
        for (const std::size_t size : pieces.sizes) {
            // A piece is handed on at the first row that takes it past 64 KiB.
            EXPECT_LT(size, 64U * 1024 + 4096);
        }
    }
}

TEST(ExportSink, PassesOnWhatTheSinkThrowsAndRefusesNoSink) {
    // One format that arrives in several pieces and one that arrives in a single piece, so an
    // exception is passed on from both kinds of export.
    for (const XMPExportFormat format : {XMPExportFormat::Json, XMPExportFormat::Srt}) {
        EXPECT_THROW(ExportCollection(
                         Large(), format, XMPExportOptions{"sample"},
                         [](const char*, std::size_t) { throw std::runtime_error("disk full"); }),
                     std::runtime_error);
    }
    // The error's ID matters as well as its type, so the exception is caught by hand instead of
    // with EXPECT_THROW.
    try {
        ExportCollection(Small(), XMPExportFormat::Json, XMPExportOptions{"sample"},
                         XMPExportSink());
        FAIL() << "an empty sink was taken";
    } catch (const XMP_Error& error) {
        EXPECT_EQ(kXMPErr_BadParam, error.GetID());
    }
}

} // namespace
} // namespace orvtemporalxmp

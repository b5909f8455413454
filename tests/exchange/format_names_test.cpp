// The export and import format names: each name gives its format, and a name that is none
// is refused with the full list, so a typo can be mended from the message alone.
#include "support/expect_xmp_error.h"

#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/import_formats.h>

#include <gtest/gtest.h>

namespace orvtemporalxmp {
namespace {

TEST(FormatNames, EachNameGivesItsFormat) {
    EXPECT_EQ(ParseExportFormat("table"), XMPExportFormat::Table);
    EXPECT_EQ(ParseExportFormat("webvtt-chapters"), XMPExportFormat::WebVTTChapters);
    EXPECT_EQ(ParseExportFormat("otio"), XMPExportFormat::OpenTimelineIO);
    EXPECT_EQ(ParseImportFormat("transcript"), XMPImportFormat::Transcript);
    EXPECT_EQ(ParseImportFormat("podcast-chapters"), XMPImportFormat::PodcastChapters);
    EXPECT_EQ(ParseImportFormat("otio"), XMPImportFormat::OpenTimelineIO);
}

TEST(FormatNames, AnUnknownNameIsRefusedWithEveryKnownOne) {
    const std::string exportNames = "table, json, jsonl, csv, webvtt, webvtt-chapters, srt, "
                                    "ffmetadata, youtube, podcast-chapters, otio";
    const std::string importNames =
        "transcript, webvtt, webvtt-chapters, srt, ffmetadata, podcast-chapters, otio";
    test::ExpectXmpError([] { ParseExportFormat("SRT"); }, kXMPErr_BadParam,
                         "unknown format \"SRT\" (known: " + exportNames + ")");
    test::ExpectXmpError([] { ParseExportFormat(nullptr); }, kXMPErr_BadParam,
                         "unknown format \"\" (known: " + exportNames + ")");
    // An export-only name is no import format.
    test::ExpectXmpError([] { ParseImportFormat("youtube"); }, kXMPErr_BadParam,
                         "unknown import format \"youtube\" (known: " + importNames + ")");
    test::ExpectXmpError([] { ParseImportFormat(""); }, kXMPErr_BadParam,
                         "unknown import format \"\" (known: " + importNames + ")");
}

} // namespace
} // namespace orvtemporalxmp

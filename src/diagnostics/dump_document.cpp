// Dumps of the temporal document, its three lists and their entries.
#include "diagnostics/dump_format.h"
#include "document/list_fields.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/ingredient.h>
#include <orvtemporalxmp/pantry_entry.h>
#include <orvtemporalxmp/temporal_types.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace orvtemporalxmp {

namespace {

// Prints a temporal document to standard output: its change and cache flags, two addresses, then
// its tracks, ingredients and pantry entries. The document's debug_Dump calls the three list
// dumps, which can also be called alone. Each hands its list to DumpNumberedList with a lambda
// that writes an entry's heading and calls the entry's own dump. Ingredients also have their two
// part strings parsed again and shown piece by piece. The lists are read as the document holds
// them at that moment, and nothing is changed.
constexpr int kDocumentFieldIndent = 2;
constexpr int kListIndent = 2;
constexpr int kListEntryIndent = 4;
// Entry dumps take no indent argument, so this column is used even when an entry is dumped on its
// own. It must stay deeper than kListEntryIndent for the entry to nest under its heading.
constexpr int kEntryIndent = 6;
constexpr int kEntryFieldIndent = 8;
// Ingredient labels are 25 characters wide from column 8, so a stored value opens its quote after
// 33 columns. At 36 the parsed pieces stand a little to the right of the text they come from.
constexpr int kParsedPartIndent = 36;

const char* BoolText(bool value) {
    return value ? "true" : "false";
}

// The stored part string taken apart, each time from fresh defaults, so that what is printed
// depends on the text alone and not on an earlier line.
void PrintParsedPart(const char* member, const std::string& partString) {
    // By the self-check's table, "time:1d2" gives an empty path, a start of 1 s and a duration of
    // 2 s. A text without a time part, such as "/path", gives start 0 and an unspecified duration,
    // so its duration line ends with the suffix.
    const detail::ParsedPart part = detail::ParsePartString(partString.c_str());
    // With member "m_fromPart" the labels read "m_fromPart.path:" and so on. Each sum below is a
    // temporary that lives until its print call returns; its c_str() must not be kept beyond that.
    const std::string prefix = std::string(member) + ".";
    detail::PrintTextLine(kParsedPartIndent, (prefix + "path:").c_str(), part.path.c_str());
    detail::PrintTicksLine(kParsedPartIndent, (prefix + "startTime:").c_str(), part.start);
    // Rates never carry the open-ended suffix here: they are counts of frames, not times.
    detail::PrintPlainCountLine(kParsedPartIndent, (prefix + "startTimeNumerator:").c_str(),
                                part.startNumerator);
    detail::PrintPlainCountLine(kParsedPartIndent, (prefix + "startTimeDenominator:").c_str(),
                                part.startDenominator);
    detail::PrintTicksLine(kParsedPartIndent, (prefix + "duration:").c_str(), part.duration);
    detail::PrintPlainCountLine(kParsedPartIndent, (prefix + "durationNumerator:").c_str(),
                                part.durationNumerator);
    detail::PrintPlainCountLine(kParsedPartIndent, (prefix + "durationDenominator:").c_str(),
                                part.durationDenominator);
}

// A list dump: each entry, numbered from 1, gets an indented heading line from `dumpEntry`,
// which then dumps the entry itself.
template <class List, class DumpEntry>
void DumpNumberedList(const char* name, const List& list, DumpEntry dumpEntry) {
    detail::PrintEntering(kListIndent, name);
    int number = 1;
    for (const auto& entry : list) {
        // Leaves the line open after the indent, so dumpEntry has to write the heading and its
        // line end before it dumps anything else.
        detail::PrintIndent(kListEntryIndent);
        dumpEntry(number++, entry);
    }
    detail::PrintExiting(kListIndent, name);
}

} // namespace

// Shows the metadata only by address and does not print its contents, so two entries can be
// compared for sharing.
void XMP_internalPantryEntry::debug_Dump() const {
    constexpr const char* kName = "XMP_internalPantryEntry::debug_Dump()";
    detail::PrintEntering(kEntryIndent, kName);
    detail::PrintTextLine(kEntryFieldIndent, "m_PantryEntryKey=     ", m_PantryEntryKey.c_str());
    // The shared object, not the handle: entries that share one object show one address.
    detail::PrintAddressLine(kEntryFieldIndent,
                             "m_SourceXMPMeta=      ", m_SourceXMPMeta.GetInternalRef());
    detail::PrintIndent(kEntryFieldIndent);
    // The cast makes the argument match %d whatever integer type the member has.
    std::printf("m_SourcePantryIndex=  '%d'\n", static_cast<int>(m_SourcePantryIndex));
    detail::PrintExiting(kEntryIndent, kName);
}

// Prints the stored texts unchanged, one to a line, empty ones as ''. Every label is padded to the
// same width so that the values line up; a new field needs the same padding.
void XMP_internalIngredient::debug_Dump() const {
    constexpr const char* kName = "XMP_internalIngredient::debug_Dump()";
    constexpr int kIn = kEntryFieldIndent;

    detail::PrintEntering(kEntryIndent, kName);
    detail::PrintTextLine(kIn, "m_IngredientKey=         ", m_IngredientKey.c_str());
    detail::PrintTextLine(kIn, "m_instanceID=            ", m_instanceID.c_str());
    detail::PrintTextLine(kIn, "m_documentID=            ", m_documentID.c_str());
    detail::PrintTextLine(kIn, "m_versionID=             ", m_versionID.c_str());
    detail::PrintTextLine(kIn, "m_renditionClass=        ", m_renditionClass.c_str());
    detail::PrintTextLine(kIn, "m_renditionParams=       ", m_renditionParams.c_str());
    detail::PrintTextLine(kIn, "m_manager=               ", m_manager.c_str());
    detail::PrintTextLine(kIn, "m_managerVariant=        ", m_managerVariant.c_str());
    detail::PrintTextLine(kIn, "m_manageTo=              ", m_manageTo.c_str());
    detail::PrintTextLine(kIn, "m_manageUI=              ", m_manageUI.c_str());
    detail::PrintTextLine(kIn, "m_fromPart=              ", m_fromPart.c_str());
    // The pieces follow the raw text directly, so a reader can check what the parser made of it.
    PrintParsedPart("m_fromPart", m_fromPart);
    detail::PrintTextLine(kIn, "m_toPart=                ", m_toPart.c_str());
    PrintParsedPart("m_toPart", m_toPart);
    detail::PrintTextLine(kIn, "m_partMapping=           ", m_partMapping.c_str());
    detail::PrintTextLine(kIn, "m_linkForm=              ", m_linkForm.c_str());
    detail::PrintTextLine(kIn, "m_linkCategory=          ", m_linkCategory.c_str());
    detail::PrintTextLine(kIn, "m_URI_filePath=          ", m_URI_filePath.c_str());
    detail::PrintTextLine(kIn, "m_URI_alternatePaths=    ", m_URI_alternatePaths.c_str());
    detail::PrintTextLine(kIn, "m_URI_lastModifyDate=    ", m_URI_lastModifyDate.c_str());
    detail::PrintTextLine(kIn, "m_placedXResolution=     ", m_placedXResolution.c_str());
    detail::PrintTextLine(kIn, "m_placedYResolution=     ", m_placedYResolution.c_str());
    detail::PrintTextLine(kIn, "m_placedResolutionUnit=  ", m_placedResolutionUnit.c_str());
    detail::PrintTextLine(kIn, "m_maskMarkers=           ", m_maskMarkers.c_str());
    detail::PrintExiting(kEntryIndent, kName);
}

void XMPDocOpsTemporal::debug_DumpTrackList() const {
    DumpNumberedList("XMPDocOpsTemporal::debug_DumpTrackList()", m_trackList,
                     [](int number, const XMPTrack& track) {
                         // This list holds the tracks themselves, where the other two hold pairs,
                         // so the heading's name has to be asked of the track.
                         std::string name;
                         track.GetTrackName(&name);
                         std::printf("Track[%d] TrackName = '%s'\n", number, name.c_str());
                         track.debug_Dump();
                     });
}

void XMPDocOpsTemporal::debug_DumpIngredientList() const {
    DumpNumberedList("XMPDocOpsTemporal::debug_DumpIngredientList()", m_ingredientList,
                     [](int number, const auto& filed) {
                         // The key printed here is the one the ingredient is filed under. The
                         // entry's dump prints its own m_IngredientKey as well, so a difference
                         // between the two shows up.
                         std::printf("Ingredient[%d] Key='%s'\n", number, filed.first.c_str());
                         filed.second.debug_Dump();
                     });
}

void XMPDocOpsTemporal::debug_DumpPantryList() const {
    DumpNumberedList("XMPDocOpsTemporal::debug_DumpPantryList()", m_pantryList,
                     [](int number, const auto& filed) {
                         // As with ingredients, this is the key in the list, to be compared with
                         // the m_PantryEntryKey printed below it.
                         std::printf("PantryEntry[%d] Key='%s'\n", number, filed.first.c_str());
                         filed.second.debug_Dump();
                     });
}

// Prints the document's own state first and the lists after it, nested between one pair of
// entering and exiting lines.
void XMPDocOpsTemporal::debug_Dump() const {
    constexpr const char* kName = "XMPDocOpsTemporal::debug_Dump()";
    constexpr int kIn = kDocumentFieldIndent;

    detail::PrintEntering(0, kName);
    detail::PrintTextLine(kIn, "m_hasTrackDataChanged=      ", BoolText(m_hasTrackDataChanged));
    detail::PrintTextLine(kIn,
                          "m_hasIngredientDataChanged= ", BoolText(m_hasIngredientDataChanged));
    detail::PrintTextLine(kIn, "m_hasPantryDataChanged=     ", BoolText(m_hasPantryDataChanged));
    detail::PrintTextLine(kIn, "m_cachedTrackData=          ", BoolText(m_cachedTrackData));
    detail::PrintTextLine(kIn, "m_cachedIngredientData=     ", BoolText(m_cachedIngredientData));
    detail::PrintTextLine(kIn, "m_cachedPantryData=         ", BoolText(m_cachedPantryData));
    // The address is only printed and never followed, so an unset pointer simply shows as zero.
    detail::PrintAddressLine(kIn, "m_xmpDocOpsPtr=             ", m_xmpDocOpsPtr.get());
    // The bound metadata object itself (the one the host's handle shares), 0 while unbound.
    detail::PrintAddressLine(kIn, "m_xmpMetaPtr=               ",
                             m_xmpMetaPtr ? m_xmpMetaPtr->GetInternalRef() : nullptr);
    // Each list dump prints its own entering and exiting lines at column 2, inside this dump's
    // pair at column 0. An empty list still prints its pair.
    debug_DumpTrackList();
    debug_DumpIngredientList();
    debug_DumpPantryList();
    detail::PrintExiting(0, kName);
}

} // namespace orvtemporalxmp

// The collector's own test cases, run again with each collection also made with its
// provenance: the records must hold the same reports in the same order.
#ifndef ORVTEMPORALXMP_TESTS_EXCHANGE_PROVENANCE_AGREEMENT_H
#define ORVTEMPORALXMP_TESTS_EXCHANGE_PROVENANCE_AGREEMENT_H

#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstdint>

namespace orvtemporalxmp::provenance_agreement {

// Collects with provenance and expects the records to match `collection`, which the collector
// gave for the same arguments, report by report, with an origin consistent with each report.
void ExpectAgreement(const SXMPMeta& meta, std::uint8_t flags, std::int64_t startTime,
                     std::int64_t duration, const XMPTemporalMetadataInfoCollection& collection);

// Expects the collector to throw an XMP_Error for these arguments, and collecting with
// provenance to throw the same.
void ExpectSameError(const SXMPMeta& meta, std::uint8_t flags, std::int64_t startTime,
                     std::int64_t duration);

} // namespace orvtemporalxmp::provenance_agreement

#endif // ORVTEMPORALXMP_TESTS_EXCHANGE_PROVENANCE_AGREEMENT_H

// The two parts of the self-check, each printing its own report from the Entering line to the
// Exiting line.
#ifndef ORVTEMPORALXMP_DIAGNOSTICS_SELF_CHECK_PARTS_H
#define ORVTEMPORALXMP_DIAGNOSTICS_SELF_CHECK_PARTS_H

namespace orvtemporalxmp::detail {

void RunGeneralPart();
void RunPerformancePart();

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_DIAGNOSTICS_SELF_CHECK_PARTS_H

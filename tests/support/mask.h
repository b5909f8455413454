// Masks what varies between runs before output is compared with a golden text.
#ifndef ORVTEMPORALXMP_TESTS_SUPPORT_MASK_H
#define ORVTEMPORALXMP_TESTS_SUPPORT_MASK_H

#include <string>

namespace orvtemporalxmp::test {

// Returns `text` with
//  - addresses ("0x" and 8 or more lower-case hexadecimal digits) replaced by "0xADDRESS",
//    except an all-zero one, which stays: a null pointer is a result worth comparing;
//  - generated IDs ("xmp.iid:", "xmp.did:" ... and 32 hexadecimal digits) replaced by their
//    prefix and "<N>", N counting distinct IDs in order of first appearance, so that a golden
//    still shows which IDs are the same;
//  - ISO 8601 date-times ("2026-12-31T06:39:32", with optional fraction and zone) replaced by
//    "<DATE>";
//  - timings (a number with exactly three decimals after "time=" or ": ") replaced by "<T>".
std::string MaskVolatile(const std::string& text);

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_SUPPORT_MASK_H

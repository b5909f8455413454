// The check every layer's tests make of a refusal: the call throws XMP_Error with exactly this
// number and message.
#ifndef ORVTEMPORALXMP_TESTS_SUPPORT_EXPECT_XMP_ERROR_H
#define ORVTEMPORALXMP_TESTS_SUPPORT_EXPECT_XMP_ERROR_H

#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp::test {

template <class Call> void ExpectXmpError(Call&& call, int id, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no XMP_Error, expected " << id << " \"" << message << "\"";
    } catch (const XMP_Error& error) {
        EXPECT_EQ(error.GetID(), id) << error.GetErrMsg();
        EXPECT_EQ(std::string(error.GetErrMsg()), message);
        EXPECT_EQ(std::string(error.what()), message);
    }
}

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_SUPPORT_EXPECT_XMP_ERROR_H

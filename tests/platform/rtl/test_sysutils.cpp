/*
 * Checks that an rtl exception caught by its base class keeps its message, own class name and
 * UTF-8 what(), and that Abort throws EAbort.
 */
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(SysUtils, ExceptionKeepsMessageAndClassName) {
    try {
        throw rtl::EConvertError(QStringLiteral("'1,2x' geçerli bir sayı değil"));
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'1,2x' geçerli bir sayı değil"));
        EXPECT_STREQ(e.ClassName(), "EConvertError");
        EXPECT_STREQ(e.what(), "'1,2x' geçerli bir sayı değil");
    }
    EXPECT_THROW(rtl::Abort(), rtl::EAbort);
}

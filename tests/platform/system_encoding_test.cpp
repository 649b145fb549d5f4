#include "platform/system_encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace kelvane {
namespace {

TEST(SystemNameEncodingTest, FollowsTheLocaleCodeset) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    EXPECT_EQ(SystemNameEncoding(), NameEncoding::Utf8);  // ASCII says nothing of high bytes
    const bool haveUtf8 = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    if (haveUtf8) {
        EXPECT_EQ(SystemNameEncoding(), NameEncoding::Utf8);
    }
    std::setlocale(LC_ALL, saved.c_str());
    if (!haveUtf8) {
        GTEST_SKIP() << "no C.UTF-8 locale on this system";
    }
}

}  // namespace
}  // namespace kelvane

#include "platform/system_encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/folder_scan.h"
#include "tests/platform/built_locale.h"

namespace kelvane {
namespace {

TEST(SystemNameEncodingTest, PlainLocaleCountsAsUtf8) {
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

// Under a Latin-1 locale "café.c" ends in the byte 0xE9 before the dot; read as code page 936
// that byte took the dot as its trail byte and the file was no C file.
TEST(SystemNameEncodingTest, SingleByteLocaleWalksOneByteACharacter) {
    const BuiltLocale latin1("en_US", "ISO-8859-1");
    ASSERT_TRUE(latin1.Active()) << "localedef could not build en_US.ISO-8859-1";
    ASSERT_EQ(SystemNameEncoding(), NameEncoding::SingleByte);
    EXPECT_TRUE(HasLanguageExtension("caf\xE9.c", Language::Cpp, SystemNameEncoding()));
    EXPECT_TRUE(HasLanguageExtension("\xE9\xE9.java", Language::Java, SystemNameEncoding()));
}

TEST(SystemNameEncodingTest, GbkLocaleWalksCodePage936) {
    const BuiltLocale gbk("zh_CN", "GBK");
    ASSERT_TRUE(gbk.Active()) << "localedef could not build zh_CN.GBK";
    EXPECT_EQ(SystemNameEncoding(), NameEncoding::Cp936);
}

}  // namespace
}  // namespace kelvane

/*
 * Checks EscapeURL and UnEscapeURL against each other and against fixed expected texts. Each row
 * of the first table runs through two tests, so it pins the encoded form, the round trip and the
 * decoding of the expected text. The second table feeds the decoder input such as lower-case hex
 * and broken escapes, and a final loop gives it arbitrary bytes after a percent sign.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "platform/net/http.h"

namespace platform {
namespace {

struct EscapeCase {
  const char* name;
  // A std::string, not a char pointer, because the NulByte row holds a zero byte in the middle and
  // needs its explicit length of 8.
  std::string text;
  std::string escaped;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failures then show the case name instead of a dump of the object.
void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.name;
}

class EscapeURLTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeURLTest, EncodesAsRfc3986) {
  EXPECT_EQ(EscapeURL(GetParam().text), GetParam().escaped);
}

TEST_P(EscapeURLTest, RoundTrips) {
  EXPECT_EQ(UnEscapeURL(EscapeURL(GetParam().text)), GetParam().text);
  // Decodes the table's text as well: an encoder and a decoder that were wrong in the same way
  // would still pass the round trip above.
  EXPECT_EQ(UnEscapeURL(GetParam().escaped), GetParam().text);
}

// Escaping goes byte by byte over the UTF-8 text: 猫 is E7 8C AB and becomes %E7%8C%AB. The slash
// is escaped too, so a whole path passed in would lose its separators.
INSTANTIATE_TEST_SUITE_P(
    Names, EscapeURLTest,
    ::testing::Values(
        EscapeCase{"Empty", "", ""}, EscapeCase{"AsciiName", "Cat2024", "Cat2024"},
        EscapeCase{"Unreserved", "AZaz09-._~", "AZaz09-._~"},
        EscapeCase{"Chinese", "猫咪", "%E7%8C%AB%E5%92%AA"},
        EscapeCase{
            "ChineseSentence", "检测到本地错误数据",
            "%E6%A3%80%E6%B5%8B%E5%88%B0%E6%9C%AC%E5%9C%B0%E9%94%99%E8%AF%AF%E6%95%B0%E6%8D%AE"},
        EscapeCase{"Space", "two words", "two%20words"}, EscapeCase{"Slash", "a/b", "a%2Fb"},
        EscapeCase{"Percent", "100%", "100%25"}, EscapeCase{"Question", "what?", "what%3F"},
        EscapeCase{"Hash", "#1", "%231"}, EscapeCase{"FormCharacters", "a+b=c&d", "a%2Bb%3Dc%26d"},
        EscapeCase{"Emoji", "😺", "%F0%9F%98%BA"},
        EscapeCase{"Controls", "tab\there\nline", "tab%09here%0Aline"},
        EscapeCase{"NulByte", std::string("nul\0byte", 8), "nul%00byte"},
        // Not UTF-8: the bytes are encoded all the same.
        EscapeCase{"NotUtf8", "\xff\xfe", "%FF%FE"}, EscapeCase{"Pipe", "|pipe|", "%7Cpipe%7C"},
        EscapeCase{"Punctuation", "\"'<>\\^`{}[]@:;,!$()*",
                   "%22%27%3C%3E%5C%5E%60%7B%7D%5B%5D%40%3A%3B%2C%21%24%28%29%2A"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnEscapeCase {
  const char* name;
  std::string escaped;
  std::string text;
};

void PrintTo(const UnEscapeCase& c, std::ostream* os) {
  *os << c.name;
}

class UnEscapeURLTest : public ::testing::TestWithParam<UnEscapeCase> {};

TEST_P(UnEscapeURLTest, DecodesAndKeepsBrokenEscapes) {
  EXPECT_EQ(UnEscapeURL(GetParam().escaped), GetParam().text);
}

// A broken escape stays as text and decoding resumes right after its percent sign: in "%%41" the
// first % is kept and %41 gives A. Output is not read again, so "%2541" stops at "%41".
INSTANTIATE_TEST_SUITE_P(
    Escapes, UnEscapeURLTest,
    ::testing::Values(
        UnEscapeCase{"LowerCaseHex", "%e7%8c%ab", "猫"}, UnEscapeCase{"NotHex", "%G1", "%G1"},
        UnEscapeCase{"SecondNotHex", "%1G", "%1G"}, UnEscapeCase{"LonePercent", "%", "%"},
        UnEscapeCase{"TrailingPercent", "abc%", "abc%"},
        UnEscapeCase{"OneDigitShort", "abc%4", "abc%4"},
        UnEscapeCase{"DoublePercent", "%%41", "%A"}, UnEscapeCase{"DecodedOnce", "%2541", "%41"},
        UnEscapeCase{"PlusStays", "a+b", "a+b"},  // not a space in a path
        UnEscapeCase{"Plain", "plain", "plain"}, UnEscapeCase{"Nul", "%00", std::string(1, '\0')},
        UnEscapeCase{"Emoji", "%F0%9F%98%BA!", "😺!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnEscapeURL, NeverCrashesOnAnyTwoByteTail) {
  // Every byte pair after a '%', including the ends of the text.
  for (int a = 0; a < 256; ++a) {
    // Steps of 17 give 16 values from 0 to 255, among them the hex digits '3', 'D' and 'f', so
    // valid and broken escapes both occur.
    for (int b = 0; b < 256; b += 17) {
      std::string text = "%";
      text += static_cast<char>(a);
      text += static_cast<char>(b);
      const std::string out = UnEscapeURL(text);
      EXPECT_LE(out.size(), text.size());
      // Only the percent sign and one byte: an escape cut short must still leave something in the
      // output.
      EXPECT_FALSE(UnEscapeURL(text.substr(0, 2)).empty());
    }
  }
}

}  // namespace
}  // namespace platform

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Plist.h"
#include "tests/engine/ValuePrinting.h"
#include "tests/support/LogCapture.h"

using engine::Plist;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Serves both as input for the reader and as the exact text expected from the writer in the layout
// test, so each blank and line end here matters.
std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

Value roundTrip(const Value& value) {
    // Text that cannot be read comes back as the text "unreadable", so a failed parse shows up as
    // a wrong value in the caller's comparison instead of an access to an empty optional.
    return Plist::parse(Plist::serialize(value)).value_or(Value("unreadable"));
}

// The bytes read where they lie, in a longer buffer whose next bytes would change the answer if
// they were read: "<" and them make a whole document, a document and them has text after its root.
std::optional<Value> parseInsideLongerBytes(const std::string& bytes) {
    const std::string longer = bytes + "array/>";
    return Plist::parse(std::string_view(longer).substr(0, bytes.size()));
}

}  // namespace

TEST(PlistRead, ElementForms) {
    struct Case {
        const char* name;
        const char* element;
        Value expected;
    };
    // Each row is one element and the value it must give. For example 0x1F is 16 + 15 = 31, and
    // 4102444800 is above 2147483647, so it needs more than 32 signed bits. For "a<b>x<c/></b>d"
    // the inner element goes together with its text, which leaves "ad". Blanks are kept in strings
    // but ignored around integers.
    const Case cases[] = {
        {"text", "<string>hello</string>", Value("hello")},
        {"entities", "<string>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;</string>",
         Value("a <b> & \"c\" 'd'")},
        {"numeric references", "<string>&#x263A;&#233;</string>", Value("\u263A\u00E9")},
        {"raw UTF-8", "<string>\u65E5\u672C\u8A9E</string>", Value("\u65E5\u672C\u8A9E")},
        {"blank-only text kept", "<string>  </string>", Value("  ")},
        {"outer blanks kept", "<string> a b </string>", Value(" a b ")},
        {"CDATA", "<string><![CDATA[x<y]]></string>", Value("x<y")},
        {"empty text", "<string></string>", Value("")},
        {"empty text, short form", "<string/>", Value("")},
        {"integer", "<integer>42</integer>", Value(42)},
        {"negative integer", "<integer>-7</integer>", Value(-7)},
        {"integer with blanks", "<integer> 5 </integer>", Value(5)},
        {"hexadecimal integer", "<integer>0x1F</integer>", Value(31)},
        {"largest integer", "<integer>9223372036854775807</integer>",
         Value(std::numeric_limits<long long>::max())},
        {"smallest integer", "<integer>-9223372036854775808</integer>",
         Value(std::numeric_limits<long long>::min())},
        {"epoch seconds past 2038", "<integer>4102444800</integer>", Value(4102444800LL)},
        {"real", "<real>0.25</real>", Value(0.25)},
        {"real without a point", "<real>3</real>", Value(3.0)},
        {"real with an exponent", "<real>-2.5e3</real>", Value(-2500.0)},
        {"true", "<true/>", Value(true)},
        {"false", "<false/>", Value(false)},
        {"date as its text", "<date>2024-03-01T12:00:00Z</date>", Value("2024-03-01T12:00:00Z")},
        {"data as base64 text without breaks", "<data>\n\tAAEC\n\tAwQ=\n\t</data>", Value("AAECAwQ=")},
        {"empty dict", "<dict/>", Value(ValueMap{})},
        {"empty array", "<array/>", Value(ValueVector{})},
        {"line ends folded", "<string>a\r\nb\rc</string>", Value("a\nb\nc")},
        {"line ends folded in CDATA", "<string><![CDATA[a\r\nb]]></string>", Value("a\nb")},
        {"text in pieces", "<string>a&amp;<!-- note --><![CDATA[<b>]]><?pi x?>c</string>", Value("a&<b>c")},
        {"element inside a text passed over", "<string>a<b>x<c/></b>d</string>", Value("ad")},
        {"unknown entity kept as written", "<string>&nbsp; & x</string>", Value("&nbsp; & x")},
        {"reference past the basic plane", "<string>&#x1F600;&#128512;</string>",
         Value("\U0001F600\U0001F600")},
        {"attributes passed over", "<string a=\"x>y\" b='/>'>v</string>", Value("v")},
        {"long form of a constant", "<true> </true>", Value(true)},
        {"end tag with blanks", "<integer>3</integer  >", Value(3)},
    };
    for (const Case& c : cases) {
        // The element is put in an array because a root that is a plain text or number is refused;
        // at(0) then takes it out again.
        const auto parsed = Plist::parse(document("<array>" + std::string(c.element) + "</array>"));
        ASSERT_TRUE(parsed.has_value()) << c.name;
        EXPECT_EQ(parsed->at(0), c.expected) << c.name << ": got " << parsed->getDescription();
    }
}

// Reals read as from_chars reads them, to the bit, whether or not they take the short road.
TEST(PlistRead, RealsReadAsFromChars) {
    // The fixed texts sit where a quick conversion could go wrong: signed zeros, a point at either
    // end, leading zeros, and digit counts around 15 and 16. 9007199254740993 is 2^53 + 1, which
    // no double can hold, so the result depends on correct rounding.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.0",
                                      "-0.0",
                                      "1.",
                                      ".5",
                                      "007.5",
                                      "0.1",
                                      "0.3",
                                      "2.675",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.12345678901234",
                                      "0.1234567890123456789",
                                      "9007199254740993",
                                      "1e5",
                                      "-12.5",
                                      "1.7976931348623157"};
    // The fixed seed gives the same 2000 texts on every run, so a failure can be repeated.
    std::mt19937_64 random(11);
    for (int i = 0; i < 2000; ++i) {
        std::string digits = std::to_string(random() % 10'000'000'000'000'000ull);
        // The point goes before one of the digits, never after the last: 12345 with position 2
        // becomes 12.345. Position 0 gives .12345, and the next line puts a 0 in front of it.
        digits.insert(random() % digits.size(), ".");
        texts.push_back((random() % 2 ? "-" : "") + (digits.front() == '.' ? "0" + digits : digits));
    }
    for (const std::string& text : texts) {
        const auto parsed = Plist::parse(document("<array><real>" + text + "</real></array>"));
        ASSERT_TRUE(parsed.has_value()) << text;
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const double read = parsed->at(0).asDouble();
        // The bytes are compared because == takes -0.0 and 0.0 for equal and would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << " read as " << read;
    }
}

// Integers from the smallest int64 to 2^64 - 1 read exactly, as plistlib and libplist read them;
// those past either end read as that end with a line naming the file and the key. None loses
// the file.
TEST(PlistRead, IntegersAcrossSixtyFourBitsNeverLoseTheFile) {
    struct Case {
        const char* text;
        Value expected;
        bool logged;
    };
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    const Case cases[] = {
        {"9223372036854775807", Value(std::numeric_limits<long long>::max()), false},
        {"9223372036854775808", Value(uint64_t{1} << 63), false},
        {"18446744073709551615", Value(largest), false},
        {"0xFFFFFFFFFFFFFFFF", Value(largest), false},
        {"+18446744073709551615", Value(largest), false},
        {"-9223372036854775808", Value(std::numeric_limits<long long>::min()), false},
        {"18446744073709551616", Value(largest), true},
        {"99999999999999999999999999", Value(largest), true},
        {"0x10000000000000000", Value(largest), true},
        {"-9223372036854775809", Value(std::numeric_limits<long long>::min()), true},
        {"-99999999999999999999999999", Value(std::numeric_limits<long long>::min()), true},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        const auto parsed = Plist::parse(document(std::string("<dict><key>count</key><integer>") + c.text +
                                                  "</integer><key>kept</key><true/></dict>"),
                                         "numbers.plist");
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ((*parsed)["count"], c.expected) << c.text << ": got " << parsed->getDescription();
        EXPECT_EQ((*parsed)["kept"], Value(true)) << c.text;
        EXPECT_EQ(log.contains("Plist: numbers.plist: the integer \"" + std::string(c.text) +
                               "\" of the key \"count\" lies past 64 bits; read as " + c.expected.asString()),
                  c.logged)
            << c.text;
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u) << c.text;
    }
    testing_support::LogCapture log;
    const auto inList =
        Plist::parse(document("<array><integer>18446744073709551616</integer></array>"), "list.plist");
    ASSERT_TRUE(inList.has_value());
    EXPECT_EQ(inList->at(0), Value(largest));
    EXPECT_TRUE(
        log.contains("Plist: list.plist: the integer \"18446744073709551616\" in the root array lies past 64 "
                     "bits; read as 18446744073709551615"));
    const Value written = roundTrip(*inList);
    EXPECT_EQ(written, Value(ValueVector{Value(largest)})) << "an unsigned value is written as its digits";
}

// A real past the range of a double reads as an infinity, one below it as a zero, each with its
// sign, as plistlib, libplist and Value::asDouble read the same text.
TEST(PlistRead, RealsPastTheRangeOfADoubleReadAsTheirTextDoes) {
    struct Case {
        const char* text;
        double expected;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1e309", infinity},
        {"-1e400", -infinity},
        {"+1e400", infinity},
        {"123456789e301", infinity},
        {"0.0000000001e319", infinity},
        {"1e99999999999999999999999", infinity},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"100e-326", 0.0},
        {"-0.00001e-320", -0.0},
        {"1e-99999999999999999999999", 0.0},
        {"2e-324", 0.0},
        {"3e-324", std::numeric_limits<double>::denorm_min()},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"-0.0", -0.0},
        {"-0", -0.0},
    };
    for (const Case& c : cases) {
        const auto parsed = Plist::parse(document(std::string("<array><real>") + c.text + "</real></array>"));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        const double read = parsed->at(0).asDouble();
        EXPECT_EQ(std::memcmp(&read, &c.expected, sizeof read), 0) << c.text << " read as " << read;
        const double asText = Value(c.text).asDouble();
        EXPECT_EQ(std::memcmp(&read, &asText, sizeof read), 0)
            << c.text << ": the reader and Value::asDouble disagree (" << read << ", " << asText << ")";
    }
}

TEST(PlistRead, DictionaryStructure) {
    // Blanks and a comment stand between the entries and must not disturb the pairing of keys with
    // values. The key b appears twice, with 1 and then 2, and an empty key is an ordinary key.
    const auto parsed = Plist::parse(document(R"(<dict>
        <!-- comments are skipped -->
        <key>b</key><integer>1</integer>
        <key>a</key>
        <dict>
            <key>list</key><array><integer>1</integer><string>2</string><array/></array>
        </dict>
        <key>b</key><integer>2</integer>
        <key></key><string>empty key</string>
    </dict>)"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->getType(), Value::Type::MAP);
    EXPECT_EQ((*parsed)["b"], Value(2)) << "a later duplicate key wins";
    EXPECT_EQ((*parsed)[""], Value("empty key"));
    const Value& list = (*parsed)["a"]["list"];
    ASSERT_EQ(list.asValueVector().size(), 3u);
    // The text "2" must stay a text although it looks like a number: the element decides the type,
    // not the content.
    EXPECT_EQ(list.at(1), Value("2"));
    EXPECT_EQ(list.at(2).getType(), Value::Type::VECTOR);
}

TEST(PlistRead, WhatSurroundsTheRootIsPassedOver) {
    // In the second case the quoted "]>" inside the DOCTYPE must not end the declaration early. In
    // the third, a second element after the root is ignored because it is inside plist; two roots
    // without a plist element around them are refused in the malformed cases.
    const char* const cases[] = {
        "\xEF\xBB\xBF<array><true/></array>",
        "<?xml version=\"1.0\"?><!-- a -->\n<!DOCTYPE plist [ <!ENTITY e \"]>\"> "
        "]><array><true/></array><!-- b -->\n",
        "<plist version=\"1.0\"><array><true/></array><dict><key>x</key><false/></dict></plist>",
    };
    for (const char* bytes : cases) {
        const auto parsed = Plist::parse(bytes);
        ASSERT_TRUE(parsed.has_value()) << bytes;
        EXPECT_EQ(*parsed, Value(ValueVector{Value(true)})) << bytes;
    }
}

// The plist element is optional: a bare dict is accepted as the root, and an array serves as the
// root as well as a dict does.
TEST(PlistRead, RootWithoutPlistElementAndArrayRoot) {
    EXPECT_EQ(Plist::parse("<dict><key>k</key><true/></dict>")->operator[]("k"), Value(true));
    const auto array = Plist::parse(document("<array><integer>1</integer></array>"));
    ASSERT_TRUE(array.has_value());
    EXPECT_EQ(*array, Value(ValueVector{Value(1)}));
}

TEST(PlistRead, MalformedInputIsRefusedWithALogLine) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string whole = document("<dict><key>a</key><integer>1</integer></dict>");
    const Case cases[] = {
        {"empty file", ""},
        {"not XML", "hello world"},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"binary property list", std::string("bplist00\xD1\x01\x02", 11)},
        {"text root", document("<string>x</string>")},
        {"integer root", document("<integer>1</integer>")},
        {"empty plist element", document("")},
        {"unknown element", document("<dict><key>a</key><color>red</color></dict>")},
        {"key without a value", document("<dict><key>a</key></dict>")},
        {"value without a key", document("<dict><integer>1</integer></dict>")},
        {"integer that is text", document("<array><integer>12abc</integer></array>")},
        {"empty integer", document("<array><integer/></array>")},
        {"real that is text", document("<array><real>fast</real></array>")},
        {"mismatched tags", document("<dict><key>a</key><string>x</dict></string>")},
        {"nested without end", document(repeated("<array>", 100000) + repeated("</array>", 100000))},
        {"passed-over element nested without end",
         document("<array/>" + repeated("<array>", 100000) + repeated("</array>", 100000))},
        {"mismatched tags of one length", document("<array><true></false></array>")},
        {"character reference to NUL", document("<array><string>&#0;</string></array>")},
        {"character reference to a surrogate", document("<array><string>&#xD800;</string></array>")},
        {"character reference past Unicode", document("<array><string>&#x110000;</string></array>")},
        {"unfinished comment", document("<array><!-- </array>")},
        {"unfinished CDATA", document("<array><string><![CDATA[x</string></array>")},
        {"unfinished start tag", document("<array><string a=\"></string></array>")},
        {"text before the root", "x<array/>"},
        {"content after the root", "<array/><array/>"},
        {"text after the root", "<array/>x"},
        {"declaration inside an element", "<array><!ELEMENT x></array>"},
        {"unfinished doctype", "<!DOCTYPE plist [ <array/>"},
        {"UTF-16 cut short", std::string("\xFF\xFE<\0a\0r", 7)},
        {"UTF-16 with an unpaired surrogate", std::string("\xFF\xFE<\0\x00\xD8", 6)},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        EXPECT_FALSE(Plist::parse(c.bytes, "case.plist").has_value()) << c.name;
        EXPECT_TRUE(log.contains("Plist: cannot read case.plist")) << c.name;
    }
}

TEST(PlistWrite, RoundTripsEveryKind) {
    struct Case {
        const char* name;
        Value value;
        Value expected;
    };
    const double tiny = std::numeric_limits<double>::denorm_min();
    const Case cases[] = {
        {"text with markup characters", Value("<a href=\"x\">&amp;</a>"), Value("<a href=\"x\">&amp;</a>")},
        {"text with outer blanks", Value("  padded  "), Value("  padded  ")},
        {"blank-only text", Value(" "), Value(" ")},
        {"line breaks", Value("one\r\ntwo\rthree\n"), Value("one\r\ntwo\rthree\n")},
        {"UTF-8", Value("\u3053\u3093\u306B\u3061\u306F \U0001F600"),
         Value("\u3053\u3093\u306B\u3061\u306F \U0001F600")},
        {"empty text", Value(""), Value("")},
        {"largest integer", Value(std::numeric_limits<long long>::max()),
         Value(std::numeric_limits<long long>::max())},
        {"smallest integer", Value(std::numeric_limits<long long>::min()),
         Value(std::numeric_limits<long long>::min())},
        {"unsigned", Value(4000000000u), Value(4000000000LL)},
        {"unsigned past the largest int64", Value(std::numeric_limits<uint64_t>::max()),
         Value(std::numeric_limits<uint64_t>::max())},
        {"byte", Value(static_cast<unsigned char>(200)), Value(200)},
        {"double", Value(0.1), Value(0.1)},
        {"double with no fraction", Value(2.0), Value(2.0)},
        {"huge double", Value(1e300), Value(1e300)},
        {"smallest double", Value(tiny), Value(tiny)},
        {"float written as its shortest text", Value(0.1f), Value(0.1)},
        {"true", Value(true), Value(true)},
        {"false", Value(false), Value(false)},
        {"empty list", Value(ValueVector{}), Value(ValueVector{})},
        {"empty map", Value(ValueMap{}), Value(ValueMap{})},
        {"nested", Value(ValueMap{{"k", Value(ValueVector{Value(ValueMap{{"x", Value(1)}})})}}),
         Value(ValueMap{{"k", Value(ValueVector{Value(ValueMap{{"x", Value(1)}})})}})},
        {"int-keyed map as text keys", Value(engine::ValueMapIntKey{{3, Value("c")}, {-1, Value("m")}}),
         Value(ValueMap{{"3", Value("c")}, {"-1", Value("m")}})},
    };
    for (const Case& c : cases) {
        const Value root(ValueMap{{"value", c.value}, {"key <&> \u00E9", Value(1)}});
        const Value back = roundTrip(root);
        EXPECT_EQ(back["value"], c.expected) << c.name << ": got " << back.getDescription();
        EXPECT_EQ(back["key <&> \u00E9"], Value(1)) << c.name;
        const Value listBack = roundTrip(Value(ValueVector{c.value}));
        EXPECT_EQ(listBack.at(0), c.expected) << c.name << " in a list";
    }
}

// XML 1.0 cannot carry these even as references: each is written as U+FFFD with one log line per
// document, and the rest of the text is kept (a NUL never cuts it short).
TEST(PlistWrite, WhatXmlCannotCarryIsWrittenAsTheReplacementCharacter) {
    const std::string r = "\uFFFD";
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
        int replaced;
    };
    const Case cases[] = {
        {"NUL", std::string("before\0after", 12), "before" + r + "after", 1},
        {"control characters", "bell\x07 escape\x1B", "bell" + r + " escape" + r, 2},
        {"tab, line feed and carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd", 0},
        {"a lone continuation byte",
         "a\x80"
         "b",
         "a" + r + "b", 1},
        {"a cut sequence at the end", "a\xE3\x81", "a" + r + r, 2},
        {"an overlong form", "\xC0\xAF", r + r, 2},
        {"a surrogate", "\xED\xA0\x80", r + r + r, 3},
        {"U+FFFE, one character", "\xEF\xBF\xBE", r, 1},
        {"U+FFFF between letters",
         "a\xEF\xBF\xBF"
         "b",
         "a" + r + "b", 1},
        {"U+FFFE cut short", "\xEF\xBF", r + r, 2},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r, 4},
        {"the last code points that fit", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF\xC2\x85",
         "\xEF\xBF\xBD\xF4\x8F\xBF\xBF\xC2\x85", 0},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        const Value back = roundTrip(Value(ValueMap{{c.text, Value(c.text)}}));
        ASSERT_EQ(back.getType(), Value::Type::MAP) << c.name;
        ASSERT_EQ(back.asValueMap().size(), 1u) << c.name;
        EXPECT_EQ(back.asValueMap().begin()->first, c.expected) << c.name << " (key)";
        EXPECT_EQ(back.asValueMap().begin()->second, Value(c.expected)) << c.name;
        const std::string line = "Plist: " + std::to_string(2 * c.replaced) +
                                 " characters that XML cannot carry were written as U+FFFD";
        EXPECT_EQ(log.count(line), c.replaced > 0 ? 1 : 0) << c.name;
    }
}

// Keys written with U+FFFD can sort elsewhere or become alike: the file keeps its keys sorted
// and unique, so that it reads back as it was written.
TEST(PlistWrite, KeysThatBecomeAlikeAreWrittenOnce) {
    testing_support::LogCapture log;
    // Before replacement the key starting with \x01 sorts first. Afterwards it starts with the
    // byte EF and belongs after b, while the two keys starting with a become the same and the
    // value 1 of the first one stays.
    const ValueMap map{{"a\x01", Value(1)}, {"a\x02", Value(2)}, {"\x01z", Value(3)}, {"b", Value(4)}};
    const std::string text = Plist::serialize(map);
    const std::string r = "\uFFFD";
    EXPECT_EQ(Value(Plist::parse(text).value_or(Value())),
              Value(ValueMap{{"a" + r, Value(1)}, {r + "z", Value(3)}, {"b", Value(4)}}));
    EXPECT_LT(text.find("<key>a" + r), text.find("<key>b</key>"));
    EXPECT_LT(text.find("<key>b</key>"), text.find("<key>" + r + "z"));
    EXPECT_EQ(log.count("Plist: two keys are alike once written as XML can carry them; the first is kept"),
              1);
    // U+FFFD needs no replacement itself, so reading the file and writing it again must change
    // nothing.
    EXPECT_EQ(Plist::serialize(Plist::parse(text).value_or(Value())), text) << "written again the same";
}

// Saves already on players' devices and every peer reader rely on this layout, byte for byte.
TEST(PlistWrite, WritesTheLayoutOfTheStoredFiles) {
    // The map is chosen to show each layout rule once. A null entry in a dict vanishes with its
    // key, but a null in a list becomes an empty string element. Empty dicts and arrays use the
    // short form while an empty string does not, and a carriage return is written as a reference
    // because the reader would fold a raw one into a line feed.
    const ValueMap map{
        {"b", Value(ValueMap{{"list", Value(ValueVector{Value(1), Value(), Value(ValueMap{}),
                                                        Value(ValueVector{}), Value(false)})},
                             {"real", Value(0.5)}})},
        {"a&<>", Value("x\r<y>&")},
        {"10", Value(true)},
        {"9", Value(true)},
        {"gone", Value()},
    };
    EXPECT_EQ(Plist::serialize(map), document("<dict>\n"
                                              "\t<key>10</key>\n"
                                              "\t<true/>\n"
                                              "\t<key>9</key>\n"
                                              "\t<true/>\n"
                                              "\t<key>a&amp;&lt;&gt;</key>\n"
                                              "\t<string>x&#xD;&lt;y&gt;&amp;</string>\n"
                                              "\t<key>b</key>\n"
                                              "\t<dict>\n"
                                              "\t\t<key>list</key>\n"
                                              "\t\t<array>\n"
                                              "\t\t\t<integer>1</integer>\n"
                                              "\t\t\t<string></string>\n"
                                              "\t\t\t<dict/>\n"
                                              "\t\t\t<array/>\n"
                                              "\t\t\t<false/>\n"
                                              "\t\t</array>\n"
                                              "\t\t<key>real</key>\n"
                                              "\t\t<real>0.5</real>\n"
                                              "\t</dict>\n"
                                              "</dict>"));
    // Ten arrays one inside the other put the innermost value at ten tabs, since the root's own
    // elements start at one. The search includes the line break before the tabs, so a line with
    // more or fewer of them does not match.
    const std::string deep = Plist::serialize(ValueVector{
        Value(ValueVector{Value(ValueVector{Value(ValueVector{Value(ValueVector{Value(ValueVector{Value(
            ValueVector{Value(ValueVector{Value(ValueVector{Value(ValueVector{Value(true)})})})})})})})})})});
    EXPECT_NE(deep.find("\n" + std::string(10, '\t') + "<true/>\n"), std::string::npos)
        << "lines deeper than eight tabs keep every tab";
}

// Only a dict in which a key had a character replaced is written with its keys made unique: the
// dicts around it keep their map order, and each replacement and clash is logged once however
// often the writer had to go back over a dict.
TEST(PlistWrite, OnlyADictWhoseKeysHadCharactersReplacedIsMadeUnique) {
    testing_support::LogCapture log;
    const std::string r = "\uFFFD";
    const ValueMap clashing{{"a\x01", Value(1)}, {"a\x02", Value(2)}};
    // Five characters are replaced: two in the keys of the clashing dict, which appears twice, and
    // one in the third key. Each copy of that dict has one clash, so two clash lines and one
    // summary make the three lines expected below.
    const ValueMap map{{"1 dict", Value(clashing)},
                       {"2 list", Value(ValueVector{Value(clashing)})},
                       {"3 \x01 last", Value(true)},
                       {"4", Value(false)}};
    const std::string text = Plist::serialize(map);
    const ValueMap written{{"a" + r, Value(1)}};
    EXPECT_EQ(Value(Plist::parse(text).value_or(Value())),
              Value(ValueMap{{"1 dict", Value(written)},
                             {"2 list", Value(ValueVector{Value(written)})},
                             {"3 " + r + " last", Value(true)},
                             {"4", Value(false)}}));
    EXPECT_EQ(log.count("Plist: two keys are alike once written as XML can carry them; the first is kept"),
              2);
    EXPECT_EQ(log.count("Plist: 5 characters that XML cannot carry were written as U+FFFD"), 1);
    EXPECT_EQ(log.lines().size(), 3u);

    log.clear();
    // The outer keys need no replacement; only a text value and the keys of the inner dict do.
    // That must not cause the outer dict to be treated as changed.
    const ValueMap plainKeys{{"b", Value(clashing)}, {"a", Value("text \x01")}};
    const std::string plain = Plist::serialize(plainKeys);
    EXPECT_LT(plain.find("<key>a</key>"), plain.find("<key>b</key>"));
    EXPECT_EQ(log.count("Plist: two keys are alike once written as XML can carry them; the first is kept"), 1)
        << "the clash inside is logged, the dict around it is written as it is";
}

TEST(PlistWrite, NonFiniteRealsReadBack) {
    const Value back =
        roundTrip(Value(ValueVector{Value(std::numeric_limits<double>::infinity()),
                                    Value(-std::numeric_limits<double>::infinity()), Value(std::nan(""))}));
    EXPECT_EQ(back.at(0).asDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(back.at(1).asDouble(), -std::numeric_limits<double>::infinity());
    // NaN is not equal to itself, so the result is tested with isnan, unlike the two infinities.
    EXPECT_TRUE(std::isnan(back.at(2).asDouble()));
}

TEST(PlistWrite, KeysAreSortedAndNullsLeftOut) {
    const ValueMap map{
        {"b", Value(1)}, {"a", Value(2)}, {"9", Value(3)}, {"10", Value(4)}, {"gone", Value()}};
    const std::string text = Plist::serialize(map);
    const size_t ten = text.find("<key>10</key>");
    const size_t nine = text.find("<key>9</key>");
    const size_t a = text.find("<key>a</key>");
    const size_t b = text.find("<key>b</key>");
    ASSERT_NE(ten, std::string::npos);
    // Keys sort as text, character by character, not as numbers: "10" comes before "9" because 1
    // is below 9, and digits come before letters.
    EXPECT_LT(ten, nine);
    EXPECT_LT(nine, a);
    EXPECT_LT(a, b);
    EXPECT_EQ(text.find("gone"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this checks that nothing precedes
    // the declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    // A null in a list keeps its place as an empty text, so later indexes stay where they were.
    EXPECT_EQ(roundTrip(Value(ValueVector{Value(), Value(5)})), Value(ValueVector{Value(""), Value(5)}));
}

// The reader refuses a root that is neither dict nor array, so a lone number or null is written as
// an empty dict, which can still be read; the value itself is lost.
TEST(PlistWrite, NonCollectionRootWritesAnEmptyDictionary) {
    EXPECT_EQ(roundTrip(Value(7)), Value(ValueMap{}));
    EXPECT_EQ(roundTrip(Value()), Value(ValueMap{}));
}

TEST(PlistRead, UTF16WithAByteOrderMarkAndInPlaceParsing) {
    const std::u16string text =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><dict><key>k\u00E9</key>"
        u"<string>\u65E5</string></dict></plist>";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    const auto parsed = Plist::parse(bytes);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ((*parsed)["k\u00E9"], Value("\u65E5"));
    EXPECT_EQ(parseInsideLongerBytes(bytes), parsed);

    const std::string plain =
        document("<dict><key>a</key><array><integer>1</integer><string>x</string></array></dict>");
    EXPECT_EQ(parseInsideLongerBytes(plain), Plist::parse(plain));
    EXPECT_FALSE(parseInsideLongerBytes(plain.substr(0, 40)).has_value());
}

// Bytes read where they lie answer the same whatever follows them, NUL characters included.
TEST(PlistRead, BytesInsideALongerBufferAnswerAsAlone) {
    std::string utf16Nul = "\xFF\xFE";
    for (char c : std::string("<plist><array><string>a\0b</string></array></plist>", 50)) {
        utf16Nul += c;
        utf16Nul += '\0';
    }
    const std::string cases[] = {
        std::string("<array/\0>", 9),
        std::string("<array/>\0", 9),
        std::string("\0<array/>", 9),
        std::string("<plist><array/>\0</plist>", 25),
        std::string("<plist><array><string>a\0b</string></array></plist>", 50),
        utf16Nul,
        "<array/>",
        "<plist><dict><key>a</key><string>x&#x1;y</string></dict></plist>",
        "<array><string>&#0;</string>",
        "",
        "<",
    };
    for (const std::string& bytes : cases) {
        const auto copied = Plist::parse(bytes);
        EXPECT_EQ(parseInsideLongerBytes(bytes), copied) << testing::PrintToString(bytes);
        if (bytes.find('\0') != std::string::npos) {
            testing_support::LogCapture log;
            EXPECT_FALSE(Plist::parse(bytes, "nul.plist").has_value()) << testing::PrintToString(bytes);
            EXPECT_TRUE(log.contains("Plist: cannot read nul.plist: a NUL character at byte"));
        }
    }
}

TEST(PlistRead, DeepButReasonableNestingReads) {
    const auto parsed = Plist::parse(document(repeated("<array>", 200) + repeated("</array>", 200)));
    ASSERT_TRUE(parsed.has_value());
    const Value* level = &*parsed;
    // Counting starts at 1 for the root, and the walk ends at the innermost array, which is empty.
    // Together with the 100000 levels refused above, this places the reader's depth limit at 200
    // or more but below 100000.
    int depth = 1;
    while (!level->asValueVector().empty()) {
        level = &level->at(0);
        ++depth;
    }
    EXPECT_EQ(depth, 200);
}

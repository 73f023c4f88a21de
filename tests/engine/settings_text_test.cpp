// The settings files' text: read back, damaged, and written again keeping what the program does
// not know.
#include "engine/settings_text.h"

#include <gtest/gtest.h>

#include <string>

namespace stipendo {
namespace {

using P = PayPeriod;

std::string Said(const SettingsProblem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.before +
           (problem.quoted ? "\"" + *problem.quoted + "\"" : "") + problem.after;
}

TEST(SettingsTextTest, ThePayBasisReadBackAndDamaged) {
    SettingsProblem problem;
    // Each basis, written into empty text, must read back unchanged, the extreme ones (0.01 hours,
    // 53 weeks, 7 days, rate 3) included.
    for (const PayBasis& basis : {PayBasis{}, PayBasis{37.5, 48, 4.5, 2}, PayBasis{0.01, 53, 7, 3}}) {
        const auto read = ReadPayBasisSettings(PayBasisSettingsText("", basis), problem);
        ASSERT_TRUE(read.has_value()) << Said(problem);
        EXPECT_EQ(*read, basis);
    }
    // Lines it lacks keep the default's figures; comments, blank lines, a byte order mark and
    // keys of a newer version are passed over; a figure is taken as its field would show it.
    const auto partial = ReadPayBasisSettings(
        "\xEF\xBB\xBF# mine\n\n  weeks-per-year=48  \r\nholidays = 30\nhours-per-week = 37.125\n", problem);
    ASSERT_TRUE(partial.has_value()) << Said(problem);
    // The unknown key holidays is passed over; the weeks line is read as 48 despite its spaces and
    // CRLF; 37.125 hours is kept as 37.12; days and overtime rate keep the default's figures.
    EXPECT_EQ(*partial, (PayBasis{37.12, 48, 5}));
    struct Case {
        std::string text;
        const char* problem;
    };
    // Each damaged text must fail and name its line and fault: a decimal comma, a trailing e, a
    // missing "=", days out of range, an empty figure, a control character, NUL bytes, and a key
    // given twice. The NUL case gives its length, 25, so that the embedded NUL and the line after
    // it stay in the string.
    const Case damaged[] = {
        {"hours-per-week = 37,5\n", "line 1: \"37,5\" is not a figure"},
        {"hours-per-week = 37.5e\n", "line 1: \"37.5e\" is not a figure"},
        {"\nhours-per-week 37.5\n", "line 2: expected a name = a figure"},
        {"days-per-week = 9\n", "line 1: Days per week range is 1.00 to 7.00, not \"9\""},
        {"weeks-per-year =\n", "line 1: \"\" is not a figure"},
        {"\x7F\x45LF\x02\x01", "line 1: a control character"},
        {std::string(64, '\0'), "line 1: a NUL byte: the file is damaged"},
        {std::string("hours-per-week = 40\n\0bad\n", 25), "line 2: a NUL byte: the file is damaged"},
        {"hours-per-week = 40\nweeks-per-year = 52\nhours-per-week = 38\n",
         "line 3: \"hours-per-week\" repeats line 1"},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.text);
        // problem is reused across the cases, so each failed read must write its own problem over
        // the previous one.
        EXPECT_FALSE(ReadPayBasisSettings(c.text, problem).has_value());
        EXPECT_EQ(Said(problem), c.problem);
    }
}

// Writing again keeps comments, blank lines, unknown keys and their order, and replaces a known
// key's figure where it stands; keys the text lacks are added at the end in a fixed order. Empty
// text gets a heading comment and all four keys.
TEST(SettingsTextTest, WritingAgainKeepsWhatItDoesNotKnow) {
    const std::string before = "# my basis\nholidays = 30\nhours-per-week = 40\n\n# the end\n";
    EXPECT_EQ(PayBasisSettingsText(before, {37.5, 52, 5, 1.5}),
              "# my basis\nholidays = 30\nhours-per-week = 37.5\n\n# the end\nweeks-per-year = 52\ndays-per-week = 5\n"
              "overtime-rate = 1.5\n");
    EXPECT_EQ(PayBasisSettingsText("", PayBasis{}),
              "# Stipendo's pay basis, as set in its Pay Basis dialog.\nhours-per-week = 40\nweeks-per-year = 52\n"
              "days-per-week = 5\novertime-rate = 1.5\n");
}

TEST(SettingsTextTest, TheColumnsReadBackAndDamaged) {
    SettingsProblem problem;
    const std::vector<PayPeriod> chosen{P::Hourly, P::Biweekly, P::Overtime};
    // The chosen columns, Overtime included, must read back in the same order.
    const auto read = ReadColumnsSettings(ColumnsSettingsText("", chosen), problem);
    ASSERT_TRUE(read.has_value()) << Said(problem);
    EXPECT_EQ(*read, chosen);
    // Text with no columns line gives the default four columns.
    EXPECT_EQ(ReadColumnsSettings("# none chosen yet\n", problem),
              std::vector<PayPeriod>(kDefaultColumns.begin(), kDefaultColumns.end()));
    EXPECT_FALSE(ReadColumnsSettings("columns = hourly, fortnightly\n", problem));
    EXPECT_EQ(Said(problem), "line 1: \"fortnightly\" is not a column");
    // Names are matched ignoring case, so "Hourly" after "hourly" is a repeat and is refused.
    EXPECT_FALSE(ReadColumnsSettings("columns = hourly, Hourly\n", problem));
    EXPECT_EQ(Said(problem), "line 1: \"Hourly\" is named twice");
    // An empty list is refused as well.
    EXPECT_FALSE(ReadColumnsSettings("columns =\n", problem));
}

}  // namespace
}  // namespace stipendo

#include "util/GameUtilities.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "client/app/GameFixture.h"
#include "rules/Travel.h"
#include "store/Village.h"

namespace {

// Sets the process's time zone for one test and puts the old one back.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        hadZone_ = old != nullptr;
        if (old) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (hadZone_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    bool hadZone_ = false;
    std::string old_;
};

TEST(IntegerTextTest, ReadsAndWritesDecimalText) {
    EXPECT_EQ(int2str(-45), "-45");
    EXPECT_EQ(int2str(0), "0");
    EXPECT_EQ(int2str(INT_MIN), "-2147483648");

    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"-45x", -45},
        {"x45", 0},
        {"+5", 0},
        {" 5", 0},
        {"", 0},
        {"-", 0},
        {"007", 7},
        {"12:30", 12},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Beyond 32 bits counts as no number rather than wrapping round.
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(str2int(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(in_array(3, {1, 3}));
    EXPECT_FALSE(in_array(2, {}));
}

TEST(FormatTimeIntervalTest, WritesHoursMinutesAndSeconds) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00:00"},
        {59, "0:00:59"},
        {3600, "1:00:00"},
        {125, "0:02:05"},
        {90000, "25:00:00"},
        {86399, "23:59:59"},
        // Past countdowns keep readable fields instead of "0:-2:-5".
        {-125, "-0:02:05"},
        {-3661, "-1:01:01"},
        // Beyond the 32-bit range of seconds (after 2038).
        {int64_t{1} << 33, "2386092:56:32"},
        {INT64_MIN, "-2562047788015215:30:08"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameUtilities::FormatTimeInterval(c.seconds), c.text) << c.seconds;
}

TEST(DateTimeTextTest, AListDateBreaksOnlyBetweenDateAndTime) {
    int64_t t = GameUtilities::DateTimeFromText("2024-03-05 07:08:09");
    EXPECT_EQ(GameUtilities::DateTimeOnTwoLines(t), "2024-03-05\n07:08:09");
    // A year of more than four digits moves the blank: nothing is cut.
    int64_t far = GameUtilities::DateTimeFromText("99999-01-01 00:00:00");
    if (far > 0 && GameUtilities::DateTime(far).size() > 19) {
        EXPECT_EQ(GameUtilities::DateTimeOnTwoLines(far).find('\n'), std::string::npos);
    }
}

TEST(DateTimeTextTest, ReadsTheServerTextAsLocalTime) {
    ZoneScope utc("UTC0");
    EXPECT_EQ(GameUtilities::DateTimeFromText(""), -1);
    EXPECT_EQ(GameUtilities::DateTimeFromText("2024-01-01 00:00:0"), -1);
    EXPECT_EQ(GameUtilities::DateTimeFromText("1970-01-02 00:00:00"), 86400);
    // The separators are not looked at; extra characters are ignored.
    EXPECT_EQ(GameUtilities::DateTimeFromText("1970/01/02T00.00.01Z"), 86401);
    // After the end of 32-bit time.
    EXPECT_EQ(GameUtilities::DateTimeFromText("2040-01-01 00:00:00"), 2208988800);
    EXPECT_EQ(GameUtilities::DateTime(2208988800), "2040-01-01 00:00:00");
}

// Summer and winter dates both come back unchanged whatever the season of the
// day the test runs: each date is read with its own daylight-saving time.
TEST(DateTimeTextTest, RoundTripsAcrossDaylightSavingTime) {
    ZoneScope berlin("Europe/Berlin");
    for (const char* text : {"2024-01-15 08:30:45", "2024-07-15 08:30:45", "2024-10-27 12:00:00",
                             "2039-06-30 23:59:59", "2000-02-29 00:00:00"}) {
        EXPECT_EQ(GameUtilities::DateTime(GameUtilities::DateTimeFromText(text)), text);
    }
    EXPECT_EQ(GameUtilities::DateTimeFromText("2024-07-15 08:30:45") -
                  GameUtilities::DateTimeFromText("2024-01-15 08:30:45"),
              182 * 86400 - 3600);
}

TEST(DateTimeTextTest, FormatsWholeTextsOfAnyLength) {
    ZoneScope utc("UTC0");
    std::string format;
    for (int i = 0; i < 300; ++i) format += "%Y";
    EXPECT_EQ(GameUtilities::FormatDateTime(format, 0).size(), 1200u);
    EXPECT_EQ(GameUtilities::FormatDateTime("", 0), "");
    EXPECT_EQ(GameUtilities::FormatDateTime("%d.%m.", 86400), "02.01.");
}

class CountdownTest : public testing_support::GameTest {};

TEST_F(CountdownTest, CountsOnTheServersClock) {
    game().setTimeDiff(100);
    int64_t left = inOneSecond([](int64_t now) { return GameUtilities::TimeIntervalSinceDate(now + 160); });
    EXPECT_EQ(left, 60);
    int64_t past = inOneSecond([](int64_t now) { return GameUtilities::TimeIntervalSinceDate(now); });
    EXPECT_EQ(past, -100);
    EXPECT_EQ(GameUtilities::TimeIntervalBetweenDates(1000, 1160), 160);
}

TEST(TravelTimeTest, DividesTheDistanceBySpeed) {
    using engine::Vec2;
    struct Case {
        Vec2 from, to;
        int speed;
        int seconds;
    };
    const Case cases[] = {
        {{0, 0}, {3, 4}, 15, 400},  // 5 squares at 15 an hour, a third of the time
        {{3, 4}, {0, 0}, 15, 400},
        {{7, 7}, {7, 7}, 15, 0},
        {{0, 0}, {1, 0}, 7, 172},  // 171.43 rounds up
        // 80 s exactly, but 1/15 in single precision lies a little above and
        // rounds up as the server's arrival does.
        {{0, 0}, {1, 0}, 15, 81},
        // Coordinates are cut to whole squares before the distance is taken.
        {{0.9f, 0}, {3.5f, 4.2f}, 15, 358},
        // A unit that does not travel has no travel time, and no division by
        // zero or by a negative speed happens.
        {{0, 0}, {3, 4}, 0, 0},
        {{0, 0}, {3, 4}, -5, 0},
        // Far-off or broken coordinates give a capped time, never undefined behaviour.
        {{-3e9f, 0}, {3e9f, 0}, 1, INT_MAX},
        {{0, 0}, {std::nanf(""), 0}, 15, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtilities::timeBetweenVillagesWithSpeed(c.from, c.to, c.speed), c.seconds)
            << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ") at " << c.speed;
    }
    // On the map and at a real speed the countdown is the server's arrival.
    for (const Case& c : cases) {
        if (c.speed <= 0 || std::fabs(c.from.x) > 1e6f || std::isnan(c.to.x)) continue;
        EXPECT_EQ(GameUtilities::timeBetweenVillagesWithSpeed(c.from, c.to, c.speed),
                  rules::travelSeconds(c.from.x, c.from.y, c.to.x, c.to.y, c.speed))
            << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ") at " << c.speed;
    }
    EXPECT_EQ(GameUtilities::timeBetweenVillages({0, 0}, {3, 4}), 400);

    EXPECT_EQ(timeBetween(engine::Vec2(10, 10), engine::Vec2(13, 14)), "0:06:40");
    Village from, to;
    from.posX = 10, from.posY = 10, to.posX = 13, to.posY = 14;
    EXPECT_EQ(timeBetween(from, to), "0:06:40");
}

}  // namespace

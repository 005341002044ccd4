#include "store/DateText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Runs the test body in a time zone, restoring the old one afterwards.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool had_ = false;
    std::string old_;
};

TEST(DateTextTest, TextsShorterThanADateTimeAreMinusOne) {
    for (const char* text : {"", "2024-05-01", "2024-05-01 12:00:0"})
        EXPECT_EQ(store::timeFromText(text), -1) << text;
}

TEST(DateTextTest, TextsRoundTripOnBothSidesOfDaylightSavingTime) {
    // A summer date read in winter (and the other way round) must keep its
    // hour: the offset is that of the date, not of today.
    ZoneScope zone("Europe/Berlin");
    for (const char* text :
         {"2024-07-15 12:30:45", "2024-01-15 08:00:00", "1999-12-31 23:59:59", "2038-02-01 00:00:01"}) {
        EXPECT_EQ(store::textFromTime(store::timeFromText(text)), text);
    }
    EXPECT_EQ(store::timeFromText("2024-07-15 12:00:00") - store::timeFromText("2024-01-15 12:00:00"),
              182 * 86400 - 3600)
        << "half a year apart, one hour of it taken by the change to summer time";
}

TEST(DateTextTest, FieldsAreReadAtTheirPlacesWhateverTheSeparators) {
    ZoneScope zone("UTC");
    EXPECT_EQ(store::timeFromText("2024-05-01 10:20:30"), 1714558830);
    EXPECT_EQ(store::timeFromText("2024/05/01T10.20.30Z"), 1714558830) << "separators are not looked at";
    EXPECT_EQ(store::timeFromText("2024-05-01 10:20:3x"), 1714558803)
        << "digits stop at the first other character";
    EXPECT_EQ(store::timeFromText("2024-05-01 10:20:xx"), 1714558800) << "a field without digits is 0";
    EXPECT_EQ(store::timeFromText("2024-05-32 00:00:00"), store::timeFromText("2024-06-01 00:00:00"))
        << "out-of-range fields are normalised";
}

}  // namespace

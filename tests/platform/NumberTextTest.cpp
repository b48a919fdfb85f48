/*
 * Checks the leading-number parser, the written forms of numbers and the twip-pixel conversion
 * against fixed examples.
 */
#include "platform/NumberText.h"
#include "platform/Twips.h"

#include <gtest/gtest.h>

using namespace tavro;

TEST(NumberTextTest, NumericValueTakesTheLeadingNumber)
{
    // Leading blanks and one sign are skipped, then digits and at most one point are read until
    // any other character. No exponent is read, so "1e3" gives 1, and text with no leading number
    // gives 0.
    const std::pair<const char *, double> cases[] = {
        {"unknown", 0},  {"", 0},          {" 1230", 1230}, {"-60", -60},  {"  9.75", 9.75},
        {"12abc", 12},   {"1 2", 1},       {".5", 0.5},     {"5.", 5},     {"+7", 7},
        {"-", 0},        {".", 0},         {"abc12", 0},    {"\t3", 3},    {"1e3", 1},
        {"99", 99},      {"100", 100},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_DOUBLE_EQ(NumberText::numericValue(QString::fromLatin1(text)), expected) << text;
}

TEST(NumberTextTest, WrittenForms)
{
    EXPECT_EQ(NumberText::withSignPlace(1230), " 1230");
    EXPECT_EQ(NumberText::withSignPlace(-60), "-60");
    EXPECT_EQ(NumberText::withSignPlace(0), " 0");
    EXPECT_EQ(NumberText::withSignPlace(2), " 2");
    EXPECT_EQ(NumberText::shortDecimal(9.75), "9.75");
    EXPECT_EQ(NumberText::shortDecimal(12), "12");
    EXPECT_EQ(NumberText::shortDecimal(10.123456), "10.1235");
    EXPECT_EQ(NumberText::shortDecimal(8.5), "8.5");
}

TEST(TwipsTest, FifteenToAPixel)
{
    // Rounded to the nearest pixel: 9655 / 15 is 643.67, giving 644, and 6200 / 15 is 413.33,
    // giving 413; back the other way, 82 * 15 is 1230.
    EXPECT_EQ(Twips::toPixels(9655), 644);
    EXPECT_EQ(Twips::toPixels(6200), 413);
    EXPECT_EQ(Twips::toPixels(-60), -4);
    EXPECT_DOUBLE_EQ(Twips::fromPixels(82), 1230);
}

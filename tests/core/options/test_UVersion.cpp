#include "shell/UVersion.h"

#include <gtest/gtest.h>

namespace {

using quildor::Conv_Version;
using quildor::Reply_Has_Newer_Version;

TEST(Conv_Version, ReadsByPosition)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"1.007", 1007},
        {"VER. 1.008", 1008},
        {"VER.   2.345  ", 2345}, // outer blanks of the part after the first blank go
        {" VER. 2.345", -1},      // a leading blank is the first blank
        {"ver. 1.010", 1010},
        {"VER. 0.000", 0},
        {"VER. 10.01", -1}, // the point stands third: only positions count
        {"VER. 1.00", -1},  // fewer than five characters
        {"", -1},
        {"VER.", -1},
        {"VER. a.bcd", -1},
        {"VER. 1.0x7", -1},
        {"<html><body>Not found</body></html>", -1},
        {"1,234", 1234}, // any second character is taken as the point
    };
    for (const auto& c : cases)
        EXPECT_EQ(Conv_Version(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Check_Version, ReplyRule)
{
    const struct {
        const char* reply;
        bool newer;
    } cases[] = {
        {"VER. 1.008", true},
        {"VER. 1.008\r\n", true},
        {"ver. 1.010", true}, // only the marker test upper-cases; the digits count
        {"VER. 1.007", false},
        {"VER. 1.006", false},
        {"VER. 0.000", false},
        {"ver. 0.000", false},
        {"", false}, // every failed query arrives here
        {"   ", false},
        {"VER. 10.01", false},
        {"<html>500 Internal Server Error</html>", false},
        {"VER. 9.99", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reply_Has_Newer_Version(c.reply, "1.007"), c.newer) << '"' << c.reply << '"';
}

TEST(Check_Version, CurrentVersionNotReadableMeansNoNewer)
{
    EXPECT_FALSE(Reply_Has_Newer_Version("VER. 9.999", "1.0"));
}

TEST(Check_Version, Addresses)
{
    EXPECT_EQ(quildor::Version_Query_Url("http://127.0.0.1:8080", "SWK5R21"),
              "http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=SWK5R21");
    EXPECT_EQ(quildor::Version_Download_Url("http://h"), "http://h/Home/download/download.asp#HDK5R21");
}

} // namespace

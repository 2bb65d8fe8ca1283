#pragma once

// Output helpers of the command-line tools: text safe for a terminal and a
// small JSON writer whose output is always valid UTF-8.

#include "common/UComon.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quildor::tool {

// Text for the terminal: control characters (C0, DEL and C1) and bytes that
// are not UTF-8 written as \xNN, a backslash doubled, so a file cannot move
// the cursor, clear the screen or retitle the window.
inline std::string Shown(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    auto hex = [&](unsigned char c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = Utf8_Length_At(s, i);
        if (n == 0 || c < 0x20 || c == 0x7F) {
            hex(c);
            ++i;
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
            hex(c); // C1 control, U+0080..U+009F
            hex(static_cast<unsigned char>(s[i + 1]));
            i += 2;
        } else if (c == '\\') {
            out += "\\\\";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

// ---- a minimal JSON writer ---- ---------------------------------------------------

class Json {
public:
    explicit Json(std::ostream& out) : FOut(out) {}

    void Begin_Object(std::string_view key = {}) { Open(key, '{'); }
    void End_Object() { Close('}'); }
    void Begin_Array(std::string_view key = {}) { Open(key, '['); }
    void End_Array() { Close(']'); }

    void Text(std::string_view key, std::string_view value)
    {
        Key(key);
        Quoted(value);
    }
    void Number(std::string_view key, long long value)
    {
        Key(key);
        FOut << value;
    }
    void Flag(std::string_view key, bool value)
    {
        Key(key);
        FOut << (value ? "true" : "false");
    }
    void Null(std::string_view key)
    {
        Key(key);
        FOut << "null";
    }
    void Finish() { FOut << '\n'; }

private:
    void Key(std::string_view key)
    {
        if (FFirst.empty())
            return;
        if (!FFirst.back())
            FOut << ',';
        FFirst.back() = false;
        FOut << '\n' << std::string(FFirst.size() * 2, ' ');
        if (!key.empty()) {
            Quoted(key);
            FOut << ": ";
        }
    }
    void Open(std::string_view key, char bracket)
    {
        Key(key);
        FOut << bracket;
        FFirst.push_back(true);
    }
    void Close(char bracket)
    {
        bool empty = FFirst.back();
        FFirst.pop_back();
        if (!empty)
            FOut << '\n' << std::string(FFirst.size() * 2, ' ');
        FOut << bracket;
    }
    // Valid UTF-8 is copied; a byte that is not part of a valid sequence
    // is written as the code point of the same number (\u00NN), so the
    // output stays valid UTF-8 and still shows which byte it was.
    void Quoted(std::string_view s)
    {
        FOut << '"';
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80) {
                const std::size_t n = Utf8_Length_At(s, i);
                if (n == 0) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    FOut << buf;
                } else {
                    FOut << s.substr(i, n);
                    i += n - 1;
                }
                continue;
            }
            switch (c) {
            case '"':
                FOut << "\\\"";
                break;
            case '\\':
                FOut << "\\\\";
                break;
            case '\n':
                FOut << "\\n";
                break;
            case '\r':
                FOut << "\\r";
                break;
            case '\t':
                FOut << "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    FOut << buf;
                } else {
                    FOut << c;
                }
            }
        }
        FOut << '"';
    }

    std::ostream& FOut;
    std::vector<bool> FFirst;
};

} // namespace quildor::tool

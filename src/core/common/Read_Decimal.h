#pragma once

// Reading a decimal number from a file's text, one way for everyone who must
// agree on it (the image compiler writing a parameter value, the module
// definition window telling the engineer whether it fits).

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace quildor {

// A decimal number with "." as separator, whatever the locale; an optional
// sign and exponent. Infinity, NaN and values beyond the type's range are
// not numbers here. Read straight into the target type, so a single
// precision value is rounded once.
template <typename F> std::optional<F> Read_Decimal(std::string_view s)
{
    // One sign at most: from_chars takes a "-" but not a "+", so a "+" is
    // removed here and must not leave a second sign behind ("+-5").
    const bool plus = !s.empty() && s.front() == '+';
    if (plus)
        s.remove_prefix(1);
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || (s.front() == '-' && !plus) ||
                       s.front() == '.'))
        return std::nullopt;
    F v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace quildor

#pragma once

#include <stdexcept>
#include <string>

namespace quildor {

// The one exception type that carries a text meant for the user. Core code
// throws it; every window event handler catches it and shows the standard
// error box, so the rest of that handler does not run.
class QuildorError : public std::runtime_error {
public:
    explicit QuildorError(const std::string& text) : std::runtime_error(text) {}
};

// A file that is not well-formed XML. Callers must be able to tell this from
// a reader that merely returned false, so it has its own type.
class XmlParseError : public QuildorError {
public:
    XmlParseError(const std::string& file, const std::string& parserMessage, long long offset)
        : QuildorError(Make_Text(file, parserMessage, offset)), FFile(file), FParserMessage(parserMessage),
          FOffset(offset)
    {
    }

    const std::string& file() const { return FFile; }
    const std::string& parserMessage() const { return FParserMessage; }
    long long offset() const { return FOffset; }

private:
    static std::string Make_Text(const std::string& file, const std::string& msg, long long offset)
    {
        return "XML error in \"" + file + "\" at byte " + std::to_string(offset) + ": " + msg;
    }
    std::string FFile;
    std::string FParserMessage;
    long long FOffset;
};

} // namespace quildor

#include "IPv4Edit.h"

#include "common/UComon.h"

#include <QRegularExpression>
#include <QValidator>
#include <string>

namespace {

// Up to four parts of up to three digits, blanks around them; Split_IP
// decides the rest.
bool Address_Shape(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^ *\\d{0,3} *(\\. *\\d{0,3} *){0,3}$"));
    return shape.match(text).hasMatch();
}

class TIPv4_Validator : public QValidator {
public:
    explicit TIPv4_Validator(QLineEdit* edit) : QValidator(edit)
    {
        // The edit's own text already holds the keystroke when it asks.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { Had_Shape = Address_Shape(text); });
    }

    State validate(QString& input, int&) const override
    {
        // Acceptable, not Intermediate, for any text of the shape: the
        // window's rules say what is still wrong with it, and Return and
        // leaving the edit must still reach the window's check.
        if (Address_Shape(input))
            return Acceptable;
        // A text that had no address shape before this keystroke (set from
        // a file) would otherwise refuse every key but the one that mends it.
        return Had_Shape ? Invalid : Acceptable;
    }

private:
    bool Had_Shape = true; // an empty edit has it
};

} // namespace

TIPv4_Edit::TIPv4_Edit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TIPv4_Validator(this));
    connect(this, &QLineEdit::textChanged, this, [this] {
        const bool valid = Address().has_value();
        if (valid != FValid) {
            FValid = valid;
            emit Address_Valid_Changed(valid);
        }
    });
}

std::optional<std::array<std::uint8_t, 4>> TIPv4_Edit::Address() const
{
    const quildor::Split_IP_Result split = quildor::Split_IP(text().toStdString());
    if (!split.valid)
        return std::nullopt;
    std::array<std::uint8_t, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        int value = 0;
        for (char c : split.parts[i]) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
            if (value > 255)
                return std::nullopt;
        }
        if (split.parts[i].empty())
            return std::nullopt;
        out[i] = static_cast<std::uint8_t>(value);
    }
    return out;
}

void TIPv4_Edit::Set_Address(const std::array<std::uint8_t, 4>& parts)
{
    setText(QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]));
}

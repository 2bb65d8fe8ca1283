#include "IPv4Edit.h"

#include "common/UComon.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <string>

TIPv4_Edit::TIPv4_Edit(QWidget* parent) : QLineEdit(parent)
{
    // Up to four parts of up to three digits; Split_IP decides the rest.
    static const QRegularExpression shape(QStringLiteral("^\\d{0,3}(\\.\\d{0,3}){0,3}$"));
    setValidator(new QRegularExpressionValidator(shape, this));
    setMaxLength(15);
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

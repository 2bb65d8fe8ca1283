#pragma once

// An edit for a dotted IPv4 address: it takes only what can still become an
// address (four parts of digits, each up to 255, blanks around the parts as
// the project files allow them) and tells whether the text is one, by the
// same check the project files use (Split_IP). A text that is already no
// such shape (an old file's) stays editable, so it can be mended.

#include <QLineEdit>
#include <array>
#include <cstdint>
#include <optional>

class TIPv4_Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit TIPv4_Edit(QWidget* parent = nullptr);

    // The four parts, leftmost first; empty while the text is no address.
    std::optional<std::array<std::uint8_t, 4>> Address() const;
    void Set_Address(const std::array<std::uint8_t, 4>& parts);

signals:
    // Whenever the text turns into an address or stops being one.
    void Address_Valid_Changed(bool valid);

private:
    bool FValid = false;
};

#pragma once

namespace tavro {

/// Tag names are ASCII: only A-Z fold. Unicode's fold would also make long s an "s" and the
/// Kelvin sign a "k", and every routine that compares tag names must agree on every text.
inline constexpr char16_t asciiFold(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

} // namespace tavro

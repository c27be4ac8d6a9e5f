// Text helpers of the built-in functions: comma fields, decimal reading,
// number formatting and the half-width to full-width conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vesqua::script {

// The n-th (from 0) comma-separated field, bytes as they stand; false, out
// untouched, when the text has no n-th field.
bool GetCommaField(std::string_view text, int32_t n, std::string* out);
// The decimal value of the n-th field (ReadDecimal); 0 when missing.
int32_t GetCommaFieldInt(std::string_view text, int32_t n);
// Reads a decimal number as the C library does (leading blanks, an
// optional sign, digits up to the first other byte); 0 without digits.
// Values beyond 32 bits wrap.
int32_t ReadDecimal(std::string_view text);

// Widths are limited to this many characters either way.
constexpr int32_t kMaxItoaWidth = 4096;
// "%d", or "%*d" ("%0*d" when `zero_pad`) with the width; a negative width
// pads on the right.
std::string FormatItoa(int32_t n, int32_t width, bool zero_pad);

// Every single byte becomes its full-width double-byte form where it has
// one (ASCII and half-width katakana); double-byte characters and bytes
// without a form stay. A lone lead byte at the end is copied.
std::string HanToZen(std::string_view text);

}  // namespace vesqua::script

// The program's characters: one byte each, as the DOS code page 437 holds them (the labels and
// comments of the original's files, the letters the plotter is sent), and their Unicode.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// The Unicode character of a byte (the first 128 are ASCII).
char32_t cp437_unicode(unsigned char c);

// The byte of a Unicode character, or -1 when the code page has none (a few others, such as the
// ohm sign and the Greek mu, are taken as the letters the code page has for them).
int cp437_byte(char32_t u);

// UTF-8 text as the program's bytes, control characters kept; characters the code page cannot
// hold and broken sequences are dropped.
std::string cp437_from_utf8(std::string_view utf8);

// The program's bytes as UTF-8.
std::string utf8_from_cp437(std::string_view text);

// Adds the UTF-8 of one byte to out.
void append_cp437_utf8(std::string& out, unsigned char c);

}  // namespace kv

// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "strict_readers.hpp"

#include <algorithm>

namespace vostrel::fuzz {

// Decodes one sequence per round and stops at the first bad one, so after a failure codePoints
// still holds what came before it. The lead byte alone gives the length; 0 marks a byte that
// cannot start a sequence: a continuation byte, C0 or C1, or F5 and above. Empty text is valid.
Utf8Scan scanUtf8(std::string_view text) {
  Utf8Scan scan;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xC2 ? 0
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                         : lead < 0xF5 ? 4
                                       : 0;
    if (length == 0 || i + length > text.size()) {
      scan.valid = false;
      return scan;
    }
    // Strips the length marker from the lead byte. For E2 82 AC the mask is 0x0F, so cp runs 0x2,
    // 0x82, 0x20AC.
    char32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        scan.valid = false;
        return scan;
      }
      cp = (cp << 6) | (next & 0x3Fu);
    }
    // A value below the minimum for its length was written too long: E0 80 80 decodes to 0, under
    // 0x800. The lead byte cannot rule this out for three and four bytes.
    const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      scan.valid = false;
      return scan;
    }
    scan.codePoints.push_back(cp);
    i += length;
  }
  return scan;
}

// Walks the text once with `at`, one record per outer round and one field per inner round. Empty
// text still gives one record with one empty field, because the outer loop tests its condition
// last.
std::optional<std::vector<std::vector<std::string>>> readCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::size_t at = 0;
  const auto endOfRecord = [&] { return text.substr(at, 2) == "\r\n"; };
  do {
    std::vector<std::string> fields;
    for (;;) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        ++at;
        for (;;) {
          if (at >= text.size()) {
            return std::nullopt; // unterminated quoted field
          }
          if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field.push_back('"');
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          field.push_back(text[at++]);
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '"' && text[at] != '\r' &&
               text[at] != '\n') {
          field.push_back(text[at++]);
        }
      }
      fields.push_back(std::move(field));
      // A comma promises another field, so "a," gives two fields, the second empty.
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      if (at == text.size() || endOfRecord()) {
        break;
      }
      return std::nullopt; // a quote inside a bare field, a lone CR or LF, text after a quote
    }
    // The first record sets the field count for the rest. A blank line counts as one empty field,
    // so it fails in a table with several columns.
    if (!records.empty() && fields.size() != records.front().size()) {
      return std::nullopt;
    }
    records.push_back(std::move(fields));
    // A final CRLF moves `at` to the end and stops the loop, so it adds no empty record.
    if (endOfRecord()) {
      at += 2;
    }
  } while (at < text.size());
  return records;
}

namespace {

// Recursive-descent reader over decoded code points. Each method moves at_ past what it consumed
// and does not rewind on failure, so a reader serves for one object() call. It only views the
// text, which must outlive it.
class JsonReader {
public:
  explicit JsonReader(std::u32string_view text) : text_(text) {}

  std::optional<JsonMembers> object() {
    JsonMembers members;
    skipSpace();
    if (!take(U'{')) {
      return std::nullopt;
    }
    skipSpace();
    if (!take(U'}')) {
      // After a comma a key must follow, so a trailing comma fails in string().
      do {
        skipSpace();
        std::optional<std::u32string> key = string();
        skipSpace();
        if (!key || !take(U':')) {
          return std::nullopt;
        }
        skipSpace();
        std::optional<std::u32string> value = string();
        if (!value || std::any_of(members.begin(), members.end(),
                                  [&](const auto &member) { return member.first == *key; })) {
          return std::nullopt;
        }
        members.emplace_back(std::move(*key), std::move(*value));
        skipSpace();
      } while (take(U','));
      if (!take(U'}')) {
        return std::nullopt;
      }
    }
    skipSpace();
    if (at_ != text_.size()) {
      return std::nullopt;
    }
    return members;
  }

private:
  bool take(char32_t c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == U' ' || text_[at_] == U'\t' ||
                                  text_[at_] == U'\n' || text_[at_] == U'\r')) {
      ++at_;
    }
  }

  // Needs exactly four digits of either case, the highest first: 20AC gives 0x20AC. A fifth digit
  // stays in the text as an ordinary character.
  std::optional<char32_t> hex4() {
    if (at_ + 4 > text_.size()) {
      return std::nullopt;
    }
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char32_t c = text_[at_++];
      const int digit = c >= U'0' && c <= U'9'   ? static_cast<int>(c - U'0')
                        : c >= U'a' && c <= U'f' ? static_cast<int>(c - U'a' + 10)
                        : c >= U'A' && c <= U'F' ? static_cast<int>(c - U'A' + 10)
                                                 : -1;
      if (digit < 0) {
        return std::nullopt;
      }
      value = (value << 4) | static_cast<char32_t>(digit);
    }
    return value;
  }

  std::optional<char32_t> escape() {
    if (at_ >= text_.size()) {
      return std::nullopt;
    }
    switch (text_[at_++]) {
    case U'"':
      return U'"';
    case U'\\':
      return U'\\';
    case U'/':
      return U'/';
    case U'b':
      return U'\b';
    case U'f':
      return U'\f';
    case U'n':
      return U'\n';
    case U'r':
      return U'\r';
    case U't':
      return U'\t';
    case U'u':
      break;
    default:
      return std::nullopt;
    }
    const std::optional<char32_t> unit = hex4();
    if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) {
      return std::nullopt;
    }
    if (*unit < 0xD800 || *unit > 0xDBFF) {
      return unit;
    }
    if (!take(U'\\') || !take(U'u')) {
      return std::nullopt;
    }
    const std::optional<char32_t> low = hex4();
    if (!low || *low < 0xDC00 || *low > 0xDFFF) {
      return std::nullopt;
    }
    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
  }

  std::optional<std::u32string> string() {
    if (!take(U'"')) {
      return std::nullopt;
    }
    std::u32string value;
    for (;;) {
      if (at_ >= text_.size()) {
        return std::nullopt;
      }
      const char32_t c = text_[at_++];
      if (c == U'"') {
        return value;
      }
      if (c < 0x20) {
        return std::nullopt;
      }
      if (c != U'\\') {
        value.push_back(c);
        continue;
      }
      const std::optional<char32_t> escaped = escape();
      if (!escaped) {
        return std::nullopt;
      }
      value.push_back(*escaped);
    }
  }

  std::u32string_view text_;
  std::size_t at_ = 0;
};

} // namespace

std::optional<JsonMembers> readJsonObjectOfStrings(std::string_view text) {
  const Utf8Scan scan = scanUtf8(text);
  if (!scan.valid) {
    return std::nullopt;
  }
  // The reader views scan.codePoints, which lives until this call returns; the members own their
  // strings.
  return JsonReader(scan.codePoints).object();
}

} // namespace vostrel::fuzz

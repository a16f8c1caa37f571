#pragma once
// Decoding of the two request body forms, and the small text helpers the
// handlers share (entries, integers, tokens).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace srv {

// Parameters of one call, in the order they arrived.
class Params {
public:
    // Adds a pair; false when the name is already present.
    bool Add(std::string name, std::string value);
    bool Has(std::string_view name) const;
    // Value of `name`, or empty text when absent.
    const std::string& Get(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// Why a request could not be decoded; empty when it could.
struct DecodeResult {
    std::optional<Params> params;
    std::string error;
};

// Decodes "%XX" sequences. '+' stays a '+': Base64 text travels in these
// values. A '%' not followed by two hex digits is kept as it stands.
std::string PercentDecode(std::string_view text);

// Standard Base64 (A-Z a-z 0-9 + /, '=' padding). Returns nullopt on any
// character outside the alphabet or a wrong length.
std::optional<std::string> Base64Decode(std::string_view text);
std::string Base64Encode(std::string_view bytes);

bool IsValidUtf8(std::string_view text);

// Decodes a query text "a=1&b=2" (plain form) or one carrying "_r" (encoded
// form: four filler characters, then Base64 of a JSON object whose members
// are all strings). The "token" travels in the outer query in both forms.
// `allowRepeatedToken` accepts "token" twice with the same value (the table
// call sends it so). More than `maxParams` parameters in either form are
// refused before any is decoded or compared.
DecodeResult DecodeParams(std::string_view query, bool allowRepeatedToken, size_t maxParams);

// "//a///b" -> "/a/b"; also makes sure the path starts with '/'.
std::string CollapseSlashes(std::string_view path);

// The "code" member an answer starts with ("" when it has none); every game
// answer is an object whose first member is its code.
std::string AnswerCode(std::string_view body);

bool ConstantTimeEquals(std::string_view a, std::string_view b);

// Random URL-safe id of `bytes` random bytes (base64url, no padding).
std::string RandomId(int bytes);
// Hex SHA-256 of `text`.
std::string Sha256Hex(std::string_view text);

// Strict integer: optional '-', digits only, fits in int64.
std::optional<int64_t> ParseInt(std::string_view text);
// Decimal text whose value is integral ("500", "500.0", "500.000000").
std::optional<int64_t> ParseIntegralAmount(std::string_view text);
// Non-negative decimal ("37.5"); nullopt on anything else.
std::optional<double> ParseDecimal(std::string_view text);

// One reward entry "code:amount".
struct Entry {
    int64_t code = 0;
    int64_t amount = 0;
    bool operator==(const Entry&) const = default;
};
// Parses "code:amount" (amount integral); nullopt when malformed.
std::optional<Entry> ParseEntry(std::string_view text);
// Parses a ','-separated list of entries; "" is an empty list.
std::optional<std::vector<Entry>> ParseEntries(std::string_view text);

std::string Trim(std::string_view text);
// Number of Unicode code points of valid UTF-8 text.
size_t CodePointCount(std::string_view text);

}  // namespace srv

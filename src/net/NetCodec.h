#pragma once
// Text forms of the backend's requests, and the redaction of secrets before
// anything reaches the log.

#include <string>
#include <string_view>

namespace NetCodec {

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9
// '-' '.' '_' '~', so '&', '=', '#', '%', '+' and spaces in a value can never
// change the shape of a query.
std::string PercentEncode(std::string_view text);

// The inside of a JSON string holding `text` (no surrounding quotes): '"',
// '\' and control characters escaped, UTF-8 kept as it is.
std::string JsonEscape(std::string_view text);

// Standard Base64 (A-Z a-z 0-9 + /, '=' padding) of the bytes.
std::string base64Encode(std::string_view bytes);

// `text` with the value of every "token" (JSON member or query parameter)
// replaced by "***", for log lines.
std::string RedactSecrets(std::string_view text);

// How a token appears in the log: never its characters.
std::string RedactToken(std::string_view token);

}  // namespace NetCodec

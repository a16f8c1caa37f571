#pragma once
// JSON values with ordered members, and the "text form" the game compares and
// parses: strings without quotes, numbers as written, booleans "True"/"False",
// nested objects and arrays as their compact JSON text, null as empty text.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace rt {

using Json = nlohmann::ordered_json;

// The text form of a value (see above).
std::string TextForm(const Json& value);

// Text form of member `key` of an object; empty text when absent or not an object.
std::string MemberText(const Json& object, std::string_view key);

// Parses any JSON text. On failure returns nullopt and, when given, fills
// `error` with a one-line reason (position included).
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// Parses text that must hold one JSON object; anything else (array, number,
// malformed text) is a failure with a reason.
std::optional<Json> ParseJsonObject(std::string_view text, std::string* error = nullptr);

// Parses text that must hold one JSON array.
std::optional<Json> ParseJsonArray(std::string_view text, std::string* error = nullptr);

// Compact serialisation (UTF-8 kept as is, invalid UTF-8 replaced).
std::string Dump(const Json& value);

}  // namespace rt

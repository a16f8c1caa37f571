/*
 * Turns JSON text into values and values into plain text. Parse failures come back as an empty
 * optional with an optional message, so callers need not catch the parser's exceptions. The object
 * and array variants build on ParseJson and add a check of the top-level type.
 */
#include "platform/core/Json.h"

#include <cmath>
#include <cstdio>

namespace rt {

namespace {

std::string NumberText(const Json& value) {
    // Unsigned values are read as such, since those above the signed 64-bit maximum would not fit
    // the other branch.
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
    }
    // Floats: shortest text that reads back, without a trailing ".0" for whole
    // values, so "1.0" in a document reads "1" like other numbers.
    double d = value.get<double>();
    // The 1e15 bound keeps the cast within 64-bit range. 2.0 gives "2", while 2.5 falls through to
    // dump().
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
        return std::to_string(static_cast<std::int64_t>(d));
    }
    return value.dump();
}

}  // namespace

// Strings come back without quotes. Inside an object or array the JSON spelling stays: true alone
// gives "True", but [true] gives "[true]".
std::string TextForm(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string: return value.get_ref<const std::string&>();
        case Json::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case Json::value_t::null: return {};
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return NumberText(value);
        case Json::value_t::object:
        case Json::value_t::array: return Dump(value);
        default: return {};
    }
}

// A non-object, a missing key, a null member and an empty string all give the same empty result.
std::string MemberText(const Json& object, std::string_view key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    if (it == object.end()) return {};
    return TextForm(*it);
}

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Malformed text, and also numbers too large for a double ("1e999").
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// `error` may be null, and is written only on failure.
std::optional<Json> ParseJsonObject(std::string_view text, std::string* error) {
    auto v = ParseJson(text, error);
    if (!v) return v;
    if (!v->is_object()) {
        if (error) *error = std::string("expected a JSON object, got ") + v->type_name();
        return std::nullopt;
    }
    return v;
}

std::optional<Json> ParseJsonArray(std::string_view text, std::string* error) {
    auto v = ParseJson(text, error);
    if (!v) return v;
    if (!v->is_array()) {
        if (error) *error = std::string("expected a JSON array, got ") + v->type_name();
        return std::nullopt;
    }
    return v;
}

std::string Dump(const Json& value) {
    // Indent -1 gives compact, single-line output. The replace handler substitutes invalid UTF-8,
    // where the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace rt

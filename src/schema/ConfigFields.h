#pragma once
// Reading the fields of configuration records: the strict number rules of the
// document, and the problem record (table, row, key, reason) that both the game's
// loader and the config-check tool report.

#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cfg {

// A whole 32-bit number written in decimal, with an optional sign and nothing else
// ("12", "-3"; not "2.5", " 12", "1e3", "").
std::optional<int> ParseStrictInt(std::string_view text);
// A 32-bit float with '.' as the decimal point ("1.5", "-2", "3e2"); the whole text
// must be the number and the value finite.
std::optional<float> ParseStrictFloat(std::string_view text);
// "a;b;c" split at `sep` into its pieces, empty pieces kept ("" gives one empty
// piece, "a;" two). The pieces point into `text`.
std::vector<std::string_view> SplitPieces(std::string_view text, char sep);
// Up to three floats separated by ';' into out[0..2]; places not written stay 0.
// Fails on an empty piece, a non-number or a fourth number.
// `why` gets the reason in Chinese, `whyEnglish` the same in English.
bool ParseFloatTriple(std::string_view text, float (&out)[3], std::string* why = nullptr,
                      std::string* whyEnglish = nullptr);

struct ConfigIssue {
    std::string table;    // document key, e.g. "theme"
    std::string row;      // the row's key as the document writes it (RowLabel in ConfigRecords.h), empty for the whole table
    std::string key;      // record key, empty for problems of the whole table or row
    std::string message;  // the reason in the document's own language (Chinese)
    std::string english;  // the same reason in English

    // "theme row 12 key require_num: needs a whole number, got "x" | 需要整数，实际为 "x"" —
    // the form both the log and the tool print.
    std::string Line() const;
};


class IssueList {
public:
    void Add(ConfigIssue issue) { issues_.push_back(std::move(issue)); }
    bool Empty() const { return issues_.empty(); }
    std::size_t Size() const { return issues_.size(); }
    const std::vector<ConfigIssue>& Items() const { return issues_; }
    void Clear() { issues_.clear(); }

private:
    std::vector<ConfigIssue> issues_;
};

// Reads the fields of one record object. Every failed read adds one issue and
// clears ok(); with stopAtFirst, reads after the first failure do nothing.
class RowReader {
public:
    RowReader(const rt::Json& record, std::string table, std::string row, IssueList& issues, bool stopAtFirst)
        : record_(record), table_(std::move(table)), row_(std::move(row)), issues_(issues),
          stopAtFirst_(stopAtFirst) {}

    bool ok() const { return ok_; }
    const std::string& row() const { return row_; }

    void Int(const char* key, int& out);
    void Float(const char* key, float& out);
    // A column a document may leave out: absent, `out` keeps its value (the
    // documented default); present, it must be a number like any other.
    void OptionalFloat(const char* key, float& out);
    // A float whose text must be a whole number (theme "require_num").
    void IntAsFloat(const char* key, float& out);
    void Str(const char* key, std::string& out);
    void Triple(const char* key, float (&out)[3]);

    void Fail(const char* key, std::string message, std::string english);

private:
    const rt::Json* Find(const char* key);

    const rt::Json& record_;
    std::string table_;
    std::string row_;
    IssueList& issues_;
    bool stopAtFirst_;
    bool ok_ = true;
};

// JSON parsing that never throws: besides malformed text, the reader throws on
// numbers out of range ("1e999"), which must not take the game down either.
std::optional<rt::Json> SafeParseObject(std::string_view text, std::string* why = nullptr);
std::optional<rt::Json> SafeParseArray(std::string_view text, std::string* why = nullptr);

// The text form of `value` parsed as a JSON array: a JSON array is taken as it
// is, a string holding an array's text is parsed again.
std::optional<rt::Json> TableArray(const rt::Json& value, std::string* why);

}  // namespace cfg

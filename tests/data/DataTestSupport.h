#pragma once
// The shipped configuration document as the base of table tests: tests change one
// thing in a copy and load that.

#include "schema/ConfigFields.h"
#include "platform/core/Json.h"
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace data_test {

inline std::string ShippedDocumentPath() { return rt::Paths::Join(rt::Paths::Content(), "config/config.json"); }
inline std::string ShippedSettingsPath() { return rt::Paths::Join(rt::Paths::Content(), "config/app_setting.json"); }

inline std::string ReadOrFail(const std::string& path) {
    std::string text;
    EXPECT_TRUE(rt::ReadTextFile(path, text)) << path;
    return text;
}

inline rt::Json ShippedDocument() {
    auto doc = rt::ParseJsonObject(ReadOrFail(ShippedDocumentPath()));
    EXPECT_TRUE(doc.has_value());
    return doc ? *doc : rt::Json::object();
}

// Every issue's line, one per line (for failure messages).
inline std::string AllLines(const cfg::IssueList& issues) {
    std::string out;
    for (const auto& i : issues.Items()) out += i.Line() + "\n";
    return out;
}

// The first record of `table` whose `key` has the text `value`.
inline rt::Json& Row(rt::Json& doc, const char* table, const char* key, const std::string& value) {
    for (auto& r : doc[table]) {
        if (rt::MemberText(r, key) == value) return r;
    }
    ADD_FAILURE() << table << " has no row " << key << "=" << value;
    static rt::Json none = rt::Json::object();
    return none;
}

}  // namespace data_test

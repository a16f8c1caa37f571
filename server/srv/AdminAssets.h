#pragma once
// The console's page, script and style, built into the binary from
// server/admin/ (the build turns each file into bytes in a generated source;
// nothing is fetched at run time).

#include <string_view>

namespace srv {

struct AdminAsset {
    std::string_view name;  // "index.html", "app.js", ...
    std::string_view contentType;
    std::string_view body;
};

// The asset called `name`, or nullptr.
const AdminAsset* FindAdminAsset(std::string_view name);

}  // namespace srv

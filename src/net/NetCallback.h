#pragma once
// Completion callbacks of backend and SDK calls: they take the answer text.

#include <functional>
#include <string>

using NetCallback = std::function<void(const std::string& text)>;

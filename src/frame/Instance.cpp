/*
 * Reports a failed manager lookup, logging before it throws so the line is written even when a
 * caller catches MissingManager.
 */
#include "frame/Instance.h"

#include "platform/core/Log.h"

MissingManager::MissingManager(const std::string& typeName)
    : std::logic_error("manager missing: " + typeName + " (managers are made by boot, src/app/Boot.h)"),
      typeName_(typeName) {}

void ReportMissingManager(const char* typeName) {
    rt::LogError(rt::Cat("manager missing-->>>", typeName));
    throw MissingManager(typeName);
}

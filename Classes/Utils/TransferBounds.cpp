#include "TransferBounds.h"

#include <cstdlib>
#include <string>

#include "engine/platform/Settings.h"

namespace {

constexpr uint64_t kDefaultUnzipMaxBytes = uint64_t{1} << 30;

uint64_t settingNumber(const char* key, uint64_t fallback) {
    const std::string text = engine::Settings::getInstance()->getString(key);
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' || value == 0 ? fallback : value;
}

}  // namespace

uint64_t TransferBounds::unzipMaxBytes() {
    return settingNumber(kUnzipMaxBytesKey, kDefaultUnzipMaxBytes);
}

engine::TransferLimits TransferBounds::transferLimits() {
    engine::TransferLimits limits;
    limits.connectTimeoutSeconds = static_cast<long>(
        settingNumber(kConnectTimeoutKey, static_cast<uint64_t>(limits.connectTimeoutSeconds)));
    limits.stallTimeoutSeconds =
        static_cast<long>(settingNumber(kStallTimeoutKey, static_cast<uint64_t>(limits.stallTimeoutSeconds)));
    limits.maxBodyBytes = unzipMaxBytes();
    return limits;
}

// Full-screen ads drawn by the app's Java side: static calls to its InterstitialBridge class.
// A missing Java method is skipped silently.
#pragma once

#include <string>

class InterstitialBridge {
public:
    static void loadingIS(const std::string& unitId);
    static bool isReady(const std::string& unitId);
    static void showIS(const std::string& unitId);
};

// Outside services that are not there: every call does nothing, nobody is
// signed in and no banner has a size.
#pragma once

#include "platform/host.h"

namespace kav {

class NoServices : public Services {
public:
    void adsInit(const std::string&) override {}
    void interstitialLoad() override {}
    void interstitialShow() override {}
    void bannerAdd(const std::string&, int) override {}
    double bannerWidth() override { return 0; }
    double bannerHeight() override { return 0; }
    void bannerMove(double, double) override {}
    void bannerRemove() override {}
    bool signedIn() override { return false; }
    void signIn() override {}
    void postScore(const std::string&, double) override {}
    void showLeaderboards() override {}
    void openUrl(const std::string&) override {}
};

}  // namespace kav

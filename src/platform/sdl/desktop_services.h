// Outside services on the desktop: no advertising or game-services provider is
// built in, so those calls do nothing; addresses open in the system browser.
#pragma once

#include "platform/host.h"

namespace kav {

class DesktopServices : public Services {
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
    void openUrl(const std::string& address) override;
};

}  // namespace kav

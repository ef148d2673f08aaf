// Outside services on the desktop: no advertising or game-services provider is
// built in, so those calls do nothing; addresses open in the system browser.
#pragma once

#include "platform/no_services.h"

namespace kav {

class DesktopServices : public NoServices {
public:
    void openUrl(const std::string& address) override;
};

}  // namespace kav

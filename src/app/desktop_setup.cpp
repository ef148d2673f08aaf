#include "app/desktop_setup.h"

namespace kav {

DesktopServiceSettings desktopServiceSettings(const BuildSettings& build,
                                              const std::filesystem::path& dataDir) {
    DesktopServiceSettings s;
    s.dataDir = dataDir;
    s.player = systemUserName();
    // The races' boards count milliseconds, the field events' centimetres.
    s.boards = {{build.leaderboards[0], "100M Dash", true, ScoreFormat::Seconds},
                {build.leaderboards[1], "Discus Throw", false, ScoreFormat::Metres},
                {build.leaderboards[2], "Long Jump", false, ScoreFormat::Metres},
                {build.leaderboards[3], "1500M Race", true, ScoreFormat::RaceClock}};
    s.addresses = {build.shareUrl, build.rateUrl};
    s.ad.banner = "Kavindor: 4 events";
    s.ad.card = {"Kavindor",
                 {"100m Dash", "Discus Throw", "Long Jump", "1500m Race", "One or two players"},
                 "Play it now!"};
    return s;
}

std::optional<RendererChoice> parseRenderer(std::string_view name) {
    if (name == "software") return RendererChoice::Software;
    if (name == "gpu") return RendererChoice::Gpu;
    return std::nullopt;
}

}  // namespace kav

/*
 * Gathers the build's settings, the data folder and the rows of the event table into one settings
 * object for the desktop's services, and turns a renderer's name into a choice of renderer.
 */
#include "app/desktop_setup.h"

namespace kav {

namespace {

ScoreFormat scoreFormat(RecordUnit unit) {
    switch (unit) {
        case RecordUnit::Seconds: return ScoreFormat::Seconds;
        case RecordUnit::RaceClock: return ScoreFormat::RaceClock;
        case RecordUnit::Metres: return ScoreFormat::Metres;
    }
    // Reached only when the unit holds none of the three listed values; the board then counts as
    // seconds.
    return ScoreFormat::Seconds;
}

}  // namespace

DesktopServiceSettings desktopServiceSettings(const BuildSettings& build,
                                              const std::filesystem::path& dataDir) {
    DesktopServiceSettings s;
    s.dataDir = dataDir;
    s.player = systemUserName();
    // The races' boards count milliseconds, the field events' centimetres.
    for (const EventInfo& e : kEvents)
        s.boards.push_back({build.leaderboard(e), e.title, e.lowestWins, scoreFormat(e.unit)});
    s.addresses = {build.shareUrl, build.rateUrl};
    s.ad.banner = "Kavindor: 4 events";
    s.ad.card = {"Kavindor", {}, "Play it now!"};
    // The card lists the events in table order, with the players line after them.
    for (const EventInfo& e : kEvents) s.ad.card.lines.push_back(e.label);
    s.ad.card.lines.push_back("One or two players");
    return s;
}

std::optional<RendererChoice> parseRenderer(std::string_view name) {
    if (name == "software") return RendererChoice::Software;
    if (name == "gpu") return RendererChoice::Gpu;
    return std::nullopt;
}

}  // namespace kav

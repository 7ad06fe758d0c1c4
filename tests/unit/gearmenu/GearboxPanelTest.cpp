// The gearbox status panel with its chart as every player sees it: on each screen, safe zone and
// unit, with 1 to 10 gears over a loaded record of ten, a list entry alone, and a CVT over ten,
// the car driving at the end of the highlighted gear, nothing leaves the screen or the safe zone,
// no text lies over another (by the host's text boxes) and the frame keeps to its rectangles.
#include "gearmenu/GearboxPanel.h"

#include "model/Checks.h"
#include "support/ControllerFixture.h"
#include "unit/menu/MenuHarness.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using menutest::Frames;
using menutest::MenuUnderTest;

class GearboxPanelTest : public test::ControllerFixture {};

// What the panel shows in a frame.
struct Shown {
    const CGearConfig* record = nullptr;
    std::uint8_t highlighted = 255;
    int unit = 0;
};

std::string Faults(const std::vector<sim::CheckFault>& faults) {
    std::string text;
    for (const auto& fault : faults)
        text += "\n  " + fault.detail;
    return text;
}

TEST_F(GearboxPanelTest, ChartKeepsToTheSafeZoneAndItsTextsApartOnEveryPlayersSetup) {
    struct Screen {
        int width;
        int height;
    };
    const Screen screens[] = {{1920, 1080}, {1680, 1050}, {2560, 1080}, {1024, 768}, {5120, 1440}};
    const float safeZones[] = {1.0f, 0.9f, 0.85f};

    CGearConfig loaded = EvenGearbox(10);
    CGearScript& script = *state.player;
    sim::Vehicle& car = SpawnModel("car", "adder", "KST 10");
    script.vehicle = car.handle;
    // The car at the end of gear `gear` of the working gearbox, engine at full speed: its marker's
    // label and the highlighted gear's name ask for the same place.
    const auto drive = [&](int gear) {
        const float speed = script.config.DriveMaxVel / script.config.Ratios[static_cast<std::size_t>(gear)];
        for (std::size_t wheel = 0; wheel < car.wheels.size(); ++wheel)
            car.SetWheelAngularVelocity(wheel, -speed / car.WheelRadius(wheel));
        car.Set<float>(car.layout.rpm, 1.0f);
        car.Set<std::uint16_t>(car.layout.currentGear, static_cast<std::uint16_t>(gear));
    };

    for (const Screen& screen : screens) {
        Shown shown;
        MenuUnderTest test([&](Varnel::Menu& menu) {
            menu.Title("Gearbox edit");
            menu.Subtitle("Ten speeds ~o~(Unsaved)~s~");
            for (const char* row : {"Top gear: < 10 >", "Final drive max: < 216 kph >", "Reverse gear", "1st gear"})
                menu.Option(row);
            GearboxPanel(menu, script, shown.record, shown.highlighted, {shown.unit, true}, "Longshift");
        });
        sim::ScreenSettings().width = screen.width;
        sim::ScreenSettings().height = screen.height;
        sim::ScreenSettings().aspect = sim::ScreenSettings().physicalAspect =
            static_cast<float>(screen.width) / static_cast<float>(screen.height);
        test.Open();
        const float menuRight = 2.0f * test.menu.menuX;  // the panel lies right of the menu column

        for (const float zone : safeZones) {
            sim::ScreenSettings().safeZone = zone;
            for (const int unit : {0, 1}) {
                for (int gears = 1; gears <= 10; ++gears) {
                    const auto check = [&](const std::string& what, bool chartExpected) {
                        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", safe zone " +
                                     std::to_string(zone) + (unit ? ", mph, " : ", kph, ") + std::to_string(gears) +
                                     " gears, " + what);
                        Frames(1);
                        const auto faults = sim::CheckDrawing(sim::LastFrame(), sim::ScreenSettings(), false);
                        EXPECT_TRUE(faults.empty()) << Faults(faults);
                        if (chartExpected) {
                            std::size_t chartTexts = 0;
                            for (const auto& text : sim::LastFrame().texts)
                                chartTexts += text.justify == 0 && text.x > menuRight;
                            EXPECT_GE(chartTexts, 2u) << "the chart is drawn";
                        }
                    };
                    // A wide screen narrows the panel, a small safe zone shortens it: the chart is
                    // sure to fit beside a list entry on the common screens.
                    const bool roomy = screen.width * 9 <= screen.height * 16 && zone == 1.0f;
                    shown.unit = unit;

                    script.config = EvenGearbox(gears);
                    script.config.Ratios[static_cast<std::size_t>((gears + 1) / 2)] *= 0.95f;
                    script.config.Unsaved = true;
                    script.loadedConfig = &loaded;
                    shown.record = nullptr;
                    shown.highlighted = static_cast<std::uint8_t>((gears + 1) / 2);
                    drive(shown.highlighted);
                    check("over a loaded ten, a gear highlighted", false);

                    const CGearConfig entry = EvenGearbox(gears);
                    shown.record = &entry;
                    shown.highlighted = 255;
                    check("a list entry", roomy);

                    // The fastest a record can be: final drive 1000 m/s, ratios down to 0.1, so the
                    // speed axis runs to about 39000 kph with five-digit speeds to label.
                    CGearConfig fastest = entry;
                    fastest.DriveMaxVel = 1000.0f;
                    for (std::size_t i = 1; i < fastest.Ratios.size(); ++i)
                        fastest.Ratios[i] = std::max(0.1f, fastest.Ratios[i] / 9.0f);
                    shown.record = &fastest;
                    check("a list entry reaching 36000 kph", roomy);
                }
                // A one-gear car made a CVT over the loaded ten-gear record.
                script.config = loaded;
                script.config.TopGear = 1;
                script.config.Ratios.resize(2);
                script.config.CVT.Enable = true;
                shown.record = nullptr;
                shown.highlighted = 255;
                SCOPED_TRACE("a CVT over a loaded ten");
                Frames(1);
                const auto faults = sim::CheckDrawing(sim::LastFrame(), sim::ScreenSettings(), false);
                EXPECT_TRUE(faults.empty()) << Faults(faults);
            }
        }
        script.loadedConfig = nullptr;
    }
    script.vehicle = 0;
}

}  // namespace

// The screenshot and interactive view of a menu frame: a person must be able to read the picture
// (highlight, check boxes, values, details, side panel) and the printed view.
#include "MenuHarness.h"

#include "Registry.h"
#include "model/MenuView.h"

#include <cairo.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

void GearboxLikeBody(Varnel::Menu& menu) {
    static bool cvt = true;
    static float low = 3.2f;
    menu.Title("Gearbox edit");
    menu.Subtitle("~b~Sentinel config ~o~(Unsaved)~s~");
    menu.OptionPlus("Top gear: < 6 >", {}, nullptr, nullptr, nullptr, "",
                    {"Press left to decrease top gear, right to increase top gear."});
    menu.BoolOption("Custom CVT", cvt, {"Simulates a tunable CVT."});
    menu.FloatOption("CVT: Low range ratio", low, 0.0f, 10.0f, 0.01f, nullptr, {"Gear ratio for low range gearing."});
    menu.MenuOption("Settings", "settingsmenu", {"Change script preferences."});
    menu.OptionPlusPanel({"Sentinel config", "Origin: Default", " ", "Top gear: 6", "Gear ratios:",
                          "1st: 3.333 (54 kph)", "-> 2nd: 2.565 (70 kph)"},
                         "Sentinel");
}

// The colour of one pixel of a PNG, as 0xRRGGBB.
unsigned Pixel(const fs::path& png, double fx, double fy) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    unsigned value = 0xFFFFFFFF;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const int x = static_cast<int>(fx * cairo_image_surface_get_width(surface));
        const int y = static_cast<int>(fy * cairo_image_surface_get_height(surface));
        cairo_surface_flush(surface);
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        value = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_destroy(surface);
    return value;
}

bool Light(unsigned rgb) { return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 200 && (rgb & 0xFF) > 200; }
bool Dark(unsigned rgb) { return ((rgb >> 16) & 0xFF) < 60 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 60; }

fs::path PictureFolder() {
    // KESTROVA_PICTURE_DIR keeps the pictures for a person to look at.
    if (const char* dir = std::getenv("KESTROVA_PICTURE_DIR"))
        return dir;
    return fs::temp_directory_path();
}

TEST(MenuPictureTest, ScreenshotShowsTheHighlightAndRowsAtTheirPlaces) {
    menutest::MenuUnderTest m(GearboxLikeBody);
    m.Open();
    menutest::Tap("DOWN");  // second row, the check box, is highlighted
    const fs::path png = PictureFolder() / ("kestrova_menu_" + std::to_string(::getpid()) + ".png");
    const auto* screenshot = sim::FindCommand("screenshot");
    ASSERT_NE(screenshot, nullptr);
    std::ostringstream out;
    (*screenshot)(sim::Host::Get(), {png.string()}, out);

    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(surface), 1920);
    EXPECT_EQ(cairo_image_surface_get_height(surface), 1080);
    cairo_surface_destroy(surface);

    // Rows start below title (0.1) and subtitle (0.035): row 2 is highlighted, rows 1 and 3 are not.
    const auto& menu = m.menu;
    const float rowY = menu.menuY + 0.135f;
    const float x = menu.menuX - 0.25f * menu.menuWidth + 0.02f;  // left part of the row, past the text start
    const float inset = 0.004f;  // near the row's top edge, above its text
    EXPECT_TRUE(Light(Pixel(png, x + 0.06f, rowY + 0.035f + inset)));
    EXPECT_TRUE(Dark(Pixel(png, x + 0.06f, rowY + inset)));
    EXPECT_TRUE(Dark(Pixel(png, x + 0.06f, rowY + 0.07f + inset)));
    if (!std::getenv("KESTROVA_PICTURE_DIR"))
        fs::remove(png);
}

TEST(MenuPictureTest, ViewListsTitleRowsHighlightValuesDetailsAndPanel) {
    menutest::MenuUnderTest m(GearboxLikeBody);
    m.Open();
    menutest::Tap("DOWN");
    menutest::Tap("DOWN");  // the float row
    const sim::MenuView view = sim::ReadMenuView();
    ASSERT_TRUE(view.open);
    EXPECT_EQ(view.title, "Gearbox edit");
    EXPECT_EQ(view.subtitle, "Sentinel config (Unsaved)");
    ASSERT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(view.rows[0].text, "Top gear: < 6 >");
    EXPECT_EQ(view.rows[1].check, sim::MenuView::Check::On);
    EXPECT_EQ(view.rows[2].value, "3.20");
    EXPECT_TRUE(view.rows[2].arrows);
    EXPECT_TRUE(view.rows[3].submenu);
    EXPECT_EQ(view.highlighted, 2);
    EXPECT_EQ(view.counter, "3 / 4");
    EXPECT_EQ(view.details, std::vector<std::string>{"Gear ratio for low range gearing."});
    EXPECT_EQ(view.panelTitle, "Sentinel");
    ASSERT_EQ(view.panel.size(), 7u);
    EXPECT_EQ(view.panel[6], "-> 2nd: 2.565 (70 kph)");
}

// The short forms tap the key the data folder's settings_menu.ini binds: with MenuDown on F5 the
// DOWN key does nothing and `down` still moves the highlight; the Local AppData folder wins once it
// exists, as it does for the plug-in.
TEST(MenuPictureTest, ShortFormsTapTheKeysBoundInTheDataFolder) {
    const fs::path root = fs::temp_directory_path() / ("kestrova_keys_" + std::to_string(::getpid()));
    const fs::path moduleIni = root / "game" / "Kestrova" / "settings_menu.ini";
    const fs::path localIni = root / "localappdata" / "Orvessa" / "Kestrova" / "settings_menu.ini";
    fs::create_directories(moduleIni.parent_path());
    std::ofstream(moduleIni) << "[menu]\nmenudown = F5\n";
    auto& host = sim::Host::Get();
    const sim::Options saved = host.Config();
    sim::Options options = saved;
    options.root = root;
    host.Configure(options);

    menutest::MenuUnderTest m(GearboxLikeBody, moduleIni.string());
    m.Open();
    std::ostringstream out;
    const auto run = [&](const std::string& name) { (*sim::FindCommand(name))(host, {}, out); };
    menutest::Tap("DOWN");
    EXPECT_EQ(sim::ReadMenuView().highlighted, 0) << "DOWN is not bound";
    run("down");
    EXPECT_EQ(sim::ReadMenuView().highlighted, 1);

    fs::create_directories(localIni.parent_path());
    std::ofstream(localIni) << "[MENU]\nMenuUp = F6\n";  // MenuDown back to its default
    run("down");
    EXPECT_EQ(sim::ReadMenuView().highlighted, 1) << "DOWN is not the menu's key";
    run("up");
    EXPECT_EQ(sim::ReadMenuView().highlighted, 1) << "F6 is not the menu's key";

    host.Configure(saved);
    fs::remove_all(root);
}

}  // namespace

#include "screens/loading_screen.h"

#include <algorithm>
#include <cmath>

#include "core/i18n.h"
#include "data/player_data_access.h"
#include "screens/consent_dialog.h"
#include "engine/ui/ui_components.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

void LoadingScreen::Construct(PlayerDataAccess& playerData, ConsentDialog* consent, std::function<void()> loadGame,
                              std::function<void()> onConsentGiven) {
  _playerData = &playerData;
  _consent = consent;
  _loadGame = std::move(loadGame);
  _onConsentGiven = std::move(onConsentGiven);
  if (auto* problem = playerData.StartupProblem()) {
    _problemSubscription = problem->Subscribe([this](const std::string& text) { ShowProblem(text); });
  }
}

void LoadingScreen::ShowProblem(const std::string& text) {
  if (problemText) problemText->SetText(text);
  if (problemCard) problemCard->SetActive(!text.empty() && !_leaving);
}

void LoadingScreen::Update(double dt) {
  if (t >= kMinimumSeconds) return;
  t += dt;
  // The bar is full from 1.3 s on; the text shows whole tenths ("50 %" at 0.65 s). The tiny margin keeps
  // frame times that add up to a tenth exactly from being read as just below it.
  const double value = std::clamp(10.0 * t / kCountSeconds + 1e-9, 0.0, 10.0);
  if (slider) slider->SetValue(static_cast<float>(value));
  if (_number) _number->SetText(std::to_string(static_cast<int>(value) * 10) + " %");
  if (t >= kMinimumSeconds && _playerData) {
    _waiting = true;
    _subscription = _playerData->IsDataReady().Subscribe([this](const bool& ready) {
      if (ready) OnDataReady();
    });
  }
}

void LoadingScreen::OnDataReady() {
  if (_leaving) return;
  _leaving = true;
  _waiting = false;
  if (problemCard) problemCard->SetActive(false);
  if (_consent && !_consent->IsAccepted()) {
    // The count is done: its card would only peek out from behind the dialog.
    if (progressCard) progressCard->SetActive(false);
    _consent->Show([this] {
      if (_onConsentGiven) _onConsentGiven();
      if (_loadGame) _loadGame();
    });
    return;
  }
  if (_loadGame) _loadGame();
}

namespace {

// The backdrop on a screen of any shape, never stretched: the portrait picture covers phones and tablets (its
// sides trimmed a little on tall phones), the landscape one covers screens wider than they are tall.
class FitBackdrop final : public ui::Component {
 public:
  explicit FitBackdrop(ui::Image& picture) : _picture(picture) {}

 protected:
  void Update(double) override {
    const Vec2 size = GetNode().RectSize();
    const bool wide = size.y > 0 && size.x > size.y;
    _picture.SetSprite(wide ? LoadingScreen::kWideBackdrop : LoadingScreen::kBackdrop);
  }

 private:
  ui::Image& _picture;
};

}  // namespace

LoadingScreen& BuildLoadingScreen(ui::Node& root) {
  auto* background = root.AddChild<ui::Image>("Background");
  background->Stretch();
  background->SetSprite(LoadingScreen::kBackdrop).SetCoverAspect(true);
  root.AddComponent<FitBackdrop>(*background);
  // A picture only: touches pass to the consent dialog as soon as it takes them.
  background->SetRaycastTarget(false);

  auto* logo = root.AddChild<ui::Image>("Logo");
  // Between the sun (top right) and the clouds, clear of both.
  logo->Place(ui::Anchor::Top, {0, 420}, {820, 300});
  MakePlate(*logo, radius::Panel);
  auto& title = MakeLabel(*logo, "Title", "Plumbelle", 130, palette::Title);
  title.Stretch(0, 10, 0, 80);
  title.SetShadow(palette::PlateOutline, {0, 6});
  auto& subtitle = MakeLabel(*logo, "Subtitle", _("merge & bake"), font::Body, palette::Accent, gfx::FontWeight::Medium);
  subtitle.Place(ui::Anchor::Bottom, {0, -30}, {700, 70});

  auto* plate = root.AddChild<ui::Image>("Progress");
  plate->Place(ui::Anchor::Bottom, {0, -150}, {840, 200});
  plate->AddComponent<ui::KeepInSafeArea>()->edge = ui::KeepInSafeArea::Edge::Bottom;
  MakePlate(*plate, radius::Panel);
  auto& bar = MakeBar(*plate, "Bar", palette::Accent);
  bar.Place(ui::Anchor::Top, {0, 40}, {740, 64});
  bar.SetRange(0, 10);
  auto& number = MakeLabel(*plate, "Number", "0 %", font::Body, palette::Ink);
  number.Place(ui::Anchor::Bottom, {0, -20}, {600, 70});

  auto* problem = root.AddChild<ui::Image>("Problem");
  problem->Place(ui::Anchor::Bottom, {0, -380}, {940, 300});
  MakePlate(*problem, radius::Panel);
  auto& problemText = MakeLabel(*problem, "Text", "", font::Small, palette::Ink, gfx::FontWeight::Medium);
  problemText.Stretch(40, 30, 40, 30);
  problemText.SetWrap(true);
  problem->SetActive(false);

  auto* screen = root.AddComponent<LoadingScreen>();
  screen->problemCard = problem;
  screen->problemText = &problemText;
  screen->progressCard = plate;
  screen->slider = &bar;
  screen->_number = &number;
  return *screen;
}

}  // namespace plumbelle

#pragma once
// A scene that holds one of each widget the screens use: a scrolling list of
// rows with buttons, a progress bar, a slider that drives it, an edit box
// and a web view with a small table. The demo shows it with --scene widgets.

#include <memory>

namespace engine {
class Scene;
}

std::unique_ptr<engine::Scene> createWidgetGallery();

/*
 * Holds the process-wide context attributes and view options, chooses between the two kinds of
 * view, and turns focus and visibility reports into one shared event. Both settings are read while
 * a view is being created, so they have to be set before create() runs.
 */
#include "engine/View.h"

#include "engine/Director.h"
#include "engine/HeadlessView.h"
#include "engine/SdlRenderer.h"
#include "engine/WindowView.h"

namespace engine {

namespace {
ContextAttributes attributes;
ViewOptions viewOptions;
}  // namespace

void View::setContextAttributes(const ContextAttributes& a) { attributes = a; }
const ContextAttributes& View::contextAttributes() { return attributes; }
void View::setOptions(const ViewOptions& options) { viewOptions = options; }
const ViewOptions& View::options() { return viewOptions; }

std::unique_ptr<View> View::create(const std::string& name) {
    if (viewOptions.headless) return HeadlessView::create(name, viewOptions.width, viewOptions.height);
    return WindowView::create(name, viewOptions.width, viewOptions.height);
}

View::View(std::string name, std::unique_ptr<SdlRenderer> renderer)
    : renderer_(std::move(renderer)), name_(std::move(name)) {}

View::~View() = default;

void View::setDesignResolution(Size size, FitPolicy policy) {
    designSize_ = size;
    policy_ = policy;
    renderer_->setDesignSize(size);
}

void View::setWindowFocused(bool focused) {
    // A repeated report ends here, so listeners hear only real changes. The field is written
    // before the dispatch, so a listener that asks windowFocused() reads the new value.
    if (focused_ == focused) return;
    focused_ = focused;
    Director::instance().eventDispatcher().dispatchCustomEvent(kWindowStateChangedEvent);
}

void View::setWindowVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Director::instance().eventDispatcher().dispatchCustomEvent(kWindowStateChangedEvent);
}

void View::raiseWindow() {
    // From hidden and unfocused this raises the event twice; at the first one the view is visible
    // but still unfocused.
    setWindowVisible(true);
    setWindowFocused(true);
}

}  // namespace engine

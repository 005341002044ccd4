#pragma once
// A clean director for the engine core tests. Every test starts and ends
// with no scene, listener, schedule or hook, runs without a view (frames then
// skip drawing) and drives input straight through the event dispatcher.
// Probe<T> is a node of any kind that writes its life cycle to a journal the
// fixture owns, so that nodes destroyed during tear-down still write to
// living memory.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace testing_support {

using Journal = std::vector<std::string>;

// Writes "label+enter", "label-exit" and "label~" (destroyed).
template <class Base>
class Probe : public Base {
  public:
    Probe(std::string label, Journal& journal) : label_(std::move(label)), journal_(journal) {}
    ~Probe() override { journal_.push_back(label_ + "~"); }

    static std::unique_ptr<Probe> create(std::string label, Journal& journal) {
        return std::make_unique<Probe>(std::move(label), journal);
    }

    void onEnter() override {
        journal_.push_back(label_ + "+enter");
        Base::onEnter();
    }
    void onExit() override {
        Base::onExit();
        journal_.push_back(label_ + "-exit");
    }

  private:
    std::string label_;
    Journal& journal_;
};

using ProbeNode = Probe<engine::Node>;
using ProbeScene = Probe<engine::Scene>;

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    static engine::Director& director() { return engine::Director::instance(); }
    static engine::EventDispatcher& dispatcher() { return director().eventDispatcher(); }

    // A fresh scene, running from now on.
    engine::Scene& runScene();
    // The same with a scene that writes to the journal.
    ProbeScene& runProbeScene(const std::string& label);

    // A touch that goes down and up at the same point.
    static void tap(engine::Vec2 at, int id = 0);
    // Whether the journal holds the line.
    bool journaled(const std::string& line) const;

    Journal journal;
};

}  // namespace testing_support

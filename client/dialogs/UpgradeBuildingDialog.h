#pragma once
// The order to upgrade or sell a standing building: the cost and
// construction time of its next level against the village's stock, and the
// "Upgrade" and "Sell" buttons while a worker of that side is free, the
// village can pay and the building is not fully upgraded. Selling is offered
// only together with upgrading. Neither order asks for confirmation; the
// server judges both.

#include <memory>

#include "rules/Economy.h"
#include "store/Build.h"
#include "ui/DialogLayer.h"

class UpgradeBuildingDialog : public DialogLayer {
  public:
    // The highest level a building reaches.
    static constexpr int kTopLevel = rules::kMaxBuildingLevel;

    // `build` is the building as the store holds it.
    static std::unique_ptr<UpgradeBuildingDialog> createDialog(Build build);
    bool init();
    // The busy state, then the order.
    void upgradeBuilding(engine::Node* sender);
    void sellBuilding(engine::Node* sender);

    const Build& build() const { return build_; }

  private:
    // The level the building will have once the work under way is done: a
    // level-19 building whose last upgrade runs counts as fully upgraded.
    int levelReached() const;

    Build build_;
};

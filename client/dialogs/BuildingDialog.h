#pragma once
// The order to raise a new building on an empty slot: the type's name,
// description and picture, its cost against the village's stock, its
// construction time and its prerequisite, and a "Build" button when the
// village can pay, meets the prerequisite and has a free worker on that
// side. The checks only decide what is offered; the server judges the order.

#include <memory>

#include "store/Build.h"
#include "store/Building.h"
#include "ui/DialogLayer.h"

class BuildingDialog : public DialogLayer {
  public:
    // `build` is the building to raise: its type, village, side and slot, with
    // `ident` and `level` 0.
    static std::unique_ptr<BuildingDialog> createDialog(Build build);
    bool init();
    // "Build": the busy state, then the order.
    void startBuilding(engine::Node* sender);

    const Build& build() const { return build_; }

  private:
    void addRequirement(const Building& type);

    Build build_;
};

#pragma once
// The list of building types that may be raised on an empty slot, one row
// each with its picture, name and prerequisite (green when met, red when
// not). Opening a row replaces the list by that type's BuildingDialog; rows
// whose prerequisite is not met open all the same.
//
// On the outer ring every field type is offered again and again. In the
// village centre a type is offered only while the village has none of it,
// except the store barn and the grain loft (102, 103), which may be built
// again once one of them stands at level 20. The rampart (120) is never
// offered.

#include <memory>
#include <vector>

#include "engine/ScrollView.h"
#include "store/Building.h"
#include "ui/DialogLayer.h"

class NewBuildingsDialog : public DialogLayer {
  public:
    // `slot` is the empty slot tapped, `side` 0 for the outer ring, 1 for
    // the village centre.
    static std::unique_ptr<NewBuildingsDialog> createDialog(int slot, int side);
    bool init();
    // A row's button: its tag is the building type.
    void showBuildingDialog(engine::Node* sender);

    // The catalog types offered on an empty slot of the village's side, in
    // catalog order.
    static std::vector<Building> offeredBuildings(int village, int side);

  private:
    std::unique_ptr<engine::Node> makeRow(const Building& type, int index, int village);

    int position_ = 0;
    int side_ = 0;
    engine::ScrollView* table_ = nullptr;
};

#pragma once
// The market's gold packages: 250, 1500, 10000 or 50000 of one resource
// for the gold of rules/Economy.h. A tap on a package orders it at once; the
// server checks the gold and the room, and its answer rebuilds the screen.

#include <memory>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "ui/DialogLayer.h"

class BuyResourcesDialog : public DialogLayer {
  public:
    // A package: its menu item's tag (1 to 16), resource and amount.
    struct Package {
        int tag;
        int resource;  // rules::Resource
        int amount;
    };
    // The package of a tag; null for a tag outside the table.
    static const Package* packageOf(int tag);

    static std::unique_ptr<BuyResourcesDialog> createDialog();
    bool init();
    // A package button: the amount with the resource's icon over the gold
    // with its coin, at (x, y) by its top left corner, in the list.
    void addItem(const std::string& amount, const std::string& icon, const std::string& gold, float x,
                 float y, int tag);
    void buyResources(engine::Node* sender);

    std::vector<engine::MenuItem*> items;
    engine::ScrollView* scrollView = nullptr;

  private:
    // The list's content, which addItem fills.
    engine::Menu* menu_ = nullptr;
};

#pragma once
// The exchange of the marketplace: twelve rows, one for each pair of
// resources, each buying the chosen step of the resource on its left for
// 1.1 times as much of the one on its right (rules/Economy.h). Tabs choose
// the step; an "Exchange" button orders at once and the server judges.

#include <memory>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "ui/DialogLayer.h"

class ExchangeResourcesDialog : public DialogLayer {
  public:
    // A row: its index (the Exchange button's tag, 1 to 12) and its pair of
    // resources (rules::Resource).
    struct Pair {
        int index;
        int left;   // bought
        int right;  // paid with
    };
    // The row of an index; null for an index outside the table.
    static const Pair* pairOf(int index);

    static std::unique_ptr<ExchangeResourcesDialog> createDialog();
    bool init();
    std::unique_ptr<engine::MenuItem> createTabButton(int amount);
    // Resource numbers 1 wood, 2 stone, 3 iron, 4 crop.
    std::unique_ptr<engine::Node> prepareCell(int left, int right, int index);
    void changeMount(engine::Node* sender);
    void doExchange(engine::Node* sender);

    int amount = 100;
    std::vector<engine::Label*> buyLabels;
    std::vector<engine::Label*> sellLabels;
    std::vector<engine::MenuItem*> exchangeButtons;
    std::vector<engine::MenuItem*> tabButtons;
    engine::ScrollView* scrollView = nullptr;
};

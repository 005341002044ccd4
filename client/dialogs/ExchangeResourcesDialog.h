#pragma once
// The exchange of the marketplace: twelve rows, one for each pair of
// resources, each buying the chosen step of the resource on its left for
// 1.1 times as much of the one on its right (rules/Economy.h). Tabs choose
// the step; an "Exchange" button orders at once and the server judges, so
// the dialog checks no stock, shows no busy state and stays open.

#include <memory>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "rules/Economy.h"
#include "ui/DialogLayer.h"

class ExchangeResourcesDialog : public DialogLayer {
  public:
    // A row: its index (the Exchange button's tag, 1 to 12) and its pair of
    // resources.
    struct Pair {
        int index;
        rules::Resource left;   // bought
        rules::Resource right;  // paid with
    };
    // The row of an index; null for an index outside the table.
    static const Pair* pairOf(int index);

    static std::unique_ptr<ExchangeResourcesDialog> createDialog();
    bool init();
    // A tab of one of rules::kExchangeSteps, tagged with its step.
    std::unique_ptr<engine::MenuItem> createTabButton(int step);
    // The 520 x 62 row of a pair; its Exchange button goes to
    // exchangeButtons, for init to place in the scroll view's menu.
    std::unique_ptr<engine::Node> prepareCell(rules::Resource left, rules::Resource right, int index);
    // A tab's callback: its tag becomes the step every row shows and sends.
    void changeMount(engine::Node* sender);
    // An Exchange button's callback: its tag names the row.
    void doExchange(engine::Node* sender);

    int amount = 100;
    std::vector<engine::Label*> buyLabels;
    std::vector<engine::Label*> sellLabels;
    std::vector<engine::MenuItem*> exchangeButtons;
    std::vector<engine::MenuItem*> tabButtons;
    engine::ScrollView* scrollView = nullptr;

  private:
    void showChosenTab();
    void addTabs();
    void addRows();

    // Buttons made by prepareCell and not yet in a menu.
    std::vector<std::unique_ptr<engine::MenuItem>> pendingButtons_;
    // The widest the Buy and Sell figures are drawn, beside the button.
    float buyRoom_ = 0;
    float sellRoom_ = 0;
};

#pragma once
// A square of the world map, as a tap on it opens it. A village shows its
// name, position, population, player and alliance, and offers to send an
// army to it and, when it is one of the player's own, resources; an empty
// square is an abandoned valley, offered for founding a new village. The
// server decides whether any of these orders can be carried out; each
// offer opens its dialog in this one's place.

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "store/MapItem.h"
#include "ui/DialogLayer.h"

class VillageDialog : public DialogLayer {
  public:
    // The menu of the offers, centred below the rows.
    static constexpr int kMenuTag = 151;
    static constexpr float kMenuPadding = 15;

    static std::unique_ptr<VillageDialog> createDialog(int x, int y);
    bool init();
    // Adds a row below the ones added before: the caption, then the value.
    void addItem(const std::string& label, const std::string& value, int index);

    void showArmyDialog(engine::Node* sender);
    void showSendResourcesDialog(engine::Node* sender);
    void showFoundVillageDialog(engine::Node* sender);

    int x = 0;
    int y = 0;
    MapItem item;  // `ident` 0 for an empty square
    // The rows as shown, from the top; they belong to the dialog's table.
    std::vector<engine::Node*> rows;

  private:
    using Opener = void (VillageDialog::*)(engine::Node*);

    void addVillageRows();
    void addMenu();
    void addTable();

    // The rows made so far, until the table takes them.
    std::vector<std::unique_ptr<engine::Node>> pendingRows_;
};
